// In-situ readers on small files cut from real OMNI2 hourly averages
// (fixtures/insitu/make_fixtures.py). The files hold 2010 December 31 hours
// 18-23 and 2011 January 1 hours 0-5; the window runs from the hour-21 sample
// of 2010 to the hour-2 sample of 2011 (for CELIAS real time: the samples at
// hour + 0.5), so it spans the year boundary and cuts off hours 18-20 and 3-5.
#include "input/insitu_readers.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "input/source_list.hpp"
#include "support/calendar.hpp"
#include "science/carrington.hpp"
#include "science/sun_ephemeris.hpp"
#include "support/units.hpp"
#include "insitu_test_support.hpp"
#include "tests/support/exit_capture.hpp"
#include "tests/support/scratch_dir.hpp"

namespace {

using insitu_test::text_of;
using insitu_test::window_line;

// Number of rows in the Carrington start table. xmap_sc_pos8 receives it negated.
constexpr int kNCar = 30;
// Multiplier in the expected traceback: XC = XCE + q * kTrace, with q = (kRRS - dist) / speed. For
// dist 0.9833 and speed 317, q is about -0.002786, so XC lies about 0.19 below XCE.
constexpr double kTrace = 68.2134744988644;
constexpr float kRRS = 0.1f;

// Rotation starts from the first one after 2010 day 300 to the end of 2012:
// JDCar(3) lies in late December 2010, JDCar(4) in January 2011.
const double* table() {
    // Built once, on the first call. This first call has to come before any test starts its own
    // stdout capture, because gtest allows only one capture at a time. That is why several tests
    // call table() before CaptureStdout.
    static std::vector<double> jd = [] {
        std::vector<double> t(kNCar);
        testing::internal::CaptureStdout();  // the table's own report lines
        map_tzero(earth, 2010, 300.0f, 0.01f, kNCar, t.data());
        testing::internal::GetCapturedStdout();
        return t;
    }();
    return jd.data();
}

// The hour fraction is computed in float and then widened. For example, doy 365 at hour 21.5 gives
// about 365.8958.
double doys_of(int doy, float hour) { return doy + static_cast<double>(hour / 24.0f); }

// XCE of a sample: its position in the rotation numbering of table().
float xce_of(int year, double doys) { return xmap_sc_pos8(earth8, year, doys, -kNCar, table()); }

std::string pad(std::string s, std::size_t n) {
    s.resize(n, ' ');
    return s;
}

// The Sun's apparent longitude (degrees) and distance (AU) by the low-precision
// formula of the Astronomical Almanac (good to 0.01 degrees), an independent
// check of the ephemeris values the readers store. JD of (year, doys) from
// January 0.0 of 2010 (JD 2455196.5) and 2011 (2455561.5).
void almanac_sun(int year, double doys, double& lng, double& dist) {
    const double jd = (year == 2010 ? 2455196.5 : 2455561.5) + doys;
    const double n = jd - 2451545.0;
    const double L = 280.460 + 0.9856474 * n;
    const double g = (357.528 + 0.9856003 * n) * M_PI / 180.0;
    // For these dates L is positive, so fmod keeps the longitude in [0, 360).
    lng = std::fmod(L + 1.915 * std::sin(g) + 0.020 * std::sin(2 * g), 360.0);
    dist = 1.00014 - 0.01671 * std::cos(g) - 0.00014 * std::cos(2 * g);
}

// Record text: label, yymmdd, hour F6.2, 28 blanks, speed I5, 4 blanks, density F8.5.
std::string record(const char* label, const char* date, const char* hour, const char* speed,
                   const char* density) {
    // The fields add up to 9 + 6 + 6 + 28 + 5 + 4 + 8 = 66 columns, and pad widens the result to
    // the 115-column record text.
    return pad(std::string(label) + date + hour + std::string(28, ' ') + speed + "    " + density, 115);
}

// One kept sample as the readers should store it. value goes to VOBS for velocity readers and to
// GOBS for density readers.
struct Expected {
    int year, doy;
    float hour;      // with the CELIAS real-time half hour
    float value;     // speed or density as stored
    // Speed used in the traceback. It can differ from value, as with ACE L2 326.5, which is traced
    // as 327.
    int trace_speed; // rounded speed of the traceback
    std::string text;
};

using Reader = void (*)(const std::string& templ, float XCbeg, float XCend, int NLmax, int NL, int& N,
                        SrcList& list);

// One reader under test. density picks which stored field holds the value. blank_after_count adds
// a " \n" line after the count line in the expected console text.
struct Case {
    const char* name;     // routine
    Reader read;
    const char* templ;
    bool density;
    bool name_before_open;
    bool blank_after_count;
    const char* count_text;
    std::vector<Expected> expected;
};

// Value windows used for all readers: speeds 200-900 km/s, densities 0.1-100.
template <auto F>
void velocity(const std::string& templ, float b, float e, int NLmax, int NL, int& N, SrcList& l) {
    // Adapts a velocity reader to the Reader signature, with 900 as the upper and 200 as the lower
    // speed limit.
    F(templ, kNCar, table(), b, e, 900.0f, 200.0f, 0, kRRS, NLmax, NL, N, l);
}
template <auto F>
void density(const std::string& templ, float b, float e, int NLmax, int NL, int& N, SrcList& l) {
    // Adapts a density reader, with limits 100 and 0.1. NLmax is passed in two argument positions.
    F(templ, kNCar, table(), b, e, 100.0f, 0.1f, 0, kRRS, NLmax, NLmax, NL, N, l);
}

// Speeds kept: 2010 h21, h23 and 2011 h0, h1, h2 (2010 h22 has a missing speed).
std::vector<Expected> speeds(const char* label, float half, const char* h23speed, float h23value, int h23trace) {
    // A nonzero half marks CELIAS real time. It shifts each hour by 0.5 and changes the hour text,
    // for example " 21.50" instead of " 21.00".
    const bool rt = half != 0.0f;
    return {
        {2010, 365, 21 + half, 317.0f, 317, record(label, "101231", rt ? " 21.50" : " 21.00", "  317", " 4.30000")},
        {2010, 365, 23 + half, h23value, h23trace,
         record(label, "101231", rt ? " 23.50" : " 23.00", h23speed, " 4.20000")},
        {2011, 1, 0 + half, 283.0f, 283, record(label, "11 1 1", rt ? "  0.50" : "  0.00", "  283", " 3.70000")},
        {2011, 1, 1 + half, 280.0f, 280, record(label, "11 1 1", rt ? "  1.50" : "  1.00", "  280", "********")},
        {2011, 1, 2 + half, 280.0f, 280, record(label, "11 1 1", rt ? "  2.50" : "  2.00", "  280", " 3.80000")},
    };
}

// Densities kept: 2010 h21, h23 and 2011 h0, h2 (2011 h1 holds the fill 999.9;
// 2010 h22 is dropped for its missing speed).
std::vector<Expected> densities(const char* label, float half, const char* h23speed, int h23trace) {
    // The density list keeps 2010 h23 even though its speed differs by reader. The speed string
    // and traced speed for that hour come from the caller.
    const bool rt = half != 0.0f;
    return {
        {2010, 365, 21 + half, 4.3f, 317, record(label, "101231", rt ? " 21.50" : " 21.00", "  317", " 4.30000")},
        {2010, 365, 23 + half, 4.2f, h23trace, record(label, "101231", rt ? " 23.50" : " 23.00", h23speed, " 4.20000")},
        {2011, 1, 0 + half, 3.7f, 283, record(label, "11 1 1", rt ? "  0.50" : "  0.00", "  283", " 3.70000")},
        {2011, 1, 2 + half, 3.8f, 280, record(label, "11 1 1", rt ? "  2.50" : "  2.00", "  280", " 3.80000")},
    };
}

// Every label is 9 characters, matching the CSRC name that each entry's first 9 text columns must
// equal.
std::vector<Case> cases() {
    const char* l0 = "ACE L0   ";
    const char* l2 = "ACE L2   ";
    const char* wd = "Wind     ";
    const char* ce = "CELIAS   ";
    const char* cr = "CELIAS R ";
    return {
        {"readace8_v", velocity<readace8_v>, "fixtures/insitu/ace0_????.dat", false, false, true,
         "Number of ACE L0 in-situ velocity sources =", speeds(l0, 0, "  326", 326.0f, 326)},
        {"readace8_d", density<readace8_d>, "fixtures/insitu/ace0_????.dat", true, false, true,
         "Number of ACE L0 in-situ density sources =", densities(l0, 0, "  326", 326)},
        // ACE level 2 hour 23 holds 326.5: kept as read, written and traced as 327.
        {"readace28_v", velocity<readace28_v>, "fixtures/insitu/ace2_????.dat", false, true, true,
         "Number of ACE L2 in-situ velocity sources =", speeds(l2, 0, "  327", 326.5f, 327)},
        {"readace28_d", density<readace28_d>, "fixtures/insitu/ace2_????.dat", true, true, true,
         "Number of ACE L2 in-situ density sources =", densities(l2, 0, "  327", 327)},
        {"readWind8_v", velocity<readWind8_v>, "fixtures/insitu/wind_????.dat", false, true, true,
         "Number of Wind in-situ velocity sources =", speeds(wd, 0, "  326", 326.0f, 326)},
        {"readWind8_d", density<readWind8_d>, "fixtures/insitu/wind_????.dat", true, true, true,
         "Number of Wind in-situ density sources =", densities(wd, 0, "  326", 326)},
        {"readCELIAS8_v", velocity<readCELIAS8_v>, "fixtures/insitu/celias_????.dat", false, true, false,
         "Number of CELIAS in-situ velocity sources =", speeds(ce, 0, "  326", 326.0f, 326)},
        {"readCELIAS8_d", density<readCELIAS8_d>, "fixtures/insitu/celias_????.dat", true, true, true,
         "Number of CELIAS in-situ density sources =", densities(ce, 0, "  326", 326)},
        {"readCELIAS8R_v", velocity<readCELIAS8R_v>, "fixtures/insitu/celiasr.dat*", false, true, true,
         "Number of CELIAS in-situ realtime velocity sources =", speeds(cr, 0.5f, "  326", 326.0f, 326)},
        {"readCELIAS8R_d", density<readCELIAS8R_d>, "fixtures/insitu/celiasr.dat*", true, true, true,
         "Number of CELIAS in-situ realtime density sources =", densities(cr, 0.5f, "  326", 326)},
    };
}

// Only the real-time templates contain '*', and those readers print a different console block.
bool is_realtime(const Case& c) { return std::string(c.templ).find('*') != std::string::npos; }

// The window: from the first expected sample's XCE to the last one's.
void window_of(const Case& c, float& b, float& e) {
    // The window ends sit exactly on the first and last kept samples, so the test also checks that
    // both bounds are inclusive.
    const Expected& first = c.expected.front();
    const Expected& last = c.expected.back();
    b = xce_of(first.year, doys_of(first.doy, first.hour));
    e = xce_of(last.year, doys_of(last.doy, last.hour));
}

std::string expected_console(const Case& c) {
    // Two window lines built from table rows 3 and 4, then either a block per year or the
    // real-time block. Density readers add a drop count of 1 for the 2010 h22 sample with missing
    // speed.
    std::string out = window_line(table(), c.name, "begins after Doy", 3) + window_line(table(), c.name, "ends before Doy", 4);
    if (is_realtime(c)) {
        out += " " + pad("fixtures/insitu/celiasr.dat", 80) + "\n";
        out += " CELIAS real time   \n";
    } else {
        for (const char* year : {"2010", "2011"}) {
            std::string name(c.templ);
            // For each year the reader prints the template and then the file name with the year
            // filled in and padded to 80 columns.
            name.replace(name.find("????"), 4, year);
            out += " " + std::string(c.templ) + "\n";
            out += " " + pad(name, 80) + "\n";
        }
    }
    if (c.density) out += " In " + std::string(c.name) + ". Samples not used for a missing or non-positive speed: 1\n";
    out += " " + std::string(c.count_text) + " " + std::to_string(c.expected.size()) + "\n";
    if (c.blank_after_count) out += " \n";
    return out;
}

// Lets gtest print a parameter by its routine name instead of its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class InsituReaders : public testing::TestWithParam<Case> {};

TEST_P(InsituReaders, WindowAcrossTheYearBoundary) {
    const Case& c = GetParam();
    float b = 0, e = 0;
    window_of(c, b, e);
    ASSERT_LT(b, e);
    // Together with the next check, this puts both b and e in [3, 4).
    ASSERT_EQ(static_cast<int>(b), 3);      // rotation starting late in 2010
    ASSERT_EQ(static_cast<int>(e + 1), 4);  // rotation ending in 2011

    SrcListStorage store(20);
    SrcList& l = store.list();
    // The reader must append after entries 1-3 and leave them untouched. N starts at -7 so any
    // count the reader sets stands out.
    const int NL = 3;  // entries of the IPS sources in front
    int N = -7;
    testing::internal::CaptureStdout();
    c.read(c.templ, b, e, 20, NL, N, l);
    // Flushes C stdio so all printed text reaches the capture before it ends.
    std::fflush(stdout);
    const std::string console = testing::internal::GetCapturedStdout();

    EXPECT_EQ(console, expected_console(c));
    ASSERT_EQ(N, static_cast<int>(c.expected.size()));
    for (int i = 1; i <= NL; ++i) EXPECT_EQ(l.IYRS(i), 0) << "entry " << i << " before the in-situ entries";
    for (int i = 1; i <= N; ++i) {
        const Expected& x = c.expected[static_cast<std::size_t>(i - 1)];
        const int k = NL + i;
        SCOPED_TRACE(std::string(c.name) + " entry " + std::to_string(k));
        EXPECT_EQ(text_of(l.CSRCVG, k), x.text);
        EXPECT_EQ(text_of(l.CSRC, k), x.text.substr(0, 9));
        EXPECT_EQ(l.IYRS(k), x.year);
        const double doys = doys_of(x.doy, x.hour);
        // Exact equality: the stored day and XCE must come out of the same arithmetic as doys_of
        // and xce_of.
        EXPECT_EQ(l.DOYS(k), doys);
        const float xce = xce_of(x.year, doys);
        EXPECT_EQ(l.XCE(k), xce);
        EXPECT_GE(l.XCE(k), b);
        EXPECT_LE(l.XCE(k), e);
        double lng = 0, lat = 0, dist = 0;
        sunnewcomb8(0, x.year, doys, lng, lat, dist);
        EXPECT_EQ(l.DIST(k), static_cast<float>(dist));
        EXPECT_EQ(l.XLS(k), static_cast<float>(lng));
        double almanac_lng = 0, almanac_dist = 0;
        almanac_sun(x.year, doys, almanac_lng, almanac_dist);
        // The almanac formula is an independent check. It only needs to agree within 0.02 degrees
        // and 1e-4 AU.
        EXPECT_NEAR(l.XLS(k), almanac_lng, 0.02);  // near 280 degrees at the turn of the year
        EXPECT_NEAR(l.DIST(k), almanac_dist, 1e-4);  // near perihelion, 0.9833 AU
        // The traceback uses the rounded speed, the Sun distance from sunnewcomb8, and kRRS, all
        // in float. The product with kTrace is then added in double and cast back.
        const float q = (kRRS - static_cast<float>(dist)) / static_cast<float>(x.trace_speed);
        EXPECT_EQ(l.XC(k), static_cast<float>(xce + static_cast<double>(q) * kTrace));
        EXPECT_LT(l.XC(k), l.XCE(k));  // traced back toward the Sun
        EXPECT_EQ(l.XLL(k), 0.0f);
        EXPECT_EQ(l.XDL(k), 0.0f);
        EXPECT_EQ(l.XE(k), 0.0f);
        EXPECT_EQ(l.YL(k), 0.0f);
        if (c.density) {
            EXPECT_EQ(l.GOBS(k), x.value);
            EXPECT_EQ(l.VOBS(k), 0.0f);
        } else {
            EXPECT_EQ(l.VOBS(k), x.value);
            EXPECT_EQ(l.GOBS(k), 0.0f);
        }
    }
    // The slot after the last appended entry stays empty.
    EXPECT_EQ(l.IYRS(NL + N + 1), 0);
}

// Test names come from the routine names, for example
// AllMembers/InsituReaders.WindowAcrossTheYearBoundary/readWind8_v.
INSTANTIATE_TEST_SUITE_P(AllMembers, InsituReaders, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

// ---- the yearly file walk, on Wind files written for each test ----

std::string wind_line(int year, int doy, int hour, double speed, double dens) {
    // Columns: year, doy and hour as 6-wide integers, speed 10.1, 20 blanks, then density 10.2.
    // That makes 58 characters plus the newline, well inside the buffer.
    char buf[80];
    std::snprintf(buf, sizeof buf, "%6d%6d%6d%10.1f%20s%10.2f\n", year, doy, hour, speed, "", dens);
    return buf;
}

struct WalkResult {
    // -7 is a sentinel, so a reader that never sets N is visible.
    int N = -7;
    std::string console;
    std::vector<int> years;   // IYRS of the entries appended
};

// Reads Wind velocities from a template inside dir with the standard limits. It returns the
// console text and the years of the entries appended after NL.
WalkResult walk(const ScratchDir& dir, const char* stem, float b, float e, int NLmax = 50, int NL = 0) {
    table();  // built before the capture
    SrcListStorage store(50);
    WalkResult r;
    testing::internal::CaptureStdout();
    readWind8_v(dir.file(stem), kNCar, table(), b, e, 900.0f, 200.0f, 0, kRRS, NLmax, NL, r.N, store.list());
    std::fflush(stdout);
    r.console = testing::internal::GetCapturedStdout();
    for (int i = 1; i <= r.N; ++i) r.years.push_back(store.list().IYRS(NL + i));
    return r;
}

int count_of(const std::string& console, const std::string& text) {
    int n = 0;
    // Counts occurrences by searching again one character past each match, so overlapping matches
    // are also counted.
    for (std::size_t at = console.find(text); at != std::string::npos; at = console.find(text, at + 1)) ++n;
    return n;
}

// Three yearly files with the window running from late 2010 into 2012. Only the first and last
// years are read: the 2011 file is never named, and the count line reports 2.
TEST(InsituWalk, AtMostTwoYearsTheFirstAndTheLast) {
    ScratchDir dir;
    dir.write("w2010.dat", wind_line(2010, 360, 12, 400.0, 5.0));
    dir.write("w2011.dat", wind_line(2011, 150, 12, 410.0, 5.0));
    dir.write("w2012.dat", wind_line(2012, 100, 12, 420.0, 5.0));
    // XCbeg in the rotation starting late 2010, XCend in the one ending early 2012 + 3 months.
    const WalkResult r = walk(dir, "w????.dat", 3.0f, 20.9f);
    EXPECT_EQ(r.N, 2);
    EXPECT_EQ(r.years, (std::vector<int>{2010, 2012}));
    EXPECT_EQ(count_of(r.console, "w2011.dat"), 0);
    EXPECT_EQ(count_of(r.console, "Number of Wind in-situ velocity sources = 2"), 1);
}

// A window inside 2011 reads only w2011.dat. The template and the file name each appear once.
TEST(InsituWalk, OneYearReadsOneFile) {
    ScratchDir dir;
    dir.write("w2011.dat", wind_line(2011, 150, 12, 410.0, 5.0) + wind_line(2011, 151, 12, 411.0, 5.0));
    const WalkResult r = walk(dir, "w????.dat", 7.0f, 9.0f);
    EXPECT_EQ(r.N, 2);
    EXPECT_EQ(count_of(r.console, "w????.dat"), 1);
    EXPECT_EQ(count_of(r.console, "w2011.dat"), 1);
}

// With no 2010 file, the reader still names w2010.dat, goes on to 2011, and prints the count line
// followed by a blank line.
TEST(InsituWalk, MissingFirstYearGoesOnWithTheSecond) {
    ScratchDir dir;
    dir.write("w2011.dat", wind_line(2011, 1, 2, 280.0, 3.8));
    const WalkResult r = walk(dir, "w????.dat", 3.0f, 3.99f);
    EXPECT_EQ(r.N, 1);
    EXPECT_EQ(r.years, (std::vector<int>{2011}));
    EXPECT_EQ(count_of(r.console, "w2010.dat"), 1);  // named before the failed open
    EXPECT_EQ(count_of(r.console, "Number of Wind in-situ velocity sources = 1\n \n"), 1);
}

// If the second year's file is missing, the reader returns with the first year's two entries and
// prints no count line.
TEST(InsituWalk, MissingSecondYearReturnsWithoutCountLine) {
    ScratchDir dir;
    dir.write("w2010.dat", wind_line(2010, 365, 21, 317.0, 4.3) + wind_line(2010, 365, 23, 326.0, 4.2));
    const WalkResult r = walk(dir, "w????.dat", 3.0f, 3.99f);
    EXPECT_EQ(r.N, 2);
    EXPECT_EQ(count_of(r.console, "w2011.dat"), 1);
    EXPECT_EQ(count_of(r.console, "Number of"), 0);
}

// The -9999.9 speed drops the hour-22 density. The drop message is printed even though the missing
// 2011 file ends the call before the count line.
TEST(InsituWalk, DroppedSpeedsAreReportedAlsoWhenTheSecondYearIsMissing) {
    ScratchDir dir;
    dir.write("w2010.dat", wind_line(2010, 365, 21, 317.0, 4.3) + wind_line(2010, 365, 22, -9999.9, 4.1));
    SrcListStorage store(10);
    int N = -7;
    table();
    testing::internal::CaptureStdout();
    readWind8_d(dir.file("w????.dat"), kNCar, table(), 3.0f, 3.99f, 100.0f, 0.1f, 0, kRRS, 10, 10, 0, N,
                store.list());
    std::fflush(stdout);
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_EQ(N, 1);
    EXPECT_EQ(store.list().GOBS(1), 4.3f);
    EXPECT_EQ(count_of(console, " In readWind8_d. Samples not used for a missing or non-positive speed: 1\n"), 1)
        << console;
    EXPECT_EQ(count_of(console, "Number of"), 0);
}

// Open descriptors of the process.
int open_files() {
    int n = 0;
    // Counts entries in /proc/self/fd. The iterator's own descriptor is included, but it is the
    // same in both counts compared.
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

TEST(InsituWalk, FilesOpenOutsideTheUnitTableAndAreClosedOnReturn) {
    ScratchDir dir;
    dir.write("w2010.dat", wind_line(2010, 365, 21, 317.0, 4.3));
    dir.write("w2011.dat", wind_line(2011, 1, 2, 280.0, 3.8));
    table();
    // Every unit of the program's table in use: the readers do not need one.
    std::vector<int> units;
    // Takes units from iGetLun until it returns 0, which must happen after 11 of them. All are
    // given back at the end.
    for (int u = iGetLun("busy"); u != 0; u = iGetLun("busy")) units.push_back(u);
    ASSERT_EQ(units.size(), 11u);
    const int before = open_files();
    const WalkResult both = walk(dir, "w????.dat", 3.0f, 3.99f);
    EXPECT_EQ(both.N, 2);
    // Each read leaves the number of open descriptors unchanged, both after a full walk and after
    // the early return.
    EXPECT_EQ(open_files(), before);
    std::filesystem::remove(dir.file("w2011.dat"));  // the early return after the first year
    const WalkResult first = walk(dir, "w????.dat", 3.0f, 3.99f);
    EXPECT_EQ(first.N, 1);
    EXPECT_EQ(open_files(), before);
    for (int u : units) ifreelun(u);
}

TEST(InsituWalk, TemplateWithoutYearIsReadOnce) {
    ScratchDir dir;
    dir.write("wind.dat", wind_line(2010, 365, 21, 317.0, 4.3) + wind_line(2011, 1, 2, 280.0, 3.8));
    const WalkResult r = walk(dir, "wind.dat", 3.0f, 3.99f);
    EXPECT_EQ(r.N, 2);
    EXPECT_EQ(count_of(r.console, "wind.dat"), 2);  // template and file name, once each
}

TEST(InsituWalk, FullListStopsAppendingWithAMessage) {
    ScratchDir dir;
    std::string lines;
    for (int h = 0; h < 5; ++h) lines += wind_line(2011, 150, h, 400.0 + h, 5.0);
    dir.write("w2011.dat", lines);
    // With NL 10 and NLmax 12 there is room for 2 of the 5 lines. The full-list message is printed
    // once and the count line still follows.
    const WalkResult r = walk(dir, "w????.dat", 7.0f, 9.0f, /*NLmax=*/12, /*NL=*/10);
    EXPECT_EQ(r.N, 2);
    EXPECT_EQ(count_of(r.console, " In readWind8_v. Source list full (NLmax = 12): not all data processed\n"), 1);
    EXPECT_EQ(count_of(r.console, "Number of Wind in-situ velocity sources = 2"), 1);
}

TEST(InsituWalk, OnlyTheFirst10000LinesOfAFileAreRead) {
    ScratchDir dir;
    std::string filler;
    for (int i = 0; i < 9998; ++i) filler += "header\n";
    // Lines 9999 and 10000 are read, line 10001 is not.
    const std::string tail = wind_line(2011, 150, 1, 401.0, 5.0) + wind_line(2011, 150, 2, 402.0, 5.0) +
                             wind_line(2011, 150, 3, 403.0, 5.0);
    dir.write("w2011.dat", filler + tail);
    const WalkResult r = walk(dir, "w????.dat", 7.0f, 9.0f);
    EXPECT_EQ(r.N, 2);
}

TEST(InsituWalk, ValueLimitsAreInclusive) {
    ScratchDir dir;
    dir.write("w2011.dat", wind_line(2011, 150, 1, 200.0, 5.0) + wind_line(2011, 150, 2, 900.0, 5.0) +
                               wind_line(2011, 150, 3, 199.9, 5.0) + wind_line(2011, 150, 4, 900.1, 5.0));
    // Speeds 200 and 900 are kept and 199.9 and 900.1 are dropped, so exactly 2 remain.
    EXPECT_EQ(walk(dir, "w????.dat", 7.0f, 9.0f).N, 2);
}

TEST(InsituWalk, CeliasYearDigitsAreAlways2000Plus) {
    ScratchDir dir;
    // Year digits 99 read as 2099: outside the table, dropped silently.
    dir.write("c2011.dat", "99 150 12         400.0    5.000\n11 150 12         400.0    5.000\n");
    SrcListStorage store(10);
    int N = 0;
    table();
    testing::internal::CaptureStdout();
    readCELIAS8_v(dir.file("c????.dat"), kNCar, table(), 7.0f, 9.0f, 900.0f, 200.0f, 0, kRRS, 10, 0, N,
                  store.list());
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(N, 1);
    EXPECT_EQ(store.list().IYRS(1), 2011);
}

TEST(InsituWalk, CeliasRealTimeMissingFileLeavesNAlone) {
    ScratchDir dir;
    SrcListStorage store(10);
    // A missing real-time file leaves N at 42. The file name is printed once and no count line
    // appears.
    int N = 42;
    table();
    testing::internal::CaptureStdout();
    readCELIAS8R_d(dir.file("rt.dat*"), kNCar, table(), 3.0f, 3.99f, 100.0f, 0.1f, 0, kRRS, 10, 10, 0, N,
                   store.list());
    std::fflush(stdout);
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_EQ(N, 42);
    EXPECT_EQ(count_of(console, "Number of"), 0);
    EXPECT_EQ(count_of(console, "rt.dat"), 1);
}

TEST(InsituWalk, CeliasRealTimeShortHeaderGivesNothing) {
    ScratchDir dir;
    // A file with only two header lines gives N = 0, but the real-time header line and a count of
    // 0 are still printed.
    dir.write("rt.dat", "CELIAS real time\nsecond line\n");
    SrcListStorage store(10);
    int N = 42;
    table();
    testing::internal::CaptureStdout();
    readCELIAS8R_v(dir.file("rt.dat*"), kNCar, table(), 3.0f, 3.99f, 900.0f, 200.0f, 0, kRRS, 10, 0, N,
                   store.list());
    std::fflush(stdout);
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_EQ(N, 0);
    EXPECT_EQ(count_of(console, " CELIAS real time   \n"), 1);
    EXPECT_EQ(count_of(console, "Number of CELIAS in-situ realtime velocity sources = 0"), 1);
}

TEST(InsituWalkDeathTest, DayOfYearOutOfRangeStopsTheRun) {
    ScratchDir dir;
    // 2011 is not a leap year, so day 366 stops the run with exit code 0 and a DATE_DOY message.
    dir.write("w2011.dat", wind_line(2011, 366, 1, 401.0, 5.0));
    SrcListStorage store(10);
    int N = 0;
    table();
    ExitCapture out;
    // Output is redirected inside the statement that EXPECT_EXIT runs, and the stop message is
    // read from out afterwards.
    EXPECT_EXIT(
        {
            out.redirect();
            readWind8_v(dir.file("w????.dat"), kNCar, table(), 7.0f, 9.0f, 900.0f, 200.0f, 0, kRRS, 10, 0, N,
                        store.list());
        },
        testing::ExitedWithCode(0), "");
    EXPECT_NE(out.text().find(" STOP: DATE_DOY: invalid iDoy"), std::string::npos) << out.text();
}

TEST(InsituWalkDeathTest, AceLevel0ChecksTheDateOnlyForValuesInRange) {
    ScratchDir dir;
    // Month 13: ignored while its speed is outside the range, a stop once inside.
    dir.write("a2011.dat", "2011 13  1   1                               5.0     9999.0\n");
    SrcListStorage store(10);
    int N = 0;
    table();
    testing::internal::CaptureStdout();
    readace8_v(dir.file("a????.dat"), kNCar, table(), 7.0f, 9.0f, 900.0f, 200.0f, 0, kRRS, 10, 0, N, store.list());
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(N, 0);
    dir.write("a2011.dat", "2011 13  1   1                               5.0      400.0\n");
    ExitCapture out;
    EXPECT_EXIT(
        {
            out.redirect();
            readace8_v(dir.file("a????.dat"), kNCar, table(), 7.0f, 9.0f, 900.0f, 200.0f, 0, kRRS, 10, 0, N,
                       store.list());
        },
        testing::ExitedWithCode(0), "");
    EXPECT_NE(out.text().find(" STOP: DATE_DOY: invalid month"), std::string::npos) << out.text();
}

}  // namespace
