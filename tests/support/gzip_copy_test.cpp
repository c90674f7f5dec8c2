/*
 * Exercises iosgunzip and GzReadCopy, which turn a name ending in ".gz" into a decompressed
 * temporary copy below the directory named by TEMP. Each test gets fresh TEMP and work directories
 * from the fixture. The gunzip helper passes a fixed-width blank buffer and checks that a failed
 * call leaves it untouched. The tests cover the copy's name, place and permissions, and its
 * removal when a scratch unit is freed or a GzReadCopy goes out of scope. They also check that
 * other names pass through, that undecompressable data prints a warning, and that repeated calls
 * and child processes get separate copies.
 */
#include "support/gzip_copy.hpp"

#include "support/environment.hpp"
#include "support/file_spec.hpp"
#include "support/units.hpp"

#include "exit_capture.hpp"
#include "scratch_dir.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// The path is relative, so it is resolved against the working directory the tests run in.
const std::string kFixture = "fixtures/os_services/x.dat.gz";
const std::string kContent = "first line of x.dat\nsecond line\n";

// Every test runs with TEMP naming a fresh directory of its own.
class GzipCopy : public ::testing::Test {
protected:
    // Decompress name; the copy's name, or "" on failure.
    static std::string gunzip(const std::string& name) {
        // Prefilled with 256 blanks so a failure can be seen to leave the buffer unchanged.
        // trim_text strips the padding on success.
        std::string copy(256, ' ');
        if (iosgunzip(name, copy) != 1) {
            EXPECT_EQ(copy, std::string(256, ' '));  // left unchanged
            return {};
        }
        return trim_text(copy);
    }
    // Number of regular files anywhere below TEMP.
    int files_below_temp() const {
        // Counts files at any depth, so a copy left inside a subdirectory of TEMP is still caught.
        // Empty directories are not counted.
        int n = 0;
        for (const auto& e : fs::recursive_directory_iterator(temp_))
            if (e.is_regular_file()) ++n;
        return n;
    }
    // Declaration order matters: members initialize in order, so temp_dir_ must exist before
    // temp_env_ and temp_ read its path.
    ScratchDir temp_dir_, work_dir_;
    EnvVar temp_env_{"TEMP", temp_dir_.path().c_str()};
    std::string temp_ = temp_dir_.path(), work_ = work_dir_.path();
};

}  // namespace

TEST_F(GzipCopy, FixtureReadThroughCopyAndCopyGoneAfterRelease) {
    const std::string copy = gunzip(kFixture);
    ASSERT_FALSE(copy.empty());
    // The ".gz" suffix is dropped and "_tmp_" is prefixed, so "x.dat.gz" becomes "_tmp_x.dat".
    EXPECT_EQ(fs::path(copy).filename(), "_tmp_x.dat");
    // rfind starting at position 0 can only match at the start, so this is a prefix test.
    EXPECT_EQ(copy.rfind(temp_ + "/", 0), 0u) << copy;  // inside the directory of TEMP
    struct stat info {};
    ASSERT_EQ(stat(copy.c_str(), &info), 0);
    // Both the copy (0600) and its directory (0700) must be owner-only.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    struct stat dir_info {};
    ASSERT_EQ(stat(fs::path(copy).parent_path().c_str(), &dir_info), 0);
    EXPECT_EQ(dir_info.st_mode & 0777, 0700u);
    char name_type[32];
    EXPECT_EQ(std::string(name_type, igetfilespec(4, 5, name_type)), "x.dat.gz");  // spec = the ".gz" name

    // Read it on a scratch unit, as the file opening does.
    const int unit = iGetLun(copy);
    ASSERT_NE(unit, 0);
    ASSERT_TRUE(lun_attach(unit, std::fopen(copy.c_str(), "r"), copy));
    // The unit is marked scratch after attaching, and the last two checks show that freeing it
    // deleted the copy and left nothing below TEMP.
    iscratchlun(unit);
    std::string line, all;
    while (lun_read_line(unit, line)) all += line + "\n";
    EXPECT_EQ(all, kContent);
    ifreelun(unit);
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_EQ(files_below_temp(), 0);
}

TEST_F(GzipCopy, OtherNamesAreLeftAlone) {
    std::string copy(40, 'q');
    // A plain name, ".gz" in the middle of a name, and ".gz" on a directory all return 0 without
    // touching the buffer or creating files.
    EXPECT_EQ(iosgunzip("fixtures/os_services/x.dat", copy), 0);
    EXPECT_EQ(iosgunzip("x.gz.dat", copy), 0);
    EXPECT_EQ(iosgunzip("dir.gz/x", copy), 0);
    EXPECT_EQ(copy, std::string(40, 'q'));
    EXPECT_EQ(files_below_temp(), 0);
}

TEST_F(GzipCopy, ShellSyntaxInNameCreatesNothing) {
    // Leaf names with semicolons, $(), backticks, quotes, a pipe and a redirection. Each must be
    // copied with its name taken literally, and no marker file may appear in the current, work or
    // TEMP directory.
    const std::string names[] = {"x;touch HT_PWNED;.dat.gz", "x $(touch HT_PWNED2) `touch HT_PWNED3`.dat.gz",
                                 "x' | touch HT_PWNED4 >y.dat.gz"};
    for (const auto& leaf : names) {
        const std::string source = work_ + "/" + leaf;
        fs::copy_file(kFixture, source);
        const std::string copy = gunzip(source);
        ASSERT_FALSE(copy.empty()) << leaf;
        // substr drops the three-character ".gz", so "x;touch HT_PWNED;.dat.gz" gives
        // "_tmp_x;touch HT_PWNED;.dat".
        EXPECT_EQ(fs::path(copy).filename(), "_tmp_" + leaf.substr(0, leaf.size() - 3));
        EXPECT_EQ(ScratchDir::read_file(copy), kContent);
        fs::remove(copy);
    }
    for (const char* touched : {"HT_PWNED", "HT_PWNED2", "HT_PWNED3", "HT_PWNED4"}) {
        EXPECT_FALSE(fs::exists(touched)) << touched;
        EXPECT_FALSE(fs::exists(work_ + "/" + touched)) << touched;
        EXPECT_FALSE(fs::exists(temp_ + "/" + touched)) << touched;
    }
    EXPECT_EQ(files_below_temp(), 0);
}

TEST_F(GzipCopy, DataThatCannotBeDecompressedIsAFailureWithWarning) {
    const std::string good = ScratchDir::read_file(kFixture);
    struct Case {
        const char* leaf;
        std::string bytes;
    };
    // The cases are plain text, an empty file, the first half of the fixture, and the fixture with
    // all but its first 12 and last 8 bytes overwritten by one repeated byte.
    const Case cases[] = {
        {"plain.txt.gz", "just text, not compressed\n"},
        {"empty.dat.gz", ""},
        {"cut.dat.gz", good.substr(0, good.size() / 2)},
        {"damaged.dat.gz", good.substr(0, 12) + std::string(good.size() - 20, '\x55') + good.substr(good.size() - 8)},
    };
    for (const auto& c : cases) {
        const std::string source = work_ + "/" + c.leaf;
        std::ofstream(source, std::ios::binary) << c.bytes;
        testing::internal::CaptureStdout();
        const std::string copy = gunzip(source);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(copy.empty()) << c.leaf;
        // Exactly one warning line is expected, naming the source as chidelogical renders it,
        // trimmed.
        EXPECT_EQ(out, "%iosgunzip-W-" + trim_text(chidelogical(source)) + ", cannot be decompressed\n") << c.leaf;
    }
    // A missing source must also fail. Its output is captured only to keep it off the console and
    // is not checked.
    testing::internal::CaptureStdout();
    EXPECT_TRUE(gunzip(work_ + "/missing.dat.gz").empty());
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(files_below_temp(), 0);
}

TEST_F(GzipCopy, SameNameTwiceGivesTwoCopies) {
    const std::string first = gunzip(kFixture);
    const std::string second = gunzip(kFixture);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    // The same file name with different paths means the two copies sit in different directories.
    EXPECT_NE(first, second);
    EXPECT_EQ(fs::path(second).filename(), "_tmp_x.dat");
    EXPECT_EQ(ScratchDir::read_file(first), kContent);
    EXPECT_EQ(ScratchDir::read_file(second), kContent);
    fs::remove(first);
    fs::remove(second);
}

TEST_F(GzipCopy, TwoProcessesDoNotShareCopies) {
    const std::string mine = gunzip(kFixture);
    ASSERT_FALSE(mine.empty());
    const std::string report = work_ + "/child_copy.txt";
    // The death-test child writes its copy's path to a file, because its buffer is not visible to
    // the parent. Exit code 0 means its call succeeded.
    EXPECT_EXIT(
        {
            std::string copy(256, ' ');
            if (iosgunzip(kFixture, copy) != 1) std::exit(1);
            std::ofstream(report) << trim_text(copy);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    const std::string theirs = ScratchDir::read_file(report);
    ASSERT_FALSE(theirs.empty());
    EXPECT_NE(fs::path(theirs).parent_path(), fs::path(mine).parent_path());
    EXPECT_FALSE(fs::exists(theirs));  // the other process cleaned up when it ended
    EXPECT_EQ(ScratchDir::read_file(mine), kContent);  // and left this one alone
    fs::remove(mine);
}

TEST_F(GzipCopy, ReadCopyHoldsTheDataWhileItLives) {
    std::string path;
    {
        // While readable lives, path() names the decompressed copy. Leaving this block destroys
        // it, which must remove the file.
        const GzReadCopy readable("Reader", kFixture);
        path = readable.path();
        EXPECT_EQ(fs::path(path).filename(), "_tmp_x.dat");
        EXPECT_EQ(ScratchDir::read_file(path), kContent);
    }
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(files_below_temp(), 0);
}

TEST_F(GzipCopy, ReadCopyOfAnotherNameIsTheFileItself) {
    const std::string plain = work_ + "/x.dat";
    std::ofstream(plain) << kContent;
    {
        // For a name without ".gz", path() is the name itself and nothing is created below TEMP.
        const GzReadCopy readable("Reader", plain);
        EXPECT_EQ(readable.path(), plain);
        EXPECT_EQ(files_below_temp(), 0);
    }
    EXPECT_EQ(ScratchDir::read_file(plain), kContent);  // left as it was
}

TEST_F(GzipCopy, ReadCopyThatCannotBeMadeEndsTheRun) {
    const std::string source = work_ + "/plain.txt.gz";
    std::ofstream(source, std::ios::binary) << "just text, not compressed\n";
    const std::string shown = trim_text(chidelogical(source));
    // The process must end. Its output is the iosgunzip warning followed by an error line carrying
    // the label given to GzReadCopy.
    EXPECT_EQ(stdout_of_exit([&] { GzReadCopy readable("Reader", source); }, 2),
              "%iosgunzip-W-" + shown + ", cannot be decompressed\n%Reader-E-" + shown + ", read error\n");
}
