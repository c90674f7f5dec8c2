// kepler_orbit.cpp - two-body orbit propagation (keplerorbit, eqkepler).
#include "science/kepler_orbit.hpp"

#include "science/angles.hpp"
#include "science/frames.hpp"
#include "science/roots.hpp"
#include "support/degree_trig.hpp"

#include <algorithm>
#include <cmath>

// One record per thread, so that orbits may be solved side by side.
thread_local KeplerEquation kepler;

namespace {

constexpr double kGMSun = 0.13271243997756943;    // 1e21 m^3 s^-2
constexpr double kAU = 1.4959787;                 // 1e8 km
constexpr double kDay = 0.0864;                   // 1e6 s
constexpr double kCircularSpeed = 0.05775483325;  // AU/day for 1e5 m/s
constexpr float kTolerance = 1.0e-5f;             // degrees, eccentric anomaly

// Angle reduced to [0, 360) in double precision, returned in single; a value
// that rounds up to 360 in single precision becomes 0.
float reduce360_single(double x) {
    const auto f = static_cast<float>(reduce360(x));
    return f >= 360.0f ? 0.0f : f;
}

}  // namespace

float eqkepler(float E) {
    const double M = kepler.M;
    const double e = kepler.e;
    const double x = E;
    if (e < 1.0) return static_cast<float>(x - M - kDegPerRad10Digits * e * sind(x));
    return static_cast<float>(M + x - kDegPerRad10Digits * e * std::sinh(kRadPerDeg10Digits * x));
}

void keplerorbit(double dt, float mSun, float mBody, const float ELEMENT[6], float POS[3],
                 float VVECT[5]) {
    const double a = ELEMENT[0];
    const double e = ELEMENT[1];
    const float inc = ELEMENT[2];
    const double node = ELEMENT[3];
    const double peri = ELEMENT[4];
    const double L0 = ELEMENT[5];

    kepler.e = ELEMENT[1];
    const double mu = ((mSun <= 0.0f ? 1.0 : static_cast<double>(mSun)) +
                       std::max(static_cast<double>(mBody), 0.0)) * kGMSun;
    const double h = kAU * a;

    const double omega = inc == 0.0f ? peri : peri - node;  // argument of perihelion
    const double s = e > 1.0 ? -1.0 : 1.0;

    // Mean motion (degrees per day) and mean anomaly.
    const double n = std::sqrt(mu / (h * h * h)) * kDay * kDegPerRad10Digits;
    double M = n * dt - peri + L0;
    M = reduce360(M);
    kepler.M = static_cast<float>(M);

    const double E = nrZBrent(eqkepler, 0.0f, 360.0f, kTolerance);

    // True anomaly and distance in units of a.
    double nu;
    double ra;
    if (e < 1.0) {
        nu = atan2d(std::sqrt(1.0 - e * e) * sind(E), cosd(E) - e);
        ra = 1.0 - e * cosd(E);
    } else {
        const double H = E * kRadPerDeg10Digits;
        nu = atan2d(std::sqrt(e * e - 1.0) * std::sinh(H), e - std::cosh(H));
        ra = e * std::cosh(H) - 1.0;
    }
    const double u = omega + nu;  // argument of latitude

    // Speeds in units of the circular speed at distance a.
    const double U = std::sqrt(mu / h) * kCircularSpeed;
    const double fv = std::sqrt(2.0 / ra - s);
    const double ft = std::sqrt(s * (1.0 - e * e)) / ra;
    double fr = std::sqrt(std::max(fv * fv - ft * ft, 0.0));
    if (nu < 0.0) fr = -fr;

    float lng = reduce360_single(u);
    float lat = 0.0f;
    float vlng = reduce360_single(u + atan2d(ft, fr));
    float vlat = 0.0f;
    if (inc != 0.0f) {
        const auto G = static_cast<float>(90.0 - node);
        rotate(-90.0f, -inc, G, lng, lat);
        rotate(-90.0f, -inc, G, vlng, vlat);
    }

    POS[0] = lng;
    POS[1] = lat;
    POS[2] = static_cast<float>(a * ra);
    VVECT[0] = vlng;
    VVECT[1] = vlat;
    VVECT[2] = static_cast<float>(fv * U);
    VVECT[3] = static_cast<float>(ft * U);
    VVECT[4] = static_cast<float>(fr * U);
}
