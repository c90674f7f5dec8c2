// body_positions.hpp - heliographic positions of planets and spacecraft by
// body code, and the line-of-sight parameters of a spacecraft seen from Earth.
//
// Body codes (iBody): 1 Mercury, 2 Venus, 3 Earth, 4 Mars, 5 Jupiter,
// 6 Saturn, 7 Uranus, 8 Neptune, 9 Pluto, 10 Ulysses, 11 Helios 1,
// 12 Helios 2, 13 STEREO A, 14 STEREO B, 15 MESSENGER, 16 comet 67P.
// Codes outside 1..16 are not allowed.
#pragma once

#include <cstdint>

// extractpositionn8 - heliographic position of body iBody at year iYr, day of
// year Doy8.
//
// Returned: POS  heliographic longitude [0, 360), latitude (degrees) and
//                distance from the Sun (AU)
// Notes:
//   Earth comes from the solar ephemeris (unperturbed): longitude of the Sun
//   plus 180, minus its latitude. The spacecraft routines take the day in
//   single precision; Helios lies in the ecliptic. Every other code is a
//   planet from its mean elements. The ecliptic position is turned into the
//   heliographic frame of the date (ecliptic_heliographic8, ID 0); the
//   planets' J2000 ecliptic positions go through that conversion as they are.
void extractpositionn8(std::int32_t iBody, std::int32_t iYr, double Doy8, float POS[3]);

// get_scparams - line-of-sight parameters of spacecraft iBody seen from Earth
// (a pseudo-source), written at index I (1-based) of eight arrays.
//
// Given:
//   iBody, iYr, Doy8   body code and time
//   XCE                Earth's Carrington variable at that time
//   RR                 reference distance (AU)
//   V                  solar wind speed (km/s)
// Returned, element I of:
//   DIST   distance of the spacecraft from the Sun (AU)
//   XLS    its ecliptic longitude plus 180
//   XLL    its ecliptic longitude relative to Earth's (XLS minus the Sun's
//          geocentric longitude)
//   XDL    its negated ecliptic latitude
//   XCEo   Carrington variable of its heliographic longitude seen from XCE
//   XE     elongation from the Sun seen from Earth, positive east of the Sun
//   XC     XCEo traced back from DIST to RR at speed V
//   YL     its heliographic latitude
// and:
//   RA, DEC  the ecliptic direction (XLS, XDL) in equatorial coordinates of
//            the date (degrees)
void get_scparams(std::int32_t iBody, std::int32_t I, std::int32_t iYr, double Doy8, float XCE, float RR,
                  float V, float* DIST, float* XLS, float* XLL, float* XDL, float* XCEo, float* XE,
                  float* XC, float* YL, float& RA, float& DEC);

// The same with the argument list of the source-list readers, which pass
// the Carrington table (nCar, JDCar, NCoff) and the capacity NLmax of the
// arrays as well; the table is not needed and NL is the index written.
void get_scparams(std::int32_t iBody, std::int32_t nCar, const double* JDCar, std::int32_t NCoff,
                  std::int32_t NLmax, std::int32_t NL, std::int32_t iYr, double Doy8, float XCE, float RR,
                  float V, float* DIST, float* XLS, float* XLL, float* XDL, float* XCEo, float* XE,
                  float* XC, float* YL, float& RA, float& DEC);
