// Tests of the Kepler orbit propagation and of Kepler's equation.
#include "science/kepler_orbit.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double kRad = std::numbers::pi / 180.0;

constexpr double kGM = 1.3271243997756943e20;  // m^3/s^2
constexpr double kAU = 1.4959787e11;            // m

double wrap180(double x) { return std::remainder(x, 360.0); }

// Speed in AU/day of v^2 = GM (2/r - s/a), r and a in AU.
double visviva(double r, double a, double s = 1.0) {
    return std::sqrt(kGM / kAU * (2.0 / r - s / a)) * 86400.0 / kAU;
}

// Orbital period in days for semi-major axis a (AU).
double period_days(double a) {
    return 2.0 * std::numbers::pi * std::sqrt(std::pow(a * kAU, 3) / kGM) / 86400.0;
}

}  // namespace

TEST(EqKepler, ZeroAtTheSolution) {
    // e = 0: the solution is E = M.
    kepler.M = 123.25f;
    kepler.e = 0.0f;
    EXPECT_FLOAT_EQ(eqkepler(123.25f), 0.0f);
    EXPECT_GT(eqkepler(124.0f), 0.0f);
    EXPECT_LT(eqkepler(122.0f), 0.0f);

    // Elliptic: E = 90 gives M = 90 - e 180/pi.
    kepler.e = 0.5f;
    kepler.M = static_cast<float>(90.0 - 0.5 * 57.29577951);
    EXPECT_NEAR(eqkepler(90.0f), 0.0f, 1e-5f);

    // Hyperbolic: M = e sinh H - H.
    kepler.e = 1.5f;
    const double H = 0.8;
    kepler.M = static_cast<float>((1.5 * std::sinh(H) - H) / kRad);
    EXPECT_NEAR(eqkepler(static_cast<float>(H / kRad)), 0.0f, 1e-4f);
}

TEST(KeplerOrbit, CircularOrbitInTheEcliptic) {
    // a = 1 AU, e = 0, i = 0: the longitude advances by n dt from L0 and the
    // speed is the circular speed sqrt(GM/a).
    const float el[6] = {1.0f, 0.0f, 0.0f, 0.0f, 40.0f, 100.0f};
    float pos[3], vel[5];
    const double n = 360.0 / period_days(1.0);  // deg/day
    const double v = visviva(1.0, 1.0);
    keplerorbit(10.0, 1.0f, 0.0f, el, pos, vel);
    EXPECT_NEAR(wrap180(pos[0] - (100.0 + 10.0 * n)), 0.0, 2e-4);
    EXPECT_EQ(pos[1], 0.0f);
    EXPECT_NEAR(pos[2], 1.0, 1e-7);
    EXPECT_NEAR(wrap180(vel[0] - (pos[0] + 90.0)), 0.0, 2e-4);
    EXPECT_EQ(vel[1], 0.0f);
    EXPECT_NEAR(vel[2], v, 1e-9);
    EXPECT_NEAR(vel[3], v, 1e-9);
    EXPECT_NEAR(vel[4], 0.0, 1e-9);
    EXPECT_NEAR(kepler.M, 100.0 + 10.0 * n - 40.0, 1e-4);
    EXPECT_EQ(kepler.e, 0.0f);

    // A mass for the central body or the planet speeds the orbit up by
    // sqrt(total mass); a non-positive central mass counts as 1.
    keplerorbit(10.0, 0.0f, 3.0f, el, pos, vel);
    EXPECT_NEAR(vel[2], 2.0 * v, 1e-8);
    EXPECT_NEAR(wrap180(pos[0] - (100.0 + 20.0 * n)), 0.0, 3e-4);
    keplerorbit(10.0, -1.0f, -5.0f, el, pos, vel);
    EXPECT_NEAR(vel[2], v, 1e-9);
}

TEST(KeplerOrbit, PerihelionAndAphelion) {
    // At dt = 0 with pi = L0 the body is at perihelion: distance a(1-e), no
    // radial speed, moving at right angles to the radius.
    const float el[6] = {2.0f, 0.5f, 0.0f, 0.0f, 30.0f, 30.0f};
    float pos[3], vel[5];
    keplerorbit(0.0, 1.0f, 0.0f, el, pos, vel);
    EXPECT_NEAR(pos[0], 30.0, 1e-4);
    EXPECT_NEAR(pos[2], 1.0, 1e-6);
    EXPECT_NEAR(vel[4], 0.0, 1e-7);
    EXPECT_NEAR(vel[3], vel[2], 1e-7);
    EXPECT_NEAR(vel[2], visviva(1.0, 2.0), 1e-8);

    // Half a period later: aphelion, distance a(1+e), longitude pi + 180.
    keplerorbit(period_days(2.0) / 2.0, 1.0f, 0.0f, el, pos, vel);
    EXPECT_NEAR(pos[0], 210.0, 1e-3);
    EXPECT_NEAR(pos[2], 3.0, 1e-5);

    // A little before perihelion the radial speed is negative, after it positive.
    keplerorbit(-5.0, 1.0f, 0.0f, el, pos, vel);
    EXPECT_LT(vel[4], 0.0f);
    EXPECT_LT(pos[0], 30.0f);
    keplerorbit(5.0, 1.0f, 0.0f, el, pos, vel);
    EXPECT_GT(vel[4], 0.0f);
    EXPECT_GT(pos[0], 30.0f);
}

TEST(KeplerOrbit, InclinedOrbitNodesAndHighestPoint) {
    // Circular orbit of inclination 30 with its node at 50: at perihelion
    // (argument of latitude 0, pi = node) the body is at the ascending node;
    // a quarter period later at latitude +30, longitude 140.
    const float el[6] = {1.0f, 0.0f, 30.0f, 50.0f, 50.0f, 50.0f};
    float pos[3], vel[5];
    keplerorbit(0.0, 1.0f, 0.0f, el, pos, vel);
    EXPECT_NEAR(pos[0], 50.0, 1e-4);
    EXPECT_NEAR(pos[1], 0.0, 1e-4);
    // Moving towards the orbit's highest point: the velocity vector points
    // to longitude 140, latitude 30.
    EXPECT_NEAR(vel[0], 140.0, 1e-3);
    EXPECT_NEAR(vel[1], 30.0, 1e-3);
    keplerorbit(period_days(1.0) / 4.0, 1.0f, 0.0f, el, pos, vel);
    EXPECT_NEAR(pos[0], 140.0, 1e-3);
    EXPECT_NEAR(pos[1], 30.0, 1e-3);
    EXPECT_NEAR(vel[0], 230.0, 1e-3);
    EXPECT_NEAR(vel[1], 0.0, 1e-3);
}

TEST(KeplerOrbit, HyperbolicOrbit) {
    // e = 2, a = 1: at perihelion distance a(e - 1) = 1; vis-viva with s = -1.
    const float el[6] = {1.0f, 2.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    float pos[3], vel[5];
    keplerorbit(0.0, 1.0f, 0.0f, el, pos, vel);
    EXPECT_NEAR(pos[2], 1.0, 1e-6);
    EXPECT_NEAR(vel[2], visviva(1.0, 1.0, -1.0), 1e-8);
    // Later: M = e sinh H - H; r = a (e cosh H - 1).
    const double H = 0.3;
    const double M = 2.0 * std::sinh(H) - H;                          // radians
    const double n = 2.0 * std::numbers::pi / period_days(1.0);      // rad/day
    keplerorbit(M / n, 1.0f, 0.0f, el, pos, vel);
    EXPECT_NEAR(pos[2], 2.0 * std::cosh(H) - 1.0, 1e-5);
    const double nu = std::atan2(std::sqrt(3.0) * std::sinh(H), 2.0 - std::cosh(H)) / kRad;
    EXPECT_NEAR(pos[0], nu, 1e-3);
    EXPECT_GT(vel[4], 0.0f);
}
