/*
 * Tests the writers that list the accepted ("good") sources: the per-kind velocity and g-level
 * files, the joint goodsources.txt, and the choice between them. Each test builds a List of record
 * texts and data-file names. It clears flags to 0 to reject entries, runs a writer inside a fresh
 * scratch directory with stdout captured, and compares the written lines against hand-built
 * expectations. A rejected entry keeps its record text except for the columns of the rejected
 * quantity, which get a mark value fixed by the layout. The last group writes files and then reads
 * them back through the IPS reader/processor pairs to check that the marks read back as the
 * intended values.
 */
#include "output/good_sources.hpp"
#include "output/good_sources_variants.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "input/insitu_formats.hpp"
#include "input/ips_driver.hpp"
#include "input/kelm_records_variants.hpp"
#include "input/nagoya_records.hpp"
#include "input/ooty_records.hpp"
#include "output_test_support.hpp"
#include "support/fixed_format.hpp"
#include "tests/support/exit_capture.hpp"
#include "tests/support/scratch_dir.hpp"

namespace {

using namespace output_test;

// ---- Records, column by column --------------------------------------------

// Nagoya (STELab), 66 columns: speed I5 in 50-54, g-level F8.5 in 59-66.
const std::string kNagoya1 = "1148-001 04 115  3.50 0.50   5   30  -3  338 2012  500  40 1.23450";
// Second Nagoya record; the layout tests reject it, so its speed 420 (columns 50-54) or g-level
// 0.75000 (columns 59-66) is the text the marks replace.
const std::string kNagoya2 = "1148-002 04 120 12.25 0.50  -4  -30   6  268 2012  420  40 0.75000";
// Differs from kNagoya1 and kNagoya2 in its record text, so a g-level list holding it is not the
// same record set as the velocity list.
const std::string kNagoya3 = "1148-003 04 210  6.00 0.50   7    0   0  355 2013  380  40 1.00000";

// Ooty, 105 columns: speed I6 in 80-85, g-level F7.3 in 99-105.
const std::string kOoty =
    "  04 3 6   5.500  WEST20      1  2  3  4  5  6  21 52 58-12 51 15   0.00  0.100   520   5.0  0.500  1.300";

// Kelm, 115 columns: quality I3 in 23-25, speed F9.1 in 26-34.
const std::string kKelm =
    " 104  32 1230Q21       21    400.0     25.0      1.0      2.0      3.0 7   40.0 123 201274.6    5.5    9.5     10.5";

// General format, 73 columns: (A8,1X,3I2,F6.2,1X,3A3,1X,3A3,1X,A2,F5.3,I5,I5,2F7.3).
std::string general(const std::string& name, const std::string& speed, const std::string& glevel) {
    // Counting the pieces: name 1-8, blank 9, date 10-15, hour 16-21, two angle groups and their
    // blanks up to 41, blank and "S " to 44, F5.3 in 45-49, speed I5 in 50-54, I5 in 55-59,
    // g-level F7.3 in 60-66, last F7.3 in 67-73.
    return name + " " + " 4 3 4" + "  6.50" + " " + "  0 49 31" + " " + "  4 13 28" + " " + "S " + "0.100" + speed +
           "   24" + glevel + "  0.040";
}

// An in-situ sample's record, made by the in-situ readers' own writer.
std::string insitu(float hour, float speed, float density) {
    // Every sample has the same date, 2004-01-15; only hour, speed and density vary. This is why
    // each expected in-situ line starts "ACE L0    4 115".
    InsituSample s;
    s.year = 2004;
    s.month = 1;
    s.day = 15;
    s.hour = hour;
    s.speed = speed;
    s.density = density;
    // The string takes exactly 66 characters from the buffer, so nothing past the record's width
    // is read.
    char text[66];
    insitu_record_text("ACE L0   ", s, text);
    return std::string(text, 66);
}

// A source list filled with record texts (and data-file names).
struct List {
    // Storage and flags hold 30 entries each, and entries are numbered from 1. NL is the record
    // count, and each entry gets the same data-file name.
    explicit List(const std::vector<std::string>& records, const std::string& file = "")
        : storage(30), flags(30), NL(static_cast<int>(records.size())) {
        for (int i = 1; i <= NL; ++i) {
            set_text(l().CSRCVG, i, records[i - 1]);
            set_text(l().CFILES, i, file);
        }
    }
    // Hands the writers the SrcList view of the storage, whose CSRCVG holds the record texts and
    // CFILES the data-file names.
    const SrcList& l() const { return storage.list(); }
    SrcListStorage storage;
    Flags flags;
    int NL;
};

// Widens s with trailing blanks to n columns; s must not be longer than n. The writers widen
// in-situ lines to the width of the IPS layout, e.g. 66 to 105 for Ooty.
std::string pad(const std::string& s, std::size_t n) { return s + std::string(n - s.size(), ' '); }

// ---- Layouts ---------------------------------------------------------------

TEST(GoodSourceListings, PerKindFilesCarryTheMarksOfTheirLayout) {
    // Two in-situ samples: in1 is rejected through flag 3, and in2 is kept and expected unchanged
    // in every case.
    const std::string in1 = insitu(3.5f, 450.0f, 5.12345f);
    const std::string in2 = insitu(4.5f, 460.0f, 6.0f);
    const std::string ips_only = "";
    struct Case {
        const char* title;
        int type;
        bool velocity;
        std::vector<std::string> records;  // IPS entries, then the two in-situ samples
        std::string file;                  // data-file name of the entries
        std::string name;                  // expected file name
        std::vector<std::string> expected; // expected lines, written out by hand
    };
    // Marks per layout, as expected here. A Nagoya speed becomes -999 in 50-54 and a Nagoya
    // g-level becomes 0.00000. An Ooty speed becomes -9999, and an Ooty g-level becomes -99.999 in
    // 99-105. A Kelm speed becomes -999.0, and Kelm g-levels are left alone. An in-situ sample
    // loses its speed in the velocity file and its density in the g-level file, keeping the other
    // value.
    const std::vector<Case> cases = {
        {"Nagoya g-levels",
         1,
         false,
         {kNagoya1, kNagoya2, in1, in2},
         "nagoya.2004",
         "nggoya.2004",
         {kNagoya1,
          "1148-002 04 120 12.25 0.50  -4  -30   6  268 2012  420  40 0.00000",
          "ACE L0    4 115  3.50                              450     0.00000",
          in2}},
        {"Nagoya speeds",
         1,
         true,
         {kNagoya1, kNagoya2, in1, in2},
         "nagoya.2004",
         "nvgoya.2004",
         {kNagoya1,
          "1148-002 04 120 12.25 0.50  -4  -30   6  268 2012 -999  40 0.75000",
          "ACE L0    4 115  3.50                             -999     5.12345",
          in2}},
        {"Ooty speeds",
         2,
         true,
         {kOoty, kOoty, in1, in2},
         "ooty.2004",
         "ovty.2004",
         {kOoty,
          "  04 3 6   5.500  WEST20      1  2  3  4  5  6  21 52 58-12 51 15   0.00  0.100 -9999   5.0  0.500  1.300",
          pad("ACE L0    4 115  3.50                             -999     5.12345", 105), pad(in2, 105)}},
        {"Ooty g-levels",
         2,
         false,
         {kOoty, kOoty, in1, in2},
         "ooty.2004",
         "ogty.2004",
         {kOoty,
          "  04 3 6   5.500  WEST20      1  2  3  4  5  6  21 52 58-12 51 15   0.00  0.100   520   5.0  0.500-99.999",
          pad("ACE L0    4 115  3.50                              450     0.00000", 105), pad(in2, 105)}},
        {"Kelm speeds",
         0,
         true,
         {kKelm, kKelm, in1, in2},
         "kelm.2004",
         "kvlm.2004",
         {kKelm,
          " 104  32 1230Q21       21   -999.0     25.0      1.0      2.0      3.0 7   40.0 123 201274.6    5.5    9.5     10.5",
          pad("ACE L0    4 115  3.50                             -999     5.12345", 115), pad(in2, 115)}},
        {"Kelm g-levels: IPS records never marked",
         0,
         false,
         {kKelm, kKelm, in1, in2},
         "kelm.2004",
         "kglm.2004",
         {kKelm, kKelm, pad("ACE L0    4 115  3.50                              450     0.00000", 115), pad(in2, 115)}},
    };
    // Each case runs in its own scratch directory, since a writer stops when its output file
    // already exists.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        ScratchDir d;
        InDirectory here(d.path());
        List list(c.records, c.file);
        list.flags(2) = 0;  // second IPS entry rejected
        list.flags(3) = 0;  // first in-situ sample rejected
        testing::internal::CaptureStdout();
        // The last two arguments are the number of IPS entries and the number of in-situ samples
        // that follow them, here two of each.
        if (c.velocity)
            writegoodsourcev(c.type, list.l().CFILES, list.l().CSRCVG, list.flags.view, 2, 2);
        else
            writegoodsourceg(c.type, list.l().CFILES, list.l().CSRCVG, list.flags.view, 2, 2);
        const std::string out = testing::internal::GetCapturedStdout();
        // The banner is the only thing either writer prints on success.
        EXPECT_EQ(out, c.velocity ? " Into write good sources V\n" : " Into write good sources g\n");
        // The file name is the first data-file name with its second letter replaced: 'v' for
        // speeds, 'g' for g-levels (nagoya.2004 becomes nvgoya.2004).
        ASSERT_TRUE(std::filesystem::exists(c.name));
        EXPECT_EQ(file_lines(c.name), c.expected);
    }
}

// One record is kept in both lists and one is rejected in both, so the joint line must carry the
// speed mark and the g-level mark together.
TEST(GoodSourceListings, JointFileMarksBothKindsInTheGeneralLayout) {
    ScratchDir d;
    InDirectory here(d.path());
    // The g-level "100.250" fills all seven columns of its F7.3 field. The expected " 0.0000"
    // replaces all of them, so none of its digits survive next to the mark.
    const std::string used = general("J4SRC   ", "  340", "  1.040");
    const std::string both = general("J4REJ   ", "  350", "100.250");
    const std::string in1 = insitu(3.5f, 450.0f, 5.12345f);
    List v({used, both, in1}), g({used, both, in1});
    v.flags(2) = 0;
    g.flags(2) = 0;
    v.flags(3) = 0;
    g.flags(3) = 0;
    testing::internal::CaptureStdout();
    // General layout with two IPS entries, then one in-situ sample from the velocity list and one
    // from the g-level list.
    writegoodsources(kGeneralRecords, v.l().CSRCVG, v.flags.view, g.l().CSRCVG, g.flags.view, 2, 1, 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), " Into writegoodsources \n");
    // Speed -999 in 50-54; g-level 0.0 with four decimals in 61-66, column 60
    // blank, so that a g-level of 100.250 does not read back as 10.0; the
    // in-situ sample -999 in 50-54 and -0.99999 in 59-66.
    const std::vector<std::string> expected = {
        used,
        general("J4REJ   ", " -999", " 0.0000"),
        "ACE L0    4 115  3.50                             -999    -0.99999       ",
    };
    // The in-situ line is widened with blanks to the 73 columns of the joint layout.
    EXPECT_EQ(file_lines("goodsources.txt"), expected);
}

// The marks replace exactly their columns: records of digits show which
// columns a mark took and that its neighbours keep their text.
TEST(GoodSourceListings, MarksTakeExactlyTheirColumns) {
    // Column k of a digits record holds the digit (k - 1) mod 10, so any digit left next to a mark
    // shows exactly where the mark ended.
    std::string digits;
    while (digits.size() < 115) digits += "0123456789";
    // The record with `text` written from column `first` on (1-based).
    auto marked = [&](std::size_t length, std::vector<std::pair<std::size_t, std::string>> marks) {
        // Converts the 1-based column to a string offset. With {81, "-9999"}, positions 80-84 are
        // overwritten and the digits around them are left as they are.
        std::string r = digits.substr(0, length);
        for (const auto& [first, text] : marks) r.replace(first - 1, text.size(), text);
        return r;
    };
    // The Ooty record is 105 columns wide; the joint layout is 73.
    const std::string ooty = digits.substr(0, 105), joint = digits.substr(0, 73);
    struct Case {
        const char* title;
        void (*write)(const List&);
        std::vector<std::string> records;
        const char* file;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"Ooty speed: I5 of -9999 in 81-85",
         [](const List& l) { writegoodsourcev(kOotyRecords, l.l().CFILES, l.l().CSRCVG, l.flags.view, 1, 0); },
         {ooty},
         "ovty.2004",
         {marked(105, {{81, "-9999"}})}},
        {"goodsources.txt, Nagoya records: speed I5 in 50-54, g-level 0.0000 in 61-66, 59-60 blank",
         [](const List& l) {
             // The same list serves as both velocity and g-level list, with one IPS entry and one
             // in-situ sample each. The second record is therefore an in-situ line, whose density
             // mark is -0.99999 in 59-66.
             writegoodsources(kNagoyaRecords, l.l().CSRCVG, l.flags.view, l.l().CSRCVG, l.flags.view, 1, 1, 1);
         },
         {joint, joint},
         "goodsources.txt",
         {marked(73, {{50, " -999"}, {59, "  0.0000"}}), marked(73, {{50, " -999"}, {59, "-0.99999"}})}},
        {"goodsources.txt, general records: g-level 0.0000 in 61-66, 60 blank",
         [](const List& l) {
             // General layout: the g-level mark starts at column 60 with a blank, so " 0.0000"
             // fills the F7.3 field 60-66.
             writegoodsources(kGeneralRecords, l.l().CSRCVG, l.flags.view, l.l().CSRCVG, l.flags.view, 1, 0, 0);
         },
         {joint},
         "goodsources.txt",
         {marked(73, {{50, " -999"}, {60, " 0.0000"}})}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        ScratchDir d;
        InDirectory here(d.path());
        // The data-file name only matters for the per-kind writer; ooty.2004 yields ovty.2004,
        // while the joint cases write goodsources.txt.
        List list(c.records, "ooty.2004");
        // Every entry is rejected, so every mark the layout has appears in the output.
        for (int i = 1; i <= list.NL; ++i) list.flags(i) = 0;
        testing::internal::CaptureStdout();
        c.write(list);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(file_lines(c.file), c.expected);
    }
}

// Velocity in-situ lines come first, then the g-level list's in-situ lines, each with only its own
// kind marked. v1 is kept unchanged. v2 gets speed -999 with density 4.5 kept. g1 gets density
// -0.99999 with speed 420 kept.
TEST(GoodSourceListings, JointFileListsInSituDensitiesFromTheGlevelList) {
    ScratchDir d;
    InDirectory here(d.path());
    // Same IPS records; the velocity list has two in-situ speeds, the g-level
    // list one in-situ density of another hour.
    const std::string v1 = insitu(1.0f, 400.0f, 4.0f), v2 = insitu(2.0f, 410.0f, 4.5f);
    const std::string g1 = insitu(5.0f, 420.0f, 7.25f);
    List v({kNagoya1, v1, v2}), g({kNagoya1, g1});
    v.flags(3) = 0;
    g.flags(2) = 0;
    testing::internal::CaptureStdout();
    // One shared IPS entry, two in-situ samples in the velocity list and one in the g-level list.
    writegoodsources(kNagoyaRecords, v.l().CSRCVG, v.flags.view, g.l().CSRCVG, g.flags.view, 1, 2, 1);
    testing::internal::GetCapturedStdout();
    const std::vector<std::string> expected = {
        pad(kNagoya1, 73),
        pad(v1, 73),
        pad("ACE L0    4 115  2.00                             -999     4.50000", 73),
        pad("ACE L0    4 115  5.00                              420    -0.99999", 73),
    };
    EXPECT_EQ(file_lines("goodsources.txt"), expected);
}

// With zero entries, none of the three writers creates a file, so the scratch directory stays
// empty.
TEST(GoodSourceListings, EmptyListsWriteNoFile) {
    ScratchDir d;
    InDirectory here(d.path());
    List v({}, "nagoya.2004");
    testing::internal::CaptureStdout();
    writegoodsourcev(1, v.l().CFILES, v.l().CSRCVG, v.flags.view, 0, 0);
    writegoodsourceg(1, v.l().CFILES, v.l().CSRCVG, v.flags.view, 0, 0);
    writegoodsources(3, v.l().CSRCVG, v.flags.view, v.l().CSRCVG, v.flags.view, 0, 0, 0);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(std::filesystem::is_empty(d.path()));
}

// Both entries start with an empty data-file name, and only entry 2 gets "nagoya.2005". The
// velocity file is therefore named after entry 2, giving nvgoya.2005.
TEST(GoodSourceListings, NamesFollowTheFirstDataFileOrFallBack) {
    ScratchDir d;
    InDirectory here(d.path());
    // The first entry (an in-situ-like entry) has no data-file name: the
    // first entry with one names the file.
    List v({kNagoya1, kNagoya2});
    set_text(v.l().CFILES, 2, "nagoya.2005");
    List none({kNagoya1});
    testing::internal::CaptureStdout();
    writegoodsourcev(1, v.l().CFILES, v.l().CSRCVG, v.flags.view, 2, 0);
    // The list has no data-file name at all, so the g-level writer falls back to
    // goodsources_g.txt.
    writegoodsourceg(1, none.l().CFILES, none.l().CSRCVG, none.flags.view, 1, 0);
    // The combined writer falls back to goodsources_e.txt. No flag is cleared, so its single
    // record is written unchanged.
    writegoodsourcegv(1, none.l().CFILES, none.l().CSRCVG, none.flags.view, none.l().CSRCVG, none.flags.view, 1, 0, 0);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(std::filesystem::exists("nvgoya.2005"));
    EXPECT_TRUE(std::filesystem::exists("goodsources_g.txt"));
    EXPECT_TRUE(std::filesystem::exists("goodsources_e.txt"));
    EXPECT_EQ(file_lines("goodsources_e.txt"), std::vector<std::string>{kNagoya1});
}

TEST(GoodSourceListings, AnExistingFileEndsTheRunAndIsKept) {
    ScratchDir d;
    InDirectory here(d.path());
    d.write("goodsources.txt", "earlier run\n");
    List v({kNagoya1});
    // Runs the writer, which must end the process with status 2, and returns what it printed
    // before ending.
    const std::string out = stdout_of_exit(
        [&] { writegoodsources(1, v.l().CSRCVG, v.flags.view, v.l().CSRCVG, v.flags.view, 1, 0, 0); }, 2);
    EXPECT_NE(out.find("%writegoodsource-E-Exists, goodsources.txt exists already; not overwritten"),
              std::string::npos)
        << out;
    EXPECT_EQ(d.read("goodsources.txt"), "earlier run\n");
}

// ---- The choice of the joint writer ---------------------------------------

TEST(GoodSourceListings, JointFileOnlyForTheSameRecords) {
    struct Case {
        const char* title;
        std::vector<std::string> g;
        std::string gfile;
        int typeG;
        std::string line;
        std::vector<std::string> files;
    };
    // The joint file is written only when count, data-file names, record texts and layout type all
    // agree. Otherwise a per-kind file is written for each list, each named after its own
    // data-file name.
    const std::vector<Case> cases = {
        {"same records", {kNagoya1, kNagoya2}, "nagoya.2004", 1,
         " NLG equals NLV for writegoodsource. Both = 2\n", {"goodsources.txt"}},
        {"same count, other files", {kNagoya1, kNagoya2}, "nagoya.2005", 1,
         " Velocity and g-level sources differ for writegoodsource. Both = 2\n", {"nggoya.2005", "nvgoya.2004"}},
        {"same count, other records", {kNagoya1, kNagoya3}, "nagoya.2004", 1,
         " Velocity and g-level sources differ for writegoodsource. Both = 2\n", {"nggoya.2004", "nvgoya.2004"}},
        {"same records, other layout", {kNagoya1, kNagoya2}, "nagoya.2004", 2,
         " Velocity and g-level sources differ for writegoodsource. Both = 2\n", {"nggoya.2004", "nvgoya.2004"}},
        {"other count", {kNagoya1}, "nagoya.2004", 1,
         " NLG does not equal NLV for writegoodsource  NLG = 1  NLV = 2\n", {"nggoya.2004", "nvgoya.2004"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        ScratchDir d;
        InDirectory here(d.path());
        List v({kNagoya1, kNagoya2}, "nagoya.2004"), g(c.g, c.gfile);
        testing::internal::CaptureStdout();
        // Velocity layout 1 against each case's g-level layout, with the full lists, their counts,
        // and no in-situ samples.
        writegoodsourcefiles(1, c.typeG, v.l(), v.flags.view, v.NL, 0, g.l(), g.flags.view, g.NL, 0);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find(c.line), std::string::npos) << out;
        std::vector<std::string> files;
        // Collects the names of every file the writer left in the directory, sorted so the
        // comparison does not depend on listing order.
        for (const auto& e : std::filesystem::directory_iterator(d.path())) files.push_back(e.path().filename());
        std::sort(files.begin(), files.end());
        EXPECT_EQ(files, c.files);
    }
}

// ---- Read back through the readers -----------------------------------------

struct ReadBack {
    // Room for 20 entries; the reader sets NL to the number of sources it keeps.
    SrcListStorage storage{20};
    int NL = 0;
    const SrcList& l() const { return storage.list(); }
};

// Reads yearly files of a template through a reader/processor pair.
void read_pair(IpsReadFn r, IpsProcessFn p, const std::string& tmpl, ReadBack& out) {
    // The function-local static persists across calls, so every read_pair call passes ReadVIPSn8
    // this same one-entry list.
    static SrcListStorage save(1);
    const CarringtonTable& t = carrington();
    // Window: rotations 1956 to 2056 (the records lie in 2012 and 2013).
    testing::internal::CaptureStdout();
    // The window bounds are given relative to t.NCoff, which is passed as well.
    ReadVIPSn8(r, p, tmpl, t.nCar(), t.JDCar.data(), false, 1956.0f - t.NCoff, 2056.0f - t.NCoff, t.NCoff, 0.0, 0.1f, 0.0f, 180.0f, 0,
               180.0f, out.NL, out.l(), save.list());
    testing::internal::GetCapturedStdout();
}

TEST(GoodSourceListings, NagoyaFilesReadBackWithTheSameValues) {
    ScratchDir d;
    InDirectory here(d.path());
    d.write("nagoya.2004", kNagoya1 + "\n" + kNagoya2 + "\n" + kNagoya3 + "\n");
    ReadBack first;
    // This first reading is the reference that every later reading is compared against.
    read_pair(ireadnagoyan8, iprocessnagoyan8, "nagoya.????", first);
    ASSERT_EQ(first.NL, 3);
    Flags nbsv(20), nbsg(20);
    nbsv(2) = 0;  // speed of source 2 rejected
    nbsg(3) = 0;  // g-level of source 3 rejected
    testing::internal::CaptureStdout();
    writegoodsourcev(1, first.l().CFILES, first.l().CSRCVG, nbsv.view, 3, 0);
    writegoodsourceg(1, first.l().CFILES, first.l().CSRCVG, nbsg.view, 3, 0);
    // The joint writer gets both flag sets, so source 2 carries the speed mark and source 3 the
    // g-level mark in the same file.
    writegoodsources(1, first.l().CSRCVG, nbsv.view, first.l().CSRCVG, nbsg.view, 3, 0, 0);
    testing::internal::GetCapturedStdout();
    std::filesystem::copy_file("goodsources.txt", "joint.2004");

    struct Read {
        const char* tmpl;
        bool speed_marked, glevel_marked;
    };
    // Per-kind files carry only their own kind's marks; the joint file carries both.
    for (const Read& r : {Read{"nvgoya.????", true, false}, Read{"nggoya.????", false, true},
                          Read{"joint.????", true, true}}) {
        SCOPED_TRACE(r.tmpl);
        ReadBack back;
        read_pair(ireadnagoyan8, iprocessnagoyan8, r.tmpl, back);
        ASSERT_EQ(back.NL, 3);
        for (int i = 1; i <= 3; ++i) {
            EXPECT_EQ(srclist_view(back.l().CSRC, i), srclist_view(first.l().CSRC, i));
            EXPECT_EQ(back.l().DOYS(i), first.l().DOYS(i));
            EXPECT_EQ(back.l().YL(i), first.l().YL(i));
            // A rejected speed must read back as -999 and a rejected g-level as 0; every other
            // value must equal the reference.
            const bool v_rejected = r.speed_marked && nbsv(i) == 0;
            const bool g_rejected = r.glevel_marked && nbsg(i) == 0;
            EXPECT_EQ(back.l().VOBS(i), v_rejected ? -999.0f : first.l().VOBS(i)) << i;
            EXPECT_EQ(back.l().GOBS(i), g_rejected ? 0.0f : first.l().GOBS(i)) << i;
            // XC is compared only where the speed was kept.
            if (!v_rejected) {
                EXPECT_EQ(back.l().XC(i), first.l().XC(i)) << i;
            }
        }
    }
}

TEST(GoodSourceListings, OotyAndKelmFilesReadBackWithTheSameValues) {
    ScratchDir d;
    InDirectory here(d.path());
    // Second Ooty record with speed 600 and g-level 0.950. It is kept by every writer and is what
    // the Ooty speed read-back returns.
    const std::string ooty2 =
        "  04 3 8   7.125  ELONG80     1  2  3  4  5  6   4 25 12 21 39  7   0.00  0.100   600   5.0  0.500  0.950";
    d.write("ooty.2004", kOoty + "\n" + ooty2 + "\n");
    d.write("kelm.2004", kKelm + "\n" + kKelm + "\n");
    ReadBack ooty, kelm;
    read_pair(ireadootyn8, iprocessootyn8, "ooty.????", ooty);
    read_pair(ireadkelmn8, iprocesskelmn8, "kelm.????", kelm);
    ASSERT_EQ(ooty.NL, 2);
    ASSERT_EQ(kelm.NL, 2);
    // The first source is rejected in every file written below.
    Flags rejected_first(20);
    rejected_first(1) = 0;
    testing::internal::CaptureStdout();
    writegoodsourcev(2, ooty.l().CFILES, ooty.l().CSRCVG, rejected_first.view, 2, 0);
    writegoodsourceg(2, ooty.l().CFILES, ooty.l().CSRCVG, rejected_first.view, 2, 0);
    writegoodsourcev(0, kelm.l().CFILES, kelm.l().CSRCVG, rejected_first.view, 2, 0);
    testing::internal::GetCapturedStdout();

    // Ooty speeds: a rejected speed reads back as -9999, which the reader
    // takes for no speed: only the second source comes back, unchanged.
    ReadBack v;
    read_pair(ireadootyn8, iprocessootyn8, "ovty.????", v);
    ASSERT_EQ(v.NL, 1);
    EXPECT_EQ(srclist_view(v.l().CSRCVG, 1), srclist_view(ooty.l().CSRCVG, 2));
    EXPECT_EQ(v.l().VOBS(1), 600.0f);
    // Ooty g-levels: the rejected g-level reads back as -99.999.
    ReadBack g;
    read_pair(ireadootyn8, iprocessootyn8, "ogty.????", g);
    ASSERT_EQ(g.NL, 2);
    EXPECT_EQ(g.l().GOBS(1), -99.999f);
    EXPECT_EQ(g.l().VOBS(1), ooty.l().VOBS(1));
    EXPECT_EQ(g.l().GOBS(2), ooty.l().GOBS(2));
    EXPECT_EQ(g.l().XC(2), ooty.l().XC(2));
    // Kelm speeds: the rejected speed reads back as -999.0 with its quality
    // kept; the other source is unchanged.
    ReadBack k;
    read_pair(ireadkelmn8, iprocesskelmn8, "kvlm.????", k);
    ASSERT_EQ(k.NL, 2);
    EXPECT_EQ(k.l().VOBS(1), -999.0f);
    EXPECT_EQ(k.l().VOBS(2), 400.0f);
    EXPECT_EQ(k.l().XC(2), kelm.l().XC(2));
}

TEST(GoodSourceListings, InsituSamplesReadBackThroughTheirLayout) {
    ScratchDir d;
    InDirectory here(d.path());
    // One Nagoya entry and two in-situ samples. Clearing flag 2 rejects the first sample in both
    // the velocity file and the g-level file.
    List v({kNagoya1, insitu(3.0f, 455.0f, 6.5f), insitu(4.0f, 466.0f, 7.5f)}, "nagoya.2004");
    v.flags(2) = 0;
    testing::internal::CaptureStdout();
    // One IPS entry followed by two in-situ samples.
    writegoodsourcev(1, v.l().CFILES, v.l().CSRCVG, v.flags.view, 1, 2);
    writegoodsourceg(1, v.l().CFILES, v.l().CSRCVG, v.flags.view, 1, 2);
    testing::internal::GetCapturedStdout();
    // Reads label 1-9, the date in 10-15 and the hour in 16-21, skips 22-49, then reads speed I5
    // in 50-54, skips 55-58 and reads density F8.5 in 59-66.
    static const RecordFormat layout("(A9,3I2,F6.2,28X,I5,4X,F8.5)");
    struct Expect {
        const char* file;
        int line;
        int speed;
        float density;
    };
    for (const Expect& e : {Expect{"nvgoya.2004", 2, -999, 6.5f}, Expect{"nvgoya.2004", 3, 466, 7.5f},
                            Expect{"nggoya.2004", 2, 455, 0.0f}, Expect{"nggoya.2004", 3, 466, 7.5f}}) {
        SCOPED_TRACE(std::string(e.file) + " line " + std::to_string(e.line));
        const std::string line = file_lines(e.file).at(static_cast<std::size_t>(e.line - 1));
        char label[9];
        int yy = 0, mon = 0, day = 0, speed = 0;
        float hour = 0, density = 0;
        // Fills the fields in layout order; if the line does not parse, the case stops here.
        ASSERT_TRUE(read_record(layout, line, {label, yy, mon, day, hour, speed, density}));
        EXPECT_EQ(speed, e.speed);
        EXPECT_EQ(density, e.density);
    }
}

}  // namespace
