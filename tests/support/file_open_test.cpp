/*
 * Tests opening files on numbered units: a given name, a search pattern, prompting on standard
 * input, direct and sequential forms, gzip files read through a scratch copy, and Helios data
 * names and record lengths. Most opens go through open_file. It pads the name to 256 characters,
 * feeds the given text as input and keeps what was printed. It also keeps the unit, the flags and
 * record length as the call leaves them, and the name left in the buffer. A successful open sets
 * the current file spec, and each opened unit is freed with ifreelun.
 */
#include "support/file_open.hpp"

#include "support/file_spec.hpp"
#include "support/units.hpp"
#include "scratch_dir.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Joins all six parts of the current file spec into a 600-character buffer and keeps only the
// length returned.
std::string spec_text() {
    std::string s(600, ' ');
    const int n = igetfilespec(1, 6, s);
    return s.substr(0, static_cast<std::size_t>(n));
}

// Pads s with blanks to n characters; s must be at most n long.
std::string padded(const std::string& s, std::size_t n = 256) { return s + std::string(n - s.size(), ' '); }

struct Opened {
    bool ok;
    int unit;
    int flags;
    int recl;
    std::string name;
    std::string out;
};

// flags, unit and recl are passed by reference, so Opened holds what bOpenFile leaves in them. The
// name is read back trimmed from the padded buffer.
Opened open_file(int flags, const std::string& name, int recl = 0, const std::string& input = "") {
    Opened o{};
    o.flags = flags;
    o.recl = recl;
    std::string buf = padded(name);
    // with_input runs the call with input as its standard input and returns what it printed.
    o.out = with_input(input, [&] { o.ok = bOpenFile(o.flags, o.unit, buf, o.recl); });
    o.name = trim_text(buf);
    return o;
}

std::string first_line(int unit) {
    std::string line;
    lun_read_line(unit, line);
    return line;
}

// Writes each 32-bit word in the machine's byte order, to build record files and Helios files.
void write_words(const std::string& path, const std::vector<std::uint32_t>& words) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(words.data(), 4, words.size(), f);
    std::fclose(f);
}

}  // namespace

TEST(FileOpen, GivenExistingNameWithoutSearch) {
    ScratchDir d;
    d.write("data.txt", "line one\nline two\n");
    InDirectory here(d.path());
    isetfilespec("/before/x.y");
    const Opened o = open_file(0x2B5, "data.txt");
    ASSERT_TRUE(o.ok);
    // The unit handed out here lies between 30 and 40.
    EXPECT_GE(o.unit, 30);
    EXPECT_LE(o.unit, 40);
    EXPECT_EQ(o.name, "data.txt");
    // The spec set just before is replaced by the opened name.
    EXPECT_EQ(spec_text(), "data.txt");
    EXPECT_NE(o.out.find("%bOpenFile-I-data.txt, OLD"), std::string::npos) << o.out;
    EXPECT_EQ(first_line(o.unit), "line one");
    ifreelun(o.unit);

    // With 0x20000 added to the same flags, the open prints nothing.
    const Opened quiet = open_file(0x202B5, "data.txt");
    EXPECT_TRUE(quiet.ok);
    EXPECT_EQ(quiet.out, "");
    ifreelun(quiet.unit);
}

TEST(FileOpen, MissingNameFailsAndRestores) {
    ScratchDir d;
    InDirectory here(d.path());
    isetfilespec("/before/x.y");
    const Opened o = open_file(0x2B5, "missing.txt");
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.unit, 0);
    EXPECT_EQ(o.name, "missing.txt");
    // A failed open leaves unit 0 and the earlier file spec. Status 2 is the system error number
    // for a missing file.
    EXPECT_EQ(spec_text(), "/before/x.y");
    EXPECT_NE(o.out.find("%iOpenFile-W-missing.txt, error status 2"), std::string::npos) << o.out;
}

TEST(FileOpen, FailureWithStopFlagEndsTheRun) {
    ScratchDir d;
    const std::string out = d.file("out.txt"), in = d.file("in.txt");
    d.write("in.txt", "");
    // The child sends its input and output to the scratch files, so the parent can read the
    // message after the exit with status 2.
    EXPECT_EXIT(
        {
            redirect_for_death(in, out);
            int flags = 0x2D;
            int unit = 0;
            int recl = 0;
            std::string name = padded(d.file("missing.txt"));
            bOpenFile(flags, unit, name, recl);
        },
        testing::ExitedWithCode(2), "");
    EXPECT_NE(d.read("out.txt").find("%bOpenFile-E-StopPlay, Exit"), std::string::npos) << d.read("out.txt");
}

TEST(FileOpen, SearchedNamesAndStatusUnknown) {
    ScratchDir d;
    d.write("old.txt", "kept\n");
    const Opened o = open_file(0x35, d.path() + "/o*.txt");  // a pattern: the first match is opened
    ASSERT_TRUE(o.ok);
    EXPECT_EQ(o.name, d.file("old.txt"));
    ifreelun(o.unit);

    const Opened old = open_file(0x2035, d.file("old.txt"));
    ASSERT_TRUE(old.ok);
    EXPECT_NE(old.out.find("???"), std::string::npos);
    EXPECT_EQ(first_line(old.unit), "kept");
    ifreelun(old.unit);

    const Opened made = open_file(0x2035, d.file("new.txt"));
    ASSERT_TRUE(made.ok);
    EXPECT_TRUE(std::filesystem::exists(d.file("new.txt")));
    ifreelun(made.unit);

    const Opened again = open_file(0x435, d.file("new.txt"));  // NEW on an existing file
    EXPECT_FALSE(again.ok);
    // Status 17 is the system error number for a file that already exists.
    EXPECT_NE(again.out.find("error status 17"), std::string::npos) << again.out;

    // For an existing file, flags 0x3 report success with unit 1 and record length 1.
    const Opened exists = open_file(0x3, d.file("old.txt"));
    EXPECT_TRUE(exists.ok);
    EXPECT_EQ(exists.unit, 1);
    EXPECT_EQ(exists.recl, 1);
}

TEST(FileOpen, DirectAccessAndForms) {
    ScratchDir d;
    d.write("text.txt", "formatted\n");
    const Opened direct = open_file(0x205, d.file("text.txt"));  // direct, no record length
    EXPECT_FALSE(direct.ok);
    // Status -1 is reported when a direct open has no record length.
    EXPECT_NE(direct.out.find("error status -1"), std::string::npos) << direct.out;

    const Opened withrl = open_file(0x205, d.file("text.txt"), 3);
    ASSERT_TRUE(withrl.ok);
    EXPECT_EQ(withrl.recl, 3);
    ifreelun(withrl.unit);

    const Opened bytes = open_file(0x8205, d.file("text.txt"), 10);
    ASSERT_TRUE(bytes.ok);
    EXPECT_EQ(bytes.recl, 2);  // 10 bytes: 2 whole 4-byte words
    ifreelun(bytes.unit);

    // Trying the four forms: only the last (formatted sequential) opens a text file.
    const Opened tried = open_file(0x245, d.file("text.txt"));
    ASSERT_TRUE(tried.ok);
    // The flags come back with 0x30 added for the form that opened the text file. Each of the
    // three forms that failed printed a warning.
    EXPECT_EQ(tried.flags, 0x245 + 0x30);
    std::size_t warnings = 0;
    for (std::size_t p = tried.out.find("error status"); p != std::string::npos; p = tried.out.find("error status", p + 1))
        ++warnings;
    EXPECT_EQ(warnings, 3u) << tried.out;
    EXPECT_EQ(first_line(tried.unit), "formatted");
    ifreelun(tried.unit);

    // An unformatted sequential file: records with their lengths.
    write_words(d.file("rec.bin"), {8, 1, 2, 8});
    // The file of length-framed records opens in an earlier form, so only 0x10 is added.
    const Opened rec = open_file(0x245, d.file("rec.bin"));
    ASSERT_TRUE(rec.ok);
    EXPECT_EQ(rec.flags, 0x245 + 0x10);
    ifreelun(rec.unit);
    int recl = 0;
    // iOpenFile returns the unit and sets recl from the first record's leading length of 8 bytes,
    // which is 2 words.
    const int unit = iOpenFile(0x10010, d.file("rec.bin"), recl);
    ASSERT_GT(unit, 0);
    EXPECT_EQ(recl, 2);  // the first record's 8 bytes
    ifreelun(unit);
}

TEST(FileOpen, GzipThroughAScratchCopy) {
    ScratchDir d;
    gzFile g = gzopen(d.file("x.dat.gz").c_str(), "wb");
    gzputs(g, "inside\n");
    gzclose(g);
    const Opened o = open_file(0x35, d.file("x.dat.gz"));
    ASSERT_TRUE(o.ok);
    EXPECT_EQ(spec_text(), d.file("x.dat.gz"));
    EXPECT_EQ(first_line(o.unit), "inside");
    // lun_path names the file behind the unit: a decompressed copy elsewhere, removed when the
    // unit is freed, while the .gz file stays.
    const std::string copy = lun_path(o.unit);
    EXPECT_NE(copy, d.file("x.dat.gz"));
    EXPECT_TRUE(std::filesystem::exists(copy));
    ifreelun(o.unit);
    EXPECT_FALSE(std::filesystem::exists(copy));
    EXPECT_TRUE(std::filesystem::exists(d.file("x.dat.gz")));

    d.write("bad.dat.gz", "not compressed\n");
    // A .gz name whose contents are not gzip data fails with a message.
    const Opened bad = open_file(0x2B5, d.file("bad.dat.gz"));
    EXPECT_FALSE(bad.ok);
    EXPECT_NE(bad.out.find("cannot be decompressed"), std::string::npos) << bad.out;
}

TEST(FileOpen, Prompting) {
    ScratchDir d;
    d.write("a.txt", "A\n");
    d.write("b.txt", "B\n");
    // "0" gives up at once.
    Opened o = open_file(0x34, "", 0, "0\n");
    EXPECT_FALSE(o.ok);
    // The prompt names the open status and the stop answer, and shows that there is no default
    // name.
    EXPECT_NE(o.out.find("OLD data file (0=STOP)"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("< no default >"), std::string::npos) << o.out;
    // Return on "no default" finds nothing and asks again; a name is then opened.
    o = open_file(0x30, "", 0, "\n" + d.file("a.txt") + "\n");
    ASSERT_TRUE(o.ok);
    EXPECT_EQ(o.name, d.file("a.txt"));
    ifreelun(o.unit);
    // A failed given name goes to the prompt; a second answer is merged into
    // the first: only the name part is typed.
    o = open_file(0x31, d.file("c.txt"), 0, d.file("c.txt") + "\nb\n");
    // The typed "b" replaces only the name part of c.txt, keeping its directory and type, so b.txt
    // opens.
    ASSERT_TRUE(o.ok);
    EXPECT_EQ(o.name, d.file("b.txt"));
    EXPECT_EQ(first_line(o.unit), "B");
    ifreelun(o.unit);
}

TEST(FileOpen, HeliosNames) {
    struct Case {
        const char* name;
        bool ok;
        int probe, year, colour, photometer;
    };
    // A gives probe 1 and B probe 2. U, B and V give colours 1, 2 and 3. The digits give the year
    // in the 1900s and the photometer. Each failing case changes one part: year 73, photometer 6,
    // B with year 81, day 367, a last field 0013, a dash, or the letter C. A failure sets all four
    // outputs to 0.
    const std::vector<Case> cases = {
        {"A76U1_123", true, 1, 1976, 1, 1},
        {"/d/B78V2_045_0021.dat", true, 2, 1978, 3, 2},
        {"A85B9_366", true, 1, 1985, 2, 9},
        {"A73U1_123", false, 0, 0, 0, 0},
        {"A76U6_123", false, 0, 0, 0, 0},
        {"B81U1_123", false, 0, 0, 0, 0},
        {"A76U1_367", false, 0, 0, 0, 0},
        {"B78V2_045_0013", false, 0, 0, 0, 0},
        {"A76U1-123", false, 0, 0, 0, 0},
        {"C76U1_123", false, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        int p = -1, y = -1, col = -1, ph = -1;
        EXPECT_EQ(bhosname(c.name, p, y, col, ph), c.ok) << c.name;
        EXPECT_EQ(p, c.probe) << c.name;
        EXPECT_EQ(y, c.year) << c.name;
        EXPECT_EQ(col, c.colour) << c.name;
        EXPECT_EQ(ph, c.photometer) << c.name;
    }
}

TEST(FileOpen, HeliosRecordLength) {
    ScratchDir d;
    // Word 2 is the first marker (colour 1, photometer 1); a marker every 8 words.
    std::vector<std::uint32_t> words = {0};
    // Markers fall at word indices 1, 9, 17 and so on, each followed by seven data words, so the
    // record length found is 8.
    for (int r = 0; r < 5; ++r) {
        words.push_back(65536u * 1 + 1 + static_cast<std::uint32_t>(r % 3));
        for (int k = 0; k < 7; ++k) words.push_back(static_cast<std::uint32_t>(10 + k));
    }
    write_words(d.file("A76U1_123"), words);
    int recl = -1;
    // HOSInquire returns the record length in words and also stores it in recl.
    EXPECT_EQ(HOSInquire(d.file("A76U1_123"), recl), 8);
    EXPECT_EQ(recl, 8);
    // The open of a Helios file takes its record length from there.
    int r = 0;
    const int unit = iOpenFile(0x100, d.file("A76U1_123"), r);
    ASSERT_GT(unit, 0);
    EXPECT_EQ(r, 8);
    ifreelun(unit);

    // A file whose words do not fit the marker pattern gives 0 and a printed note.
    write_words(d.file("plain.bin"), {0, 65536u * 5 + 1, 0, 0});
    testing::internal::CaptureStdout();
    EXPECT_EQ(HOSInquire(d.file("plain.bin"), recl), 0);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("probably not a Helios file"), std::string::npos);
}
