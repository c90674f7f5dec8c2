// body_positions.cpp - body-code dispatch of positions (extractpositionn8)
// and spacecraft pseudo-sources (get_scparams).
#include "science/body_positions.hpp"

#include "science/carrington.hpp"
#include "science/frames.hpp"
#include "science/planets.hpp"
#include "science/spacecraft_orbits.hpp"
#include "science/sun_ephemeris.hpp"
#include "support/degree_trig.hpp"

#include <algorithm>
#include <cmath>

namespace {

// Traceback rule: the Carrington variable changes by this many rotations while
// the solar wind covers 1 AU at 1 km/s.
constexpr double kTraceback = 68.2134744988644;

}  // namespace

void extractpositionn8(std::int32_t iBody, std::int32_t iYr, double Doy8, float POS[3]) {
    float velocity[5] = {};  // scratch
    const auto Doy = static_cast<float>(Doy8);
    switch (iBody) {
        case 3: {
            double lng = 0.0, lat = 0.0, dist = 0.0;
            sunnewcomb8(0, iYr, Doy8, lng, lat, dist);
            POS[0] = static_cast<float>(lng + 180.0);
            POS[1] = static_cast<float>(-lat / 3600.0);
            POS[2] = static_cast<float>(dist);
            break;
        }
        case 10: ulyssesorbit(iYr, Doy, POS, velocity); break;
        case 11:
        case 12: {
            float vr = 0.0f, vt = 0.0f;
            hosorbit(iBody - 10, iYr, Doy, POS[2], POS[0], vr, vt);
            POS[1] = 0.0f;
            break;
        }
        case 13: stereoaorbit(iYr, Doy, POS, velocity); break;
        case 14: stereoborbit(iYr, Doy, POS, velocity); break;
        case 15: messengerorbit(iYr, Doy, POS, velocity); break;
        case 16: comet67pcgorbit(iYr, Doy, POS, velocity); break;
        default: planetorbit(iBody, iYr, Doy, POS, velocity); break;
    }
    ecliptic_heliographic8(0, iYr, Doy8, POS[0], POS[1]);
}

double pseudo_source_elongation(double R, double r, double bs, double XLL) {
    // Longitude relative to Earth's into [-180, 180]; the side of the Sun.
    double l = XLL;
    if (l > 180.0) {
        l -= 360.0;
        if (l > 180.0) l = 360.0 - l;
    }
    if (l < -360.0) l += 360.0;
    if (l < -180.0) l += 360.0;
    const double side = l < 0.0 ? 1.0 : -1.0;

    // The angle at Earth between the Sun and the body, from the body's
    // projection on the ecliptic (gamma) and its latitude (b). A is the
    // Earth-projection distance; rounding can push its square a little below
    // zero, and cos(gamma) a little beyond +-1, when the projection lies on
    // the Sun-Earth line. With the projection at Earth itself (A = 0) gamma
    // is taken as 0 and the elongation is the angle b.
    const double c = r * cosd(bs);
    const double A = std::sqrt(std::max(R * R + c * c - 2.0 * R * c * cosd(l), 0.0));
    const double cos_gamma = A > 0.0 ? (R * R - c * c + A * A) / (2.0 * A * R) : 1.0;
    const double b = atan2d(-r * sind(bs), A);
    return acosd(std::clamp(cos_gamma * cosd(b), -1.0, 1.0)) * side;
}

void get_scparams(std::int32_t iBody, std::int32_t I, std::int32_t iYr, double Doy8, float XCE, float RR,
                  float V, float* DIST, float* XLS, float* XLL, float* XDL, float* XCEo, float* XE,
                  float* XC, float* YL, float& RA, float& DEC) {
    float pos[3] = {};  // scratch
    const std::int32_t k = I - 1;

    extractpositionn8(iBody, iYr, Doy8, pos);
    const float r = pos[2];
    float ls = pos[0];
    float bs = pos[1];
    ecliptic_heliographic8(1, iYr, Doy8, ls, bs);

    double sun_lng = 0.0, sun_lat = 0.0, R = 0.0;
    sunnewcomb8(0, iYr, Doy8, sun_lng, sun_lat, R);

    DIST[k] = r;
    XLS[k] = ls + 180.0f;
    XLL[k] = static_cast<float>(ls + 180.0 - sun_lng);
    XDL[k] = -bs;

    float hlng = std::fmod(pos[0], 360.0f);
    if (hlng < 0.0f) hlng += 360.0f;
    XCEo[k] = xmap_obs_pos(XCE, hlng);

    XE[k] = static_cast<float>(pseudo_source_elongation(R, r, bs, XLL[k]));

    XC[k] = static_cast<float>(XCEo[k] + (RR - r) / V * kTraceback);
    YL[k] = pos[1];

    float lng = ls + 180.0f;
    float lat = -bs;
    ecliptic_equator8(0, iYr, Doy8, lng, lat);
    RA = lng;
    DEC = lat;
}

void get_scparams(std::int32_t iBody, std::int32_t /*nCar*/, const double* /*JDCar*/, std::int32_t /*NCoff*/,
                  std::int32_t /*NLmax*/, std::int32_t NL, std::int32_t iYr, double Doy8, float XCE, float RR,
                  float V, float* DIST, float* XLS, float* XLL, float* XDL, float* XCEo, float* XE,
                  float* XC, float* YL, float& RA, float& DEC) {
    get_scparams(iBody, NL, iYr, Doy8, XCE, RR, V, DIST, XLS, XLL, XDL, XCEo, XE, XC, YL, RA, DEC);
}
