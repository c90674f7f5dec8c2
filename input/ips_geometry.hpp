// ips_geometry.hpp - geometry shared by the IPS record processors (the
// traceback constant and the right-ascension offset also by the in-situ and
// Cambridge readers): the right-ascension offset from the Sun, the traceback
// of a line of sight's point P to the reference distance, and the whole chain
// from a right ascension and declination of date to the source fields.
#pragma once

#include <cstdint>

// One AU divided by one km/s, in solar rotations: the time (in rotations) that
// wind at 1 km/s takes to cover 1 AU.
inline constexpr double kAUperKmsInRotations = 68.2134744988644;

// One solar radius in AU.
inline constexpr double kSolarRadiusAU = 0.004652406;

// A difference of right ascensions brought into [-180, 180]: d with |d| > 180
// becomes d - 360 sign(d); exactly +-180 stays.
float ra_offset_reduce(float d);

// Right ascension of a line of sight minus that of the Sun, both given in
// ecliptic coordinates of date: the line of sight at (XLS + XLL, XDL), the Sun
// at (XLS, 0); rotated to the equator with the single-precision day of year.
float ra_offset_ecliptic(std::int32_t iYr, float Doy, float XLS, float XLL, float XDL);

// Right ascension in degrees of (hours, minutes, seconds).
float ra_hms_degrees(const std::int32_t hms[3]);
// Declination in degrees of (degrees, minutes, seconds) whose minus sign
// stands on the first non-zero part: 0,-30,0 is -0.5 and -1,30,0 is -1.5.
float dec_dms_degrees(const std::int32_t dms[3]);

// Source fields of a line of sight given by its right ascension and
// declination of date (degrees), observed at (iYrS, DoyS) with Earth's
// Carrington variable XCE; the point P lies at s = max(0.25, cos XLL cos XDL)
// observer distances along the line of sight (its closest approach to the
// Sun, but never nearer than a quarter of the distance). The speed V traces P
// back to the reference distance RRS (AU). Returned:
//   XLS, Dist   the Sun's ecliptic longitude and distance
//   dRA         RA offset from the Sun, [-180, 180]
//   XLL, XDL    ecliptic direction; XLL relative to XLS, not reduced
//   XE          signed elongation, positive east of the Sun
//   YL, XC      heliographic latitude and traced Carrington variable of P
void radec_source(std::int32_t iYrS, double DoyS, float XCE, float RA, float DEC, float RRS, float V, float& XLS,
                  float& Dist, float& dRA, float& XLL, float& XDL, float& XE, float& YL, float& XC);
