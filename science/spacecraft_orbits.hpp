// spacecraft_orbits.hpp - heliocentric positions of spacecraft and of comet
// 67P/Churyumov-Gerasimenko from osculating Kepler elements.
//
// Position (POS) and velocity (VVECT) records as in kepler_orbit.hpp; the
// positions are ecliptic longitude, latitude (degrees) and distance (AU).
// Times are a year and a single-precision day of year (Doy 1.0 = January 1,
// 0h UT; a day past the year's end runs on into the next year).
#pragma once

#include <cstdint>
#include <span>

// One time range of an osculating element table: lo < JD <= hi.
struct OrbitElementRow {
    double lo;          // Julian Date, exclusive
    double hi;          // Julian Date, inclusive
    double a;           // semi-major axis (AU)
    double e;           // eccentricity
    double omega;       // argument of perihelion (degrees)
    double jd_peri;     // Julian Date of perihelion passage
    double node;        // longitude of the ascending node (degrees)
    double inc;         // inclination (degrees)
};

// The element tables (read-only).
std::span<const OrbitElementRow> stereoa_elements();
std::span<const OrbitElementRow> stereob_elements();
std::span<const OrbitElementRow> messenger_elements();
std::span<const OrbitElementRow> ulysses_elements();
std::span<const OrbitElementRow> comet67pcg_elements();

// stereoaorbit, stereoborbit, messengerorbit, ulyssesorbit, comet67pcgorbit
//
// Given:    iYr, Doy   the time
// Returned: POS        ecliptic longitude, latitude and distance
//           VVECT      velocity record
// Notes:
//   The table row whose range holds the Julian Date of the time gives the
//   elements (a, e, i, Om, Om + omega, Om + omega), propagated by keplerorbit
//   over the time since perihelion. A time outside all rows ends the run with
//   say(facility, "E", "time", "invalid (1)") before the first row and
//   "invalid (2)" after the last; Ulysses has no elements across its Jupiter
//   fly-by (2448620.5 < JD <= 2448700.5: "invalid (2)") and says
//   "invalid (3)" after its last row. Facilities: "StereoAOrbit",
//   "StereoBOrbit", "MessengerOrbit", "UlyssesOrbit", "Comet67PCGOrbit".
void stereoaorbit(int iYr, float Doy, float POS[3], float VVECT[5]);
void stereoborbit(int iYr, float Doy, float POS[3], float VVECT[5]);
void messengerorbit(int iYr, float Doy, float POS[3], float VVECT[5]);
void ulyssesorbit(int iYr, float Doy, float POS[3], float VVECT[5]);
void comet67pcgorbit(int iYr, float Doy, float POS[3], float VVECT[5]);

// hosorbit - Helios 1 (iH = 1) or Helios 2 (any other iH) in the ecliptic
// plane, from the listed perihelion passage nearest in time (the earlier of
// two equally near).
// Returned: r distance (AU), lng ecliptic longitude (degrees), vr radial and
//           vt tangential speed (AU/day).
void hosorbit(int iH, int iYr, float Doy, float& r, float& lng, float& vr, float& vt);

// hosorbit_nearest_perihelion - index (0-based) of the listed perihelion
// passage of Helios iH nearest to d = JD - 2440000; the earlier of two
// equally near ones.
int hosorbit_nearest_perihelion(int iH, double d);

// stereoorbit - STEREO A (ID 1) or B (ID 2) from one fixed element set each.
// Writes console lines: " STEREO A or B orbit data not valid" for a year
// before 2007 (POS is then left unchanged), " STEREO A or B orbit data
// inaccurate." in 2007 before day 90, and " Enter either STEREO A or STEREO B
// (1 or 2)." for any other ID, which is then taken as STEREO B.
void stereoorbit(int ID, int iYr, float Doy, float POS[3]);

// stereoa8, stereob8 - heliographic longitude in [0, 360) of STEREO A (B) at
// year iYr, day Doy8 (passed to the orbit routine in single precision); with
// iYr negative, the ecliptic longitude for year |iYr|.
float stereoa8(std::int32_t iYr, double Doy8);
float stereob8(std::int32_t iYr, double Doy8);
