// planets.hpp - heliocentric positions of the nine major planets from mean
// orbital elements with secular rates.
//
// The elements are the J2000 Keplerian elements for approximate positions of
// the major planets (E. M. Standish, Explanatory Supplement to the
// Astronomical Almanac, 1992): mean ecliptic and equinox of J2000, "Earth"
// being the Earth-Moon barycentre. Positions are therefore in the ecliptic
// frame of J2000.
#pragma once

// planetorbit - position and velocity of planet iBody (1 Mercury .. 9 Pluto;
// the caller guarantees the range) at year iYr, day of year Doy.
//
// Returned: POS    ecliptic longitude, latitude (degrees), distance (AU)
//           VVECT  velocity record (see kepler_orbit.hpp)
// Notes:
//   T = (Julian epoch - 2000)/100; a = a0 + da T, e = e0 + de T, the angles
//   value + rate/3600 T (rates in arcseconds per century), and the mean
//   longitude adds its whole revolutions per century, 360 T each. The
//   planet's mass (the inverse of the Sun/planet mass ratio) is added to the
//   Sun's in the mean motion.
void planetorbit(int iBody, int iYr, float Doy, float POS[3], float VVECT[5]);
