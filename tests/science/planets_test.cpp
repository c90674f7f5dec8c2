// Tests of the planet positions from mean elements against an independent
// planetary theory (reference/planet_reference.txt, made by
// reference/make_planet_reference.mjs).
#include "science/planets.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "orbit_test_support.hpp"
#include "science/kepler_orbit.hpp"

// Accuracy of the mean-element theory: a few hundredths of a degree for the
// inner planets, a few tenths for Jupiter and Saturn, whose mutual
// perturbations the mean elements leave out, and about a tenth for the
// slow outer planets over these decades.
constexpr double kAngleTolerance[9] = {0.05, 0.05, 0.05, 0.05, 0.3, 0.3, 0.1, 0.1, 0.1};
constexpr double kDistanceTolerance[9] = {1e-4, 1e-4, 1e-4, 5e-4, 0.01, 0.03, 0.02, 0.03, 0.03};

TEST(PlanetOrbit, AgreesWithAnIndependentTheoryInTheJ2000Ecliptic) {
    int n = 0;
    for (const auto& line : read_orbit_reference("planet_reference.txt")) {
        const int body = std::stoi(line.key);
        if (body > 9) continue;
        const auto& r = line.v;  // iYr Doy lon lat dist hglon hglat
        SCOPED_TRACE("body " + line.key + " year " + std::to_string(r[0]) + " day " + std::to_string(r[1]));
        float pos[3], vel[5];
        planetorbit(body, static_cast<int>(r[0]), static_cast<float>(r[1]), pos, vel);
        EXPECT_LT(angular_separation(pos[0], pos[1], r[2], r[3]), kAngleTolerance[body - 1]);
        EXPECT_NEAR(pos[2], r[4], kDistanceTolerance[body - 1]);
        EXPECT_GE(pos[0], 0.0f);
        EXPECT_LT(pos[0], 360.0f);
        ++n;
    }
    EXPECT_EQ(n, 9 * 12);
}

TEST(PlanetOrbit, ElementsAtJ2000) {
    // At J2000 (2000 day 1.5) T = 0: the mean anomaly of the orbit solved is
    // L - pi of the table, and the eccentricity the table's.
    float pos[3], vel[5];
    planetorbit(5, 2000, 1.5f, pos, vel);
    EXPECT_NEAR(kepler.M, 34.40438 - 14.75385, 1e-4);
    EXPECT_FLOAT_EQ(kepler.e, 0.04839266f);
    planetorbit(1, 2000, 1.5f, pos, vel);
    EXPECT_NEAR(kepler.M, 252.25084 - 77.45645, 1e-4);
    // A century later the mean longitude has gained the whole revolutions
    // and the remainder of its rate: Mercury 415 turns + 261628.29".
    planetorbit(1, 2100, 1.5f, pos, vel);  // JD 2488070.0 = J2000 + 36525 days
    const double L = 252.25084 + 261628.29 / 3600.0;
    const double peri = 77.45645 + 573.57 / 3600.0;
    EXPECT_NEAR(kepler.M, std::fmod(L - peri + 720.0, 360.0), 2e-4);
    EXPECT_NEAR(kepler.e, 0.20563069 + 0.00002527, 1e-7);
}

TEST(PlanetOrbit, SpeedsFollowVisViva) {
    // v^2 = GM (1 + m) (2/r - 1/a), the planet's mass added to the Sun's.
    float pos[3], vel[5];
    planetorbit(5, 2010, 45.0f, pos, vel);
    const double a = 5.20336301 + 0.00060737 * 0.1011;  // T of 2010 day 45 to 1e-4
    const double gm = 1.3271243997756943e20 * (1.0 + 1.0 / 1047.3492), au = 1.4959787e11;
    const double v = std::sqrt(gm / au * (2.0 / pos[2] - 1.0 / a)) * 86400.0 / au;
    EXPECT_NEAR(vel[2], v, 1e-9);
    EXPECT_NEAR(vel[2] * vel[2], vel[3] * vel[3] + vel[4] * vel[4], 1e-12);
}
