// Tests of the spacecraft element tables, the Helios perihelion list and the
// fixed STEREO element sets. Reference positions (reference/
// spacecraft_orbit_reference.txt) come from an independent two-body
// propagation, reference/make_spacecraft_orbit_reference.py.
#include "science/spacecraft_orbits.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/support/exit_capture.hpp"
#include "orbit_test_support.hpp"
#include "support/calendar.hpp"
#include "science/frames.hpp"
#include "science/kepler_orbit.hpp"

namespace {

using OrbitFn = void (*)(int, float, float*, float*);

const std::map<std::string, OrbitFn> kRoutines = {
    {"stereoa", stereoaorbit}, {"stereob", stereoborbit},     {"messenger", messengerorbit},
    {"ulysses", ulyssesorbit}, {"comet67pcg", comet67pcgorbit},
};

struct RefRow {
    std::string table;
    int row;
    int iYr;
    float Doy;
    double jd;
    double v[8];  // lon lat r vlon vlat speed vt vr
};

std::vector<RefRow> read_spacecraft_reference() {
    std::vector<RefRow> rows;
    for (const auto& line : read_orbit_reference("spacecraft_orbit_reference.txt")) {
        RefRow r{line.key, static_cast<int>(line.v[0]), static_cast<int>(line.v[1]),
                 static_cast<float>(line.v[2]), line.v[3], {}};
        for (int k = 0; k < 8; ++k) r.v[k] = line.v[4 + k];
        rows.push_back(r);
    }
    return rows;
}

// Runs an orbit routine in a child process and expects the time message.
void expect_invalid(OrbitFn fn, int iYr, float Doy, const std::string& text) {
    const std::string out = stdout_of_exit(
        [&] {
            float pos[3];
            float vel[5];
            fn(iYr, Doy, pos, vel);
        },
        2);
    EXPECT_NE(out.find(text), std::string::npos) << out;
}

}  // namespace

TEST(SpacecraftOrbits, EveryTableRowAgreesWithAnIndependentPropagation) {
    const auto ref = read_spacecraft_reference();
    ASSERT_GE(ref.size(), 80u);
    std::map<std::string, std::vector<int>> rows_seen;
    for (const auto& r : ref) {
        SCOPED_TRACE(r.table + " row " + std::to_string(r.row) + " JD " + std::to_string(r.jd));
        // The reference time is the one the routine sees.
        ASSERT_NEAR(julian_date(r.iYr, r.Doy), r.jd, 1e-6);
        float pos[3], vel[5];
        kRoutines.at(r.table)(r.iYr, r.Doy, pos, vel);
        EXPECT_NEAR(longitude_difference(pos[0], r.v[0]), 0.0, 1e-4);
        EXPECT_NEAR(pos[1], r.v[1], 1e-4);
        EXPECT_NEAR(pos[2], r.v[2], 1e-6);
        EXPECT_GE(pos[0], 0.0f);
        EXPECT_LT(pos[0], 360.0f);
        // Velocity: direction of motion, speed, tangential and radial speed.
        EXPECT_NEAR(longitude_difference(vel[0], r.v[3]), 0.0, 2e-4);
        EXPECT_NEAR(vel[1], r.v[4], 2e-4);
        EXPECT_NEAR(vel[2], r.v[5], 1e-5 * r.v[5]);
        EXPECT_NEAR(vel[3], r.v[6], 1e-5 * r.v[5]);
        EXPECT_NEAR(vel[4], r.v[7], 1e-5 * r.v[5]);
        rows_seen[r.table].push_back(r.row);
    }
    // Every row of every table was tried.
    EXPECT_EQ(rows_seen["stereoa"].back(), static_cast<int>(stereoa_elements().size()));
    EXPECT_EQ(rows_seen["stereob"].back(), static_cast<int>(stereob_elements().size()));
    EXPECT_EQ(rows_seen["messenger"].back(), static_cast<int>(messenger_elements().size()));
    EXPECT_EQ(rows_seen["ulysses"].back(), static_cast<int>(ulysses_elements().size()));
    EXPECT_EQ(rows_seen["comet67pcg"].back(), 1);
}

TEST(SpacecraftOrbits, RowsIncludeTheirUpperBound) {
    // JD 2454132.5 = 2007 day 32.0 is the last time of STEREO A's first row;
    // one second later the second row holds. The rows differ there by about
    // 0.02 degrees, so the position tells which row was used.
    const auto ref = read_spacecraft_reference();
    const RefRow* end_of_first = nullptr;
    const RefRow* start_of_second = nullptr;
    for (const auto& r : ref) {
        if (r.table != "stereoa") continue;
        if (r.row == 1 && r.jd == 2454132.5) end_of_first = &r;
        if (r.row == 2 && r.jd > 2454132.5 && r.jd < 2454132.5001) start_of_second = &r;
    }
    ASSERT_NE(end_of_first, nullptr);
    ASSERT_NE(start_of_second, nullptr);
    EXPECT_FLOAT_EQ(start_of_second->Doy, 32.0f + 1.0f / 86400.0f);

    float pos[3], vel[5];
    stereoaorbit(2007, 32.0f, pos, vel);
    EXPECT_NEAR(pos[0], end_of_first->v[0], 1e-4);
    stereoaorbit(2007, start_of_second->Doy, pos, vel);
    EXPECT_NEAR(pos[0], start_of_second->v[0], 1e-4);
    EXPECT_GT(std::fabs(end_of_first->v[0] - start_of_second->v[0]), 0.01);
}

TEST(SpacecraftOrbitsDeathTest, TimesOutsideTheTables) {
    // Lower bounds are exclusive: the first lower bound itself is invalid (1).
    expect_invalid(stereoaorbit, 2007, 1.0f, "%StereoAOrbit-E-time, invalid (1)");  // JD 2454101.5
    expect_invalid(stereoborbit, 2006, 300.0f, "%StereoBOrbit-E-time, invalid (1)");
    expect_invalid(messengerorbit, 2004, 1.0f, "%MessengerOrbit-E-time, invalid (1)");
    expect_invalid(comet67pcgorbit, 1990, 1.0f, "%Comet67PCGOrbit-E-time, invalid (1)");
    // After the last upper bound.
    expect_invalid(stereoaorbit, 2022, 1.5f, "%StereoAOrbit-E-time, invalid (2)");  // JD 2459581.0
    expect_invalid(stereoborbit, 2022, 1.5f, "%StereoBOrbit-E-time, invalid (2)");
    expect_invalid(messengerorbit, 2022, 100.0f, "%MessengerOrbit-E-time, invalid (2)");
    // Ulysses: before launch, in the Jupiter fly-by gap, after the last row.
    expect_invalid(ulyssesorbit, 1990, 270.0f, "%UlyssesOrbit-E-time, invalid (1)");
    expect_invalid(ulyssesorbit, 1992, 19.0f, "%UlyssesOrbit-E-time, invalid (2)");   // JD 2448640.5
    expect_invalid(ulyssesorbit, 1992, 60.0f, "%UlyssesOrbit-E-time, invalid (2)");   // JD 2448681.5
    expect_invalid(ulyssesorbit, 2009, 5.0f, "%UlyssesOrbit-E-time, invalid (3)");    // JD 2454835.5
}

TEST(SpacecraftOrbits, UlyssesGapBoundaries) {
    // JD 2448620.5 (1991 day 364.0) is the last time before the gap and
    // 2448700.5 (1992 day 79.0) the last time inside it; JD 2448650.5 lies in it.
    EXPECT_EQ(julian_date(1991, 364.0f), 2448620.5);
    EXPECT_EQ(julian_date(1992, 79.0f), 2448700.5);
    float pos[3], vel[5];
    ulyssesorbit(1991, 364.0f, pos, vel);
    EXPECT_GT(pos[2], 5.0f);  // on the way to Jupiter
    expect_invalid(ulyssesorbit, 1992, 30.0f, "invalid (2)");   // JD 2448650.5
    expect_invalid(ulyssesorbit, 1992, 79.0f, "invalid (2)");
    ulyssesorbit(1992, 79.5f, pos, vel);
    EXPECT_GT(pos[2], 5.0f);
    EXPECT_GT(std::fabs(pos[1]), 1.0f);  // leaving Jupiter out of the ecliptic
    ulyssesorbit(2008, 366.0f, pos, vel);  // JD 2454831.5, the last valid time
    EXPECT_GT(pos[2], 1.0f);
}

TEST(Helios, NearestPerihelionAndTies) {
    // Helios 1 perihelia 1 and 2 lie at d = 2486.8840 and 2677.0120.
    EXPECT_EQ(hosorbit_nearest_perihelion(1, 2400.0), 0);
    EXPECT_EQ(hosorbit_nearest_perihelion(1, 2581.9), 0);
    EXPECT_EQ(hosorbit_nearest_perihelion(1, 2582.0), 1);
    EXPECT_EQ(hosorbit_nearest_perihelion(1, 9000.0), 11);
    EXPECT_EQ(hosorbit_nearest_perihelion(2, 0.0), 0);
    EXPECT_EQ(hosorbit_nearest_perihelion(2, 4186.0), 7);
    // Exactly between two passages (the two distances equal): the earlier one.
    // Helios 2 passages 3 and 4 (3257.0435, 3442.8564) and a time whose
    // distances to them compare equal.
    const double a = 3257.0435, b = 3442.8564;
    const double mid = 0.5 * (a + b);
    ASSERT_EQ(mid - a, b - mid);
    EXPECT_EQ(hosorbit_nearest_perihelion(2, mid), 2);
}

TEST(Helios, PositionsFromThePerihelionList) {
    // At a listed perihelion passage the probe is at a(1 - e), at the listed
    // longitude, with no radial speed. Helios 1 passage 1: JD 2442486.8840,
    // 1975 day 74.384 (1975 January 0.0 = JD 2442412.5).
    float r, lng, vr, vt;
    const float doy = static_cast<float>(2442486.8840 - 2442412.5);
    hosorbit(1, 1975, doy, r, lng, vr, vt);
    EXPECT_NEAR(r, 0.6471445 * (1.0 - 0.521757), 1e-6);
    EXPECT_NEAR(lng, 257.8521, 1e-3);
    EXPECT_NEAR(vr, 0.0, 1e-5);
    EXPECT_GT(vt, 0.0f);
    // Helios 2, ten days after its first passage: moving outwards, the
    // longitude ahead of perihelion; as the element record through keplerorbit.
    const float doy2 = static_cast<float>(2442885.6035 + 10.0 - 2442777.5);  // 1976 January 0.0
    hosorbit(2, 1976, doy2, r, lng, vr, vt);
    const float el[6] = {0.6372573f, 0.543814f, 0.0f, 0.0f, 294.2079f, 294.2079f};
    float pos[3], vel[5];
    keplerorbit(julian_date(1976, doy2) - 2442885.6035, 1.0f, 0.0f, el, pos, vel);
    EXPECT_EQ(r, pos[2]);
    EXPECT_EQ(lng, pos[0]);
    EXPECT_EQ(vr, vel[4]);
    EXPECT_EQ(vt, vel[3]);
    EXPECT_GT(vr, 0.0f);
    EXPECT_GT(r, 0.6372573f * (1.0f - 0.543814f));
}

TEST(StereoFixedElements, AgreesWithTheTablesAndWarns) {
    // The fixed sets are close to the osculating tables in 2007-2008.
    for (const float doy : {120.0f, 300.0f, 500.0f}) {
        float fixed[3] = {0, 0, 0}, table[3], vel[5];
        testing::internal::CaptureStdout();
        stereoorbit(1, 2007, doy, fixed);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        stereoaorbit(2007, doy, table, vel);
        EXPECT_NEAR(longitude_difference(fixed[0], table[0]), 0.0, 0.5);
        EXPECT_NEAR(fixed[2], table[2], 2e-3);
        stereoorbit(2, 2007, doy, fixed);
        stereoborbit(2007, doy, table, vel);
        EXPECT_NEAR(longitude_difference(fixed[0], table[0]), 0.0, 0.5);
        EXPECT_NEAR(fixed[2], table[2], 2e-3);
    }
    // STEREO A: perihelion at the time origin JD 2454300.0 (2007 day 199.5).
    float pos[3] = {0, 0, 0};
    stereoorbit(1, 2007, 199.5f, pos);
    EXPECT_NEAR(pos[2], 0.9622965 * (1.0 - 0.005911967), 1e-6);

    // Before 2007: message and no position.
    float untouched[3] = {-1.0f, -2.0f, -3.0f};
    testing::internal::CaptureStdout();
    stereoorbit(1, 2006, 300.0f, untouched);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), " STEREO A or B orbit data not valid\n");
    EXPECT_EQ(untouched[0], -1.0f);
    EXPECT_EQ(untouched[2], -3.0f);

    // Early 2007: warning, position computed.
    testing::internal::CaptureStdout();
    stereoorbit(2, 2007, 89.5f, pos);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), " STEREO A or B orbit data inaccurate.\n");
    // An unknown ID is STEREO B.
    float b[3];
    stereoorbit(2, 2008, 10.0f, b);
    testing::internal::CaptureStdout();
    stereoorbit(7, 2008, 10.0f, pos);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), " Enter either STEREO A or STEREO B (1 or 2).\n");
    EXPECT_EQ(pos[0], b[0]);
    EXPECT_EQ(pos[2], b[2]);
}

TEST(StereoLongitudes, EclipticAndHeliographic) {
    float pos[3], vel[5];
    stereoaorbit(2009, 100.25f, pos, vel);
    EXPECT_EQ(stereoa8(-2009, 100.25), pos[0]);
    float lng = pos[0], lat = pos[1];
    ecliptic_heliographic(0, 2009, 100.25f, lng, lat);
    EXPECT_EQ(stereoa8(2009, 100.25), lng);

    stereoborbit(2010, 33.0f, pos, vel);
    EXPECT_EQ(stereob8(-2010, 33.0), pos[0]);
    lng = pos[0];
    lat = pos[1];
    ecliptic_heliographic(0, 2010, 33.0f, lng, lat);
    EXPECT_EQ(stereob8(2010, 33.0), lng);
    EXPECT_GE(lng, 0.0f);
    EXPECT_LT(lng, 360.0f);
}
