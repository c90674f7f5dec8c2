// ips_geometry.cpp - geometry shared by the IPS record processors.
#include "input/ips_geometry.hpp"

#include <algorithm>
#include <cmath>

#include "science/carrington.hpp"
#include "science/frames.hpp"
#include "science/los_geometry.hpp"
#include "science/sun_ephemeris.hpp"
#include "support/degree_trig.hpp"

float ra_offset_reduce(float d) {
    // A value just past the range moves back by one turn: 190 becomes -170 and -200 becomes 160.
    if (std::fabs(d) > 180.0f) d -= d > 0.0f ? 360.0f : -360.0f;
    return d;
}

float ra_offset_ecliptic(std::int32_t iYr, float Doy, float XLS, float XLL, float XDL) {
    float ra_los = XLS + XLL, dec_los = XDL;
    ecliptic_equator(0, iYr, Doy, ra_los, dec_los);
    float ra_sun = XLS, dec_sun = 0.0f;
    // The Sun is rotated with the same date, so both right ascensions refer to the same equator
    // before the difference is reduced.
    ecliptic_equator(0, iYr, Doy, ra_sun, dec_sun);
    return ra_offset_reduce(ra_los - ra_sun);
}

float ra_hms_degrees(const std::int32_t hms[3]) {
    const float h = static_cast<float>(hms[0]), m = static_cast<float>(hms[1]), s = static_cast<float>(hms[2]);
    // For example, 2 h 30 m 0 s gives (2 + 0.5) × 15 = 37.5 degrees.
    return (h + (m + s / 60.0f) / 60.0f) * 15.0f;
}

float dec_dms_degrees(const std::int32_t dms[3]) {
    const float d = static_cast<float>(dms[0]), m = static_cast<float>(dms[1]), s = static_cast<float>(dms[2]);
    // The minus sign sits on the first non-zero part, so a negative seconds value implies zero
    // degrees and minutes; 0,-30,15 gives -0.5 - 0.0042.
    if (s < 0.0f) return s / 3600.0f;
    if (m < 0.0f) return m / 60.0f - s / 3600.0f;
    if (d < 0.0f) return d - m / 60.0f - s / 3600.0f;
    return d + (m + s / 60.0f) / 60.0f;
}

void radec_source(std::int32_t iYrS, double DoyS, float XCE, float RA, float DEC, float RRS, float V, float& XLS,
                  float& Dist, float& dRA, float& XLL, float& XDL, float& XE, float& YL, float& XC) {
    double lng_sun = 0.0, lat_sun = 0.0, dist_sun = 0.0;
    sunnewcomb8(0, iYrS, DoyS, lng_sun, lat_sun, dist_sun);
    XLS = static_cast<float>(lng_sun);
    Dist = static_cast<float>(dist_sun);

    // The Sun's right ascension: its ecliptic longitude at latitude 0.
    float ra_sun = XLS, dec_sun = 0.0f;
    ecliptic_equator8(0, iYrS, DoyS, ra_sun, dec_sun);
    dRA = ra_offset_reduce(RA - ra_sun);

    float lng = RA, lat = DEC;
    // Flag 1 takes the right ascension and declination to ecliptic coordinates, the reverse of the
    // flag-0 call above.
    ecliptic_equator8(1, iYrS, DoyS, lng, lat);
    XLL = lng - XLS;
    XDL = lat;

    // P: the point of closest approach, never nearer than 0.25.
    float plng = XLL, plat = XDL;
    // For XLL = 60 and XDL = 0, s is 0.5; at XLL = 90, cos is 0, so the floor gives 0.25.
    float s = std::max(0.25f, cosd(XLL) * cosd(XDL));
    float elo = 0.0f, angle = 0.0f;
    std::int32_t iside = 1;
    point_on_los(plng, plat, s, elo, angle, iside);
    XE = static_cast<float>(iside) * elo;

    // P's heliocentric ecliptic longitude, its distance in AU, then its
    // heliographic position and Carrington variable.
    float hlng = 180.0f + plng + XLS, hlat = plat;
    const float r = s * Dist;
    ecliptic_heliographic8(0, iYrS, DoyS, hlng, hlat);
    YL = hlat;
    const float xcp = xmap_obs_pos(XCE, hlng);

    // The gap is converted to rotations by the constant. For RRS = 1, r = 0.5 and V = 400, dt is
    // 0.00125, which adds about 0.085 rotation.
    const float dt = (RRS - r) / V;
    XC = static_cast<float>(static_cast<double>(xcp) + static_cast<double>(dt) * kAUperKmsInRotations);
}
