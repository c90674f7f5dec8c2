/*
 * Runs the extractors of body time series on the fixture's uniform wind and reads back the files
 * they write, column by column. Each test makes a scratch directory current with InDirectory,
 * since the files are written under bare names such as "Ea_2029.500". Positions in every row must
 * match extractpositionn8, and values must match closed forms: density D0 (RRS/r)^2, speed V0 and,
 * for Extractdvdm_3, the field terms of expect_field_row. The body flags form a 16-slot array of
 * 1-based body numbers. Error cases must end with status 2 through stdout_of_exit and leave the
 * directory unchanged.
 */
#include "output/body_series.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "output/body_table.hpp"
#include "body_series_fixture.hpp"
#include "output_test_support.hpp"
#include "science/body_positions.hpp"
#include "support/bad_values.hpp"
#include "support/block_storage.hpp"
#include "support/calendar.hpp"
#include "tests/support/exit_capture.hpp"
#include "tests/support/scratch_dir.hpp"

namespace {

using namespace output_test;
using namespace body_series_test;

TEST(BodySeries, EarthInAUniformWindCarriesItsSpeedAndTheDensityAtR) {
    ScratchDir d;
    InDirectory here(d.path());
    UniformWind wind;
    const auto flags = only(3);
    testing::internal::CaptureStdout();
    Extractdvd(false, flags, CPREFIX, 16, wind.maps(), wind.period);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(" Into extractdvd.f nT, XCstrt, XCtbeg, XCtend ="), std::string::npos);
    EXPECT_NE(out.find(" The location extracted is:  Ea"), std::string::npos) << out;

    const std::string name = wind.name("Ea");
    // The name is the body code, an underscore and the centre rotation minus 0.5 in %8.3f: 2030
    // gives "2029.500".
    ASSERT_EQ(name, "Ea_2029.500");
    const std::vector<std::string> lines = file_lines(name);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].substr(0, 25), "; Ea_2029.500 created on ");
    // The header line is the 25-character prefix followed by 23 more characters.
    EXPECT_EQ(lines[0].size(), 25u + 23u);
    const std::vector<Row> rows = rows_of(name, 1);
    // Six-hourly rows from 15 days before the centre to 13.63765 days after.
    ASSERT_GE(rows.size(), 114u);
    ASSERT_LE(rows.size(), 116u);
    // The tolerance of 0.25 days is one row step.
    EXPECT_NEAR(row_time(rows.front(), wind.year), wind.T0 - 15.0, 0.25);
    EXPECT_NEAR(row_time(rows.back(), wind.year), wind.T0 + 13.63765, 0.25);
    for (const Row& w : rows) {
        SCOPED_TRACE(w.day + w.hour / 24.0);
        EXPECT_EQ(w.year, wind.year);
        const double r = expect_position(w, 3);
        EXPECT_NEAR(w.values.at(1), kV0, 0.0005);
        EXPECT_NEAR(w.values.at(0), kD0 * (kRRS / r) * (kRRS / r), 0.001);
        // Extractdvd writes only density and speed, two values per row.
        EXPECT_EQ(w.values.size(), 2u);
    }
}

TEST(BodySeries, ForecastSeriesEndsFourDaysAfterTheForecastTime) {
    ScratchDir d;
    InDirectory here(d.path());
    UniformWind wind;
    const auto flags = only(3);
    testing::internal::CaptureStdout();
    Extractdvd(true, flags, CPREFIXF, 16, wind.maps(), wind.period);
    testing::internal::GetCapturedStdout();
    const std::vector<Row> rows = rows_of(wind.name("e3"), 1);
    ASSERT_FALSE(rows.empty());
    // In forecast mode the last row lies four days after T0 rather than 13.6.
    EXPECT_NEAR(row_time(rows.back(), wind.year), wind.T0 + 4.0, 0.25);
}

TEST(BodySeries, BodiesOutsideTheTracedGridGetMissingValues) {
    ScratchDir d;
    InDirectory here(d.path());
    UniformWind wind;
    // Jupiter at 5 AU lies beyond the 31 levels (up to 3.1 AU).
    auto flags = only(5);
    flags[2] = true;
    testing::internal::CaptureStdout();
    // The field maps are left as allocated and the integer argument is 0, unlike the 1 of the
    // field tests below.
    Extractdvdm_3(false, flags, CPREFIXF, 16, wind.maps(), BodySeriesField{wind.bfield, 0, 0.0f, 2.0f, 1.0f, 1.34f},
                  wind.period);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(" j5 is out of range of the 3D matrix"), std::string::npos);
    for (const Row& w : rows_of(wind.name("j5"), 1)) {
        expect_position(w, 5);
        // Every value is missing: density, speed and the three field columns.
        EXPECT_EQ(w.values, std::vector<double>(5, -9999.999));
    }
    // Earth: density and speed, but no field, since no magnetic map was read
    // (the maps hold zeros): the field columns are missing, not 0.
    const std::vector<Row> rows = rows_of(wind.name("e3"), 1);
    ASSERT_FALSE(rows.empty());
    for (const Row& w : rows) {
        EXPECT_NEAR(w.values.at(1), kV0, 0.0005);
        EXPECT_EQ(w.values.at(2), -9999.999);
        EXPECT_EQ(w.values.at(3), -9999.999);
        EXPECT_EQ(w.values.at(4), -9999.999);
    }
}

TEST(BodySeries, FieldOfUniformMapsAlongAParkerSpiral) {
    ScratchDir d;
    InDirectory here(d.path());
    UniformWind wind;
    const float BR = 3.0f, BC = 0.5f, BT = 0.25f, BN = -1.5f;
    BField& f = wind.bfield;
    for (int s = 1; s <= wind.grid.NT; ++s)
        for (int b = 1; b <= kLat; ++b)
            for (int a = 1; a <= kLng; ++a) {
                // Fills every map cell of every time step, so the field seen at Earth does not
                // depend on the traceback.
                f.BRR2DT(a, b, s) = BR;
                f.BRC2DT(a, b, s) = BC;
                f.BTC2DT(a, b, s) = BT;
                f.BNC2DT(a, b, s) = BN;
            }
    const auto flags = only(3);
    testing::internal::CaptureStdout();
    Extractdvdm_3(false, flags, CPREFIXF, 16, wind.maps(), BodySeriesField{f, 1, 0.0f, 2.0f, 1.0f, 1.34f},
                  wind.period);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(" Into extractdvdm_3, nT, XCstrt, XCtbeg, XCtend, VT ="), std::string::npos);
    EXPECT_NE(out.find("DF VF, ObsD, ObsV, ObsBr, ObsBt, ObsBn 1.0000 1.0000"), std::string::npos);
    const std::vector<Row> rows = rows_of(wind.name("e3"), 1);
    ASSERT_GE(rows.size(), 110u);
    for (const Row& w : rows) {
        SCOPED_TRACE(w.day + w.hour / 24.0);
        const double r = expect_position(w, 3);
        // The normal field falls as (1/r)^1.34.
        expect_field_row(w, r, BR + BC, BT);
        EXPECT_NEAR(w.values.at(4), BN * std::pow(1.0 / r, 1.34), 0.001);
    }
}

TEST(BodySeries, BadFieldValuesAreMissingNotHuge) {
    ScratchDir d;
    InDirectory here(d.path());
    UniformWind wind;
    BField& f = wind.bfield;
    // Closed tangential field missing everywhere; the rest good.
    for (int s = 1; s <= wind.grid.NT; ++s)
        for (int b = 1; b <= kLat; ++b)
            for (int a = 1; a <= kLng; ++a) {
                // BRC2DT and BNC2DT keep their allocated contents; the test expects radial 2.0 and
                // normal 0, so they add nothing.
                f.BRR2DT(a, b, s) = 2.0f;
                f.BTC2DT(a, b, s) = badr4();
            }
    const auto flags = only(3);
    testing::internal::CaptureStdout();
    Extractdvdm_3(false, flags, CPREFIXF, 16, wind.maps(), BodySeriesField{f, 1, 0.0f, 2.0f, 1.0f, 1.34f},
                  wind.period);
    testing::internal::GetCapturedStdout();
    for (const Row& w : rows_of(wind.name("e3"), 1)) {
        EXPECT_NEAR(w.values.at(2), 2.0, 0.0005);
        EXPECT_EQ(w.values.at(3), -9999.999);
        EXPECT_NEAR(w.values.at(4), 0.0, 0.0005);
    }
}

TEST(BodySeries, ABadFlowFactorLeavesItsValueMissing) {
    ScratchDir d;
    InDirectory here(d.path());
    UniformWind wind;
    // The density factor is missing everywhere: the density at the body
    // cannot be formed (the map density at RRS is not the density at r).
    float* DD = wind.shift.DDFACT_;
    // Writes through the raw DDFACT storage, cells entries, so every density factor of every level
    // and step is bad.
    std::fill(DD, DD + wind.shift.cells, badr4());
    const auto flags = only(3);
    testing::internal::CaptureStdout();
    Extractdvd(false, flags, CPREFIX, 16, wind.maps(), wind.period);
    testing::internal::GetCapturedStdout();
    const std::vector<Row> rows = rows_of(wind.name("Ea"), 1);
    ASSERT_FALSE(rows.empty());
    for (const Row& w : rows) {
        EXPECT_EQ(w.values.at(0), -9999.999);
        EXPECT_NEAR(w.values.at(1), kV0, 0.0005);
    }
}

TEST(BodySeries, NoFlagWritesNoFileButPrintsTheEntryLines) {
    ScratchDir d;
    InDirectory here(d.path());
    UniformWind wind;
    // No body is flagged, so nothing may be written, though the entry line is still printed.
    const std::array<bool, 16> none{};
    testing::internal::CaptureStdout();
    Extractdvd(false, none, CPREFIX, 16, wind.maps(), wind.period);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(" Into extractdvd.f"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_empty(d.path()));
}

TEST(BodySeries, AnExistingSeriesEndsTheRunAndIsKept) {
    ScratchDir d;
    InDirectory here(d.path());
    UniformWind wind;
    // A file already holding the series name must stop the run with status 2 and keep its content.
    d.write("Ea_2029.500", "earlier\n");
    const auto flags = only(3);
    const std::string out =
        stdout_of_exit([&] { Extractdvd(false, flags, CPREFIX, 16, wind.maps(), wind.period); }, 2);
    EXPECT_NE(out.find("%Extract-E-Exists, Ea_2029.500 exists already; not overwritten"), std::string::npos) << out;
    EXPECT_EQ(d.read("Ea_2029.500"), "earlier\n");
}

TEST(BodySeries, OneTimeStepStopsBeforeDividingByIt) {
    ScratchDir d;
    InDirectory here(d.path());
    // The grid is built with two steps so that every array is valid, then NT is lowered to 1; the
    // run must stop before writing any file.
    UniformWind wind(2);
    wind.grid.NT = 1;
    const auto flags = only(3);
    const std::string out =
        stdout_of_exit([&] { Extractdvd(false, flags, CPREFIX, 16, wind.maps(), wind.period); }, 2);
    EXPECT_NE(out.find("%Extract-E-NT, fewer than two time steps"), std::string::npos) << out;
    EXPECT_TRUE(std::filesystem::is_empty(d.path()));
}

// ---- The 6-hour series from the slots --------------------------------------

// Slot series of a wind whose speed grows by 10 km/s per day of slot time and
// whose density at r is 5 r (the slots hold the density at r): 4 slots per
// 1-day step.
struct SlotWind {
    // Builds slot arrays of NT x 4 slots in the same layout as the 3D matrix. XCBE gives every one
    // of NT3Dmax slots the begin and end of the grid's first step.
    explicit SlotWind(UniformWind& w) : wind(w) {
        const TimeGrid& g = w.grid;
        nSlots = g.NT * kSlotsPerStep;
        const std::size_t cells = static_cast<std::size_t>(kLng) * kLat * kRad;
        V3DT.assign(cells * nSlots, 0.0f);
        D3DT.assign(cells * nSlots, 0.0f);
        XCBE = Array2<float>(xcbe.data(), 2, cap::NT3Dmax);
        for (int s = 1; s <= cap::NT3Dmax; ++s) {
            XCBE(1, s) = g.XCbe(1, 1);
            XCBE(2, s) = g.XCbe(2, 1);
        }
        const Array4<float> V(V3DT.data(), kLng, kLat, kRad, nSlots), D(D3DT.data(), kLng, kLat, kRad, nSlots);
        for (int z = 1; z <= nSlots; ++z)
            for (int k = 1; k <= kRad; ++k)
                for (int b = 1; b <= kLat; ++b)
                    for (int a = 1; a <= kLng; ++a) {
                        // Slot z lies (z - 1)/4 days after XCtbeg; for example, slot 5 is one day
                        // later, with speed 410.
                        V(a, b, k, z) = kV0 + 10.0f * (z - 1) * 0.25f;  // slot z at XCtbeg + (z - 1)/4 days
                        // The density is 5 r at level k, with r = RRS + (k - 1) dRR; level 3 gives
                        // r = 0.3 and density 1.5.
                        D(a, b, k, z) = 5.0f * (kRRS + (k - 1) * kdRR);
                    }
    }
    static constexpr int kSlotsPerStep = 4;
    // Only a reference: the UniformWind must outlive the SlotWind.
    UniformWind& wind;
    int nSlots = 0;
    std::vector<float> V3DT, D3DT;
    // Backing storage for the XCBE view; it is declared before XCBE and lives as long as it.
    std::array<float, 2 * cap::NT3Dmax> xcbe{};
    Array2<float> XCBE;
};

TEST(BodySeries, SixHourSeriesReadsTheSlotsAtTheirOwnTimes) {
    ScratchDir d;
    InDirectory here(d.path());
    UniformWind wind(21);  // 20 days: the body's rows run past both ends
    SlotWind slots(wind);
    const auto flags = only(3);
    testing::internal::CaptureStdout();
    Extractd3D(flags, kRRS, kdRR, slots.XCBE, wind.grid, kLng, kLat, kRad, SlotWind::kSlotsPerStep,
               slots.V3DT.data(), slots.D3DT.data(), wind.period);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(" INTO EXTRACTD3D XCstrt, XCtbeg, XCtend ="), std::string::npos);

    const std::string name = wind.name("E3");
    const std::vector<std::string> lines = file_lines(name);
    // Two header lines and 121 six-hourly rows.
    ASSERT_EQ(lines.size(), 123u);
    EXPECT_EQ(lines[1], ";Year DOY   Hour Height    Lat     Long   Density  Velocity");
    const std::vector<Row> rows = rows_of(name, 2);
    // Gives grid_day below the same day scale as XCtbeg: day 1 of year IYRB maps to 1.0.
    const double origin = julian_date(wind.grid.IYRB, 1.0);
    const double first_slot = wind.grid.XCtbeg;
    // Four slots per step, so the last slot lies 0.75 days after the start of the last step.
    const double last_slot = wind.grid.XCtend + 0.75;  // the last slot of the last step
    int before = 0, after = 0;
    double previous_slot_day = 0.0;
    for (std::size_t n = 0; n < rows.size(); ++n) {
        const Row& w = rows[n];
        SCOPED_TRACE(n);
        const double r = expect_position(w, 3);
        const double t = julian_date(w.year, w.day + w.hour / 24.0);
        if (n > 0) {
            const Row& p = rows[n - 1];
            EXPECT_NEAR(t - julian_date(p.year, p.day + p.hour / 24.0), 0.25, 1e-3);
        }
        // Rows on the grid's day scale, kept within the slots; of rows kept
        // at the same end only the first carries values.
        const double grid_day = t - origin + 1.0;
        before += grid_day < first_slot;
        after += grid_day > last_slot;
        // A row outside the slots reads the nearest end slot; after the first such row, each
        // repeat at that end must be missing.
        const double slot_day = std::min(last_slot, std::max(first_slot, grid_day));
        const bool repeated = n > 0 && slot_day == previous_slot_day;
        previous_slot_day = slot_day;
        if (repeated) {
            EXPECT_EQ(w.values, (std::vector<double>{-9999.999, -9999.999}));
            continue;
        }
        // Speed rises 10 km/s per slot day; a row two days after the first slot expects 420.
        EXPECT_NEAR(w.values.at(1), kV0 + 10.0 * (slot_day - first_slot), 0.002);
        EXPECT_NEAR(w.values.at(0), 5.0 * r, 0.001);
    }
    // The 20-day grid is shorter than the body's rows, so both ends must clamp more than once.
    EXPECT_GT(before, 1);
    EXPECT_GT(after, 1);
}

}  // namespace
