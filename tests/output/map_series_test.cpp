// Tests of the map series: listing by Carrington window, maps interpolated in
// time at output times, the corotating average; and the reading of a map
// type for the run's output times.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "magnetic_test_support.hpp"
#include "output/bfield_maps.hpp"
#include "output/map_file_list.hpp"
#include "output/map_file_read.hpp"
#include "output/map_series.hpp"
#include "support/bad_values.hpp"
#include "support/block_storage.hpp"
#include "tests/support/exit_capture.hpp"
#include "tests/support/scratch_dir.hpp"

using namespace magnetic_test;

namespace {

// With NCoff 1899, rotation 1900 longitude 360 begins at Carrington variable 1.0. Window values
// here are therefore small numbers.
constexpr int NCoff = 1899;
// 15 solar radii in AU, the radius blist_wso reports for WSO maps.
const float kR15 = static_cast<float>(15 * 0.004652406);

// A single MapSeriesWork, from a static BlockStorage, serves every test in this file, so each call
// overwrites what the previous test left in it. The storage is created first and so outlives the
// work areas.
MapSeriesWork& work() {
    static BlockStorage store;
    static MapSeriesWork w = MapSeriesWork::allocate(store);
    return w;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The bare file name of list entry i (1-based).
std::string name_of(const MapFileList& l, int i) {
    const std::string f(l.CFILE(i));
    return f.substr(f.rfind('/') + 1);
}

// The field of the series tests: corotating in Carrington longitude, linear
// in time and latitude.
double field(double xc, double lat, double t) {
    // A cosine of period 1 in xc, so maps that start at different longitudes must be shifted into
    // line to agree. The value grows 0.5 per rotation of time and 0.05 per degree of latitude.
    return (2.0 + 0.5 * t) * (10.0 + std::cos(2.0 * std::numbers::pi * xc)) + 0.05 * lat;
}

// Writes the maps of rotation/longitude pairs; map times from the WSO rule
// (begin + 0.5) unless given.
void write_series(const ScratchDir& d, const std::vector<std::pair<int, int>>& maps,
                  const std::vector<double>& times = {}) {
    for (std::size_t i = 0; i < maps.size(); ++i) {
        const auto [R, L] = maps[i];
        // The default time matches blist_wso's tnom = begin + 0.5. Given times only change the
        // values written; the time blist_wso reports is still taken from the name.
        const double t = times.empty() ? R + 1 - L / 360.0 - NCoff + 0.5 : times[i];
        char name[40];
        // For example, (1903, 90) becomes wso1903_090.txt, so that blist_wso finds rotation 1903,
        // longitude 90.
        std::snprintf(name, sizeof name, "wso%d_%03d.txt", R, L);
        d.write(name, series_map(R, L, NCoff, [t](double xc, double lat) { return field(xc, lat, t); }));
    }
}

struct Maps {
    int nLng, nLat, nT;
    std::vector<float> v;
    // Every cell starts at 7 so that cells a reader leaves alone can be told from written ones.
    Maps(int nl, int nb, int nt) : nLng(nl), nLat(nb), nT(nt), v(static_cast<std::size_t>(nl * nb * nt), 7.0f) {}
    // Cells are 1-based, with longitude fastest, then latitude, then time.
    float operator()(int i, int j, int t) const { return v[(i - 1) + nLng * ((j - 1) + nLat * (t - 1))]; }
};

// Output column i of a window [wbeg, wend] on nLng columns, row j of nLat
// rows from -90 to +90.
double column_xc(double wbeg, double wend, int nLng, int i) { return wend - (i - 1) * (wend - wbeg) / (nLng - 1); }
// For nLat 10, rows step 20 degrees: row 2 is -70 and row 9 is +70.
double row_lat(int nLat, int j) { return -90.0 + 180.0 * (j - 1) / (nLat - 1); }

// Every cell of output time t against the field (rows 1 and nLat bad).
void expect_field(const Maps& m, int t, double time, double wbeg, double wend) {
    for (int i = 1; i <= m.nLng; ++i) {
        ASSERT_EQ(m(i, 1, t), badr4()) << i;
        ASSERT_EQ(m(i, m.nLat, t), badr4()) << i;
        // Interior cells must match the field in units of 1000 to within 2.0.
        for (int j = 2; j < m.nLat; ++j)
            ASSERT_NEAR(m(i, j, t), 1000.0 * field(column_xc(wbeg, wend, m.nLng, i), row_lat(m.nLat, j), time), 2.0)
                << "cell " << i << " " << j << " time " << time;
    }
}

// A map-list routine that gives the WSO maps reversed nominal times (3 -
// begin): the series sorted by time runs backwards in longitude.
int reversed_list(std::string_view file, std::int32_t nc, float& tnom, float& beg, float& end, int& version,
                  float& radius, float& unit) {
    const int r = blist_wso(file, nc, tnom, beg, end, version, radius, unit);
    // For example, begin 1.25 gives time 1.75 and begin 1.75 gives 1.25. Sorting by time then
    // orders the files from the latest begin to the earliest.
    tnom = 3.0f - beg;
    return r;
}

// A corotating map of the series in directory d over [wb, we], on the
// file's own grid (nLng, nLat 0), from a map of 7s.
struct Corotating {
    // 73 by 37 cells, 1-based, longitude fastest. Every cell starts at 7.
    std::vector<float> map = std::vector<float>(73 * 37, 7.0f);
    int nLng = 0, nLat = 0, result = 0;
    std::string out;
    float operator()(int i, int j) const { return map[(i - 1) + 73 * (j - 1)]; }
};

Corotating corotating(const ScratchDir& d, float wb, float we) {
    Corotating c;
    float radius = 0;
    testing::internal::CaptureStdout();
    // A nLng and nLat of 0 leave the grid to the file, and the radius is discarded.
    c.result = MapReadSingle(d.path() + "/wso*", blist_wso, BRead_WSO, NCoff, wb, we, c.nLng, c.nLat, c.map.data(),
                             radius, work());
    c.out = testing::internal::GetCapturedStdout();
    return c;
}

}  // namespace

TEST(MapSeries, ListingByCarringtonWindow) {
    ScratchDir d;
    // The files are empty, so every listing comes from the names alone. readme.txt and
    // datefile.dat must be refused, and the three files that begin at 2 differ only in version.
    for (const char* n : {"wso1899.txt", "wso1900.txt", "wso1901.txt", "wso1901_360_2.txt", "wso1901_360_0.txt",
                          "wso1902.txt", "wso1903.txt", "wso1904.txt", "readme.txt", "datefile.dat"})
        d.write(n, "");
    MapFileList& l = work().list;
    float radius = 0, unit = 0;

    testing::internal::CaptureStdout();
    // The 400 is the list capacity (nFileMax). The first argument 1 asks for the window to be
    // bracketed, and the message shows it plus NCoff.
    int n = BListAll(1, d.path() + "/*", blist_wso, NCoff, 2.0f, 4.0f, 400, l, work(), radius, unit);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(contains(out, "%BListAll-I-bracket, [1901.0000,1903.0000]")) << out;
    // Inside (2, 4): 2.5 (version 2 of the same begin) and 3.5; the nearest
    // before (1.5) and after (4.5).
    ASSERT_EQ(n, 4);
    const char* names[] = {"wso1900.txt", "wso1901_360_2.txt", "wso1902.txt", "wso1903.txt"};
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(name_of(l, i), names[i - 1]);
        // Entry i begins at i and has time i + 0.5. For example, entry 2 is wso1901_360_2,
        // spanning [2, 3] at 2.5.
        EXPECT_FLOAT_EQ(l.TFILE(i), 0.5f + i);
        EXPECT_FLOAT_EQ(l.XCFILEBEG(i), i);
        EXPECT_FLOAT_EQ(l.XCFILEEND(i), i + 1.0f);
        EXPECT_EQ(l.WFILE(i), 1.0f);
    }
    // Of the three files that begin at 2, only wso1901_360_2 is kept, and its NR is expected to be
    // 2.
    EXPECT_EQ(l.NR(2), 2);
    EXPECT_FLOAT_EQ(radius, kR15);
    EXPECT_EQ(unit, 1000.0f);

    testing::internal::CaptureStdout();
    // With 0, the message reports an overlap instead. Only the two files whose spans [2, 3] and
    // [3, 4] meet [2.2, 3.1] are listed, the second even though its time, 3.5, lies outside the
    // window.
    n = BListAll(0, d.path() + "/wso*", blist_wso, NCoff, 2.2f, 3.1f, 400, l, work(), radius, unit);
    out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(contains(out, "%BListAll-I-overlap, [1901.2000,1902.1000]")) << out;
    ASSERT_EQ(n, 2);
    EXPECT_EQ(name_of(l, 1), "wso1901_360_2.txt");
    EXPECT_EQ(name_of(l, 2), "wso1902.txt");

    testing::internal::CaptureStdout();
    // When nothing matches, the count is 0 and radius and unit are set to bad.
    n = BListAll(0, d.path() + "/none*", blist_wso, NCoff, 2.2f, 3.1f, 400, l, work(), radius, unit);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(n, 0);
    EXPECT_EQ(radius, badr4());
    EXPECT_EQ(unit, badr4());
}

TEST(MapSeries, StrayFileInANoaaDirectoryIsSkipped) {
    float radius = 0, unit = 0;
    testing::internal::CaptureStdout();
    // The window of -100..100 rotations takes in every NOAA fixture.
    const int n = BListAll(0, "fixtures/magnetic/noaa/*", BList_NSO_NOAA, 1950, -100.0f, 100.0f, 400, work().list,
                           work(), radius, unit);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(n, 4) << out;
    // The message may run over two records.
    std::string joined = out;
    std::erase(joined, '\n');
    EXPECT_TRUE(contains(joined, "datefile.dat, invalid file name")) << out;
}

TEST(MapSeries, ListBeyondItsCapacityEndsTheRun) {
    ScratchDir d;
    for (const char* n : {"wso1900.txt", "wso1901.txt", "wso1902.txt"}) d.write(n, "");
    const std::string out = stdout_of_exit(
        [&] {
            float radius = 0, unit = 0;
            // Three files against a capacity of 2 must end the run with status 2.
            BListAll(0, d.path() + "/*", blist_wso, NCoff, 0.0f, 9.0f, 2, work().list, work(), radius, unit);
        },
        2);
    EXPECT_TRUE(contains(out, "%BListAll-E-nFileMax=2, parameter too small")) << out;
}

TEST(MapSeries, MapsInterpolatedInTimeAndAlignedInLongitude) {
    ScratchDir d;
    // Begins 1, 2.5, 3, 4.75 (later files shifted 36, 0 and 54 columns);
    // times 1.5, 3, 3.5, 5.25.
    write_series(d, {{1900, 360}, {1901, 180}, {1902, 360}, {1903, 90}});
    Maps m(55, 10, 3);
    // Output times 2.0, 3.2 and 4.0 share the window [1, 4].
    const std::vector<float> t = {2.0f, 3.2f, 4.0f}, b(3, 1.0f), e(3, 4.0f);
    int nLng = 55, nLat = 10;
    float radius = 0;
    testing::internal::CaptureStdout();
    const int r = MapReadTimes(d.path() + "/wso*", blist_wso, BRead_WSO, NCoff, 3, t.data(), b.data(), e.data(),
                               nLng, nLat, 1, m.v.data(), radius, work());
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(r, 1) << out;
    EXPECT_FLOAT_EQ(radius, kR15);
    // The last file is reported at tnom + NCoff = 5.25 + 1899.
    EXPECT_TRUE(contains(out, "wso1903_090.txt, @1904.2500")) << out;
    // The bracket is the span of output times plus NCoff: 2 .. 4.
    EXPECT_TRUE(contains(out, "%MapReadTimes-I-Bracketed, [1901.0000,1903.0000]")) << out;
    for (int k = 1; k <= 3; ++k) expect_field(m, k, t[k - 1], 1.0, 4.0);
}

TEST(MapSeries, NegativeLongitudeShiftWrapsRound) {
    ScratchDir d;
    // Begins 1, 1.25, 1.5, 1.75 with times 2, 1.75, 1.5, 1.25: sorted by time
    // every later file begins earlier than the first.
    write_series(d, {{1900, 360}, {1900, 270}, {1900, 180}, {1900, 90}}, {2.0, 1.75, 1.5, 1.25});
    Maps m(55, 10, 2);
    const std::vector<float> t = {1.4f, 1.9f}, b(2, 0.5f), e(2, 3.5f);
    int nLng = 55, nLat = 10;
    float radius = 0;
    testing::internal::CaptureStdout();
    const int r = MapReadTimes(d.path() + "/wso*", reversed_list, BRead_WSO, NCoff, 2, t.data(), b.data(), e.data(),
                               nLng, nLat, 1, m.v.data(), radius, work());
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(r, 1) << out;
    for (int k = 1; k <= 2; ++k) expect_field(m, k, t[k - 1], 0.5, 3.5);
}

TEST(MapSeries, TimesBeyondTheMapTimes) {
    ScratchDir d;
    write_series(d, {{1902, 360}, {1903, 90}});  // times 3.5 and 5.25
    Maps m(55, 10, 3);
    const std::vector<float> t = {4.0f, 5.28f, 5.29f}, b(3, 1.0f), e(3, 4.0f);
    int nLng = 55, nLat = 10;
    float radius = 0;
    testing::internal::CaptureStdout();
    ASSERT_EQ(MapReadTimes(d.path() + "/wso*", blist_wso, BRead_WSO, NCoff, 3, t.data(), b.data(), e.data(), nLng,
                           nLat, 1, m.v.data(), radius, work()),
              1);
    const std::string out = testing::internal::GetCapturedStdout();
    // 0.03 rotation after the last map time: extrapolated; 0.04: bad.
    expect_field(m, 1, 4.0, 1.0, 4.0);
    expect_field(m, 2, 5.28, 1.0, 4.0);
    for (int i = 1; i <= 55; ++i)
        for (int j = 1; j <= 10; ++j) ASSERT_EQ(m(i, j, 3), badr4());
    // The bracket ends at the last time kept, 5.28, and not at 5.29.
    EXPECT_TRUE(contains(out, "Bracketed, [1903.0000,1904.2800]")) << out;
}

TEST(MapSeries, TooFewFilesLeaveTheMapsAlone) {
    ScratchDir d;
    write_series(d, {{1902, 360}});
    Maps m(55, 10, 1);
    const std::vector<float> t = {3.4f}, b = {1.0f}, e = {4.0f};
    for (const std::string& templ : {d.path() + "/none*", d.path() + "/wso*"}) {
        int nLng = 55, nLat = 10;
        float radius = 0;
        testing::internal::CaptureStdout();
        EXPECT_EQ(MapReadTimes(templ, blist_wso, BRead_WSO, NCoff, 1, t.data(), b.data(), e.data(), nLng, nLat, 1,
                               m.v.data(), radius, work()),
                  0);
        const std::string out = testing::internal::GetCapturedStdout();
        // No matching file and a single file both return 0, each with its own message.
        EXPECT_TRUE(contains(out, templ == d.path() + "/wso*" ? "only one file found; need at least two"
                                                                : "no files found"))
            << out;
        // Every cell must still hold 7 after a failed read.
        for (float v : m.v) ASSERT_EQ(v, 7.0f);
    }
    // The one file still serves a corotating map.
    const Corotating c = corotating(d, 3.0f, 4.0f);
    EXPECT_EQ(c.result, 1);
    // Column 37 of 73 over [3, 4] lies at 4 - 36/72 = 3.5, and row 19 is latitude 0. The value is
    // the field there at the map's time.
    EXPECT_NEAR(c(37, 19), 1000.0 * field(3.5, 0.0, 3.5), 2.0);
}

TEST(MapSeries, CorotatingAverageOverAWindow) {
    ScratchDir d;
    // Constant maps make the corotating average visible as plain levels: each map in units of
    // 1000, and their mean where both cover a bin.
    auto constant = [](double c) { return [c](int, int) { return c; }; };
    d.write("wso1900.txt", text_map(1900, 360, 73, 29, constant(2.0)));      // [1, 2]
    d.write("wso1900_180.txt", text_map(1900, 180, 73, 29, constant(4.0)));  // [1.5, 2.5]
    d.write("wso1902.txt", text_map(1902, 360, 73, 29, constant(9.0)));      // [3, 4]: outside
    const Corotating c = corotating(d, 1.25f, 2.25f);
    ASSERT_EQ(c.result, 1);
    EXPECT_TRUE(contains(c.out, "wso1900_180.txt, @[1900.5000,1901.5000]")) << c.out;
    // 73 bins of 1/72 from 2.25 down to 1.25: 2.25..2.014 only the second
    // map, 2.0..1.5 both, 1.486..1.25 only the first.
    EXPECT_EQ(c.nLng, 73);
    EXPECT_EQ(c.nLat, 37);
    for (int i = 1; i <= 73; ++i) {
        // Column 18 lies at 2.25 - 17/72 = 2.014, column 19 at 2.0, column 55 at 1.5 and column 56
        // at 1.486. For example, column 30 holds (2 + 4)/2 = 3 thousand.
        const float want = i <= 18 ? 4000.0f : i <= 55 ? 3000.0f : 2000.0f;
        for (int j = 5; j <= 33; ++j) ASSERT_FLOAT_EQ(c(i, j), want) << i << " " << j;
        ASSERT_EQ(c(i, 1), badr4());
    }
    // A window without maps: nothing, map untouched.
    const Corotating none = corotating(d, 7.0f, 8.0f);
    EXPECT_EQ(none.result, 0);
    // A window that meets no map returns 0 and leaves all 7s in place.
    for (float v : none.map) ASSERT_EQ(v, 7.0f);
}

// ---- the reading of a map type for the run --------------------------------------------

namespace {

// store must be declared before bf, because bf's initializer allocates from it and members are
// built in declaration order.
struct Bf {
    BlockStorage store;
    BField bf = BField::allocate(store);
};

// A single BField serves the run-read tests, and each choose call resets what it holds.
Bf& bfield() {
    static Bf b;
    return b;
}

}  // namespace

TEST(MapSeries, TypeReadForTheOutputTimesOfTheRun) {
    ScratchDir d;
    write_series(d, {{1900, 360}, {1901, 180}, {1902, 360}, {1903, 90}});
    BField& bf = bfield().bf;
    testing::internal::CaptureStdout();
    // words_of pads the one word out to 27 words of 256 characters.
    BField_Choose_3(bf, 27, words_of({"wso_nc=" + d.path() + "/wso*"}));
    testing::internal::GetCapturedStdout();
    // The grid, number of times, NCoff and radius are stored in the T3D words that the readers
    // take. This must therefore happen before any get.
    set_t3d(55, 10, 3, NCoff, kR15, true);
    const std::vector<float> t = {2.0f, 3.2f, 4.0f}, b(3, 1.0f), e(3, 4.0f);
    Maps m(55, 10, 3);

    // One reader call for equal windows.
    testing::internal::CaptureStdout();
    // Only the call with 4 reads the chosen wso_nc maps; the one with 3 must return false.
    EXPECT_FALSE(BField_Get_3(bf, 1, 3, t, b, e, m.v));
    EXPECT_TRUE(BField_Get_3(bf, 1, 4, t, b, e, m.v));
    std::string out = testing::internal::GetCapturedStdout();
    // With equal windows, all three times are read in one call, and the message counts them in the
    // window plus NCoff.
    EXPECT_TRUE(contains(out, "%T3D_Read_B-I-Time-dependent, Number of times in [1901.0000-1903.0000]: 3")) << out;
    EXPECT_FALSE(contains(out, "The hard way"));
    for (int k = 1; k <= 3; ++k) expect_field(m, k, t[k - 1], 1.0, 4.0);

    // Windows that differ: one call per time.
    const std::vector<float> b2 = {1.0f, 1.5f, 1.0f}, e2 = {4.0f, 4.5f, 4.0f};
    Maps m2(55, 10, 3);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(BField_Get_3(bf, 1, 4, t, b2, e2, m2.v));
    out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(contains(out, "%T3D_Read_B-W-The hard way, varying matrix limits")) << out;
    expect_field(m2, 1, 2.0, 1.0, 4.0);
    // The second time uses its own window. For example, column 1 lies at 4.5, not at 4.0.
    expect_field(m2, 2, 3.2, 1.5, 4.5);
    expect_field(m2, 3, 4.0, 1.0, 4.0);

    // A source surface 1e-5 AU off still passes.
    set_t3d(55, 10, 3, NCoff, kR15 + 1e-5f, true);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(BField_Get_3(bf, 1, 4, t, b, e, m.v));
    testing::internal::GetCapturedStdout();
}

TEST(MapSeries, OlderThreeTypeChain) {
    ScratchDir d;
    write_series(d, {{1900, 360}, {1901, 180}, {1902, 360}, {1903, 90}});
    BField& bf = bfield().bf;
    testing::internal::CaptureStdout();
    // The wso_rr template matches nothing, yet the choice is expected to succeed through the wso
    // template.
    EXPECT_TRUE(BField_Choose(bf, 27, words_of({"wso_rr=/nowhere/*", "wso=" + d.path() + "/wso*"})));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(contains(out, "%BField_Choose-I-wso, maps in ")) << out;
    EXPECT_EQ(bf.CWILDOLD_[0], d.path() + "/wso*");
    EXPECT_TRUE(bf.CWILDOLD_[1].empty());
    set_t3d(55, 10, 3, NCoff, kR15, true);
    const std::vector<float> t = {2.0f, 3.2f, 4.0f}, b(3, 1.0f), e(3, 4.0f);
    Maps m(55, 10, 3);
    testing::internal::CaptureStdout();
    // Calls with 2 and 4 must return false, and the call with 1 must read the wso maps.
    EXPECT_FALSE(BField_Get(bf, 2, t, b, e, m.v));
    EXPECT_FALSE(BField_Get(bf, 4, t, b, e, m.v));
    EXPECT_TRUE(BField_Get(bf, 1, t, b, e, m.v));
    testing::internal::GetCapturedStdout();
    for (int k = 1; k <= 3; ++k) expect_field(m, k, t[k - 1], 1.0, 4.0);
}

TEST(MapSeries, CorotatingReadOfTheRun) {
    ScratchDir d;
    auto constant = [](double c) { return [c](int, int) { return c; }; };
    d.write("wso1900.txt", text_map(1900, 360, 73, 29, constant(2.0)));
    d.write("wso1900_180.txt", text_map(1900, 180, 73, 29, constant(4.0)));
    // The time-dependent bit off selects the corotating read, onto a single 73 by 37 map.
    set_t3d(73, 37, 1, NCoff, kR15, false);
    std::vector<float> map(73 * 37, 7.0f), tb = {1.25f}, te = {2.25f}, t = {1.75f};
    testing::internal::CaptureStdout();
    EXPECT_TRUE(T3D_Read_B(d.path() + "/wso*", blist_wso, BRead_WSO, t, tb, te, map, work()));
    const std::string out = testing::internal::GetCapturedStdout();
    // The window [1.25, 2.25] is reported plus NCoff.
    EXPECT_TRUE(contains(out, "%T3D_Read_B-I-Corotating, CR-range is [1900.2500-1901.2500]")) << out;
    // Row 11, columns 1, 31 and 73 carry the same levels as CorotatingAverageOverAWindow: the
    // second map only, both maps, and the first map only.
    EXPECT_FLOAT_EQ(map[0 + 73 * 10], 4000.0f);
    EXPECT_FLOAT_EQ(map[30 + 73 * 10], 3000.0f);
    EXPECT_FLOAT_EQ(map[72 + 73 * 10], 2000.0f);
    // The T3D words are shared state, so the time-dependent bit is switched back on for the tests
    // that follow.
    set_t3d(73, 37, 1, NCoff, kR15, true);
}

TEST(MapSeries, FailedReadOfTheRunGivesBadMaps) {
    ScratchDir d;
    write_series(d, {{1902, 360}});
    set_t3d(55, 10, 2, NCoff, kR15, true);
    std::vector<float> t = {3.4f, 3.6f}, b(2, 1.0f), e(2, 4.0f);
    Maps m(55, 10, 3);
    testing::internal::CaptureStdout();
    // A single file cannot make a time series, so the read must fail.
    EXPECT_FALSE(T3D_Read_B(d.path() + "/wso*", blist_wso, BRead_WSO, t, b, e, m.v, work()));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(contains(out, "%T3D_Read_B-W-B-field, no magnetic field data found")) << out;
    // All nTim = 2 maps set in the T3D words are set to bad.
    for (int i = 1; i <= 55 * 10 * 2; ++i) ASSERT_EQ(m.v[i - 1], badr4());
    // The third map lies beyond nTim and must keep its 7.
    EXPECT_EQ(m(1, 1, 3), 7.0f);
}

TEST(MapSeries, RunStopsOfTheRunRead) {
    ScratchDir d;
    write_series(d, {{1900, 360}, {1901, 360}});
    const std::string templ = d.path() + "/wso*";
    // Maps made for 15 solar radii in a run at 20.
    std::string out = stdout_of_exit(
        [&] {
            // The run's source surface at 20 solar radii disagrees with the maps' 15, so the read
            // must end the run with status 2.
            set_t3d(55, 10, 1, NCoff, static_cast<float>(20 * 0.004652406), true);
            std::vector<float> t = {2.0f}, b = {1.0f}, e = {4.0f}, maps(550);
            T3D_Read_B(templ, blist_wso, BRead_WSO, t, b, e, maps, work());
        },
        2);
    EXPECT_TRUE(contains(out, "%T3D_Read_B-E-Inconsistent, tomography and magnetic source surfaces")) << out;
    // A corotating read of more than one time.
    out = stdout_of_exit(
        [&] {
            // The time-dependent bit is off while two times are given. The stdout_of_exit call is
            // given status 0 for this STOP.
            set_t3d(55, 10, 2, NCoff, kR15, false);
            std::vector<float> t = {2.0f, 2.1f}, b(2, 1.0f), e(2, 2.0f), maps(1100);
            T3D_Read_B(templ, blist_wso, BRead_WSO, t, b, e, maps, work());
        },
        0);
    EXPECT_TRUE(contains(out, "STOP: T3D_Read_B: oops")) << out;
}
