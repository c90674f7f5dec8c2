// kepler_orbit.hpp - position and velocity on a two-body (Kepler) orbit.
//
// Element record (ELEMENT, six single-precision reals):
//   ELEMENT[0]  a    semi-major axis (AU)
//   ELEMENT[1]  e    eccentricity
//   ELEMENT[2]  i    inclination (degrees)
//   ELEMENT[3]  Om   longitude of the ascending node (degrees)
//   ELEMENT[4]  pi   longitude of perihelion, Om + argument of perihelion (degrees)
//   ELEMENT[5]  L0   mean longitude at the time origin of the call (degrees)
// Position record (POS, three single-precision reals): longitude, latitude
// (degrees), distance from the Sun (AU).
// Velocity record (VVECT, five single-precision reals): direction of motion as
// longitude and latitude (degrees, same frame as the position), speed,
// tangential speed and radial speed (AU per day; the radial speed is negative
// before perihelion).
#pragma once

// The orbit being solved: mean anomaly (degrees) and eccentricity. Written by
// keplerorbit, read by eqkepler.
struct KeplerEquation {
    float M = 0.0f;
    float e = 0.0f;
};
extern thread_local KeplerEquation kepler;

// keplerorbit - position and velocity on a Kepler orbit.
//
// Given:
//   dt       days since the time origin of the elements
//   mSun     mass of the central body in solar masses (<= 0 means 1)
//   mBody    mass of the orbiting body in solar masses (negative counts as 0)
//   ELEMENT  the element record
// Returned:
//   POS      longitude, latitude (ecliptic, degrees) and distance (AU)
//   VVECT    direction of motion (longitude, latitude), speed, tangential
//            speed, radial speed (AU/day)
// Notes:
//   1. The mean anomaly is n dt - pi + L0 reduced to [0, 360); Kepler's
//      equation (eqkepler) is solved by nrZBrent on [0, 360] degrees with
//      tolerance 1e-5 degrees. e >= 1 is taken as a hyperbolic orbit.
//   2. The argument of perihelion is pi - Om, or pi itself when i is exactly 0.
//      With i = 0 the orbit-plane angles are the ecliptic longitudes; otherwise
//      they are rotated into the ecliptic by rotate(-90, -i, 90 - Om).
//   3. GM of the Sun 0.13271243997756943e21 m^3/s^2, 1 AU = 1.4959787e8 km.
//   4. Overwrites the shared record `kepler`.
void keplerorbit(double dt, float mSun, float mBody, const float ELEMENT[6], float POS[3],
                 float VVECT[5]);

// eqkepler - Kepler's equation of the orbit held in `kepler`, at eccentric (or,
// for e >= 1, hyperbolic) anomaly E in degrees; zero at the solution:
//   e < 1:   E - M - (180/pi) e sin E
//   e >= 1:  M + E - (180/pi) e sinh(E pi/180)
float eqkepler(float E);
