#include "output/body_series_variants.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "body_series_fixture.hpp"
#include "output/body_table.hpp"
#include "output_test_support.hpp"
#include "support/calendar.hpp"
#include "tests/support/exit_capture.hpp"
#include "tests/support/scratch_dir.hpp"

namespace {

using namespace output_test;
using namespace body_series_test;

constexpr float kBr = 2.0f;  // uniform radial field of the maps

double cosd(double deg) { return std::cos(deg * std::numbers::pi / 180.0); }

// A uniform radial field map on the grid of the wind.
struct RadialMap {
    explicit RadialMap(UniformWind& w)
        : data(static_cast<std::size_t>(kLng * kLat * w.grid.NT), kBr), map(data.data(), kLng, kLat, w.grid.NT) {}
    std::vector<float> data;
    MapSeries map;
};

TEST(OlderBodySeries, OneRadialMapGivesTheFieldAndItsSpiral) {
    struct Case {
        const char* title;
        bool fixed_xc;
    };
    for (const Case& c : {Case{"extractdvdm", false}, Case{"extractdvdmp", true}}) {
        SCOPED_TRACE(c.title);
        ScratchDir d;
        InDirectory here(d.path());
        UniformWind wind;
        RadialMap radial(wind);
        const auto flags = only(3);
        testing::internal::CaptureStdout();
        if (c.fixed_xc)
            extractdvdmp(false, flags, CPREFIXF, 16, wind.maps(), radial.map, wind.period);
        else
            extractdvdm(false, flags, CPREFIXF, 16, wind.maps(), radial.map, wind.period);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find(std::string(" Into ") + c.title + ".f nT, XCstrt, XCtbeg, XCtend, VT ="), std::string::npos);
        const std::vector<Row> rows = rows_of(wind.name("e3"), 1);
        ASSERT_GE(rows.size(), 110u);
        for (const Row& w : rows) {
            const double r = expect_position(w, 3);
            // Speed and density as the live writers; the field of the map, its
            // spiral at the body's latitude (no latitude shift), normal 0 or
            // the radial field again.
            EXPECT_NEAR(w.values.at(0), kD0 * (kRRS / r) * (kRRS / r), 0.001);
            EXPECT_NEAR(w.values.at(1), kV0, 0.0005);
            EXPECT_NEAR(w.values.at(2), kBr, 0.0005);
            EXPECT_NEAR(w.values.at(3), -kBr * 428.5979 * cosd(w.lat) / kV0, 0.001);
            EXPECT_NEAR(w.values.at(4), c.fixed_xc ? kBr : 0.0, 0.0005);
        }
    }
}

TEST(OlderBodySeries, RowsAroundTheBodysOwnTime) {
    ScratchDir d;
    InDirectory here(d.path());
    UniformWind wind;
    const auto flags = only(3);
    testing::internal::CaptureStdout();
    extractdn(false, flags, CPREFIX, 16, wind.maps(), wind.period);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(" Into extractdn.f nT, XCstrt, XCtbeg, XCtend ="), std::string::npos);
    EXPECT_NE(out.find("XCstrt ObsXCN ObsLng   2029.5000"), std::string::npos) << out.substr(0, 400);
    const std::vector<Row> rows = rows_of(wind.name("Ea"), 1);
    // 20 days either side of Earth's own time (the period centre), every
    // quarter day, within the 40 days of the grid.
    ASSERT_GE(rows.size(), 150u);
    const double origin = julian_date(wind.year, 1.0);
    for (std::size_t n = 0; n < rows.size(); ++n) {
        const Row& w = rows[n];
        const double t = julian_date(w.year, w.day + w.hour / 24.0);
        EXPECT_LE(std::fabs(t - wind.T0), 20.0 + 0.25);
        EXPECT_GE(t - origin + 1.0, wind.grid.XCtbeg - 1e-6);
        EXPECT_LE(t - origin + 1.0, wind.grid.XCtend + 1e-6);
        if (n > 0) {
            const Row& p = rows[n - 1];
            EXPECT_NEAR(t - julian_date(p.year, p.day + p.hour / 24.0), 0.25, 1e-3);
        }
        const double r = expect_position(w, 3);
        EXPECT_NEAR(w.values.at(0), kD0 * (kRRS / r) * (kRRS / r), 0.001);
        EXPECT_NEAR(w.values.at(1), kV0, 0.0005);
    }
}

TEST(OlderBodySeries, SilentWriterStopsOnABodyOutsideTheMatrix) {
    ScratchDir d;
    InDirectory here(d.path());
    UniformWind wind;
    const auto flags = only(5);  // Jupiter, beyond the 3.1 AU of the matrix
    const std::string out =
        stdout_of_exit([&] { extractdn_intel(flags, CPREFIX, 16, wind.maps(), wind.period); }, 2);
    EXPECT_NE(out.find("%Extract-E-oops, Extract: oops 1"), std::string::npos) << out;
}

TEST(OlderBodySeries, FlowLineTraceFromAStartingDistanceOutToTheBody) {
    ScratchDir d;
    InDirectory here(d.path());
    UniformWind wind;
    RadialMap radial(wind);
    const auto flags = only(3);
    const float start = 0.5f;
    testing::internal::CaptureStdout();
    extractdnnm(false, true, start, flags, CPREFIXF, 16, wind.maps(), radial.map, wind.period);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(" Into extractdn.f nT, XCstrt, XCtbeg, XCtend, VT ="), std::string::npos);
    EXPECT_NE(out.find(" First 1 0.5"), std::string::npos);

    // Radial outflow at V0: from the body at rb back to distance d the wind
    // takes 1731.457 (rb - d)/V0 days while the Sun turns 68.2213 (rb - d)/V0
    // rotations; the latitude does not change.
    const auto back_days = [](double rb, double dist) { return 1731.457 * (rb - dist) / kV0; };
    const auto back_rotations = [](double rb, double dist) { return 68.2213 * (rb - dist) / kV0; };

    const std::vector<std::string> main_lines = file_lines(wind.name("e3"));
    ASSERT_GE(main_lines.size(), 100u);
    std::size_t traced = 0;
    for (std::size_t n = 1; n < main_lines.size(); ++n) {
        const std::string& line = main_lines[n];
        ASSERT_EQ(line.size(), 5u + 4 + 21 + 54 + 4 + 36);
        const Row w = parse_row(line.substr(0, 84));
        const double r = expect_position(w, 3);
        EXPECT_NEAR(w.values.at(2), kBr, 0.0005);
        EXPECT_NEAR(w.values.at(4), 0.0, 0.0005);
        // Near the ends of the grid the trace's corrections reach beyond the
        // time grid: the point is missing.
        const double grid_day = julian_date(w.year, w.day + w.hour / 24.0) - julian_date(wind.year, 1.0) + 1.0;
        if (std::stoi(line.substr(84, 4)) == -999) {
            EXPECT_TRUE(grid_day < wind.grid.XCtbeg + 7.0 || grid_day > wind.grid.XCtend - 7.0) << grid_day;
            EXPECT_EQ(line.substr(88), "-9999.999    0.500-9999.999-9999.999");
            continue;
        }
        ++traced;
        const double day = w.day + w.hour / 24.0 - back_days(r, start);
        EXPECT_EQ(std::stoi(line.substr(84, 4)), static_cast<int>(std::trunc(day)));
        EXPECT_NEAR(std::stod(line.substr(88, 9)), (day - std::trunc(day)) * 24.0, 0.002);
        EXPECT_NEAR(std::stod(line.substr(97, 9)), start, 1e-9);
        EXPECT_NEAR(std::stod(line.substr(106, 9)), w.lat, 0.0006);
        double lng = w.lng + 360.0 * back_rotations(r, start);
        if (lng > 360.0) lng -= 360.0;
        EXPECT_NEAR(std::stod(line.substr(115, 9)), lng, 0.002);
    }

    EXPECT_GT(traced, main_lines.size() / 2);

    // The trace file: per row the points 0.5, 0.55, ... below the body, then
    // the body itself, whose shift back to itself is nothing.
    const std::vector<std::string> trace = file_lines(wind.name("e3") + "_trace");
    ASSERT_GT(trace.size(), 1u);
    EXPECT_EQ(trace[0].substr(0, 31), "; " + wind.name("e3") + "_trace created on ");
    int points = 0;
    for (std::size_t n = 1; n < trace.size(); ++n) {
        const std::string& line = trace[n];
        const int point = std::stoi(line.substr(39, 4));
        const double dist = std::stod(line.substr(56, 9));
        const double r = std::stod(line.substr(16, 7));
        EXPECT_NEAR(dist, point == 1 ? 0.5 : std::min(0.5 + 0.05 * (point - 1), r), 0.0011);
        const bool at_body = n + 1 == trace.size() || std::stoi(trace[n + 1].substr(39, 4)) == 1;
        if (at_body && line.substr(43, 4) != "-999") {
            EXPECT_NEAR(dist, r, 0.0011);
            // The body's own time.
            const double row = std::stoi(line.substr(5, 4)) + std::stod(line.substr(9, 7)) / 24.0;
            const double own_time = std::stoi(line.substr(43, 4)) + std::stod(line.substr(47, 9)) / 24.0;
            EXPECT_NEAR(own_time, row, 0.001);
        }
        ++points;
    }
    EXPECT_GT(points, 10 * static_cast<int>(main_lines.size() - 1));
}

// The field series on the uneven radial grid against the live field series:
// the same rows and values, the shifts taken at the levels of the uneven
// grid, the normal field falling as (RRS/r)^(FALLOFFBN - 1).
TEST(OlderBodySeries, FieldSeriesOnTheUnevenGrid) {
    struct Case {
        const char* title;
        UnevenRadii radii;  // dRR is set by the writer
        bool as_live;       // levels as the even grid of the maps
    };
    const Case cases[] = {
        {"levels 1 and 2 at RRS and RRS + dRR", {kRRS, kRRS + kdRR, 0.0f}, true},
        {"a new record: every distance at r/dRR + 2", {}, false},
    };
    const float BR = 3.0f, BC = 0.5f, BT = 0.25f, BN = -1.5f, p = 1.34f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        ScratchDir d;
        InDirectory here(d.path());
        UniformWind wind;
        BField& f = wind.bfield;
        wind.uniform_field(BR, BC, BT, BN);
        const auto flags = only(3);
        const BodySeriesField field{f, 1, 0.0f, 2.0f, 1.0f, p};
        UnevenRadii radii = c.radii;
        testing::internal::CaptureStdout();
        extractdvdmhd_3(false, flags, CPREFIXF, 16, wind.maps(), field, wind.period, radii);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(radii.dRR, kdRR);
        EXPECT_EQ(radii.RADMS, c.radii.RADMS);
        EXPECT_NE(out.find(" Into extractdvdm_3, nT, XCstrt, XCtbeg, XCtend, VT ="), std::string::npos);
        EXPECT_EQ(out.find("XCstrt ObsLng"), std::string::npos);
        EXPECT_EQ(out.find("After = "), std::string::npos);
        EXPECT_EQ(out.find("ObsBr"), std::string::npos);
        const std::vector<Row> rows = rows_of(wind.name("e3"), 1);
        ASSERT_GE(rows.size(), 110u);

        // One "Doy8, ObsTimN, dXC(1) " line (A,3F12.4) and one "DF ObsD" line
        // per row, in row order. Radial outflow at V0 from level 1 to the
        // body's level turns the Sun by 68.22133 x 0.1 / V0 rotations a level.
        std::istringstream lines(out);
        std::string line;
        std::size_t n = 0;
        while (std::getline(lines, line)) {
            if (line.rfind(" DF ObsD ", 0) == 0) {
                EXPECT_NEAR(std::stod(line.substr(9)), 1.0, 1e-5) << line;  // the density factor
                continue;
            }
            if (line.rfind("Doy8, ObsTimN, dXC(1) ", 0) != 0) continue;
            ASSERT_LT(n, rows.size());
            ASSERT_EQ(line.size(), 22u + 36u);
            const Row& w = rows[n++];
            const double day = std::stod(line.substr(22, 12));
            EXPECT_NEAR(day, w.day + w.hour / 24.0, 1e-4);
            const double level = c.as_live ? (w.r - kRRS) / kdRR + 1.0 : w.r / kdRR + 2.0;
            EXPECT_NEAR(std::stod(line.substr(46, 12)), -(level - 1.0) * 68.22133 * kdRR / kV0, 2e-4) << line;
        }
        EXPECT_EQ(n, rows.size());

        for (const Row& w : rows) {
            SCOPED_TRACE(w.day + w.hour / 24.0);
            const double r = expect_position(w, 3);
            expect_field_row(w, r, BR + BC, BT);
            EXPECT_NEAR(w.values.at(4), BN * std::pow(kRRS / r, p - 1.0), 0.001);
        }
        if (!c.as_live) continue;

        // The live writer gives the same rows but for the normal field.
        ScratchDir d2;
        InDirectory there(d2.path());
        testing::internal::CaptureStdout();
        Extractdvdm_3(false, flags, CPREFIXF, 16, wind.maps(), field, wind.period);
        testing::internal::GetCapturedStdout();
        const std::vector<Row> live = rows_of(wind.name("e3"), 1);
        ASSERT_EQ(live.size(), rows.size());
        for (std::size_t k = 0; k < rows.size(); ++k) {
            EXPECT_EQ(live[k].day, rows[k].day);
            EXPECT_EQ(live[k].hour, rows[k].hour);
            for (std::size_t v = 0; v < 4; ++v) EXPECT_NEAR(live[k].values.at(v), rows[k].values.at(v), 0.0015) << k;
            EXPECT_NEAR(live[k].values.at(4), BN * std::pow(1.0 / expect_position(rows[k], 3), p), 0.001);
        }
    }
}

TEST(OlderBodySeries, FieldSeriesOnTheUnevenGridMarksABodyOutsideIt) {
    ScratchDir d;
    InDirectory here(d.path());
    UniformWind wind;
    UnevenRadii radii{kRRS, kRRS + kdRR, 0.0f};
    const auto flags = only(5);  // Jupiter, beyond level 31
    testing::internal::CaptureStdout();
    extractdvdmhd_3(false, flags, CPREFIXF, 16, wind.maps(), BodySeriesField{wind.bfield, 1, 0.0f, 2.0f, 1.0f, 1.34f},
                    wind.period, radii);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(" j5 is out of range of the 3D matrix"), std::string::npos);
    EXPECT_EQ(out.find("DF ObsD"), std::string::npos);
    const std::vector<Row> rows = rows_of(wind.name("j5"), 1);
    ASSERT_FALSE(rows.empty());
    for (const Row& w : rows) EXPECT_EQ(w.values, std::vector<double>(5, -9999.999));
}

}  // namespace
