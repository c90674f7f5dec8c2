#include "support/pending_files.hpp"

#include "exit_capture.hpp"
#include "scratch_dir.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<std::string> names_in(const std::string& dir) {
    std::vector<std::string> n;
    for (const auto& e : fs::directory_iterator(dir)) n.push_back(e.path().filename().string());
    std::sort(n.begin(), n.end());
    return n;
}

}  // namespace

// Written under a hidden name of its own in the same directory; the name
// appears only with the commit, complete.
TEST(PendingFiles, NameAppearsOnlyWhenCommitted) {
    ScratchDir d;
    InDirectory here(d.path());
    int err = -1;
    std::FILE* f = pending_create("out.txt", err);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(err, 0);
    std::fputs("first line\n", f);
    const std::vector<std::string> during = names_in(d.path());
    ASSERT_EQ(during.size(), 1u);
    EXPECT_TRUE(during[0].starts_with(".out.txt." + std::to_string(getpid()) + "-")) << during[0];
    EXPECT_TRUE(during[0].ends_with(".part")) << during[0];
    EXPECT_EQ(pending_path("out.txt"), during[0]);
    // The same name however it is written: through a stream reopened by name.
    std::fclose(f);
    std::FILE* again = pending_reopen(d.file("out.txt"), false, err);
    ASSERT_NE(again, nullptr);
    std::fseek(again, 0, SEEK_END);
    std::fputs("second line\n", again);
    std::fclose(again);
    EXPECT_FALSE(fs::exists("out.txt"));

    EXPECT_EQ(pending_commit("./out.txt"), 0);
    EXPECT_EQ(names_in(d.path()), std::vector<std::string>{"out.txt"});
    EXPECT_EQ(d.read("out.txt"), "first line\nsecond line\n");
    EXPECT_EQ(pending_path("out.txt"), "");
    EXPECT_EQ(pending_commit("out.txt"), ENOENT);  // no longer pending
}

// Nothing is ever replaced: a name that exists (a dangling symbolic link too)
// is refused at the start, and a file that appears under the name meanwhile
// stays as it is, the temporary file removed.
TEST(PendingFiles, NeverReplacesAFile) {
    ScratchDir d;
    InDirectory here(d.path());
    d.write("old.txt", "earlier\n");
    fs::create_symlink("nowhere", d.file("link.txt"));
    for (const char* name : {"old.txt", "link.txt"}) {
        int err = 0;
        EXPECT_EQ(pending_create(name, err), nullptr) << name;
        EXPECT_EQ(err, EEXIST) << name;
    }

    int err = 0;
    std::FILE* f = pending_create("race.txt", err);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(pending_create("race.txt", err), nullptr);  // pending already
    EXPECT_EQ(err, EBUSY);
    std::fputs("late\n", f);
    std::fclose(f);
    d.write("race.txt", "first\n");
    EXPECT_EQ(pending_commit("race.txt"), EEXIST);
    EXPECT_EQ(d.read("race.txt"), "first\n");
    EXPECT_EQ(d.read("old.txt"), "earlier\n");
    EXPECT_EQ(names_in(d.path()), (std::vector<std::string>{"link.txt", "old.txt", "race.txt"}));
}

// A discarded file leaves nothing; so does one still pending when the
// process ends, however it ends.
TEST(PendingFiles, DiscardedAndUnfinishedFilesLeaveNothing) {
    ScratchDir d;
    InDirectory here(d.path());
    int err = 0;
    std::FILE* f = pending_create("gone.txt", err);
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    pending_discard("gone.txt");
    EXPECT_TRUE(fs::is_empty(d.path()));

    GTEST_FLAG_SET(death_test_style, "threadsafe");
    SharedScratchDir shared("HT_PENDING_EXIT");
    stdout_of_exit(
        [&] {
            InDirectory there(shared.path());
            int e = 0;
            std::FILE* a = pending_create("a.txt", e);
            std::fputs("half", a);
            std::FILE* b = pending_create("b.txt", e);
            std::fclose(b);
            std::fflush(a);
            std::exit(2);
        },
        2);
    EXPECT_TRUE(fs::is_empty(shared.path())) << names_in(shared.path()).size();
}
