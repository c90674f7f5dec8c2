// Cambridge day maps: the hand-made maps of 1991 January 12 (MJD 48268) in
// fixtures/cambridge (make_fixtures.py), checked against hand-computed
// g-levels and times and against sky positions from textbook formulas
// (reference.txt), plus header variants and damaged files written per test.
#include "input/cambridge_maps.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "science/carrington.hpp"
#include "support/bad_values.hpp"
#include "support/units.hpp"
#include "tests/input/cambridge_test_support.hpp"
#include "tests/support/exit_capture.hpp"
#include "tests/support/scratch_dir.hpp"

namespace {

// Day of the fixture maps; the header cases pass kMJD + 1 or kMJD - 1 to make the file's UTSTART
// date disagree with the requested day.
constexpr int kMJD = 48268;
// Factor of the traceback test: at speed V the XC of a cell moves by (1 - r) * kTrace / V
// rotations, where r is the distance of point P from reference.txt.
constexpr double kTrace = 68.2134744988644;

// Shortcut to the shared Carrington table that read_day passes when no other table is given.
const double* table() { return cambridge_table(); }

std::string fixture_dir() { return std::string(HT_TEST_DIR) + "/fixtures/cambridge"; }

// One row of reference.txt for a cell: the expected sky values XR, XLL, XDL, XE and YL, the
// distance r of point P, and P's longitude lead over Earth (dlon) in degrees.
struct Reference {
    double XR, XLL, XDL, XE, YL, r, dlon;
};

// Parses reference.txt rows of the form "step beam XR XLL XDL XE YL r dlon", skipping blank lines
// and lines starting with '#'. A missing file gives an empty map, and the tests' ref.at then
// throws, which fails the test.
std::map<std::pair<int, int>, Reference> reference() {
    std::map<std::pair<int, int>, Reference> out;
    std::ifstream in(fixture_dir() + "/reference.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        int k, j;
        Reference r{};
        // Fields are read in the file's column order. Because r starts value-initialized, any
        // field a short row leaves unread stays zero.
        s >> k >> j >> r.XR >> r.XLL >> r.XDL >> r.XE >> r.YL >> r.r >> r.dlon;
        out[{k, j}] = r;
    }
    return out;
}

// The g-levels of the cells with data: unedited codes under base 10 and
// scale 64 (10^(c/64 - 1)), and the edited values as written.
const std::map<std::pair<int, int>, std::pair<double, double>> kCells = {
    {{1, 1}, {1.0, 1.5}},                               // code 0x40
    {{10, 2}, {1.0, 0.75}},                             // 0x40 on a short row
    {{36, 1}, {10.0, 2.25}},                            // 0x80
    {{37, 7}, {0.31622776601683794, 0.5}},              // 0x20: 10^-0.5
    {{50, 3}, {0.14330125702369627, 3.0}},              // 0x0a: 10^(10/64 - 1)
    {{72, 14}, {964.6616199111995, 1.25}},              // 0xFF: 10^(255/64 - 1)
};

// Holds everything ReadG returns for one day. status starts at -1, a value that none of the
// checked outcomes (0, 1, 3) take.
struct Day {
    std::int32_t status = -1;
    float xcmin = 0, xcmax = 0;
    GDayTables T{};
    // Filled with '#' before each read_day, so a test can tell from text[0] whether ReadG wrote
    // the day text.
    char text[kGDayTextLength];
    std::string console;
};

// Runs ReadG with stdout captured into console. jd defaults to the shared table with ncar = 10
// entries. stdout is flushed before the capture ends so that buffered output reaches console.
void read_day(Day& d, std::string_view dir, int edited, float R, float V, float power, int mjd = kMJD,
              const double* jd = nullptr, int ncar = 10) {
    if (jd == nullptr) jd = table();
    std::fill(std::begin(d.text), std::end(d.text), '#');
    testing::internal::CaptureStdout();
    ReadG(dir, ncar, jd, mjd, edited, R, V, power, d.status, d.xcmin, d.xcmax, d.T, d.text, true);
    std::fflush(stdout);
    d.console = testing::internal::GetCapturedStdout();
}

// Counts the cells whose XC is not the bad value. For example, 72 rows of "4000…" give 72: one per
// time step, all in the first beam.
int cells_with_data(const GDayTables& T) {
    int n = 0;
    for (float x : T.XC_T) n += x != badr4();
    return n;
}

class CambridgeDay : public testing::TestWithParam<int> {};

// Reads the fixture day through "$CAM", so the directory is resolved from the environment variable
// that EnvVar sets for this test's scope.
TEST_P(CambridgeDay, GLevelsTimesAndSkyPositions) {
    const int edited = GetParam();
    table();
    EnvVar cam("CAM", fixture_dir().c_str());
    Day d;
    read_day(d, "$CAM", edited, 1.0f, 0.0f, 0.0f);
    ASSERT_EQ(d.status, 1) << d.console;

    // The unedited map's name ends in a bare "." with no extension; the edited map is e48268.dat.
    const std::string name = fixture_dir() + (edited ? "/e48268.dat" : "/g48268.");
    const std::string text = name + "  12-JAN-1991     6 pnts";
    // The day text is fixed-length and blank-padded to kGDayTextLength, so the comparison covers
    // the whole buffer, not just a terminated string.
    EXPECT_EQ(std::string(d.text, kGDayTextLength), text + std::string(kGDayTextLength - text.size(), ' '));
    // The day text is a message line of its own, written in records of at
    // most 80 characters (so the check holds for any checkout path length).
    EXPECT_NE(("\n" + d.console).find(as_records("\n" + text + "\n")), std::string::npos) << d.console;
    EXPECT_EQ(cells_with_data(d.T), 6);

    const auto ref = reference();
    float lo = 1e9f, hi = -1e9f;
    for (const auto& [cell, g] : kCells) {
        const auto [k, j] = cell;
        SCOPED_TRACE("step " + std::to_string(k) + " beam " + std::to_string(j));
        const int c = GDayTables::cell(k, j);
        const Reference& r = ref.at(cell);
        const double expected_g = edited ? g.second : g.first;
        // The tolerance is relative (2e-6 of the expected g), so the 964.66 cell and the 0.143
        // cell are held to the same precision.
        EXPECT_NEAR(d.T.XG_T[c], expected_g, 2e-6 * expected_g);
        EXPECT_EQ(d.T.IYRS_T[c], 1991);
        // Step k of the 72 per day falls at its middle: step 1 gives day 12 + 0.5/72 and step 72
        // gives 12 + 71.5/72. The test compares with exact float equality.
        EXPECT_EQ(d.T.DOYS_T[c], 12.0f + (k - 0.5f) / 72.0f);
        EXPECT_NEAR(d.T.XDS_T[c], 0.98338, 2e-4);  // Sun distance in mid-January
        EXPECT_NEAR(d.T.XR_T[c], r.XR, 0.02);
        // Longitudes are compared modulo 360 through remainder, so 359.99 and -0.01 agree. The
        // next two checks then bound the value to [-360, 360].
        EXPECT_NEAR(std::remainder(d.T.XLL_T[c] - r.XLL, 360.0), 0.0, 0.02);
        EXPECT_GE(d.T.XLL_T[c], -360.0f);
        EXPECT_LE(d.T.XLL_T[c], 360.0f);
        EXPECT_NEAR(d.T.XDL_T[c], r.XDL, 0.02);
        EXPECT_NEAR(d.T.XE_T[c], r.XE, 0.02);
        EXPECT_NEAR(d.T.YL_T[c], r.YL, 0.05);
        EXPECT_EQ(d.T.XV_T[c], 0.0f);
        // Without traceback XC is that of point P: behind Earth's XC by P's
        // heliographic longitude lead over Earth, in rotations.
        EXPECT_NEAR(d.T.XC_T[c], d.T.XCE_T[c] - r.dlon / 360.0, 0.0005);
        lo = std::min(lo, d.T.XC_T[c]);
        hi = std::max(hi, d.T.XC_T[c]);
    }
    // The day's XC range must equal the exact minimum and maximum over the six data cells.
    EXPECT_EQ(d.xcmin, lo);
    EXPECT_EQ(d.xcmax, hi);
    // Cells without data stay bad in every table (the edited map's 0 and -1 included).
    for (auto cell : {std::pair{36, 7}, std::pair{36, 8}, std::pair{2, 1}}) {
        const int c = GDayTables::cell(cell.first, cell.second);
        EXPECT_EQ(d.T.IYRS_T[c], badi4());
        EXPECT_EQ(d.T.XG_T[c], badr4());
        EXPECT_EQ(d.T.XE_T[c], badr4());
    }
}

TEST_P(CambridgeDay, TracebackAndPowerUseTheDistanceOfP) {
    const int edited = GetParam();
    table();
    EnvVar cam("CAM", fixture_dir().c_str());
    Day plain, traced;
    read_day(plain, "$CAM", edited, 1.0f, 0.0f, 0.0f);
    read_day(traced, "$CAM", edited, 1.0f, 400.0f, 2.0f);
    ASSERT_EQ(traced.status, 1);
    const auto ref = reference();
    for (const auto& [cell, g] : kCells) {
        const int c = GDayTables::cell(cell.first, cell.second);
        const double r = ref.at(cell).r;
        SCOPED_TRACE("step " + std::to_string(cell.first) + " beam " + std::to_string(cell.second));
        // The shift scales with 1 - r, so a point P beyond the reference distance (r > 1) moves XC
        // backwards.
        EXPECT_NEAR(traced.T.XC_T[c] - plain.T.XC_T[c], (1.0 - r) * kTrace / 400.0, 1e-4);
        EXPECT_NEAR(traced.T.XG_T[c], plain.T.XG_T[c] / (r * r), 1e-3 * plain.T.XG_T[c] / (r * r));
    }
    // Point P never lies nearer the observer than a quarter of the distance:
    // step 1, beam 1 (elongation 150 degrees) has r = sqrt(1 + 1/16 + cos(30)/2).
    EXPECT_NEAR(ref.at({1, 1}).r, std::sqrt(1.0 + 0.0625 - 0.5 * std::cos(150.439008 * M_PI / 180)), 1e-6);
}

// Runs each test twice: parameter 0 reads the unedited g-file and 1 the edited e-file, named
// Unedited and Edited in the test output.
INSTANTIATE_TEST_SUITE_P(UneditedAndEdited, CambridgeDay, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& p) {
                             return std::string(p.param ? "Edited" : "Unedited");
                         });

// ---- header variants, through ReadGHD on a unit ----

const char* kDecList = "DEC_LIST: -7.8 1.9 9.8 16.9 23.4 29.5 35.4 41.0 46.6 52.1 57.7 63.2 68.9 74.8\n";

// Defaults that ReadGHD's outputs are checked against: ok false, and base and scale -1 so that
// values left unset are visible.
struct Header {
    bool ok = false;
    float base = -1, scale = -1;
};

// Writes the content to h.txt, attaches an open FILE to a unit from iGetLun, runs ReadGHD on it,
// and frees the unit again, so every call in a loop starts from a free unit.
Header read_header(const ScratchDir& dir, const std::string& content, int mjd = kMJD) {
    dir.write("h.txt", content);
    const std::string path = dir.file("h.txt");
    const int unit = iGetLun(path);
    EXPECT_TRUE(lun_attach(unit, std::fopen(path.c_str(), "r"), path));
    Header h;
    ReadGHD(mjd, unit, path, h.ok, h.base, h.scale);
    ifreelun(unit);
    return h;
}

// Every variant must give base 10 and scale 64, the third and fourth numbers of "MAP_PARAMS: 1 2
// 10 64 5 6".
TEST(CambridgeHeader, VariantsThatPass) {
    ScratchDir dir;
    const std::vector<std::string> headers = {
        "UTSTART: 12-JAN-1991 00:00:00\nNDEC: 14\n" + std::string(kDecList) +
            "NTIME: 72\nMAP_PARAMS: 1 2 10 64 5 6\nMAP:\n",
        // three numbers: day, month, year - 1900; lines in another order
        "MAP_PARAMS: 1 2 10 64 5 6\nNTIME: 72\nUTSTART: 12 01 91\nMAP:\n",
        // month letters in any case; more than five numbers count as five
        "comment line\nUTSTART: 12-Jan-1991 00:00:00 7 8\nMAP_PARAMS: 1 2 10 64 5 6 7 8\nMAP:\n",
        // only the keywords present are tested
        "MAP_PARAMS: 0 0 10 64 0 0\nMAP:\n",
    };
    for (const std::string& h : headers) {
        SCOPED_TRACE(h);
        const Header got = read_header(dir, h);
        EXPECT_TRUE(got.ok);
        EXPECT_EQ(got.base, 10.0f);
        EXPECT_EQ(got.scale, 64.0f);
    }
}

// Without a "MAP:" line ReadGHD reports ok false and leaves base and scale at the caller's -1.
TEST(CambridgeHeader, NoMapLineWarnsAndKeepsTheParameters) {
    ScratchDir dir;
    testing::internal::CaptureStdout();
    const Header got = read_header(dir, "UTSTART: 12 01 91\nNTIME: 72\n");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(got.ok);
    EXPECT_EQ(got.base, -1.0f);
    EXPECT_EQ(got.scale, -1.0f);
    EXPECT_NE(out.find("%ReadGHD-W-ERRHEADER, " + dir.file("h.txt") + " : no proper end of header identified"),
              std::string::npos)
        << out;
}

struct HeaderStop {
    std::string content;
    int mjd;
    std::string message;
};

// Each case runs in a child process through EXPECT_EXIT and must exit with code 2. ExitCapture
// keeps the child's output so it can be searched afterwards.
TEST(CambridgeHeaderDeathTest, FaultsEndTheRun) {
    const std::vector<HeaderStop> cases = {
        {"UTSTART: 12-JAN-1991 00:00:00\nMAP:\n", kMJD + 1, "-E-ERRJD, # : inconsistent file date"},
        {"UTSTART: 12 01 91\nMAP:\n", kMJD - 1, "-E-ERRJD, # : inconsistent file date"},
        // no month to check the date against, or too few numbers for a date
        {"UTSTART: 12-XYZ-1991 00:00:00\nMAP:\n", kMJD, "-E-ERRJD, # : inconsistent file date"},
        {"UTSTART: 12 01\nMAP:\n", kMJD, "-E-ERRJD, # : inconsistent file date"},
        // numbers beyond any integer
        {"UTSTART: 99999999999 01 91\nMAP:\n", kMJD, "-E-ERRJD, # : inconsistent file date"},
        {"UTSTART: 12-JAN-99999999999 00:00:00\nMAP:\n", kMJD, "-E-ERRJD, # : inconsistent file date"},
        {"NDEC: 99999999999\n" + std::string(kDecList) + "MAP:\n", kMJD,
         "-E-ERRDECL, # : funny \n-ReadGHD-E-ERRDECL,  declinations"},
        {"NTIME: -99999999999\nMAP:\n", kMJD, "-E-ERRTIME, # : funny \n-ReadGHD-E-ERRTIME,  times"},
        // (the message facility starts a new line at every "#" of a text)
        {"NDEC: 13\n" + std::string(kDecList) + "MAP:\n", kMJD, "-E-ERRDECL, # : funny \n-ReadGHD-E-ERRDECL,  declinations"},
        {"NDEC: 14\nNTIME: 72\nMAP:\n", kMJD, "-E-ERRDECL, # : NDEC record not followed by DEC_LIST record"},
        {"NDEC: 14\n", kMJD, "-E-ERRDECL, # : NDEC record not followed by DEC_LIST record"},
        {"NDEC: 14\nDEC_LIST: -7.8 1.9 9.8 16.9 23.4 29.5 35.4 41.0 46.6 52.1 57.7 63.2 68.9\nMAP:\n", kMJD,
         "-E-ERRDECL, # : incorrect number of declinations read"},
        {"NDEC: 14\nDEC_LIST: -7.8 1.9 9.8 16.9 23.4 29.5 35.4 41.00001 46.6 52.1 57.7 63.2 68.9 74.8\nMAP:\n",
         kMJD, "-E-ERRDECL, # : unexpected declination found"},
        {"NTIME: 71\nMAP:\n", kMJD, "-E-ERRTIME, # : funny \n-ReadGHD-E-ERRTIME,  times"},
    };
    for (const HeaderStop& c : cases) {
        SCOPED_TRACE(c.content);
        ScratchDir dir;
        std::string message = c.message;
        // Only the first '#' is replaced, by the scratch file's path. The search starts at 10, the
        // length of the shortest prefix "-E-ERRJD, ".
        message.replace(message.find('#', 10), 1, dir.file("h.txt"));
        ExitCapture out;
        EXPECT_EXIT(
            {
                out.redirect();
                read_header(dir, c.content, c.mjd);
            },
            testing::ExitedWithCode(2), "");
        // as_records splits the expected text into records the way the message facility writes
        // them, so a long scratch path does not break the match.
        EXPECT_NE(out.text().find(as_records("%ReadGHD" + message + "\n")), std::string::npos) << out.text();
    }
}

// ---- unusable days: status 3 with a warning, the caller's tables untouched ----

std::string g_header() {
    return "UTSTART: 12-JAN-1991 00:00:00\nNDEC: 14\n" + std::string(kDecList) +
           "NTIME: 72\nMAP_PARAMS: 1 2 10 64 5 6\nMAP:\n";
}

// Builds n data rows of 28 hex digits, two per beam for the 14 declinations. The default row puts
// code 0x40 in the first beam only.
std::string rows(int n, const std::string& row = "4000000000000000000000000000") {
    std::string s;
    for (int i = 0; i < n; ++i) s += row + "\n";
    return s;
}

// For each fault, a good day is read first and then the faulty file over it. The faulty read must
// give status 3 and leave xcmin, xcmax, the text and the tables exactly as the good day set them.
TEST(CambridgeDayFaults, UnusableDaysAreSkippedWithAWarning) {
    const std::string full_map = g_header() + rows(72);
    struct Fault {
        std::string content;
        std::string warning;
    };
    const std::vector<Fault> faults = {
        {"UTSTART: 12 01 91\n" + rows(72), "is an empty file"},
        {"UTSTART: 12 01 91\nMAP:\n" + rows(72), "has no usable MAP_PARAMS: day skipped"},
        {g_header() + rows(71), "ends before its 72 data rows: day skipped"},
        {g_header() + rows(40) + "40G0\n" + rows(31), "holds a data field that does not read: day skipped"},
        {g_header() + rows(40) + "4-00\n" + rows(31), "holds a data field that does not read: day skipped"},
    };
    table();
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.content.substr(0, 60));
        ScratchDir dir;
        dir.write("g48268.", full_map);
        Day d;
        read_day(d, dir.path(), 0, 1.0f, 0.0f, 0.0f);  // a good day first
        ASSERT_EQ(d.status, 1);
        const float xcmin = d.xcmin, xcmax = d.xcmax;
        const std::string text(d.text, kGDayTextLength);

        dir.write("g48268.", f.content);
        testing::internal::CaptureStdout();
        // ReadG is called directly rather than through read_day, because read_day would refill the
        // text with '#' and hide whether ReadG touched it.
        ReadG(dir.path(), 10, table(), kMJD, 0, 1.0f, 0.0f, 0.0f, d.status, d.xcmin, d.xcmax, d.T, d.text, true);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(d.status, 3);
        EXPECT_NE(out.find(as_records("%ReadG-W-" + dir.file("g48268.") + ", " + f.warning + "\n")), std::string::npos)
            << out;
        EXPECT_EQ(d.xcmin, xcmin);
        EXPECT_EQ(d.xcmax, xcmax);
        EXPECT_EQ(std::string(d.text, kGDayTextLength), text);
        EXPECT_EQ(cells_with_data(d.T), 72);  // the good day's first beam
        EXPECT_EQ(lun_status(30), 0);         // the unit is free again
    }
}

// The Carrington table here starts in March 1991, after the January fixture day, so ReadG cannot
// place the day in it.
TEST(CambridgeDayFaults, DayOutsideTheCarringtonTableIsSkipped) {
    ScratchDir dir;
    dir.write("g48268.", g_header() + rows(72));
    double later[5];
    map_tzero(earth, 1991, 60.0f, 0.01f, 5, later);  // starts in March 1991
    Day d;
    read_day(d, dir.path(), 0, 1.0f, 0.0f, 0.0f, kMJD, later, 5);
    EXPECT_EQ(d.status, 3);
    EXPECT_NE(d.console.find("lies outside the Carrington table: day skipped"), std::string::npos) << d.console;
    EXPECT_EQ(d.text[0], '#');  // day text untouched
}

// An all-zero map still writes the day text ("0 pnts") but returns status 3 with bad XC bounds. A
// missing edited file returns status 0 and leaves the text untouched.
TEST(CambridgeDayFaults, EmptyDayAndMissingFile) {
    ScratchDir dir;
    dir.write("g48268.", g_header() + rows(72, "0000000000000000000000000000"));
    Day d;
    table();
    read_day(d, dir.path(), 0, 1.0f, 0.0f, 0.0f);
    EXPECT_EQ(d.status, 3);
    EXPECT_EQ(d.xcmin, badr4());
    EXPECT_EQ(d.xcmax, badr4());
    EXPECT_EQ(cells_with_data(d.T), 0);
    EXPECT_NE(std::string(d.text, kGDayTextLength).find("12-JAN-1991     0 pnts"), std::string::npos);

    Day missing;
    read_day(missing, dir.path(), 1, 1.0f, 0.0f, 0.0f);  // no e48268.dat
    EXPECT_EQ(missing.status, 0);
    EXPECT_EQ(missing.text[0], '#');
}

// Type 2 is neither unedited (0) nor edited (1), so ReadG must stop the run with exit code 2 and
// the INVTYP message.
TEST(CambridgeDayFaultsDeathTest, InvalidTypeEndsTheRun) {
    ExitCapture out;
    Day d;
    EXPECT_EXIT(
        {
            out.redirect();
            ReadG(".", 10, table(), kMJD, 2, 1.0f, 0.0f, 0.0f, d.status, d.xcmin, d.xcmax, d.T, d.text, false);
        },
        testing::ExitedWithCode(2), "");
    EXPECT_NE(out.text().find("%ReadG-E-INVTYP, invalid type: must be 0/1"), std::string::npos) << out.text();
}

}  // namespace
