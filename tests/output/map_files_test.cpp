// Tests of the source-surface map readers and map-list routines: FITS maps
// written by fixtures/magnetic/make_fits_maps.py, text maps in the
// map-file layout, file names and observation times.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "input/ips_geometry.hpp"
#include "magnetic_test_support.hpp"
#include "output/map_file_grid.hpp"
#include "output/map_file_list.hpp"
#include "output/map_file_read.hpp"
#include "support/bad_values.hpp"
#include "tests/support/exit_capture.hpp"
#include "tests/support/scratch_dir.hpp"

using namespace magnetic_test;

namespace {

// The path is relative, so these tests expect to run from a directory that holds
// fixtures/magnetic/.
const std::string kFix = "fixtures/magnetic/";

// A 73 by 37 map as BRead_WSO fills it, longitude fastest; nLng and nLat are set by the reader and
// are expected to come back as 73 and 37.
struct Map {
    std::vector<float> v = std::vector<float>(kMapFileCells, 0.0f);
    int nLng = 0, nLat = 0;
    // Cells are 1-based. For example, (1, 5) is index 0 + 73 * 4 = 292.
    float operator()(int c, int r) const { return v[(c - 1) + 73 * (r - 1)]; }
};

// Reads one map with stdout captured, so the reader's messages land in *out when asked for. EXPECT
// rather than ASSERT lets the calling test go on checking cells after a wrong status or grid.
Map read_map(const std::string& file, std::string* out = nullptr) {
    Map m;
    testing::internal::CaptureStdout();
    EXPECT_EQ(BRead_WSO(file, kMapFileCells, m.v.data(), m.nLng, m.nLat), 1);
    const std::string text = testing::internal::GetCapturedStdout();
    if (out) *out = text;
    EXPECT_EQ(m.nLng, 73);
    EXPECT_EQ(m.nLat, 37);
    return m;
}

// Rows 1-4 and 34-37 are never filled.
void expect_polar_rows_bad(const Map& m) {
    // Checks the eight polar rows of every column and stops at the first cell that is not bad,
    // printing its column and row.
    for (int c = 1; c <= 73; ++c)
        for (int r : {1, 2, 3, 4, 34, 35, 36, 37}) ASSERT_EQ(m(c, r), badr4()) << c << " " << r;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

// ---- FITS maps -------------------------------------------------------------------

TEST(MapFileRead, FitsOf29RowsAndItsCompressedCopy) {
    // The gzip copy must give the same map as the plain file, so both names go through identical
    // checks.
    for (const std::string& name : {std::string("map29.fts"), std::string("map29.fts.gz")}) {
        std::string out;
        const Map m = read_map(kFix + name, &out);
        EXPECT_TRUE(contains(out, "%BRead_WSO-I-")) << out;
        EXPECT_TRUE(contains(out, ", reading")) << out;
        expect_polar_rows_bad(m);
        // Pixel (i, j) = 100 j + i lands in column i, row 4 + j.
        EXPECT_EQ(m(1, 5), 101.0f) << name;
        // i = 73, j = 29 gives 100 * 29 + 73 = 2973 in row 4 + 29 = 33, the last filled row.
        EXPECT_EQ(m(73, 33), 2973.0f);
        // The map centre: i = 37, j = 15 gives 1537 in row 19.
        EXPECT_EQ(m(37, 19), 1537.0f);
        // i = 11, j = 3 gives 311. It is the neighbour of the NaN pixel checked next, so a bad
        // value must not spread sideways.
        EXPECT_EQ(m(11, 7), 311.0f);
        // By the rule this pixel would hold 310. The fixture holds NaN there, and it must come out
        // as badr4, not as NaN.
        EXPECT_EQ(m(10, 7), badr4()) << "a NaN pixel is bad";
    }
}

TEST(MapFileRead, FitsOnTheSineLatitudeGridIsInterpolatedToTheRows) {
    // A 30-row sine-latitude image: the reader has to interpolate onto the 5-degree rows, so
    // values are compared within 2e-3. For example, row 19 (latitude 0) should hold exactly the
    // column number.
    const Map m = read_map(kFix + "map30.fts");
    expect_polar_rows_bad(m);
    // Pixel value i + latitude, linear in latitude: the spline gives it back.
    for (int c : {1, 20, 73})
        for (int r : {5, 6, 12, 19, 26, 32, 33}) EXPECT_NEAR(m(c, r), c + row_latitude(r), 2e-3) << c << " " << r;
}

// With STEPLONG 10, only every other map column receives an image column. The even columns are
// expected to stay bad, not to be interpolated.
TEST(MapFileRead, FitsColumnsBeyondTheMapAreDroppedWithAWarning) {
    std::string out;
    const Map m = read_map(kFix + "step10.fts", &out);
    // STEPLONG 10: image column i goes to map column 2 i - 73; i < 37 falls
    // outside and is dropped.
    EXPECT_TRUE(contains(out, "%BRead_WSO-W-Dropped, 36 image columns outside columns 1-73 (STEPLONG 10)")) << out;
    // Image column 37 maps to 2 * 37 - 73 = 1, and in image row 1 its value is 100 + 37 = 137.
    EXPECT_EQ(m(1, 5), 137.0f);
    // Image column 38 maps to 2 * 38 - 73 = 3.
    EXPECT_EQ(m(3, 5), 138.0f);
    EXPECT_EQ(m(73, 33), 2973.0f);
    // Column 2 falls between image columns 37 and 38 and receives nothing.
    EXPECT_EQ(m(2, 5), badr4());
    EXPECT_EQ(m(72, 20), badr4());
}

// Each damaged file must end the run with status 2 and a specific message. For the two FITS
// library failures, the error-stack report (an error code and its end line) must also appear.
// dims31 fails a dimension check instead, so only its own message is checked.
TEST(MapFileRead, DamagedFitsEndsTheRunWithTheFitsReport) {
    struct Case {
        const char* file;
        const char* message;
    };
    for (const Case& c : {Case{"nokey.fts", "%... fts, key STEPLONG not read from fixtures/magnetic/nokey.fts"},
                          Case{"truncated.fts", "%BRead_WSO-E-fts, end of error stack"},
                          Case{"dims31.fts", "%BRead_WSO-E-Invalid, dimensions: fixtures/magnetic/dims31.fts"}}) {
        // The reader runs inside stdout_of_exit because it ends the run instead of returning.
        const std::string out = stdout_of_exit(
            [&] {
                Map m;
                BRead_WSO(kFix + c.file, kMapFileCells, m.v.data(), m.nLng, m.nLat);
            },
            2);
        EXPECT_TRUE(contains(out, c.message)) << c.file << "\n" << out;
        if (std::string(c.file) != "dims31.fts") {
            EXPECT_TRUE(contains(out, "error code")) << out;
            EXPECT_TRUE(contains(out, "%BRead_WSO-E-fts, end of error stack")) << out;
        }
    }
}

// ---- Text maps -------------------------------------------------------------------

TEST(MapFileRead, TextMapOf30ValuesPerGroup) {
    // The header lines come before the first CT group. The tail is a line of underscores and then
    // a short CT1999 record. No warning is expected, so neither may be taken as a group.
    ScratchDir d;
    // Groups CT1900:360 .. CT1900:000; value 2 latitude + g, north first.
    d.write("cr1900.txt", text_map(1900, 360, 73, 30,
                                   [](int g, int k) { return 2.0 * sine_latitude_north_first(k) + g; },
                                   "WSO source surface field\nunits: microtesla\n", "_______\nCT1999:000 9 9 9\n"));
    std::string out;
    // With 30 values per group, the sine-latitude values are interpolated onto the rows. Hence the
    // 0.02 tolerance, which also covers the rounding of field().
    const Map m = read_map(d.file("cr1900.txt"), &out);
    EXPECT_FALSE(contains(out, "-W-")) << out;
    expect_polar_rows_bad(m);
    // Group g is column 73 - g.
    for (int c : {1, 2, 40, 72, 73})
        for (int r : {5, 10, 19, 33}) EXPECT_NEAR(m(c, r), 2.0 * row_latitude(r) + (73 - c), 0.02) << c << " " << r;
}

// Starting at longitude 180, the groups run down to CT1901:000 and then wrap to CT1902:355 ..
// CT1902:180. Value k of group g is 100 (34 - k) + (73 - g), which equals 100 r + c, so cells are
// compared exactly.
TEST(MapFileRead, TextMapOf29ValuesStartingInsideARotation) {
    ScratchDir d;
    // CT1901:180 .. CT1902:180, 29 values per group: value k is row 34 - k.
    d.write("cr1901.txt", text_map(1901, 180, 73, 29, [](int g, int k) { return 100.0 * (34 - k) + (73 - g); }, "",
                                   "\nCT1999:000 9 9 9\n"));
    std::string out;
    const Map m = read_map(d.file("cr1901.txt"), &out);
    EXPECT_FALSE(contains(out, "-W-")) << out;
    // Columns 36 to 38 straddle the wrap. Column 37 is g = 36 (CT1901:000) and column 36 is g = 37
    // (CT1902:355).
    for (int c : {1, 36, 37, 38, 73})
        for (int r : {5, 20, 33}) EXPECT_EQ(m(c, r), 100.0f * r + c) << c << " " << r;
}

// Each case must print its warning and still return a map. The cell checks show which groups were
// kept.
TEST(MapFileRead, TextMapWarnings) {
    ScratchDir d;
    auto value = [](int g, int k) { return 100.0 * (34 - k) + (73 - g); };
    struct Case {
        std::string name, text, warning;
    };
    // A map ending 5 degrees short of a rotation.
    const std::string short_map = text_map(1900, 180, 72, 29, value);
    // A map of 76 groups: three beyond the rotation.
    const std::string long_map = text_map(1900, 360, 76, 29, value);
    // A group whose third record is cut short, and a map that runs into a
    // stray record.
    std::string broken = text_map(1900, 360, 73, 29, value);
    // Group g = 1, which lands in column 72.
    const std::size_t at = broken.find("CT1900:355");
    std::size_t rec3 = at;
    // Two newlines on, rec3 is the start of the group's third record: values 17..24, eight fields
    // of 10 characters.
    for (int i = 0; i < 2; ++i) rec3 = broken.find('\n', rec3) + 1;
    // Keeps the first 30 characters (values 17..19) and the newline, and drops values 20..24. The
    // group then holds 16 + 3 + 5 = 24 values.
    broken.erase(rec3 + 30, broken.find('\n', rec3) - rec3 - 30);
    // Ten groups, CT1900:360 .. CT1900:315, then a non-group line, then the remaining 63 groups
    // with g shifted by 10. Their values therefore match a whole map.
    std::string stray = text_map(1900, 360, 10, 29, value) + "this is not a group\n" +
                        text_map(1900, 310, 63, 29, [&](int g, int k) { return value(g + 10, k); });
    for (const Case& c : {Case{"short.txt", short_map, "%BRead_WSO-W-incomplete, rotation does not cover 360 deg"},
                          Case{"long.txt", long_map, "%BRead_WSO-W-Dropped, 3 groups outside columns 1-73"},
                          Case{"broken.txt", broken, "%BRead_WSO-W-Group, CT1900:355 holds 24 values"},
                          Case{"stray.txt", stray, "%BRead_WSO-W-Map end, record after CT1900:315 is not a group"}}) {
        d.write(c.name, c.text);
        std::string out;
        const Map m = read_map(d.file(c.name), &out);
        EXPECT_TRUE(contains(out, c.warning)) << c.name << "\n" << out;
        if (c.name == "short.txt") {
            // Column 73 - NINT((dR - dL/360) 72): the last group is column 2.
            EXPECT_EQ(m(2, 20), 2000.0f + 2.0f);
            // No group reaches column 1, and it must hold badr4, not the zero that Map starts
            // with.
            EXPECT_EQ(m(1, 20), badr4());
        }
        if (c.name == "long.txt") {
            // g = 72 still fills column 1. Only g = 73..75 are dropped.
            EXPECT_EQ(m(1, 20), 2001.0f);
            EXPECT_EQ(m(73, 20), 2073.0f);
        }
        if (c.name == "broken.txt") {
            // The other columns are as written; the broken group holds 24
            // values reversed into the 29 rows, the last 5 rows keeping the
            // previous group's values.
            EXPECT_EQ(m(73, 33), 3373.0f);
            EXPECT_EQ(m(71, 33), 3371.0f);
            // Column 72 is the broken group. In row 33 it keeps column 73's value.
            EXPECT_EQ(m(72, 33), 3373.0f);
        }
        if (c.name == "stray.txt") {
            // Reading stops at the stray line: columns 73..64 come from g = 0..9, and everything
            // west of them stays bad.
            EXPECT_EQ(m(73, 20), 2073.0f);
            EXPECT_EQ(m(64, 20), 2064.0f);
            EXPECT_EQ(m(63, 20), badr4());
            EXPECT_EQ(m(1, 20), badr4());
        }
    }
}

// full.txt is read first so that any rows kept from a previous call would show up as 5.0 in the
// short map.
TEST(MapFileRead, FirstShortGroupStartsFromBadValuesNotFromAnEarlierFile) {
    ScratchDir d;
    d.write("full.txt", text_map(1900, 360, 73, 29, [](int, int) { return 5.0; }));
    d.write("short.txt", text_map(1900, 360, 73, 20, [](int, int) { return 7.0; }));
    read_map(d.file("full.txt"));
    std::string out;
    const Map m = read_map(d.file("short.txt"), &out);
    // 20 values go to rows 5..24; rows 25..33 have nothing to keep.
    EXPECT_EQ(m(73, 24), 7.0f);
    EXPECT_EQ(m(73, 25), badr4());
    EXPECT_EQ(m(1, 33), badr4());
    EXPECT_TRUE(contains(out, "holds 20 values")) << out;
}

// Each of the three files has no group to read: no text, no CT record, or a CT record only after
// the underscore mark. Each must end the run with the same message naming the file.
TEST(MapFileRead, UnreadableTextMapsEndTheRun) {
    ScratchDir d;
    d.write("empty.txt", "");
    d.write("noct.txt", "header\nno groups here\n");
    d.write("mark.txt", "header\n_______\nCT1900:360 1 2 3\n");
    for (const std::string& name : {std::string("empty.txt"), std::string("noct.txt"), std::string("mark.txt")}) {
        const std::string out = stdout_of_exit(
            [&] {
                Map m;
                BRead_WSO(d.file(name), kMapFileCells, m.v.data(), m.nLng, m.nLat);
            },
            2);
        EXPECT_TRUE(contains(out, "-E-" + d.file(name) + ", read error or empty file")) << out;
    }
    // The missing file is only checked for the message prefix and ", read error", which lets the
    // rest of the message vary.
    const std::string out = stdout_of_exit(
        [&] {
            Map m;
            BRead_WSO(d.file("missing.txt"), kMapFileCells, m.v.data(), m.nLng, m.nLat);
        },
        2);
    EXPECT_TRUE(contains(out, "%BRead_WSO-E-")) << out;
    EXPECT_TRUE(contains(out, ", read error")) << out;
}

// ---- File names and times ------------------------------------------------------------

TEST(MapFileList, WsoNames) {
    struct Case {
        const char* name;
        int result;
        float beg;
        int version;
    };
    // NCoff 1899: begin = R + 1 - L/360 - 1899.
    const Case cases[] = {
        {"/d/wso1900.txt", 1, 1.0f, 1},        {"/d/wso1900_180.txt", 1, 1.5f, 1},
        {"/d/wso1900_090_3.txt", 1, 1.75f, 3}, {"/d/CR1901.fts", 1, 2.0f, 1},
        {"/d/datefile.dat", 0, 0.0f, 0},       {"/d/a1_2_3_4.txt", 0, 0.0f, 0},
    };
    for (const Case& c : cases) {
        // Outputs start at -1 or 0 so that values a call leaves unset would stand out.
        float tnom = -1, beg = -1, end = -1, radius = 0, unit = 0;
        int version = -1;
        testing::internal::CaptureStdout();
        const int r = blist_wso(c.name, 1899, tnom, beg, end, version, radius, unit);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(r, c.result) << c.name;
        // Radius and unit are expected to be set even when the name is refused. 15 * 0.004652406
        // is 15 solar radii in AU.
        EXPECT_FLOAT_EQ(radius, 15 * 0.004652406f) << c.name;
        EXPECT_EQ(unit, 1000.0f);
        // For a refused name, only radius and unit are checked.
        if (r != 1) continue;
        EXPECT_FLOAT_EQ(beg, c.beg) << c.name;
        // A WSO map spans one rotation from its begin, and its nominal time is the midpoint.
        EXPECT_FLOAT_EQ(end, c.beg + 1.0f) << c.name;
        EXPECT_FLOAT_EQ(tnom, c.beg + 0.5f) << c.name;
        EXPECT_EQ(version, c.version) << c.name;
    }
}

TEST(MapFileList, NoaaTimesFromObstimeDatefileOrEstimate) {
    const std::string dir = kFix + "noaa/";
    const int NCoff = 1950;
    struct Case {
        const char* name;
        double rotation;  // expected rotation with fraction
        double tolerance;
        float radius;
        float X0;         // end of the map
    };
    // For the NOAA maps, the end X0 is R + 1 - L/360 - NCoff. For example, nso1900_090 gives
    // 1900.75 - 1950, and the begin is one rotation earlier.
    const float r15 = 15 * 0.004652406f;
    const Case cases[] = {
        // OBSTIME 2000_015_000000 = JD 2451558.5; RSS 2.5.
        {"nso1900_180_1.fts", mean_rotation(2451558.5), 0.01, 2.5f * 0.004652406f, 1900.5f - NCoff},
        // datefile.dat: JD 2451558.5 for nso1900_090_1.
        {"nso1900_090.fts", mean_rotation(2451558.5), 0.01, r15, 1900.75f - NCoff},
        // datefile.dat: rotation 1899 longitude 0 is nso1900_360_1, JD 2451572.
        {"nso1900_360.fts", mean_rotation(2451572.0), 0.01, r15, 1900.0f - NCoff},
        // no record: X0 - 0.152.
        {"nso1900_045.fts", 1900.875 - 0.152, 1e-4, r15, 1900.875f - NCoff},
    };
    for (const Case& c : cases) {
        float tnom = 0, beg = 0, end = 0, radius = 0, unit = 0;
        int version = 0;
        testing::internal::CaptureStdout();
        EXPECT_EQ(BList_NSO_NOAA(dir + c.name, NCoff, tnom, beg, end, version, radius, unit), 1) << c.name;
        const std::string out = testing::internal::GetCapturedStdout();
        // The nominal time is compared as a rotation number against mean_rotation, whose own
        // accuracy is about 0.005. Hence the 0.01 tolerance, except in the no-record case, whose
        // offset of 0.152 is exact.
        EXPECT_NEAR(tnom + NCoff, c.rotation, c.tolerance) << c.name << "\n" << out;
        EXPECT_FLOAT_EQ(end, c.X0) << c.name;
        EXPECT_FLOAT_EQ(beg, c.X0 - 1.0f) << c.name;
        // The OBSTIME fixture carries RSS 2.5, so its radius is 2.5 solar radii in AU. The others
        // default to 15.
        EXPECT_FLOAT_EQ(radius, c.radius) << c.name;
        EXPECT_EQ(unit, 1000.0f);
        EXPECT_EQ(version, 1);
        // Only the map found through datefile.dat is expected to report the format used to read
        // that file.
        if (std::string(c.name) == "nso1900_090.fts") {
            EXPECT_TRUE(contains(out, "%BList_NSO_NOAA-I-Format, (F13.6,4I5,I6,I5,I3)")) << out;
        }
    }
}

TEST(MapFileList, NoaaTextMapTakesItsObstimeRecord) {
    ScratchDir d;
    // The header has an OBSTIME record before two groups, so the time comes from OBSTIME (JD
    // 2451558.5) and not from the name.
    d.write("nso1900_180.txt", "some header\nOBSTIME=2000_015_000000\n" +
                                   text_map(1900, 180, 2, 29, [](int, int) { return 1.0; }));
    float tnom = 0, beg = 0, end = 0, radius = 0, unit = 0;
    int version = 0;
    testing::internal::CaptureStdout();
    EXPECT_EQ(BList_WSO_NOAA(d.file("nso1900_180.txt"), 1950, tnom, beg, end, version, radius, unit), 1);
    testing::internal::GetCapturedStdout();
    EXPECT_NEAR(tnom + 1950, mean_rotation(2451558.5), 0.01);
}

TEST(MapFileList, NoaaNameOutsideTheRuleIsSkippedWithAWarning) {
    float tnom = 0, beg = 0, end = 0, radius = 0, unit = 0;
    int version = 0;
    testing::internal::CaptureStdout();
    // datefile.dat in the NOAA directory does not follow the name rule. The routine must return 0
    // with a warning instead of ending the run.
    EXPECT_EQ(BList_NSO_NOAA(kFix + "noaa/datefile.dat", 1950, tnom, beg, end, version, radius, unit), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(contains(out, "%BList_NSO_NOAA-W-")) << out;
    EXPECT_TRUE(contains(out, "datefile.dat, invalid file name")) << out;
}
