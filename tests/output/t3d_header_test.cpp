// Tests of the T3D header lines: a filled record printed byte for byte
// against lines written out by hand from the line table, the forms of bad
// words and small values, and the Universal-time line.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "output/t3d_header.hpp"
#include "output/t3d_record.hpp"
#include "support/bad_values.hpp"
#include "support/time_values.hpp"
#include "tests/support/exit_capture.hpp"

namespace {

// A record as a run fills it before a velocity/density file: rotation 2056
// (NCoff 1757, time 299.34562), bit 30 off (no marker).
void fill_record() {
    std::array<float, T3D_NWORDS> r{};
    auto set = [&](int n, float v) { r[static_cast<std::size_t>(n - 1)] = v; };
    set(2, 55), set(3, 10), set(4, 31), set(5, 44);
    set(6, 1757);
    set(7, 19), set(8, 18), set(9, 7);
    set(10, 299.34562f);
    set(12, 298.0f), set(13, 301.0f), set(14, 298.84562f), set(15, 299.84562f);
    set(16, -90), set(17, 90), set(18, 0.1f), set(19, 0.025f), set(20, 120.5f), set(21, 0.25f);
    set(22, 0.35f), set(23, 0.35f), set(24, 0.2f), set(25, 0.25f), set(26, 5), set(27, 14), set(28, 14.5f);
    set(29, 1), set(30, 1), set(31, 0.65f), set(32, 0.65f), set(33, 90);
    set(34, 0), set(35, 1), set(36, 0), set(37, 1);
    set(40, 2345), set(41, 3456), set(42, 0.05f), set(43, 0.05f), set(44, 40), set(45, 40);
    set(46, 1.2f), set(47, 1.25f);
    set(48, 77);  // overwritten by the header: bit 30 is off
    t3d_set(1, T3D_NWORDS, r.data());
    t3d_set_radial_powers({0.0f, 2.0f, badr4()});
}

std::vector<std::string> header(const char* prefix, std::string* name = nullptr) {
    std::vector<std::string> lines(48);
    std::string n(120, ' ');
    EXPECT_EQ(T3D_header(prefix, n, lines), 34);
    if (name) *name = n.substr(0, n.find_last_not_of(' ') + 1);
    return lines;
}

TEST(T3DHeader, FilledRecordGivesTheLinesByteForByte) {
    fill_record();
    std::string name;
    const std::vector<std::string> lines = header("nv3d", &name);
    // Every line written out from the line table; the values from the record
    // above in the forms int, xc (four decimals, no NCoff) and f(n) (trailing
    // zeros dropped, values below 0.1 as mantissa "E" exponent).
    const std::array<std::string, 34> expected = {
        "T3D_header, v1.04 FOR",
        "File name prefix: nv3d",
        lines[2],  // Universal time: checked in its own test
        "Carrington offset: 1757",
        "Carrington time: 299.3456",
        "Carrington limits of array (start/end): 298.0000 301.0000",
        "Carrington limits of region of interest (start/end): 298.8456 299.8456",
        "Carrington start time: 120.5000",
        "Carrington time resolution: 0.25",
        "Carrington forecast time: 0.0000",
        "Latitude range (degrees): -90 90",
        "Radial reference distance (AU): 0.1",
        "Radial resolution (AU): 2.5E-2",
        "Power index of density dependence of density fluctuations (V-data,G-data): 0.35 0.35",
        "Power index of radial dependence of density fluctuations (V-data,G-data): 0.2 0.25",
        "Density at 1 AU (cm^-3): 5",
        "Spatial filters for smoothing velocity and density (degrees): 14 14.5",
        "Spatial filters for filling velocity and density (degrees): 1 1",
        "Temporal filters for velocity and density (days): 0.65 0.65",
        "Clip longitude (degrees): 90",
        "Dimensions (nLng,nLat,nRad,nTim): 55 10 31 44",
        "Iteration: 19 / 18",
        "Time index: 7/ 44",
        "# Velocity lines of sight: 2345",
        "# G-level lines of sight: 3456",
        "# Line-of-sight segments for velocity: 40",
        "# Line-of-sight segments for g-level: 40",
        "Line-of-sight resolution for velocity: 5E-2",
        "Line-of-sight resolution for g-level: 5E-2",
        "# segments/bin for velocity: 1.2",
        "# segments/bin for density: 1.25",
        "Linear scaling constants: 0 1 0 1",
        "Power for radial normalization: 0 2",
        "Rotation counter: 0",
    };
    for (int i = 0; i < 34; ++i) EXPECT_EQ(lines[static_cast<std::size_t>(i)], expected[static_cast<std::size_t>(i)]) << "line " << i + 1;
    // Iteration 19 above the count 18: no iteration part; bit 30 off: no marker.
    EXPECT_EQ(name, "nv3d2056.3456");
    EXPECT_EQ(lines[34], "");  // lines past 34 untouched
}

TEST(T3DHeader, BadWordsAndTheThirdPower) {
    struct Case {
        int word;       // word set to the bad value (0: none)
        float power3;   // third radial-normalisation power
        int line;       // line checked
        std::string expected;
    };
    const float bad = badr4();
    const Case cases[] = {
        // The third power is printed unless it is the bad value; the velocity
        // line-of-sight count in word 40 stays what the main program set.
        {0, 1.34f, 33, "Power for radial normalization: 0 2 1.34"},
        {0, 1.34f, 24, "# Velocity lines of sight: 2345"},
        {0, bad, 33, "Power for radial normalization: 0 2"},
        // Bad words: int fields give the integer bad value, xc fields the
        // value in f4, f fields the value in f(n); nothing is converted.
        {41, bad, 25, "# G-level lines of sight: -2147483647"},
        {9, bad, 23, "Time index: -2147483647/ 44"},
        {14, bad, 7, "Carrington limits of region of interest (start/end): -1.7014E38 299.8456"},
        {11, bad, 10, "Carrington forecast time: -1.7014E38"},
        {26, bad, 16, "Density at 1 AU (cm^-3): -1.701E38"},
        {38, bad, 33, "Power for radial normalization: -1.70141E38 2"},
    };
    for (const Case& c : cases) {
        fill_record();
        if (c.word > 0) t3d_set(c.word, 1, &bad);
        t3d_set_radial_powers({c.word == 38 ? bad : 0.0f, 2.0f, c.power3});
        const std::vector<std::string> lines = header("nv3d");
        EXPECT_EQ(lines[static_cast<std::size_t>(c.line - 1)], c.expected) << "word " << c.word;
    }
}

TEST(T3DHeader, UniversalTimeOfTheFileLeavesTheOriginAlone) {
    fill_record();
    Time2Origin before{-51544, 1234, 86400};  // MJD origin in seconds
    time2putorigin(before);
    const std::vector<std::string> lines = header("nv3d");
    Time2Origin after;
    time2getorigin(after);
    EXPECT_EQ(after, before);
    time2setorigin2000(0);

    // Form: YYYY:DOY:hh:mm:ss.000 (rounded to the second).
    int y = 0, doy = 0, h = 0, m = 0, s = 0, ms = -1;
    ASSERT_EQ(std::sscanf(lines[2].c_str(), "Universal time: %4d:%3d:%2d:%2d:%2d.%3d", &y, &doy, &h, &m, &s, &ms), 6)
        << lines[2];
    EXPECT_EQ(lines[2].size(), std::string("Universal time: 2007:131:05:51:02.000").size());
    EXPECT_EQ(ms, 0);
    // Independent check of the instant: Carrington rotation N begins near
    // JD 2398140.2270 + 27.2752316 N (mean synodic rotation; the true start
    // differs by a few hours); rotation 2056.34562 is then near
    // JD 2454221.6996, 2007 May 11 (day 131) 4.8 h UT, within half a day.
    const double jd_expected = 2398140.2270 + 27.2752316 * 2056.34562;
    // JD of 2007 January 1 0h UT is 2454101.5.
    const double jd = 2454101.5 + (doy - 1) + (h + (m + s / 60.0) / 60.0) / 24.0;
    EXPECT_EQ(y, 2007);
    EXPECT_NEAR(jd, jd_expected, 0.5);
}

TEST(T3DHeader, BadFileTimeEndsTheRun) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string out = stdout_of_exit(
        [] {
            fill_record();
            const float bad = badr4();
            t3d_set(T3D_TIME, 1, &bad);
            header("nv3d");
        },
        2);
    EXPECT_NE(out.find("%T3D_header-E-Time"), std::string::npos) << out;
}

}  // namespace
