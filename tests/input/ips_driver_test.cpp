/*
 * Tests the yearly-file driver read_basic, and read_general for one case, on the Nagoya, Ooty and
 * Kelm fixtures. Each test checks which sources reach the list under a given Window and what the
 * driver prints. Most tests capture stdout, call read_basic with a SrcListStorage and a Window,
 * and compare the source names, so order within the list rarely matters. Wide reads everything
 * once, so limits such as Carrington longitudes and elongations come from the fixtures' own
 * values, and std::nextafter steps one float past each bound. Save-mode tests pass a second list
 * and rely on what the driver keeps between calls, so the order of calls inside such a test
 * matters; death tests run the driver in a child process.
 */
#include "input/ips_driver.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "input/general_format.hpp"
#include "input/kelm_records_variants.hpp"
#include "input/nagoya_records.hpp"
#include "input/ooty_records.hpp"
#include "ips_test_support.hpp"
#include "tests/support/exit_capture.hpp"
#include "tests/support/scratch_dir.hpp"

namespace {

using namespace ips_test;

// The four question marks are the wildcard for the year; the fixture directory has nagoya.2003 and
// nagoya.2004 but no nagoya.2005, which is why an open window ends on a missing year.
const std::string kNagoya = std::string(kDir) + "nagoya/nagoya.????";

const std::vector<std::string>& lines2004() {
    static const auto l = lines_of(std::string(kDir) + "nagoya/nagoya.2004");
    return l;
}

// List entries are 1-based, running from 1 through NL; a set drops order and duplicates, so
// callers compare membership only.
std::set<std::string> names_of(const SrcList& l, int NL) {
    std::set<std::string> out;
    for (int i = 1; i <= NL; ++i) out.insert(text_of(l.CSRC, i));
    return out;
}

// Reads the Nagoya fixtures (or another template) and returns the names read.
std::set<std::string> read_names(const Window& w, const std::string& tmpl = kNagoya, std::string* out = nullptr) {
    // A capacity of 50 is well above the five fixture sources, so the NLmax stop never interferes
    // here.
    SrcListStorage s(50);
    // The output is always captured, even when out is null, so the driver's messages never reach
    // the test log; each CaptureStdout must be closed by GetCapturedStdout before another capture
    // starts.
    testing::internal::CaptureStdout();
    const int NL = read_basic(ireadnagoyan8, iprocessnagoyan8, tmpl, s.list(), w);
    const std::string text = testing::internal::GetCapturedStdout();
    if (out) *out = text;
    return names_of(s.list(), NL);
}

// The fields of the fixture sources as read with everything open.
struct Wide {
    SrcListStorage s{50};
    int NL = 0;
    // Reads with a default Window so that every fixture source is present and its fields can serve
    // as limits in other tests.
    Wide() {
        testing::internal::CaptureStdout();
        NL = read_basic(ireadnagoyan8, iprocessnagoyan8, kNagoya, s.list());
        testing::internal::GetCapturedStdout();
    }
    // Returns the list index of the named source; tests then read its XCE, XE or XC to place
    // window bounds exactly on real values.
    int at(const std::string& name) const { return find_source(s.list(), NL, name); }
};

std::string join(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& l : lines) all += l + "\n";
    return all;
}

TEST(IpsDriver, FirstFileIsTheYearOneRotationBeforeTheWindow) {
    Wide wide;
    Window w;
    // Starting the window at Earth's position for 1148-003 means the first file opened is the year
    // one rotation earlier, 2004, so nagoya.2003 is never opened and its 3C001 never read.
    w.XCbeg = wide.s.list().XCE(wide.at("1148-003"));
    std::string out;
    const auto names = read_names(w, kNagoya, &out);
    EXPECT_EQ(out.find("nagoya.2003"), std::string::npos) << out;
    EXPECT_NE(out.find("%ReadVIPSn-I-Reading, fixtures/ips/nagoya/nagoya.2004"), std::string::npos) << out;
    EXPECT_EQ(names.count("3C001"), 0u);
}

TEST(IpsDriver, MissingYearEndsTheReading) {
    std::string out;
    // With the window fully open, the driver goes on to nagoya.2005, reports an error status and
    // stops there, so nagoya.2006 is never tried and LATE is not read.
    const auto names = read_names(Window{}, kNagoya, &out);
    EXPECT_NE(out.find("nagoya.2005, error status"), std::string::npos) << out;
    EXPECT_EQ(out.find("nagoya.2006"), std::string::npos) << out;
    EXPECT_EQ(names.count("LATE"), 0u);
}

TEST(IpsDriver, StopsWhenEarthPassesTheWindow) {
    // A later line first, then an earlier one that would qualify: the stop at
    // the first line leaves the second unread, and no later year is opened.
    Wide wide;
    const SrcList& l = wide.s.list();
    ScratchDir d;
    d.write("n.2004", join({lines2004()[1], lines2004()[0]}));
    Window w;
    w.XCend = 0.5f * (l.XCE(wide.at("1148-001")) + l.XCE(wide.at("1148-002")));
    std::string out;
    const auto names = read_names(w, d.file("n.????"), &out);
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(out.find("n.2005"), std::string::npos) << out;
    // Even with nothing read, the summary line is still printed, with a count of 0.
    EXPECT_NE(out.find(" obs, 0 sources in"), std::string::npos) << out;
}

TEST(IpsDriver, ALineThatDoesNotReadEndsItsFileInEveryFormat) {
    // Year 2004: a good line, a copy with a letter in its speed field, a line
    // named AFTER; year 2005: the good line renamed NEXTYR. AFTER is never read.
    struct Case {
        const char* file;
        IpsReadFn read;
        IpsProcessFn process;
        // Per format: the index of a good fixture line, the 0-based column of its speed field, the
        // column and width of its name field, and the column of its year field.
        std::size_t good, speed_at, name_at, name_width, year_at;
        const char *year2005, *name;
    };
    const Case cases[] = {
        {"nagoya/nagoya.2004", ireadnagoyan8, iprocessnagoyan8, 0, 51, 0, 9, 9, "05", "1148-001"},
        {"ooty/ooty.2004", ireadootyn8, iprocessootyn8, 1, 82, 18, 8, 2, "05", "WEST20"},
        {"kelm/kelm.2004", ireadkelmn8, iprocesskelmn8, 1, 30, 13, 9, 0, " 105", "Q21"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const auto lines = lines_of(std::string(kDir) + c.file);
        std::string bad = lines[c.good], after = lines[c.good], next = lines[c.good];
        // A letter in the speed field makes the reader fail on this line, which must end the 2004
        // file.
        bad[c.speed_at] = 'x';
        // Names are padded with blanks to the field width; every width in the table is at least 6,
        // so the append counts never go negative.
        after.replace(c.name_at, c.name_width, std::string("AFTER").append(c.name_width - 5, ' '));
        next.replace(c.name_at, c.name_width, std::string("NEXTYR").append(c.name_width - 6, ' '));
        // Writes the year in each format's own notation, two digits for Nagoya and Ooty and four
        // characters for Kelm, so the line belongs to 2005.
        next.replace(c.year_at, std::strlen(c.year2005), c.year2005);
        // Only the good line and NEXTYR are expected: the bad line ends its file, so AFTER in that
        // file is skipped, but reading still goes on to the next year.
        EXPECT_EQ(names_from_two_years(c.read, c.process, {lines[c.good], bad, after}, {next}),
                  (std::vector<std::string>{c.name, "NEXTYR"}));
    }
}

TEST(IpsDriver, SideAndElongationLimitsAreInclusive) {
    Wide wide;
    const SrcList& l = wide.s.list();
    // The sign of XE gives the side: 1148-002 lies east with a positive value, 1148-001 west with
    // a negative one. IEORW 1 keeps east only, -1 west only and 0 both, while the elongation
    // bounds compare with the absolute value.
    const float east = l.XE(wide.at("1148-002")), west = l.XE(wide.at("1148-001"));
    ASSERT_GT(east, 0.0f);
    ASSERT_LT(west, 0.0f);
    const float inf = INFINITY;
    struct Case {
        int IEORW;
        float lo, hi;
        bool has_east, has_west;
    };
    // Each bound placed exactly on a source's elongation keeps it, and one float beyond drops it.
    // The last case, with both bounds on the west value, keeps only 1148-001.
    const Case cases[] = {
        {0, 0, 180, true, true},
        {1, 0, 180, true, false},
        {-1, 0, 180, false, true},
        {1, east, 180, true, false},
        {1, std::nextafter(east, inf), 180, false, false},
        {1, 0, east, true, false},
        {1, 0, std::nextafter(east, 0.0f), false, false},
        {-1, -west, 180, false, true},
        {-1, std::nextafter(-west, inf), 180, false, false},
        {-1, 0, -west, false, true},
        {-1, 0, std::nextafter(-west, 0.0f), false, false},
        {0, std::fabs(west), std::fabs(west), false, true},
    };
    for (const auto& c : cases) {
        Window w;
        w.IEORW = c.IEORW;
        w.ELOmin = c.lo;
        w.ELOmax = c.hi;
        const auto names = read_names(w);
        SCOPED_TRACE(std::to_string(c.IEORW) + " " + std::to_string(c.lo) + " " + std::to_string(c.hi));
        EXPECT_EQ(names.count("1148-002"), c.has_east ? 1u : 0u);
        EXPECT_EQ(names.count("1148-001"), c.has_west ? 1u : 0u);
    }
}

TEST(IpsDriver, RightAscensionLimitIsInclusive) {
    // The offset of the second 2004 line, from its processor.
    UnitFile f(std::string(kDir) + "nagoya/nagoya.2004");
    // The call with 1 reads the first line; the call with 0 reads the next, so the processor sees
    // the second 2004 line, which is 1148-002.
    ASSERT_EQ(ireadnagoyan8(f.unit(), 1), 0);
    ASSERT_EQ(ireadnagoyan8(f.unit(), 0), 0);
    const Processed p = process_basic(iprocessnagoyan8);
    ASSERT_EQ(p.answer, 1);
    // XRLIM is compared with the absolute dRA, so the limit itself keeps 1148-002 and one float
    // below drops it.
    const float limit = std::fabs(p.dRA);
    EXPECT_NEAR(p.dRA, expected("nagoya2004.2", "dRA"), 0.02);

    Window w;
    w.XRLIM = limit;
    EXPECT_EQ(read_names(w).count("1148-002"), 1u);
    w.XRLIM = std::nextafter(limit, 0.0f);
    EXPECT_EQ(read_names(w).count("1148-002"), 0u);
}

TEST(IpsDriver, CarringtonWindowIsInclusive) {
    // A line whose point P lies a rotation ahead of Earth, so that the upper
    // bound is met before Earth passes it.
    std::string ahead = lines2004()[1];
    // Columns 45-49 hold the rotation number; adding one puts point P a rotation ahead of Earth.
    const int rotation = std::stoi(ahead.substr(44, 5));
    ahead.replace(44, 5, std::to_string(rotation + 1));
    ScratchDir d;
    d.write("n.2004", join({ahead}));
    const std::string tmpl = d.file("n.????");
    SrcListStorage s(5);
    testing::internal::CaptureStdout();
    ASSERT_EQ(read_basic(ireadnagoyan8, iprocessnagoyan8, tmpl, s.list()), 1);
    testing::internal::GetCapturedStdout();
    const float xc = s.list().XC(1);
    // XC above XCE makes the upper bound XC a cut that comes before the Earth-based stop, so the
    // inclusive test is on XC itself.
    ASSERT_GT(xc, s.list().XCE(1));

    const float inf = INFINITY;
    struct Case {
        float beg, end;
        std::size_t count;
    };
    // A start exactly at xc keeps the line and one float above drops it; an end exactly at xc
    // keeps it and one float below drops it; a zero-width window at xc keeps it.
    const Case cases[] = {{xc, 74.0f, 1},
                          {std::nextafter(xc, inf), 74.0f, 0},
                          {2.0f, xc, 1},
                          {2.0f, std::nextafter(xc, -inf), 0},
                          {xc, xc, 1}};
    for (const auto& c : cases) {
        Window w;
        w.XCbeg = c.beg;
        w.XCend = c.end;
        EXPECT_EQ(read_names(w, tmpl).size(), c.count) << c.beg << " " << c.end;
    }
}

TEST(IpsDriver, LatestDaySkipsLaterRecordsAndReadsOn) {
    ScratchDir d;
    d.write("n.2004", join({lines2004()[2], lines2004()[0]}));  // February 10, then January 15
    Window w;
    // Records later than MJDmax are skipped one by one, unlike the Carrington end, which stops the
    // reading; so the February line is dropped while the January line after it is still read.
    w.MJDmax = 53024.0;  // 2004 January 20
    EXPECT_EQ(read_names(w, d.file("n.????")), (std::set<std::string>{"1148-001"}));
    // Zero disables the day limit, so both lines are read.
    w.MJDmax = 0.0;
    EXPECT_EQ(read_names(w, d.file("n.????")).size(), 2u);
}

TEST(IpsDriver, FullListStopsWithOneMessage) {
    // Room for two entries only: the two 2003 sources fill it. The full-list message must appear
    // once even though more records follow, and the summary counts 2.
    SrcListStorage s(2);
    testing::internal::CaptureStdout();
    const int NL = read_basic(ireadnagoyan8, iprocessnagoyan8, kNagoya, s.list());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(NL, 2);
    EXPECT_EQ(text_of(s.list().CSRC, 2), "3C002");
    const std::string full = "%ReadVIPSn-I-NLmax, Data arrays full: not all data processed\n";
    const auto at = out.find(full);
    EXPECT_NE(at, std::string::npos) << out;
    EXPECT_EQ(out.find(full, at + 1), std::string::npos) << out;
    EXPECT_NE(out.find("%ReadVIPSn-I- obs, 2 sources in"), std::string::npos) << out;
}

TEST(IpsDriver, SummaryWritesTheWindowAsRotations) {
    Window w;
    // The summary prints the window bounds as rotations, each 1984 above the value given, as the
    // expected 1986.5-2057.25 shows. This window cuts none of the five sources.
    w.XCbeg = 2.5f;
    w.XCend = 73.25f;
    std::string out;
    read_names(w, kNagoya, &out);
    EXPECT_NE(out.find("%ReadVIPSn-I- obs, 5 sources in 1986.5-2057.25\n"), std::string::npos) << out;
}

TEST(IpsDriver, SecondCallRefillsTheList) {
    SrcListStorage s(50);
    testing::internal::CaptureStdout();
    const int first = read_basic(ireadnagoyan8, iprocessnagoyan8, kNagoya, s.list());
    // Without save mode the second call starts again from entry 1 and reads the same five sources;
    // one Reading message per call gives two in all.
    const int second = read_basic(ireadnagoyan8, iprocessnagoyan8, kNagoya, s.list());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(first, 5);
    EXPECT_EQ(second, 5);
    EXPECT_EQ(text_of(s.list().CSRC, 1), "3C001");
    std::size_t reads = 0;
    for (auto at = out.find("-I-Reading, "); at != std::string::npos; at = out.find("-I-Reading, ", at + 1)) ++reads;
    EXPECT_EQ(reads, 2u);
}

TEST(IpsDriver, FirstYearSkipsMatchesWithoutDigits) {
    ScratchDir d;
    // n.--04 matches the wildcard but has no digits in the year, so the search for the first year
    // skips it and only n.2004 is read.
    d.write("n.--04", join(lines2004()));
    d.write("n.2004", join(lines2004()));
    std::string out;
    const auto names = read_names(Window{}, d.file("n.????"), &out);
    EXPECT_EQ(names.size(), 3u);
    EXPECT_EQ(out.find("n.--04"), std::string::npos) << out;
}

TEST(IpsDriver, GzipYearlyFilesReadAsPlainOnes) {
    ScratchDir d;
    // TEMP points into the scratch directory, so any decompressed copies land there and the final
    // loop can look for them.
    EnvVar temp("TEMP", d.path().c_str());
    for (int year : {2003, 2004}) {
        const std::string content = read_file(std::string(kDir) + "nagoya/nagoya." + std::to_string(year));
        gzFile gz = gzopen(d.file("nagoya." + std::to_string(year) + ".gz").c_str(), "wb");
        ASSERT_NE(gz, nullptr);
        // gzwrite takes an unsigned length; the fixtures are small enough that the cast loses
        // nothing.
        gzwrite(gz, content.data(), static_cast<unsigned>(content.size()));
        gzclose(gz);
    }
    SrcListStorage plain(20), packed(20);
    testing::internal::CaptureStdout();
    const int n1 = read_basic(ireadnagoyan8, iprocessnagoyan8, kNagoya, plain.list());
    const int n2 = read_basic(ireadnagoyan8, iprocessnagoyan8, d.file("nagoya.????.gz"), packed.list());
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(n1, 5);
    ASSERT_EQ(n2, 5);
    const SrcList &a = plain.list(), &b = packed.list();
    // Every field of all five entries must match between the plain and the gzip reading.
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(text_of(a.CFILES, i), text_of(b.CFILES, i));
        EXPECT_EQ(text_of(a.CSRCVG, i), text_of(b.CSRCVG, i));
        EXPECT_EQ(text_of(a.CSRC, i), text_of(b.CSRC, i));
        EXPECT_EQ(a.IYRF(i), b.IYRF(i));
        EXPECT_EQ(a.IREC(i), b.IREC(i));
        EXPECT_EQ(a.DOYS(i), b.DOYS(i));
        EXPECT_EQ(a.XC(i), b.XC(i));
        EXPECT_EQ(a.XE(i), b.XE(i));
        EXPECT_EQ(a.VOBS(i), b.VOBS(i));
        EXPECT_EQ(a.GOBS(i), b.GOBS(i));
    }
    // The decompressed copies are gone with their units.
    for (const auto& e : std::filesystem::directory_iterator(d.path()))
        EXPECT_EQ(e.path().filename().string().rfind("_tmp_", 0), std::string::npos) << e.path();
}

TEST(IpsDriver, SaveModeGoesOnWhereThePreviousCallStopped) {
    Wide wide;
    const SrcList& l = wide.s.list();
    // The midpoint between the Earth positions of 1148-001 and 1148-002 ends the first window
    // after 1148-001.
    const float split = 0.5f * (l.XCE(wide.at("1148-001")) + l.XCE(wide.at("1148-002")));
    SrcListStorage s(20), save(20);
    Window w;
    w.bSave = true;
    w.XCend = split;
    testing::internal::CaptureStdout();
    const int n1 = read_basic(ireadnagoyan8, iprocessnagoyan8, kNagoya, s.list(), w, save.list());
    const auto first = names_of(s.list(), n1);
    // The second window starts at 1148-001's own longitude, so that saved source is still inside
    // it.
    w.XCbeg = l.XC(wide.at("1148-001"));
    w.XCend = 74.0f;
    const int n2 = read_basic(ireadnagoyan8, iprocessnagoyan8, kNagoya, s.list(), w, save.list());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(first, (std::set<std::string>{"3C001", "3C002", "1148-001"}));
    // The second window gets the saved source still in it, then the pending
    // record and the rest of the open file; nothing is read twice.
    EXPECT_EQ(names_of(s.list(), n2), (std::set<std::string>{"1148-001", "1148-002", "1148-003"}));
    // The total of three confirms that 1148-001 is served from the save list rather than read
    // again.
    EXPECT_EQ(n2, 3);
    std::size_t opens = 0;
    for (auto at = out.find("nagoya.2003, OLD"); at != std::string::npos; at = out.find("nagoya.2003, OLD", at + 1))
        ++opens;
    // The 2003 file is opened only by the first call, since the second continues in the file left
    // open.
    EXPECT_EQ(opens, 1u) << out;
}

TEST(IpsDriver, SavedSourcesServedLaterKeepTheListsOtherFields) {
    // The Nagoya driver stores no speed error, g-level error, frequency or
    // size: a saved source served by a later call leaves the list's presets
    // of these fields alone.
    Wide wide;
    const SrcList& l = wide.s.list();
    SrcListStorage s(20), save(20);
    const SrcList& out = s.list();
    // Presets in all 20 entries; out refers to the same storage as s.list(), so these show whether
    // the driver writes these fields.
    for (int i = 1; i <= 20; ++i) {
        out.DVOBS(i) = -1.0f;
        out.DGOBS(i) = -2.0f;
        out.FREQ(i) = 327.0f;
        out.SIZE(i) = 0.1f;
    }
    Window w;
    w.bSave = true;
    w.XCend = 0.5f * (l.XCE(wide.at("1148-001")) + l.XCE(wide.at("1148-002")));
    testing::internal::CaptureStdout();
    read_basic(ireadnagoyan8, iprocessnagoyan8, kNagoya, out, w, save.list());
    w.XCbeg = l.XC(wide.at("1148-001"));
    w.XCend = 74.0f;
    const int NL = read_basic(ireadnagoyan8, iprocessnagoyan8, kNagoya, out, w, save.list());
    w.bSave = false;
    // A call without save mode, whose window reads on to the missing year, so no open file or
    // pending record is left over.
    read_basic(ireadnagoyan8, iprocessnagoyan8, kNagoya, s.list(), w);  // closes the file
    testing::internal::GetCapturedStdout();

    ASSERT_EQ(NL, 3);
    // Entry 1 is the saved source, with its fields and the current file name.
    EXPECT_EQ(text_of(out.CSRC, 1), "1148-001");
    EXPECT_EQ(text_of(out.CFILES, 1), "nagoya.2004");
    EXPECT_EQ(out.XC(1), l.XC(wide.at("1148-001")));
    // The saved source keeps its record number, 1, from the first call.
    EXPECT_EQ(out.IREC(1), 1);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(out.DVOBS(i), -1.0f);
        EXPECT_EQ(out.DGOBS(i), -2.0f);
        EXPECT_EQ(out.FREQ(i), 327.0f);
        EXPECT_EQ(out.SIZE(i), 0.1f);
    }
}

TEST(IpsDriver, NewTemplateDoesNotReadOnInTheOldFile) {
    // A save-mode call leaves the 2004 file open with a pending record; a call
    // with another template reads that template's files only.
    Wide wide;
    const SrcList& l = wide.s.list();
    SrcListStorage s(20), save(20);
    Window w;
    w.bSave = true;
    w.XCend = 0.5f * (l.XCE(wide.at("1148-001")) + l.XCE(wide.at("1148-002")));
    testing::internal::CaptureStdout();
    read_basic(ireadnagoyan8, iprocessnagoyan8, kNagoya, s.list(), w, save.list());
    testing::internal::GetCapturedStdout();

    ScratchDir d;
    std::string other = lines2004()[0];
    // The name field takes columns 1-9; the rest of the line stays valid, so only OTHER can come
    // from the new template.
    other.replace(0, 9, "OTHER    ");
    d.write("o.2004", join({other}));
    EXPECT_EQ(read_names(Window{}, d.file("o.????")), (std::set<std::string>{"OTHER"}));
}

TEST(IpsDriver, LineOfSightWindowTestCountsRejections) {
    // Off unless switched on; with an empty window every source is rejected
    // and the summary counts them.
    readvipsloscheckn(500.0f, 501.0f, 4, 1, 0.25f);
    std::string out;
    const auto names = read_names(Window{}, kNagoya, &out);
    // Switched off again before the checks, so the last read_names, and any later test, sees the
    // check off.
    readvipsloscheckn(0.0f, 0.0f, 0, 0, 0.0f);
    EXPECT_TRUE(names.empty());
    // With the check on, the summary appends the number of rejected sources.
    EXPECT_NE(out.find(" obs, 0 sources in 1986-2058  5 ; sources rejected\n"), std::string::npos) << out;
    EXPECT_EQ(read_names(Window{}).size(), 5u);
}

TEST(IpsDriver, LineOfSightWindowFunction) {
    Wide wide;
    const SrcList& l = wide.s.list();
    const int i = wide.at("1148-002");
    const auto check = [&](float beg, float end, int nlos, int ninside) {
        return bloschecklocn8(beg, end, nlos, ninside, 0.25f, l.IYRS(i), l.DOYS(i), l.XLL(i), l.XDL(i), l.XCE(i),
                              l.XLS(i), l.DIST(i));
    };
    // A zero count turns the check off and it always passes; a negative count with no points
    // passes only when no inside point is required.
    EXPECT_TRUE(check(500.0f, 501.0f, 0, 3));      // off
    EXPECT_TRUE(check(500.0f, 501.0f, -2, 0));     // no points, none needed
    EXPECT_FALSE(check(500.0f, 501.0f, -2, 1));
    // The window from 0 to 100 holds all four points, so four required passes and five fails; the
    // far window holds none.
    EXPECT_TRUE(check(0.0f, 100.0f, 4, 4));        // every point inside
    EXPECT_FALSE(check(0.0f, 100.0f, 4, 5));
    EXPECT_FALSE(check(500.0f, 501.0f, 4, 1));
    // Both entry points must agree on the same input.
    EXPECT_EQ(check(0.0f, 100.0f, 4, 4),
              bloschecklocn8_n(0.0f, 100.0f, 4, 4, 0.25f, l.IYRS(i), l.DOYS(i), l.XLL(i), l.XDL(i), l.XCE(i),
                               l.XLS(i), l.DIST(i)));
}

// ---- Stops ----------------------------------------------------------------

// Two save-mode readings of the whole window with the given capacities;
// returns both counts and what they wrote.
struct TwoCalls {
    int NL = 0, again = 0;
    std::string out;
};
// Both calls use the same lists and an open window, so the second call shows what the first left
// saved or open.
TwoCalls two_save_calls(int NLmax, int NSmax) {
    SrcListStorage s(NLmax), save(NSmax);
    Window w;
    w.bSave = true;
    TwoCalls r;
    testing::internal::CaptureStdout();
    r.NL = read_basic(ireadnagoyan8, iprocessnagoyan8, kNagoya, s.list(), w, save.list());
    r.again = read_basic(ireadnagoyan8, iprocessnagoyan8, kNagoya, s.list(), w, save.list());
    r.out = testing::internal::GetCapturedStdout();
    return r;
}

TEST(IpsDriver, SaveListOverrunIsDiscarded) {
    // A save list of two is too small for what the first call saves, so its contents are discarded
    // with a warning. The missing year then ends the reading, and the second call reads all five
    // again.
    const auto [NL, again, out] = two_save_calls(20, 2);
    EXPECT_EQ(NL, 5);
    EXPECT_NE(out.find("%ReadVIPSn-W-NSmax, Save arrays overrun: contents discarded\n"), std::string::npos) << out;
    // Nothing saved survives and no file is left open (the missing year ended
    // the reading): the second call reads the files afresh.
    EXPECT_EQ(again, 5);
}

TEST(IpsDriver, SavedSourcesNeverOverrunASmallerList) {
    // A save list larger than the list: the saved sources served by a later
    // call stop at the list's capacity, with the "NLmax" message.
    const auto [NL, again, out] = two_save_calls(2, 10);
    EXPECT_EQ(NL, 2);
    EXPECT_EQ(again, 2);
    std::size_t full = 0;
    for (auto at = out.find("-I-NLmax, "); at != std::string::npos; at = out.find("-I-NLmax, ", at + 1)) ++full;
    EXPECT_EQ(full, 2u) << out;
}

// Reads a template in a child process that must end with `status`; returns
// what the child wrote.
std::string read_that_stops(const std::string& tmpl, int status, float XCbeg = 2.0f) {
    ExitCapture capture;
    // EXPECT_EXIT runs the block in a child process; redirect is called inside it so the child's
    // output reaches the capture, and the empty pattern accepts any stderr.
    EXPECT_EXIT(
        {
            capture.redirect();
            SrcListStorage s(5);
            Window w;
            w.XCbeg = XCbeg;
            read_basic(ireadnagoyan8, iprocessnagoyan8, tmpl, s.list(), w);
        },
        ::testing::ExitedWithCode(status), "");
    return capture.text();
}

struct StopCase {
    const char* what;
    std::string tmpl;
    float XCbeg;
    const char* message;
};

TEST(IpsDriverDeathTest, SetUpErrorsEndTheRun) {
    // A wildcard only in the directory part is rejected; starts of 1.5 and one past the table's
    // last rotation both fall outside the range of JDCar.
    const StopCase cases[] = {
        {"wildcard in the directory", std::string(kDir) + "nag????" "/nagoya.dat", 2.0f,
         "%ReadVIPSn-E-INVTMPLTE, wildcard template must contain ????"},
        {"no file", std::string(kDir) + "nagoya/nothing.????", 2.0f,
         "%ReadVIPSn-E-FILNOTFOUND, no files matching wildcard found :"},
        {"start before the table", kNagoya, 1.5f,
         "%ReadVIPSn-E-InvXCtest1, start value outside range covered by JDCar"},
        {"start past the table", kNagoya, static_cast<float>(table().nCar()) + 1.0f,
         "%ReadVIPSn-E-InvXCtest1, start value outside range covered by JDCar"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string out = read_that_stops(c.tmpl, 2, c.XCbeg);
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
    }
}

TEST(IpsDriverDeathTest, TemplatesFillTheirFileNameRoomAndNoMore) {
    // 80 characters for ReadVIPSn8, 100 for readvipsn8_n: a template of that
    // length reads, one a character longer ends the run.
    struct Case {
        std::size_t room;
        const char* fixture;
        const char* name;
        const char* facility;
    };
    const Case cases[] = {{80, "nagoya/nagoya.2004", "n.????", "%ReadVIPSn-E-LONGTMPLTE"},
                          {100, "gen/ooty_2004.dat", "g_????.dat", "%ReadVIPSn8-E-LONGTMPLTE"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.room);
        ScratchDir d;
        const std::string name = c.name;
        // Sizes the directory so the template, scratch path plus two slashes plus directory plus
        // name, is exactly room long. For room 80, a 30-character path and the 6-character name,
        // the directory takes 42; one extra character makes 81.
        const std::size_t dir_length = c.room - d.path().size() - 2 - name.size();
        std::string tmpl[2];
        for (std::size_t extra : {0u, 1u}) {
            const std::string dir = d.path() + "/" + std::string(dir_length + extra, 'd');
            std::filesystem::create_directories(dir);
            std::string file = name;
            // The real file carries year 2004 where the template has its wildcard.
            file.replace(file.find("????"), 4, "2004");
            std::filesystem::copy_file(std::string(kDir) + c.fixture, dir + "/" + file);
            tmpl[extra] = dir + "/" + name;
        }
        ASSERT_EQ(tmpl[0].size(), c.room);
        const auto read = [&](const std::string& t) {
            SrcListStorage s(20);
            int NL = 0;
            if (c.room == 80) {
                NL = read_basic(ireadnagoyan8, iprocessnagoyan8, t, s.list());
            } else {
                read_general(3, ireadgen8_n, iprocessgen8_n, t, s.list(), NL);
            }
            return NL;
        };
        testing::internal::CaptureStdout();
        // The 2004 Nagoya fixture gives three sources and the general-format Ooty fixture one.
        EXPECT_EQ(read(tmpl[0]), c.room == 80 ? 3 : 1);
        testing::internal::GetCapturedStdout();

        ExitCapture capture;
        EXPECT_EXIT(
            {
                capture.redirect();
                read(tmpl[1]);
            },
            ::testing::ExitedWithCode(2), "");
        EXPECT_NE(capture.text().find(std::string(c.facility) + ", wildcard template longer than " +
                                      std::to_string(c.room) + " characters: "),
                  std::string::npos)
            << capture.text();
    }
}

TEST(IpsDriverDeathTest, OnlyMatchesWithoutDigitsAreNoMatch) {
    ScratchDir d;
    // With only a match lacking digits, no year file is found and the run ends.
    d.write("n.--04", join(lines2004()));
    const std::string out = read_that_stops(d.file("n.????"), 2);
    EXPECT_NE(out.find("%ReadVIPSn-E-FILNOTFOUND"), std::string::npos) << out;
}

TEST(IpsDriverDeathTest, InvalidDateOfARecordWithASpeedStopsTheRun) {
    ScratchDir d;
    std::string bad = lines2004()[0];
    // Columns 12-13 hold the month; 13 is invalid. The child exits with status 0 after printing
    // STOP, before any summary.
    bad.replace(11, 2, "13");  // month 13
    d.write("n.2004", join({bad}));
    const std::string out = read_that_stops(d.file("n.????"), 0);
    EXPECT_NE(out.find(" STOP: "), std::string::npos) << out;
    EXPECT_EQ(out.find("obs,"), std::string::npos) << out;
}

}  // namespace
