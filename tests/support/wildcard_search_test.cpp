/*
 * Checks the wildcard file search. A call with a non-zero action starts a search and writes its
 * first match into a 256-cell buffer. Calls with action 0 and an empty pattern continue the walk
 * and return 1 for each match. A finished walk returns 0, and input that cannot be resolved
 * returns 2. The walk state lives between calls, so each test starts a fresh search before
 * continuing. The tests also cover bosfind and bosfindclose, the name, fragment and path
 * validators, icheckdirectory, ioscopyfile, and igetfilespec, which reports the spec of the
 * current search.
 */
#include "support/wildcard_search.hpp"

#include "support/file_spec.hpp"
#include "scratch_dir.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Builds the search fixture: plain files, a file named "-l", a name holding a
// blank, two subdirectories, a link to a directory and hidden entries.
void make_fixture(const ScratchDir& d) {
    for (const char* f : {"b.txt", "a.txt", "-l", "a b", "readme", ".hidden"}) d.write(f, "x");
    for (const char* s : {"q", "p", ".hdir"}) std::filesystem::create_directory(d.file(s));
    // The directory link "lnk" is listed with the plain files by file searches, but not by the
    // directory search with −11.
    std::filesystem::create_directory_symlink(d.file("p"), d.file("lnk"));
}

// All names of a search: the first match of a new search, then next calls.
std::vector<std::string> walk(int action, const std::string& in, int* last = nullptr) {
    std::vector<std::string> names;
    std::string out(256, ' ');
    int r = iSearch(action, in, out);
    // Each match is trimmed of its blank padding. When the loop stops, r holds the final return
    // code (0 or 2), which is passed out through last.
    while (r == 1) {
        names.push_back(trim_text(out));
        r = iSearch(0, "", out);
    }
    if (!names.empty()) {
        EXPECT_EQ(trim_text(out), "");  // an exhausted walk leaves out blank
    }
    if (last) *last = r;
    return names;
}

std::string spec_text() {
    std::string s(600, ' ');
    // The text is cut to the length igetfilespec returns.
    const int n = igetfilespec(1, 6, s);
    return s.substr(0, static_cast<std::size_t>(n));
}

}  // namespace

TEST(WildcardSearch, FixtureListingsInOrder) {
    ScratchDir d;
    make_fixture(d);
    const std::string dir = d.path() + "/";
    struct Case {
        int action;
        const char* pattern;
        std::vector<std::string> names;
    };
    // Names come back sorted by byte value, so "-l" and "a b" come before "a.txt". "*" skips
    // hidden names, which only ".*" finds. "*.*" also matches names without a dot. −11 lists
    // subdirectories only. A pattern with no match ends the walk at once with 0.
    const std::vector<Case> cases = {
        {1, "*", {"-l", "a b", "a.txt", "b.txt", "lnk", "readme"}},
        {11, "*.*", {"-l", "a b", "a.txt", "b.txt", "lnk", "readme"}},
        {11, "*.txt", {"a.txt", "b.txt"}},
        {11, "?.txt", {"a.txt", "b.txt"}},
        {11, ".*", {".hidden"}},
        {-11, "*", {"p", "q"}},
        {-11, ".*", {".hdir"}},
        {11, "-l", {"-l"}},
        {11, "readme", {"readme"}},
        {11, "nosuch*", {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> expected;
        for (const auto& n : c.names) expected.push_back(dir + n);
        int last = -1;
        EXPECT_EQ(walk(c.action, dir + c.pattern, &last), expected) << c.pattern;
        EXPECT_EQ(last, 0) << c.pattern;
    }
}

TEST(WildcardSearch, RelativeSearchFromDirectoryWithBlank) {
    // The scratch directory name holds a blank. Relative patterns are resolved against the working
    // directory, and the matches come back as absolute paths. A blank pattern returns the working
    // directory with a trailing slash, and igetdefaultdir returns its length.
    ScratchDir d("work dir");
    make_fixture(d);
    InDirectory here(d.path());
    const std::string dir = d.path() + "/";
    EXPECT_EQ(walk(11, "*.txt"), (std::vector<std::string>{dir + "a.txt", dir + "b.txt"}));
    EXPECT_EQ(walk(-11, "./*"), (std::vector<std::string>{dir + "p", dir + "q"}));
    std::string out(256, ' ');
    EXPECT_EQ(iSearch(11, "", out), 1);  // blank: the current directory
    EXPECT_EQ(trim_text(out), dir);
    EXPECT_EQ(igetdefaultdir(out), static_cast<int>(dir.size()));
    EXPECT_EQ(trim_text(out), dir);
}

TEST(WildcardSearch, NoMatchAndWarnings) {
    ScratchDir d;
    make_fixture(d);
    const std::string dir = d.path() + "/";
    std::string out(256, ' ');
    testing::internal::CaptureStdout();
    // With action 1 a miss prints a warning and leaves the pattern in out and in the spec. With
    // action 11 it is silent, and a name with '#' returns 2 and blanks out. A blank inside a name
    // fails parsing and, under action 1, prints the parsing warning.
    EXPECT_EQ(iSearch(1, dir + "nosuch.*", out), 0);
    const std::string loud = testing::internal::GetCapturedStdout();
    EXPECT_EQ(trim_text(out), dir + "nosuch.*");
    EXPECT_EQ(spec_text(), dir + "nosuch.*");
    EXPECT_NE(loud.find("%iSearch-W-error, searching for "), std::string::npos) << loud;
    EXPECT_NE(loud.find("nosuch.*"), std::string::npos) << loud;

    testing::internal::CaptureStdout();
    EXPECT_EQ(iSearch(11, dir + "nosuch.*", out), 0);
    EXPECT_EQ(iSearch(11, dir + "bad#name", out), 2);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(trim_text(out), "");

    testing::internal::CaptureStdout();
    EXPECT_EQ(iSearch(1, dir + "bad name", out), 2);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("%iSearch-W-error, parsing "), std::string::npos);
}

TEST(WildcardSearch, ResolutionTable) {
    ScratchDir d;
    make_fixture(d);
    std::filesystem::create_directories(d.file("a/c"));
    d.write("a/c/f.txt");
    d.write("p/x.dat");
    const std::string dir = d.path() + "/";
    EnvVar home("HOME", d.path().c_str());
    EnvVar dvar("HT_SEARCH_D", d.path().c_str());
    EnvVar whole("HT_SEARCH_WHOLE", (dir + "p/x.dat").c_str());
    InDirectory here(d.path());
    struct Case {
        std::string in;
        int result;
        std::string out;
    };
    // "~" expands to HOME, and "$NAME" expands to an environment variable. A bare name that is a
    // variable is replaced by its value. "." and ".." collapse, and "//" is treated as "/". A
    // directory, even through a link, comes back with a trailing slash. ".." above the root, a
    // trailing ".", a missing directory, an unset variable, and a 129-character stem all return 2.
    // A 128-character stem is valid but has no file, so the result is 0 with the name kept.
    const std::vector<Case> cases = {
        {"~/p/x.dat", 1, dir + "p/x.dat"},
        {"$HT_SEARCH_D/p/*.dat", 1, dir + "p/x.dat"},
        {"HT_SEARCH_WHOLE", 1, dir + "p/x.dat"},
        {"$HT_SEARCH_WHOLE", 1, dir + "p/x.dat"},
        {"a/./b/../c/f.txt", 1, dir + "a/c/f.txt"},
        {"a//c/f.txt", 1, dir + "a/c/f.txt"},
        {"p", 1, dir + "p/"},
        {"lnk", 1, dir + "lnk/"},
        {"p/", 1, dir + "p/"},
        {"/..", 2, ""},
        {"p/..", 1, dir},
        {"nosuchdir/x.dat", 2, ""},
        {"$HT_SEARCH_UNSET/x.dat", 2, ""},
        {"a/.", 2, ""},
        {std::string(129, 'n') + ".x", 2, ""},
        {std::string(128, 'n') + ".x", 0, dir + std::string(128, 'n') + ".x"},
        {"#", 2, ""},
    };
    std::string out(256, ' ');
    for (const auto& c : cases) {
        EXPECT_EQ(iSearch(11, c.in, out), c.result) << c.in;
        EXPECT_EQ(trim_text(out), c.out) << c.in;
    }
    {
        // With HOME given as null for this block, "~" cannot resolve and the search returns 2.
        EnvVar nohome("HOME", nullptr);
        EXPECT_EQ(iSearch(11, "~/p/x.dat", out), 2);
    }
    EXPECT_EQ(iSearch(11, "/tmp", out), 1);
    EXPECT_EQ(trim_text(out), "/tmp/");
}

TEST(WildcardSearch, PlainNameMatchesOnce) {
    ScratchDir d;
    make_fixture(d);
    std::string out(256, ' ');
    EXPECT_EQ(iSearch(1, d.file("a.txt"), out), 1);
    EXPECT_EQ(trim_text(out), d.file("a.txt"));
    EXPECT_EQ(spec_text(), d.file("a.txt"));
    // A name without wildcards matches exactly once. The continuation then returns 0 and blanks
    // both out and the spec.
    EXPECT_EQ(iSearch(0, "", out), 0);
    EXPECT_EQ(trim_text(out), "");
    EXPECT_EQ(spec_text(), "");
}

TEST(WildcardSearch, MissingOrUnreadableDirectoryGivesNothing) {
    ScratchDir d;
    make_fixture(d);
    InDirectory here(d.path());  // the working directory holds matches
    std::string name(64, ' ');
    // bosfind returns leaf names only. A missing directory gives false and a blank name, and a
    // later continuation gives false too.
    EXPECT_FALSE(bosfind(1, d.file("missing/*"), 0, name));
    EXPECT_EQ(trim_text(name), "");
    EXPECT_FALSE(bosfind(0, "", 0, name));
    // A directory that cannot be read (only for an unprivileged user).
    std::filesystem::create_directory(d.file("locked"));
    d.write("locked/in.txt");
    chmod(d.file("locked").c_str(), 0);
    // The locked case is checked only when the effective user is not root, because root can read a
    // directory with mode 0.
    if (geteuid() != 0) {
        EXPECT_FALSE(bosfind(1, d.file("locked/*"), 0, name));
    }
    chmod(d.file("locked").c_str(), 0755);
    EXPECT_TRUE(bosfind(1, d.file("locked/*"), 0, name));
    EXPECT_EQ(trim_text(name), "in.txt");
    EXPECT_TRUE(bosfindclose());
    EXPECT_FALSE(bosfind(0, "", 0, name));
}

TEST(WildcardSearch, BosfindKindsAndFullListing) {
    ScratchDir d;
    make_fixture(d);
    std::string name(64, ' ');
    std::vector<std::string> got;
    // With 2 as the first argument the leaf "ignored" does not restrict the walk. Under kind 1,
    // every visible subdirectory is returned: p and q, but neither lnk nor .hdir.
    for (bool ok = bosfind(2, d.file("ignored"), 1, name); ok; ok = bosfind(0, "", 1, name))
        got.push_back(trim_text(name));
    EXPECT_EQ(got, (std::vector<std::string>{"p", "q"}));
}

TEST(WildcardSearch, ComponentValidation) {
    struct Case {
        std::string name;
        bool ok;
    };
    // A stem and an extension may each have up to 128 characters. Blanks, '$', '#', a lone "." and
    // the empty name are rejected.
    const std::vector<Case> cases = {
        {"abc.txt", true},  {"-l", true},          {".hidden", true},      {"a,b_c-d", true},
        {"*.?", true},      {"a b", false},        {"a$b", false},         {"a#b", false},
        {".", false},       {"", false},           {std::string(128, 'x') + "." + std::string(128, 'y'), true},
        {std::string(129, 'x'), false},            {"x." + std::string(129, 'y'), false},
    };
    for (const auto& c : cases) EXPECT_EQ(bvalidfilename(0, c.name), c.ok) << c.name;

    std::string path(20, ' ');
    int pos = 0;
    EXPECT_TRUE(bvalidfragment(0, 1, "/", pos, path) == false);  // "/" is no valid fragment
    path.replace(0, 1, "/");
    // Each fragment is written at pos and followed by '/'. For example, "/" plus "a" gives "/a/"
    // with pos 3, and then "bc" gives "/a/bc/" with pos 6. "." changes nothing. ".." goes back to
    // pos 3 and blanks what follows. A second ".." reaches the root at pos 1, and a third fails.
    pos = 1;
    EXPECT_TRUE(bvalidfragment(1, 1, "a", pos, path));
    EXPECT_TRUE(bvalidfragment(1, 2, "bc", pos, path));
    EXPECT_EQ(trim_text(path), "/a/bc/");
    EXPECT_TRUE(bvalidfragment(1, 1, ".", pos, path));
    EXPECT_TRUE(bvalidfragment(1, 2, "..", pos, path));
    EXPECT_EQ(pos, 3);
    EXPECT_EQ(trim_text(path), "/a/");
    EXPECT_TRUE(bvalidfragment(1, 2, "..", pos, path));
    EXPECT_FALSE(bvalidfragment(1, 2, "..", pos, path));
    // With 0 as the first argument the fragment is a final name and gets no trailing slash.
    EXPECT_TRUE(bvalidfragment(0, 5, "x.dat", pos, path));
    EXPECT_EQ(trim_text(path), "/x.dat");

    std::string dir(256, ' '), nm(64, ' ');
    // bvalidpath collapses "." and "..", then splits the path into a directory ending in '/' and a
    // file name. A ".." at the root makes it fail.
    EXPECT_TRUE(bvalidpath("/w/a/./b/../c/f.txt", dir, nm));
    EXPECT_EQ(trim_text(dir), "/w/a/c/");
    EXPECT_EQ(trim_text(nm), "f.txt");
    EXPECT_FALSE(bvalidpath("/../x", dir, nm));
}

TEST(WildcardSearch, CheckDirectoryAndCopy) {
    ScratchDir d;
    make_fixture(d);
    // A directory counts with or without a trailing slash. A missing one gives 0 either way.
    EXPECT_EQ(icheckdirectory(d.path()), 1);
    EXPECT_EQ(icheckdirectory(d.path() + "/"), 1);
    EXPECT_EQ(icheckdirectory(d.file("p")), 1);
    EXPECT_EQ(icheckdirectory(d.file("missing")), 0);
    EXPECT_EQ(icheckdirectory(d.file("missing/")), 0);

    testing::internal::CaptureStdout();
    // ioscopyfile copies only when the target does not exist: it returns 0 and copies nothing onto
    // b.txt, and returns 1 for the new copy. The captured output is thrown away.
    EXPECT_EQ(ioscopyfile(d.file("a.txt"), d.file("b.txt")), 0);  // exists: nothing copied
    EXPECT_EQ(ioscopyfile(d.file("readme"), d.file("copy.txt")), 1);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(d.read("copy.txt"), "x");
}
