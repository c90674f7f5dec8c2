// sun_ephemeris.hpp - the Sun's geocentric position after Newcomb's theory.
//
// The Sun's geometric ecliptic longitude (mean equinox of date, no nutation,
// no aberration), latitude and distance from Newcomb's theory of the Sun as
// given in the Explanatory Supplement to the Astronomical Ephemeris (1961).
// The time argument is T, Julian centuries of 36525 days from 1900.0, taken
// from the Julian epoch of the given time: T = (epoch - 1900) / 100.
#pragma once

#include "support/time_values.hpp"

// sunnewcomb8 - the Sun at year iYr, day of year Doy8 (double precision).
//
//   flag   1: with the planetary and lunar perturbations and the latitude;
//          any other value: the unperturbed Sun, latitude 0
// Returned (all double precision):
//   lng    geocentric ecliptic longitude in degrees, [0, 360)
//   lat    ecliptic latitude in arcseconds (0 unless flag = 1)
//   dist   distance in AU
// The Julian epoch comes from julian8 (Julian date, direction 0).
void sunnewcomb8(int flag, int iYr, double Doy8, double& lng, double& lat, double& dist);

// sunnewcomb - the same for a single-precision day of year (julian).
void sunnewcomb(int flag, int iYr, float Doy, double& lng, double& lat, double& dist);

// time2sunnewcomb - the same for a Time2 time; T is formed from the epoch
// relative to 2000 (time2jepoch direction 2) as (epoch + 100) / 100.
void time2sunnewcomb(int flag, const Time2& T, double& lng, double& lat, double& dist);
