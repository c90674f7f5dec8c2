/*
 * Tests the environment helpers. They look up a name, with or without a leading "$", into a
 * blank-padded buffer, and walk the directory-valued names one call at a time. They also show a
 * path with a name in place of a leading value, build file paths from parts and pick the temporary
 * directory. The symbol and logical calls are checked to change nothing. The names used are put
 * into the process environment before any test runs, because the walk's list is built once per
 * process. The hundred-name limit is checked in a re-executed child.
 */
#include "support/environment.hpp"

#include "scratch_dir.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Set before any test runs, so that the cache of directory-valued names,
// built once per process, holds them.
const bool environment_ready = [] {
    // The second value begins with the first, so DisplayFormOfPaths can check which match is used.
    setenv("HT_ENV_DATA", "/ht_envtest", 1);
    setenv("HT_ENV_IPS", "/ht_envtest/ips", 1);
    // This value does not start with "/", and it must stay out of the walk's list.
    setenv("HT_ENV_PLAIN", "plain", 1);
    setenv("HT_ENV$INSIDE", "inside", 1);
    // Has an inner blank, so a value cut at the buffer can end in a blank.
    setenv("HT_ENV_GAP", "ab cd", 1);
    unsetenv("HT_ENV_UNSET");
    return true;
}();

// Keeps the first n characters of buf, for the lengths the helpers return.
std::string text(const char* buf, int n) { return std::string(buf, static_cast<std::size_t>(n)); }

}  // namespace

TEST(Environment, LookupWithAndWithoutDollar) {
    ASSERT_TRUE(environment_ready);
    char a[64], b[64];
    const int na = iGetLogical("$HT_ENV_DATA", a);
    // Trailing blanks after the name are ignored. The whole 64-byte buffer, padding included, must
    // match the "$" form.
    const int nb = iGetLogical("HT_ENV_DATA   ", b);
    EXPECT_EQ(text(a, na), "/ht_envtest");
    EXPECT_EQ(std::string(a, 64), std::string(b, 64));
    EXPECT_EQ(na, nb);
    // Only a first "$" is dropped: the name with "$" inside is looked up whole.
    EXPECT_EQ(text(a, iGetLogical("HT_ENV$INSIDE", a)), "inside");
    EXPECT_EQ(text(a, iGetLogical("$HT_ENV$INSIDE", a)), "inside");
    // An unset, empty or all-blank name returns 0 and overwrites the whole 'x' fill with blanks.
    for (const char* missing : {"HT_ENV_UNSET", "$HT_ENV_UNSET", "", "   "}) {
        std::fill(std::begin(a), std::end(a), 'x');
        EXPECT_EQ(iGetLogical(missing, a), 0) << missing;
        EXPECT_EQ(std::string(a, 64), std::string(64, ' ')) << missing;
    }
    char small[5];
    // The value is cut to the buffer's 5 bytes, and the count is 5.
    EXPECT_EQ(iGetLogical("HT_ENV_DATA", small), 5);
    EXPECT_EQ(text(small, 5), "/ht_e");
    // A value cut at the buffer counts without the blanks it then ends in.
    char three[3];
    EXPECT_EQ(iGetLogical("HT_ENV_GAP", three), 2);
    EXPECT_EQ(text(three, 3), "ab ");
}

TEST(Environment, WalkKeepsAtMostOneHundredNames) {
    // The cache is built once per process, so the walk runs in a freshly
    // started child (the threadsafe style re-executes the program), with 120
    // more directory-valued names in its environment.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The 120 extra names are added only when made_here() is true. The child takes its environment
    // from this process and so sees them as well.
    const SharedScratchDir dir("HT_ENV_WALK_DIR");
    if (dir.made_here())
        for (int i = 0; i < 120; ++i) setenv(("HT_ENV_MANY" + std::to_string(1000 + i)).c_str(), "/many", 1);
    const std::string file = dir.path() + "/walk.txt";
    const auto walk = [&file] {
        // Standard output goes to the file so that the parent can count the warning lines after
        // the child ends.
        if (std::freopen(file.c_str(), "w", stdout) == nullptr) std::exit(99);
        char name[64];
        char value[64];
        // Each call returns nonzero while names remain. walked becomes the number of names handed
        // out, which is also the exit status.
        int walked = 0;
        while (iGetLogical("#next_name#", value, name) != 0) ++walked;
        std::fflush(stdout);
        std::exit(walked);
    };
    // Exit code 100 means exactly one hundred names were kept, although more were set.
    EXPECT_EXIT(walk(), ::testing::ExitedWithCode(100), "");
    // Removes the extra names from this process so that later tests do not see them.
    for (int i = 0; i < 120; ++i) unsetenv(("HT_ENV_MANY" + std::to_string(1000 + i)).c_str());
    ASSERT_TRUE(std::filesystem::exists(file));
    const std::string out = ScratchDir::read_file(file);
    // Every directory-valued name past the hundredth is dropped with a line.
    const std::string line = " iGetLogical, not all env vars processed\n";
    std::size_t dropped = 0;
    for (std::size_t at = 0; (at = out.find(line, at)) != std::string::npos; at += line.size()) ++dropped;
    // The limit is 100 and at least 120 directory-valued names were set, so at least 20 warnings
    // are expected. The size check shows that the file holds nothing but those lines.
    EXPECT_GE(dropped, 20u);
    EXPECT_EQ(out.size(), line.size() * dropped);
}

TEST(Environment, WalkHandsOutDirectoryNamesOnceThenZero) {
    char name[64], value[256];
    std::vector<std::string> names;
    // guard caps the loop at 200 calls in case the walk never returns 0.
    for (int guard = 0; guard < 200; ++guard) {
        const int n = iGetLogical("#next_name#", value, name);
        if (n == 0) break;
        // The count is the value's length without its blank padding.
        EXPECT_EQ(n, static_cast<int>(trim_text(std::string(value, 256)).size()));
        EXPECT_EQ(value[0], '/');
        EXPECT_EQ(name[0], '$');
        names.push_back(trim_text(std::string(name, 64)));
    }
    // The call that ends the walk by returning 0 also blanks both buffers.
    EXPECT_EQ(std::string(name, 64), std::string(64, ' '));
    EXPECT_EQ(std::string(value, 256), std::string(256, ' '));
    ASSERT_LE(names.size(), 100u);
    // Names come out sorted. Each directory-valued name appears once, and the name whose value has
    // no leading "/" does not appear.
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_EQ(std::count(names.begin(), names.end(), "$HT_ENV_DATA"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "$HT_ENV_IPS"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "$HT_ENV_PLAIN"), 0);
    // The next walk starts again from the first entry.
    iGetLogical("#next_name#", value, name);
    // After the walk ends, the next call starts over at the first name.
    EXPECT_EQ(trim_text(std::string(name, 64)), names.front());
    // Drains the rest of this walk so that a later walk starts from the first entry.
    while (iGetLogical("#next_name#", value, name) != 0) {
    }
}

TEST(Environment, DisplayFormOfPaths) {
    struct Case {
        const char* path;
        const char* display;
    };
    const Case cases[] = {
        {"/ht_envtest/ips/x", "$HT_ENV_IPS/x"},          // the longer value wins
        {"/ht_envtest/other/y.dat", "$HT_ENV_DATA/other/y.dat"},
        {"/ht_envtestbase/x", "$HT_ENV_DATA/base/x"},    // a plain character prefix
        {"/ht_envtest", "$HT_ENV_DATA/"},
        {"relative/x.dat   ", "relative/x.dat"},         // no value prefixes it
    };
    for (const auto& c : cases) {
        char display[64];
        // ihidelogical returns the display length and leaves the rest of the buffer blank, as the
        // trimmed full buffer shows.
        const int n = ihidelogical(c.path, display);
        EXPECT_EQ(text(display, n), c.display) << c.path;
        EXPECT_EQ(trim_text(std::string(display, 64)), c.display) << c.path;
        // chidelogical gives the same text padded with blanks to 256 characters.
        const std::string shown = chidelogical(c.path);
        EXPECT_EQ(shown.size(), 256u);
        EXPECT_EQ(trim_text(shown), c.display);
    }
}

TEST(Environment, FilePaths) {
    struct Case {
        const char* top;
        std::vector<std::string_view> subs;
        const char* file;
        const char* path;
    };
    // An empty or blank top becomes ".". A slash that ends a part is not doubled. An unset "$"
    // name stays as written when it is the top, but loses its "$" among the subdirectories. A set
    // "$" name is replaced by its value, and a top without "$" is kept literally.
    const Case cases[] = {
        {"$HT_ENV_DATA", {"dat", "proxy"}, "x.txt", "/ht_envtest/dat/proxy/x.txt"},
        {"", {}, "x.txt", "./x.txt"},
        {"   ", {}, "x.txt  ", "./x.txt"},
        {"/a/", {}, "f", "/a/f"},
        {"/a", {"b/"}, "f", "/a/b/f"},
        {"$HT_ENV_UNSET", {}, "f", "$HT_ENV_UNSET/f"},
        {"/a", {"$HT_ENV_UNSET", "$HT_ENV_PLAIN"}, "f", "/a/HT_ENV_UNSET/plain/f"},
        {"HT_ENV_DATA", {}, "", "HT_ENV_DATA/"},
    };
    for (const auto& c : cases) {
        char out[64];
        // The subdirectory count is passed apart from the list, and only that many entries are
        // used.
        const int n = ifilepath(c.top, static_cast<int>(c.subs.size()), c.subs, c.file, out);
        EXPECT_EQ(text(out, n), c.path) << c.top;
    }
    const std::array<std::string_view, 2> subs = {"one", "two"};
    char out[64];
    EXPECT_EQ(text(out, ifilepath("/t", 1, subs, "f", out)), "/t/one/f");  // only nsub are used
}

TEST(Environment, TemporaryDirectoryFallsBackToTmpdirThenTmp) {
    // TEMP is tried first, then TMPDIR, then /tmp. A TEMP of only blanks counts as unset.
    const EnvVar temp("TEMP", "/from/temp"), tmpdir("TMPDIR", "/from/tmpdir");  // restored at the end
    EXPECT_EQ(temporary_directory(), "/from/temp");
    unsetenv("TEMP");
    EXPECT_EQ(temporary_directory(), "/from/tmpdir");
    setenv("TEMP", "  ", 1);
    EXPECT_EQ(temporary_directory(), "/from/tmpdir");
    unsetenv("TMPDIR");
    EXPECT_EQ(temporary_directory(), "/tmp");
}

TEST(Environment, SymbolsAndLogicalsAreEmptyOperations) {
    char value[16];
    std::fill(std::begin(value), std::end(value), 'x');
    // The symbol calls return 0 and leave the value blank, even right after a set. The logical
    // calls return 0 and leave the process environment as it was.
    EXPECT_EQ(igetsymbol("LIB__SIGNAL_QUIET", value), 0);
    EXPECT_EQ(std::string(value, 16), std::string(16, ' '));
    EXPECT_EQ(isetsymbol("DEF_FILE", "x"), 0);
    EXPECT_EQ(igetsymbol("DEF_FILE", value), 0);
    EXPECT_EQ(ideletesymbol("LIB__SIGNAL_QUIET"), 0);
    EXPECT_EQ(isetlogical("HT_ENV_NEW", "/x", "table"), 0);
    EXPECT_EQ(ideletelogical("HT_ENV_DATA"), 0);
    EXPECT_EQ(std::getenv("HT_ENV_NEW"), nullptr);
    EXPECT_NE(std::getenv("HT_ENV_DATA"), nullptr);
}
