/*
 * Tests the current file spec, a single process-wide name split into six parts. For the names used
 * here, parts 3 to 5 hold directory, name and type, and parts 1, 2 and 6 stay empty. The tests
 * cover setting and parsing the spec, joining part ranges into fixed buffers, replacing parts, and
 * saving and reloading it. They also cover directory fragments, the directory and file forms of a
 * name, and unique temporary names. Each test sets the spec itself first, because every call works
 * on the spec the last setter left.
 */
#include "support/file_spec.hpp"

#include "support/text.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// Part k of the current spec, trimmed.
std::string spec_part(int k) {
    // igetfilespec fills buf with parts k to k and returns their length without padding.
    char buf[256];
    const int n = igetfilespec(k, k, buf);
    return std::string(buf, static_cast<std::size_t>(n));
}

std::string joined(int i1, int i2) {
    char buf[256];
    const int n = igetfilespec(i1, i2, buf);
    return std::string(buf, static_cast<std::size_t>(n));
}

// Call f(dir, out) with a 40-character buffer; the trimmed result and length.
template <class F>
std::pair<std::string, int> fragment(F f, std::string_view dir) {
    // Trims the whole buffer rather than the returned count, so any text left past the count would
    // show up.
    char buf[40];
    const int n = f(dir, std::span<char>(buf));
    std::string s(buf, sizeof buf);
    s.erase(s.find_last_not_of(' ') + 1);
    return {s, n};
}

}  // namespace

TEST(FileSpec, ParseTable) {
    struct Case {
        const char* name;
        const char* parts[6];
    };
    // The type starts at the first point of the last component, so "b.c.d" splits into "b" and
    // ".c.d". A name with no point gets a lone "." as type. Empty or blank input clears every part
    // and still returns 1.
    const Case cases[] = {
        {"/data/nagoya.2005", {"", "", "/data/", "nagoya", ".2005", ""}},
        {"readme", {"", "", "", "readme", ".", ""}},
        {"a/b.c.d", {"", "", "a/", "b", ".c.d", ""}},
        {"dir/.hidden", {"", "", "dir/", "", ".hidden", ""}},
        {"/x//", {"", "", "/x/", "", ".", ""}},
        {"/x//y/", {"", "", "/x//y/", "", ".", ""}},
        {"/x//y//", {"", "", "/x//y//", "", ".", ""}},
        {"/a/b/   ", {"", "", "/a/b/", "", ".", ""}},
        {"", {"", "", "", "", "", ""}},
        {"      ", {"", "", "", "", "", ""}},
    };
    for (const auto& c : cases) {
        // A different spec is set first to show that every part is replaced, even by an empty one.
        isetfilespec("/previous/spec.txt");
        EXPECT_EQ(isetfilespec(c.name), 1);
        for (int k = 1; k <= 6; ++k) EXPECT_EQ(spec_part(k), c.parts[k - 1]) << c.name << " part " << k;
    }
}

TEST(FileSpec, JoinRanges) {
    isetfilespec("/data/nagoya.2005");
    EXPECT_EQ(joined(4, 5), "nagoya.2005");
    // A start below 1 counts as 1, an end past 6 as 6, and 0 to 0 gives the whole spec.
    EXPECT_EQ(joined(0, 0), "/data/nagoya.2005");
    EXPECT_EQ(joined(0, 3), "/data/");
    EXPECT_EQ(joined(-3, 9), "/data/nagoya.2005");
    char buf[8] = {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
    // A start after the end returns 0 and blanks the buffer.
    EXPECT_EQ(igetfilespec(5, 4, buf), 0);
    EXPECT_EQ(std::string(buf, 8), "        ");
    isetfilespec("/a/b/");
    // A spec with no name still joins its "." type.
    EXPECT_EQ(joined(4, 5), ".");
    isetfilespec("readme");
    EXPECT_EQ(joined(4, 5), "readme.");
}

TEST(FileSpec, JoinMarksOverflow) {
    isetfilespec("/abc/defgh/x.y");
    char buf[10];
    // Text that does not fit is cut with an "@" mark, and the count is the buffer size, 10 here.
    EXPECT_EQ(igetfilespec(1, 6, buf), 10);
    EXPECT_EQ(std::string(buf, 10), "/abc/def@ ");
    char exact[14];  // fills up exactly with the last non-blank part: no mark
    EXPECT_EQ(igetfilespec(3, 5, exact), 14);
    EXPECT_EQ(std::string(exact, 14), "/abc/defgh/x.y");
}

TEST(FileSpec, TextHoldsTheWholeSpec) {
    isetfilespec("/data/nagoya.2005");
    EXPECT_EQ(filespec_text(4, 5), "nagoya.2005");
    EXPECT_EQ(filespec_text(0, 3), "/data/");
    EXPECT_EQ(filespec_text(5, 4), "");
    // Parts put together from two names may pass 256 characters: never cut.
    const std::string dir = "/" + std::string(198, 'd') + "/", name(200, 'n');
    isetfilespec(dir);
    iputfilespec(4, 4, name);
    EXPECT_EQ(filespec_text(1, 6), dir + name + ".");
}

TEST(FileSpec, PutParts) {
    isetfilespec("/d/a.txt");
    // Returns 1; "foo" parsed alone has the type ".", so the spec is unchanged.
    EXPECT_EQ(iputfilespec(5, 5, "foo"), 1);
    EXPECT_EQ(joined(0, 0), "/d/a.txt");  // a lone "." is not copied
    iputfilespec(4, 4, "b");
    EXPECT_EQ(joined(0, 0), "/d/b.txt");
    iputfilespec(0, 0, "/e/");  // only the directory is non-blank
    EXPECT_EQ(joined(0, 0), "/e/b.txt");
    // With the range 0 to 0, name and type of "c.dat" replace the old ones, while the old
    // directory stays.
    iputfilespec(0, 0, "c.dat");
    EXPECT_EQ(joined(0, 0), "/e/c.dat");
    iputfilespec(5, 5, "");  // a blank type is copied
    EXPECT_EQ(joined(0, 0), "/e/c");
}

TEST(FileSpec, SaveAndLoad) {
    isetfilespec("/one/two.three");
    FileSpecParts saved;
    // Mode 0 saves the current spec into saved, and mode 1 loads it back; each returns 1.
    EXPECT_EQ(ifilestructure(0, saved), 1);
    isetfilespec("other");
    EXPECT_EQ(ifilestructure(1, saved), 1);
    EXPECT_EQ(joined(0, 0), "/one/two.three");
}

TEST(FileSpec, FragmentsTable) {
    struct Case {
        const char* dir;
        const char* full;
        const char* top;
        const char* parent;
        const char* last;
    };
    const Case cases[] = {
        {"/a/b/c/", "/a/b/c", "", "/a/b", "c"},
        {"a/b/", "a/b", "a", "a", "b"},
        {"/a/", "/a", "", "", "a"},
        {"a/", "a", "a", "@@", "a"},
        {"/", "", "", "@@", ""},
        {"", "", "", "@@", ""},
    };
    for (const auto& c : cases) {
        // Each helper reads a directory string. Full drops the trailing slash. Top gives a
        // relative path's first component and is empty for an absolute one. Parent gives the
        // directory above, and last the final component. "@@" marks a directory with no parent.
        EXPECT_EQ(fragment(ifullfragment, c.dir).first, c.full) << c.dir;
        EXPECT_EQ(fragment(itopfragment, c.dir).first, c.top) << c.dir;
        EXPECT_EQ(fragment(iparentfragment, c.dir).first, c.parent) << c.dir;
        EXPECT_EQ(fragment(ilastfragment, c.dir).first, c.last) << c.dir;
        // The returned count is the written length, 2 for "@@".
        EXPECT_EQ(fragment(iparentfragment, c.dir).second, static_cast<int>(std::string(c.parent).size()));
    }
}

TEST(FileSpec, FragmentsOfCurrentDirectory) {
    isetfilespec("/a/b/c/file.txt");
    char buf[20];
    const char* expect[] = {"/a/b/c", "", "/a/b", "c"};
    for (int code = 0; code <= 3; ++code) {
        // Codes 0 to 3 pick the full, top, parent and last fragment of the current spec's
        // directory.
        const int n = igetdirectoryfragment(code, buf);
        EXPECT_EQ(std::string(buf, static_cast<std::size_t>(n)), expect[code]) << code;
    }
    std::fill(std::begin(buf), std::end(buf), 'q');
    // Any other code returns 0 and leaves the buffer untouched.
    EXPECT_EQ(igetdirectoryfragment(4, buf), 0);
    EXPECT_EQ(std::string(buf, 20), std::string(20, 'q'));
}

TEST(FileSpec, ParentAndTopDirectory) {
    char buf[20];
    isetfilespec("/a/b/c/x");
    // Parent and top keep their trailing slash, and the count includes it: "/a/b/" is 5.
    EXPECT_EQ(igetparentdirectory(buf), 5);
    EXPECT_EQ(std::string(buf, 5), "/a/b/");
    EXPECT_EQ(igettopdirectory(buf), 1);
    EXPECT_EQ(std::string(buf, 1), "/");
    isetfilespec("/a/");
    EXPECT_EQ(igetparentdirectory(buf), 1);
    EXPECT_EQ(std::string(buf, 1), "/");
    isetfilespec("a/b/x");
    EXPECT_EQ(igettopdirectory(buf), 2);
    EXPECT_EQ(std::string(buf, 2), "a/");
    isetfilespec("/");
    // The root has no parent, so the result is "@@" with length 2.
    EXPECT_EQ(igetparentdirectory(buf), 2);
    EXPECT_EQ(std::string(buf, 2), "@@");
}

TEST(FileSpec, DirectoryAndFileNames) {
    struct Case {
        const char* in;
        const char* d2f;
        int d2f_len;
        const char* f2d;
        int f2d_len;
    };
    const Case cases[] = {
        {"/a/b/c/", "/a/b/c", 6, "", 0},
        {"/a/", "/a", 2, "", 0},
        {"a/", "@@", 0, "", 0},
        {"/a/b", "", 0, "/a/b/", 5},
        {"b", "", 0, "b/", 2},
        {"x/b.d", "", 0, "x/b.d/", 6},
    };
    for (const auto& c : cases) {
        auto r = fragment(idir2file, c.in);
        EXPECT_EQ(r.first, c.d2f) << c.in;
        EXPECT_EQ(r.second, c.d2f_len) << c.in;
        r = fragment(ifile2dir, c.in);
        EXPECT_EQ(r.first, c.f2d) << c.in;
        EXPECT_EQ(r.second, c.f2d_len) << c.in;
    }
}

TEST(FileSpec, UniqueNames) {
    isetfilespec("/kept/spec.txt");
    char a[64], b[64];
    const int na = iuniquename("/tmp/LNXfind?.tmp", a);
    const int nb = iuniquename("/tmp/LNXfind?.tmp", b);
    // The "?" becomes 14 digits: 12 characters before, 14 digits and 4 after make 30. The first
    // two digits are below 24, and the last eight differ between the two calls.
    ASSERT_EQ(na, 12 + 14 + 4);
    ASSERT_EQ(nb, na);
    const std::string sa(a, na), sb(b, nb);
    EXPECT_EQ(sa.substr(0, 12), "/tmp/LNXfind");
    EXPECT_EQ(sa.substr(26), ".tmp");
    for (char c : sa.substr(12, 14)) EXPECT_TRUE(c >= '0' && c <= '9') << sa;
    EXPECT_NE(sa.substr(18, 8), sb.substr(18, 8));  // random digits differ
    EXPECT_LT(std::stoi(sa.substr(12, 2)), 24);

    // Without a "?", the digits go before the type: "/tmp/x", 14 digits and ".dat" make 24.
    const int nc = iuniquename("/tmp/x.dat", a);
    EXPECT_EQ(nc, 6 + 14 + 4);
    const std::string sc(a, nc);
    EXPECT_EQ(sc.substr(0, 6), "/tmp/x");
    EXPECT_EQ(sc.substr(20), ".dat");
    EXPECT_EQ(joined(0, 0), "/kept/spec.txt");  // spec restored

    char small[10];  // the text after "?" is pushed out of a short buffer
    // Returns the buffer size, 10; after "ab" only 8 of the digits fit.
    EXPECT_EQ(iuniquename("ab?cd", small), 10);
    EXPECT_EQ(std::string(small, 2), "ab");
}

TEST(FileSpec, CallersFillModesNeitherMatterNorChange) {
    // Each setter returns the previous mode. The calls at the end restore the caller's modes and
    // show that the file spec calls left them as set.
    const int old_str = str2strset(3);
    const int old_int = int2strset(5);
    isetfilespec("/data/nagoya.2005");
    EXPECT_EQ(joined(4, 5), "nagoya.2005");
    EXPECT_EQ(joined(0, 3), "/data/");
    char buf[64];
    EXPECT_EQ(igetparentdirectory(buf), 1);
    EXPECT_EQ(iuniquename("/tmp/x.dat", buf), 6 + 14 + 4);
    iputfilespec(4, 4, "b");
    EXPECT_EQ(joined(0, 0), "/data/b.2005");
    EXPECT_EQ(int2strset(old_int), 5);
    EXPECT_EQ(str2strset(old_str), 3);
}
