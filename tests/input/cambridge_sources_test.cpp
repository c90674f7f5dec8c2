// Cambridge sources: the day walk of readgips8 over edited day maps written
// for each test (days 48264-48272, 1991 January 8-16), each holding two cells
// of beam 1, at steps 1 and 72, whose points P lie close to Earth's longitude;
// and the map choice of SetGipsy.
#include "input/cambridge_sources.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "input/cambridge_maps.hpp"
#include "input/source_list.hpp"
#include "science/carrington.hpp"
#include "support/bad_values.hpp"
#include "tests/input/cambridge_test_support.hpp"
#include "tests/support/exit_capture.hpp"
#include "tests/support/scratch_dir.hpp"

namespace {

// The nine days for which maps are written. Maps keeps its days in this order, so day(mjd) reads
// element mjd - kFirstDay, and day 48264 is element 0.
constexpr int kFirstDay = 48264;
constexpr int kLastDay = 48272;

// cambridge_table builds its vector once, on the first call. The Maps constructor calls table()
// once before it starts capturing standard output, so the table is built outside the captured
// span.
const double* table() { return cambridge_table(); }

// Builds the text of one map: an "EDITD" line, then 72 rows of 14 fields in "%8.3f", each row 112
// characters. Only column 1 of rows 1 and 72 is nonzero, with 1.5 and 2.0. These are the values
// that expect_entries later requires as GOBS.
std::string edited_map() {
    std::string s = "EDITD\n";
    for (int k = 1; k <= 72; ++k) {
        std::string row;
        for (int j = 1; j <= 14; ++j) {
            const bool cell = j == 1 && (k == 1 || k == 72);
            // Room for eight characters and the terminator, since "%8.3f" of 1.5 is exactly "
            // 1.500".
            char f[9];
            std::snprintf(f, sizeof f, "%8.3f", cell ? (k == 1 ? 1.5 : 2.0) : 0.0);
            row += f;
        }
        s += row + "\n";
    }
    return s;
}

// For example, 48268 gives "e48268.dat". The SetGipsy tests below also use an e-name to stand for
// edited data.
std::string day_name(int mjd) { return "e" + std::to_string(mjd) + ".dat"; }

// One day as ReadG gives it.
struct DayCells {
    int mjd;
    // The tables ReadG fills for the day. The tests compare every stored list entry against these,
    // cell by cell.
    GDayTables T;
    float xcmin, xcmax;
};

class Maps {
public:
    // All nine files are written before any day is read. Each day's tables are then read through
    // ReadG, and the console text is captured and thrown away. Days are appended in mjd order,
    // which is what day() relies on for its indexing.
    Maps() {
        table();
        for (int d = kFirstDay; d <= kLastDay; ++d) dir_.write(day_name(d), edited_map());
        testing::internal::CaptureStdout();
        for (int d = kFirstDay; d <= kLastDay; ++d) {
            DayCells& c = days_.emplace_back();
            c.mjd = d;
            std::int32_t status = 0;
            char text[kGDayTextLength];
            // The arguments 10, 1 and 1.0f, 0.0f, 0.0f are the same ones walk passes to readgips8.
            // This way these tables hold the values the walk should copy into its list. The status
            // is not examined.
            ReadG(dir_.path(), 10, table(), d, 1, 1.0f, 0.0f, 0.0f, status, c.xcmin, c.xcmax, c.T, text, false);
        }
        testing::internal::GetCapturedStdout();
    }
    const ScratchDir& dir() const { return dir_; }
    // Precondition: mjd must lie in kFirstDay..kLastDay, because the index is not checked.
    const DayCells& day(int mjd) const { return days_[static_cast<std::size_t>(mjd - kFirstDay)]; }

private:
    ScratchDir dir_;
    std::vector<DayCells> days_;
};

struct WalkRun {
    // Starts at -1, which differs from the 0 the tests expect when nothing is read.
    int NL = -1;
    std::string console;
};

// The defaults let every cell through the side, elongation and right-ascension tests. MJDmax
// 48272.7 lies inside the last day. The XC window of 0..0 is replaced in the fixture's SetUp.
struct Settings {
    double MJDmax = 48272.7;
    bool forecast = false;
    float XCbeg = 0, XCend = 0;
    int first = kFirstDay, last = kLastDay;
    float ELOmin = 0.0f, ELOmax = 180.0f;
    int IEORW = 0;
    float XRLIM = 180.0f;
    int NLmax = 100;
};

// Runs readgips8 once over the maps, feeding the answers as console input. It returns the
// resulting NL together with the console text. The save list has a single entry and save mode is
// off.
WalkRun walk(const Maps& m, const Settings& s, SrcList& list, const std::string& answers = "") {
    SrcListStorage save(1, true);
    WalkRun r;
    r.console = with_input(answers, [&] {
        // (the form without the rotation offset; the save-mode test below uses the other)
        readgips8(m.dir().path(), 10, table(), 1, false, s.forecast, s.XCbeg, s.XCend, s.MJDmax, s.first, s.last,
                  1.0f, 0.0f, 0.0f, s.ELOmin, s.ELOmax, s.IEORW, s.XRLIM, s.NLmax, r.NL, list, 1, save.list());
        // Flushes the stdio buffer so that everything readgips8 printed is part of the console
        // text with_input returns.
        std::fflush(stdout);
    });
    return r;
}

struct Cell {
    int day, step;
};

// The cells a walk over days `from` down to `to` should take, in order: days
// from latest to earliest, step 72 before step 1, every selection test applied.
std::vector<Cell> expected(const Maps& m, const Settings& s, int from, int to, int skipped_day = 0) {
    // Example: with from 48270 and to 48264 the days run 48270, 48269, and so on down to 48264. A
    // skipped_day, which stands for a missing file, contributes nothing.
    std::vector<Cell> out;
    for (int d = from; d >= to; --d) {
        if (d == skipped_day) continue;
        for (int k : {72, 1}) {
            const int c = GDayTables::cell(k, 1);
            const GDayTables& T = m.day(d).T;
            // When IEORW is 0 only the size of the elongation counts. Otherwise the signed
            // elongation is multiplied by IEORW: an XE of -20 with IEORW -1 becomes 20 and passes
            // an ELOmin of 11.5, while an XE of +20 becomes -20 and fails.
            const float f = s.IEORW == 0 ? std::fabs(T.XE_T[c]) : T.XE_T[c] * static_cast<float>(s.IEORW);
            if (f < s.ELOmin || f > s.ELOmax || std::fabs(T.XR_T[c]) > s.XRLIM) continue;
            // Both bounds are inclusive, so cells lying exactly at XCbeg or XCend are kept. The
            // fixture's window edges depend on this.
            if (T.XC_T[c] < s.XCbeg || T.XC_T[c] > s.XCend) continue;
            out.push_back({d, k});
        }
    }
    return out;
}

void expect_entries(const Maps& m, const SrcList& l, int NL, const std::vector<Cell>& cells) {
    // The count is asserted first so the loop below never indexes past cells. List entries are
    // 1-based, and entry i is checked against cells[i - 1].
    ASSERT_EQ(NL, static_cast<int>(cells.size()));
    for (int i = 1; i <= NL; ++i) {
        const auto [d, k] = cells[static_cast<std::size_t>(i - 1)];
        SCOPED_TRACE("entry " + std::to_string(i) + ": day " + std::to_string(d) + " step " + std::to_string(k));
        const GDayTables& T = m.day(d).T;
        const int c = GDayTables::cell(k, 1);
        EXPECT_EQ(l.IXPG(i), k);
        EXPECT_EQ(l.IYPG(i), 1);
        EXPECT_EQ(l.IMJDG(i), d);
        EXPECT_EQ(l.IYRS(i), 1991);
        // Day 48264 is January 8, and the step adds its mid-point fraction. Example: day 48266 at
        // step 72 gives 10 + 71.5/72, about 10.993. The sum is formed in float and then widened,
        // so the exact comparison uses the float-rounded value.
        EXPECT_EQ(l.DOYS(i), static_cast<double>(static_cast<float>(8 + d - kFirstDay) + (k - 0.5f) / 72.0f));
        EXPECT_EQ(l.DIST(i), T.XDS_T[c]);
        EXPECT_EQ(l.XLS(i), T.XLS_T[c]);
        EXPECT_EQ(l.XLL(i), T.XLL_T[c]);
        EXPECT_EQ(l.XDL(i), T.XDL_T[c]);
        EXPECT_EQ(l.XCE(i), T.XCE_T[c]);
        EXPECT_EQ(l.XE(i), T.XE_T[c]);
        EXPECT_EQ(l.XC(i), T.XC_T[c]);
        EXPECT_EQ(l.YL(i), T.YL_T[c]);
        EXPECT_EQ(l.VOBS(i), 0.0f);
        // The map values written by edited_map for the two cells.
        EXPECT_EQ(l.GOBS(i), k == 1 ? 1.5f : 2.0f);
    }
}

// Builds the console line for a day read: the directory, the file name, the January day in "%4d"
// (day 14 for 48270), the two-point count and a note. The text is limited to 200 bytes.
std::string day_line(const Maps& m, int mjd, const std::string& note) {
    const int day = 8 + mjd - kFirstDay;
    char text[200];
    std::snprintf(text, sizeof text, "%s/%s%4d-JAN-1991     2 pnts%s\n", m.dir().path().c_str(),
                  day_name(mjd).c_str(), day, note.c_str());
    return text;
}

bool has(const std::string& console, const std::string& text) {
    // The expected text goes through as_records before the search, so it is compared in the same
    // record form as the console output.
    return console.find(as_records(text)) != std::string::npos;
}

class CambridgeWalk : public testing::Test {
protected:
    Maps maps;
    // A list of 100 entries, far more than the ten cells these walks can store.
    SrcListStorage store{100, true};
    Settings s;
    // The cell of step 1 lies a little behind Earth's XC, the cell of step 72
    // ahead of it, so consecutive days overlap in XC. The window runs exactly
    // from day 48266's step-1 cell to day 48269's step-72 cell; the latest day
    // with a cell inside it is 48270, the earliest 48265.
    static float xc(const Maps& m, int day, int step) { return m.day(day).T.XC_T[GDayTables::cell(step, 1)]; }
    // These assertions check the claim above against the actual tables. The step-1 cell of 48270
    // lies inside the window and that of 48271 beyond it. The step-72 cell of 48265 lies inside
    // and that of 48264 before it. So 48271 and 48264 give nothing.
    void SetUp() override {
        s.XCbeg = xc(maps, 48266, 1);
        s.XCend = xc(maps, 48269, 72);
        ASSERT_LE(xc(maps, 48270, 1), s.XCend);
        ASSERT_GT(xc(maps, 48271, 1), s.XCend);
        ASSERT_GE(xc(maps, 48265, 72), s.XCbeg);
        ASSERT_LT(xc(maps, 48264, 72), s.XCbeg);
    }
};

TEST_F(CambridgeWalk, FirstDaySteppedBackToTheWindowEnd) {
    const WalkRun r = walk(maps, s, store.list());
    const std::vector<Cell> cells = expected(maps, s, 48270, 48264);
    ASSERT_EQ(cells.size(), 10u);  // 1 + 2 + 2 + 2 + 2 + 1, both window edges included
    expect_entries(maps, store.list(), r.NL, cells);
    const std::string& c = r.console;
    // MJDmax 48272.7 starts the walk at day 48272. It is stepped down to 48270, the latest day
    // with a cell in the window.
    EXPECT_TRUE(has(c, day_line(maps, 48270, "; MJD downward adjusted: 48272 --> 48270"))) << c;
    EXPECT_FALSE(has(c, "upward"));
    // The note stays with the day text of the day it was made on.
    EXPECT_TRUE(has(c, day_line(maps, 48270, "; MJD downward adjusted: 48272 --> 48270;    1 used"))) << c;
    // Every day strictly inside the window keeps both of its cells.
    for (int d : {48269, 48268, 48267, 48266}) EXPECT_TRUE(has(c, day_line(maps, d, ";    2 used"))) << d;
    EXPECT_TRUE(has(c, day_line(maps, 48265, ";    1 used"))) << c;
    EXPECT_TRUE(has(c, "%ReadGIPS-I-nobs, 10 source observations\n")) << c;
}

TEST_F(CambridgeWalk, FirstDayBeforeTheWindowEndIsSteppedForwardThenBack) {
    // 48267 lies before the latest day in the window. The walk first steps up to 48271, the first
    // day whose step-1 cell is past XCend, and then back down to 48270.
    s.MJDmax = 48267.2;
    const WalkRun r = walk(maps, s, store.list());
    expect_entries(maps, store.list(), r.NL, expected(maps, s, 48270, 48264));
    const std::string& c = r.console;
    EXPECT_TRUE(has(c, day_line(maps, 48271, "; MJD upward adjusted: 48267 --> 48271"))) << c;
    EXPECT_TRUE(has(c, day_line(maps, 48270, "; MJD downward adjusted: 48271 --> 48270"))) << c;
    EXPECT_TRUE(has(c, day_line(maps, 48270, "; MJD downward adjusted: 48271 --> 48270;    1 used"))) << c;
}

TEST_F(CambridgeWalk, ForecastModeStartsAtTheLatestDay) {
    s.forecast = true;
    // In forecast mode the walk starts at the day of MJDmax, 48268, with no step in either
    // direction. That is why no "adjusted" note appears.
    s.MJDmax = 48268.99;
    const WalkRun r = walk(maps, s, store.list());
    expect_entries(maps, store.list(), r.NL, expected(maps, s, 48268, 48264));
    EXPECT_FALSE(has(r.console, "adjusted"));
}

TEST_F(CambridgeWalk, BeforeTheDataNothingIsRead) {
    // 48263.5 precedes the first map, so there is no read and not even a console line.
    s.MJDmax = kFirstDay - 0.5;
    const WalkRun r = walk(maps, s, store.list());
    EXPECT_EQ(r.NL, 0);
    EXPECT_EQ(r.console, "");
}

TEST_F(CambridgeWalk, MissingFirstDayIsAReadError) {
    // The range now reaches past the written files. Starting at 48274 therefore fails on the very
    // first read: there is a warning but no question asked.
    s.last = kLastDay + 5;
    s.MJDmax = kLastDay + 2;
    const WalkRun r = walk(maps, s, store.list());
    EXPECT_EQ(r.NL, 0);
    EXPECT_TRUE(has(r.console, "%ReadGIPS-W-RDERR, error reading MJD 48274\n")) << r.console;
    EXPECT_FALSE(has(r.console, "Cancel"));
}

TEST_F(CambridgeWalk, MissingDayInTheLoopAsksWhatToDo) {
    // The file for 48267 is removed from the middle of the walk. The three answers give three
    // outcomes. Cancel leaves no entries, Skip leaves every day but 48267, and Plot leaves only
    // the days read before the gap, 48270 down to 48268.
    std::remove(maps.dir().file(day_name(48267)).c_str());
    struct Answer {
        std::string input;
        std::vector<Cell> cells;
    };
    const std::vector<Answer> answers = {{"Cancel\n", {}},
                                         {"skip\n", expected(maps, s, 48270, 48264, 48267)},
                                         {"Plot\n", expected(maps, s, 48270, 48268)}};
    for (const Answer& a : answers) {
        SCOPED_TRACE("answer " + a.input);
        // A fresh list for each answer, so entries from one run cannot show up in the next.
        SrcListStorage list(100, true);
        const WalkRun r = walk(maps, s, list.list(), a.input);
        expect_entries(maps, list.list(), r.NL, a.cells);
        EXPECT_TRUE(has(r.console, "%ReadGIPS-W-RDERR, error reading MJD 48267\n")) << r.console;
        EXPECT_TRUE(has(r.console, "Cancel, Skip to next day, Plot map")) << r.console;
    }
}

TEST_F(CambridgeWalk, LoopReachingTheFirstDayEndsWithoutCount) {
    // With XCbeg at 0 the window's lower bound never ends the loop. Instead the walk runs out at
    // day 48267, and then no "nobs" count line is printed.
    s.first = 48267;
    s.XCbeg = 0.0f;
    const WalkRun r = walk(maps, s, store.list());
    expect_entries(maps, store.list(), r.NL, expected(maps, s, 48270, 48267));
    EXPECT_FALSE(has(r.console, "nobs"));
}

TEST_F(CambridgeWalk, FullListSaysSo) {
    // The list fills after three entries. The stored cells are the first three in walk order, and
    // a full-list message replaces the count.
    s.NLmax = 3;
    const WalkRun r = walk(maps, s, store.list());
    std::vector<Cell> cells = expected(maps, s, 48270, 48264);
    cells.resize(3);
    expect_entries(maps, store.list(), r.NL, cells);
    EXPECT_TRUE(has(r.console, "%ReadGIPS-I-NLmax, Data arrays full: not all data processed\n")) << r.console;
    EXPECT_FALSE(has(r.console, "nobs"));
}

TEST_F(CambridgeWalk, SideElongationAndRightAscensionSelection) {
    // Step 1 looks west of the Sun, step 72 east, both at large elongations.
    const GDayTables& T = maps.day(48268).T;
    const float xe1 = T.XE_T[GDayTables::cell(1, 1)], xe72 = T.XE_T[GDayTables::cell(72, 1)];
    ASSERT_LT(xe1, -11.5f);
    ASSERT_GT(xe72, 11.5f);
    s.ELOmin = 11.5f;
    // An IEORW of 1 keeps cells with XE of at least 11.5 (east). An IEORW of -1 keeps cells with
    // XE of at most -11.5 (west). The two runs together give ten cells, so every cell in the
    // window falls on one side or the other.
    s.IEORW = 1;
    WalkRun r = walk(maps, s, store.list());
    std::vector<Cell> east = expected(maps, s, 48270, 48264);
    expect_entries(maps, store.list(), r.NL, east);
    for (int i = 1; i <= r.NL; ++i) EXPECT_GE(store.list().XE(i), 11.5f);
    s.IEORW = -1;
    r = walk(maps, s, store.list());
    std::vector<Cell> west = expected(maps, s, 48270, 48264);
    expect_entries(maps, store.list(), r.NL, west);
    for (int i = 1; i <= r.NL; ++i) EXPECT_LE(store.list().XE(i), -11.5f);
    EXPECT_FALSE(east.empty());
    EXPECT_FALSE(west.empty());
    EXPECT_EQ(east.size() + west.size(), 10u);
    std::vector<Cell> cells;
    // The elongation window's upper end and the right-ascension limit.
    s.IEORW = 0;
    // Setting ELOmax just under the size of 48268's step-1 elongation drops at least that cell.
    s.ELOmax = std::fabs(xe1) - 0.01f;
    r = walk(maps, s, store.list());
    cells = expected(maps, s, 48270, 48264);
    EXPECT_LT(cells.size(), 10u);
    expect_entries(maps, store.list(), r.NL, cells);
    s.ELOmax = 180.0f;
    s.XRLIM = 177.0f;  // step 1 lies 179.6 degrees from the Sun in right ascension, step 72 175.3
    r = walk(maps, s, store.list());
    cells = expected(maps, s, 48270, 48264);
    EXPECT_FALSE(cells.empty());
    EXPECT_LT(cells.size(), 10u);
    expect_entries(maps, store.list(), r.NL, cells);
    // Only step-72 cells survive the right-ascension limit.
    for (int i = 1; i <= r.NL; ++i) EXPECT_EQ(store.list().IXPG(i), 72);
}

TEST_F(CambridgeWalk, SaveModeServesALaterWindowFromTheSaveList) {
    // Calls readgips8 in the other form, which has one more argument after the window's end (here
    // 0). Console output is captured and discarded.
    auto run = [&](bool save_mode, float b, float e, double mjdmax, SrcList& list, SrcList& saved) {
        int NL = -1;
        testing::internal::CaptureStdout();
        readgips8(maps.dir().path(), 10, table(), 1, save_mode, false, b, e, 0, mjdmax, kFirstDay, kLastDay, 1.0f,
                  0.0f, 0.0f, 0.0f, 180.0f, 0, 180.0f, 100, NL, list, 100, saved);
        testing::internal::GetCapturedStdout();
        return NL;
    };
    SrcListStorage saved(100, true), second(100, true);
    // First window: as in the other tests; day 48270's step-72 cell lies
    // beyond its end and is only saved.
    const int n1 = run(true, s.XCbeg, s.XCend, 48270.5, store.list(), saved.list());
    expect_entries(maps, store.list(), n1, expected(maps, s, 48270, 48264));
    // Second window, from day 48268's step-1 cell on: the saved cells inside
    // it come first, then the days after the latest day read before.
    Settings later = s;
    // The second window opens at 48268's step-1 cell and effectively has no upper end.
    later.XCbeg = xc(maps, 48268, 1);
    later.XCend = 1e6f;
    const int n2 = run(true, later.XCbeg, later.XCend, 48272.5, second.list(), saved.list());
    // The expected order: first the cells the first run had read that fall inside the new window,
    // in the order they were read, then the cells of the two days not yet read, 48272 and then
    // 48271.
    std::vector<Cell> cells = expected(maps, later, 48270, 48264);
    for (const Cell& c : expected(maps, later, 48272, 48271)) cells.push_back(c);
    // Saved cells keep the order in which they were read: 48270 step 72 comes first.
    ASSERT_EQ(cells.front().day, 48270);
    expect_entries(maps, second.list(), n2, cells);
    // A window beyond every saved cell empties the save list again.
    run(false, 1e6f, 2e6f, 48272.5, second.list(), saved.list());
}

// ---- SetGipsy ----

TEST(SetGipsy, OnlyUneditedMapsNeedNoQuestion) {
    ScratchDir dir;
    // The directory holds a single g-file and no e-file.
    dir.write("g48268.", "x\n");
    EnvVar cam("CAM", dir.path().c_str());
    // The starting values differ from every expected result, which shows that SetGipsy overwrites
    // all three.
    std::int32_t kind = 7, first = 46100, last = 60000;
    const std::string out = with_input("", [&] { SetGipsy("$CAM", 0, kind, first, last); });
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(first, 48180);
    EXPECT_EQ(last, 49622);
    EXPECT_FALSE(has(out, "Edited data")) << out;
}

TEST(SetGipsy, BothKindsAskWithEditedAsDefault) {
    ScratchDir dir;
    dir.write("g48268.", "x\n");
    dir.write("e48268.dat", "x\n");
    EnvVar cam("CAM", dir.path().c_str());
    std::int32_t kind = 7, first = 0, last = 0;
    // An empty answer takes the default, edited, which gives kind 1. The answer "Unedited" then
    // gives kind 0.
    std::string out = with_input("\n", [&] { SetGipsy("$CAM", 0, kind, first, last); });
    EXPECT_EQ(kind, 1);
    EXPECT_TRUE(has(out, "Edited data")) << out;
    out = with_input("Unedited\n", [&] { SetGipsy("$CAM", 0, kind, first, last); });
    EXPECT_EQ(kind, 0);
}

TEST(SetGipsy, NoDirectoryAsksKindAndDirectory) {
    ScratchDir dir;
    dir.write("g48268.", "x\n");
    ScratchDir empty;
    // An empty working directory with CAM and dat unset leaves SetGipsy with no directory to use.
    // It warns, asks for the kind and then for a directory, and is answered with "unedited" and
    // the path of the directory holding the g-file.
    InDirectory here(empty.path());
    EnvVar cam("CAM", nullptr);
    EnvVar dat("dat", nullptr);
    std::int32_t kind = 7, first = 0, last = 0;
    const std::string out = with_input("unedited\n" + dir.path() + "\n", [&] { SetGipsy("$CAM", 0, kind, first, last); });
    EXPECT_EQ(kind, 0);
    EXPECT_TRUE(has(out, "%SetGipsy-W-$CAM, no translation for logical name")) << out;
    EXPECT_TRUE(has(out, "Edited data")) << out;
    EXPECT_TRUE(has(out, "contains files matching g?????.")) << out;
    EXPECT_EQ(first, 48180);
    EXPECT_EQ(last, 49622);
}

}  // namespace
