// carrington.hpp - the Carrington clock.
//
// JDCar (counted from 1 in these comments: JDCar(k) is stored in JDCar[k - 1])
// holds the Julian dates at which successive Carrington rotations begin: the
// instants at which Earth's heliographic longitude passes through 360 (= 0)
// degrees. The Carrington variable XC is relative to this table: XC = k at
// JDCar(k), and during rotation k it grows from k to k + 1 while the
// observer's heliographic longitude L falls from 360 to 0 (XC = k + 1 -
// L/360). NCoff is the Carrington rotation number that XC = 0 stands for, so
// XC + NCoff is the true rotation number with fraction. nCar, the length of
// JDCar, travels with it; a negative nCar means |nCar| entries, with the bad
// value answered (without a stop) for a time outside the table.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "support/time_values.hpp"

// The mean synodic rotation period of the Sun seen from Earth, in days: the
// length of one Carrington rotation in time.
inline constexpr double kSynodicRotationDays = 27.2753;

// A body's heliographic longitude in degrees, [0, 360), at year iYr and day of
// year Doy (which may run past the end of the year); with iYr passed negative
// the body's ecliptic longitude instead.
using HLngFunc = float (*)(std::int32_t iYr, float Doy);
using HLngFunc8 = float (*)(std::int32_t iYr, double Doy8);

// map_tzero - fill JDCar[0 .. nCar-1] with the starts of the nCar rotations
// that follow the date (iYr, Doy), each found by bisection to tol days.
// Nothing is done for nCar < 1. For nCar >= 11 the first and last entries are
// reported ("MAP_TZERO", "I", "JDCar").
void map_tzero(HLngFunc hlng, std::int32_t iYr, float Doy, float tol, std::int32_t nCar, double* JDCar);

// n_carrington - number of the Carrington rotation that contains the date
// (iYr, Doy); iYr and Doy are overwritten with the start of that rotation.
// Dates before rotation 1 stop the run.
std::int32_t n_carrington(std::int32_t& iYr, float& Doy);

// adjustjdcar - rebuild JDCar to begin with the first rotation start after the
// date 120 days before the time of XC, and change NCoff and XC so that
// XC + NCoff is unchanged. An XC more than one rotation beyond either end of
// the table ("ADJUSTJDCAR", "E", "Stop") ends the run.
void adjustjdcar(float& XC, std::int32_t nCar, double* JDCar, std::int32_t& NCoff);

// xmap_sc_pos8 - Carrington variable XC of the body whose heliographic
// longitude hlng gives, at year iYr and day of year Doy8. A time outside
// JDCar returns badr4() for nCar < 0 and ends the run otherwise.
float xmap_sc_pos8(HLngFunc8 hlng, std::int32_t iYr, double Doy8, std::int32_t nCar, const double* JDCar);

// xmap_sc_pos - the same for a single-precision day of year.
float xmap_sc_pos(HLngFunc hlng, std::int32_t iYr, float Doy, std::int32_t nCar, const double* JDCar);

// xmap_obs_pos - Carrington variable of heliographic longitude L (degrees)
// seen by an observer whose Carrington variable is XC: the value within half
// a rotation of XC at which that longitude faces the observer.
float xmap_obs_pos(float XC, float L);

// Time2Carrington - id != 0: the Time2 time T (current origin and units) at
// which Carrington rotation iCar plus fraction XCar is reached; id = 0: the
// rotation number iCar and fraction XCar, in (0, 1], of T. The origin's units
// per day are left as they were found.
void Time2Carrington(int id, Time2& T, std::int32_t& iCar, double& XCar);

// hlngearth - Earth's heliographic longitude in degrees at the Time2 time T.
double hlngearth(const Time2& T);

// earth8, earth - Earth's heliographic longitude (HLngFunc8 / HLngFunc); with
// iYr negative its ecliptic longitude.
float earth8(std::int32_t iYr, double Doy8);
float earth(std::int32_t iYr, float Doy);

// xcvarformat - append the rotation number XC + NCoff (integer part, four
// digits zero-filled when NCoff != 0, then "." and four decimals) to text
// after its last non-blank character; returns the new length.
int xcvarformat(std::int32_t NCoff, float XC, std::span<char> text);

// cxcvarformat - the same as a 9-character text (for example "2056.3456").
std::string cxcvarformat(std::int32_t NCoff, float XC);
