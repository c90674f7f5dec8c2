// frames.hpp - coordinate frames, rotations between them, sidereal time and
// precession.
//
// Angles are degrees. A position is a longitude (any value on input, [0, 360)
// on output) and a latitude in [-90, 90]. The frames: ecliptic and equatorial
// of date (mean obliquity 23.439291 - 1.3004e-4 (epoch - 2000) degrees), and
// heliographic (Carrington): the Sun's equator inclined 7.25 degrees to the
// ecliptic, its ascending node at 73.6667 degrees in 1850.0 advancing 50.25
// arcseconds a year, and the prime meridian turning once in 25.38 days from
// Julian date 2398220.0.
#pragma once

#include <cstdint>
#include <span>

#include "support/time_values.hpp"

// rotate - turn a position into a rotated frame.
//
//   A, B, G    the new pole lies at old longitude A and old latitude 90 - B;
//              new longitudes are counted so that G is subtracted at the end
//   lng, lat   position, replaced by the position in the new frame
// Notes:
//   Single-precision arguments, double-precision arithmetic. A latitude beyond
//   +-90 is an error ("rotate", "E", "invalid", "latitude") that ends the run.
//   A point that falls on the new pole (also when rounding carries the
//   cosine of its colatitude past 1) gets latitude +-90, never NaN, and the
//   longitude lng - A - G (for B = 180: 180 - (lng - A) - G).
void rotate(float A, float B, float G, float& lng, float& lat);

// rotated - the same in double precision (message facility "rotated").
void rotated(double A, double B, double G, double& lng, double& lat);

// ecliptic_equator8 - ecliptic <-> equatorial coordinates at the obliquity of
// the date (iYr, Doy8). ID = 1: equatorial (right ascension, declination) to
// ecliptic; any other ID: ecliptic to equatorial. lng, lat in place.
void ecliptic_equator8(int ID, int iYr, double Doy8, float& lng, float& lat);

// ecliptic_equator - the same for a single-precision day of year.
void ecliptic_equator(int ID, int iYr, float Doy, float& lng, float& lat);

// ecliptic_heliographic8 - ecliptic <-> heliographic coordinates at the date
// (iYr, Doy8). ID 0: ecliptic to heliographic; ID 1: heliographic to
// ecliptic; any other ID stops the run with "ECLIPTIC_HELIOGRAPHIC: invalid ID".
void ecliptic_heliographic8(int ID, int iYr, double Doy8, float& lng, float& lat);

// ecliptic_heliographic - the same for a single-precision day of year.
void ecliptic_heliographic(int ID, int iYr, float Doy, float& lng, float& lat);

// time2eclipticheliographic - the same for a Time2 time with double-precision
// positions. ID 0: ecliptic to heliographic; any other ID the inverse.
void time2eclipticheliographic(int ID, const Time2& T, double& lng, double& lat);

// t_gst - Greenwich mean sidereal time in degrees, [0, 360), for the day of
// year iDoy of year iYr (1901-2099; outside, the run stops with
// "T_GST: Year must be in [1901,2099]") and sec seconds (UT) of that day.
// Computed in single precision.
float t_gst(int iYr, int iDoy, float sec);

// precession_rot - precess ecliptic coordinates from the ecliptic and equinox
// of Julian epoch E1 to those of epoch E2 (IAU 1976 precession angles).
void precession_rot(double E1, double E2, float& lng, float& lat);

// precession_drive - precess a right ascension and declination given as
// (hours, minutes, seconds) and (degrees, arc minutes, arc seconds).
//
//   ID               the epochs: 0 from (iYr1, Doy1) to (iYr2, Doy2);
//                    1 from 1950 day 0.923 to 2000 day 0.5;
//                    2 from 1950 day 0.923 to the observation date;
//                    3 from 2000 day 0.5 to the observation date
//   iYr1, Doy1       first date (ID 0)
//   iYr2, Doy2       second date (ID 0); iYr2 is also the observation year
//   iMon, iDay, UT   observation month, day of month and hours (ID 2, 3)
//   RAin, DECin      the position; a negative declination carries its sign on
//                    its first non-zero component
// Returned:
//   RAout, DECout    the precessed position in the same form
//   CRA              three 3-character fields (9 characters): the
//                    right-ascension numbers, each right-justified
//   CDEC             three 3-character fields: degrees (blank when 0),
//                    minutes (blank when they and the degrees are 0), seconds
// Note: a date so far from the epochs that the position does not come out as
// numbers (a huge UT) gives badi4() in all six parts and asterisks in the
// texts.
void precession_drive(int ID, int iYr1, double Doy1, int iYr2, double Doy2, int iMon, int iDay, float UT,
                      const std::int32_t RAin[3], const std::int32_t DECin[3], std::int32_t RAout[3],
                      std::int32_t DECout[3], std::span<char> CRA, std::span<char> CDEC);
