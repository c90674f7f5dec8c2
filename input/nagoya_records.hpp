// nagoya_records.hpp - the 66-column Nagoya (STELab) IPS record, also read for
// EISCAT speeds, and its reader/processor pair for the IPS reader driver.
//
// Record, layout (A9,3I2,F6.2,F5.2,I4,I5,I4,3I5,I4,F8.5):
//   1-9    source name
//   10-15  year (two digits: 0-49 are 2000-2049, 50-99 are 1950-1999),
//          month, day
//   16-21  UT (hours)
//   22-26  heliocentric distance of the line of sight's point P (AU)
//   27-30  P's heliocentric ecliptic latitude (degrees)
//   31-35  P's heliocentric ecliptic longitude minus Earth's (degrees;
//          positive: P west of the Sun as seen from Earth)
//   36-39  P's heliographic latitude
//   40-44  P's Carrington longitude
//   45-49  P's Carrington rotation
//   50-54  speed (km/s; 0: no speed)
//   55-58  speed error (kept in the source's record text only)
//   59-66  g-level
#pragma once

#include <cstdint>
#include <span>

// ireadnagoyan8 - read the next line of the file on unit iU into the pair's
// record and rebuild its 66-column text (normalised: the fields written back
// with the layout). first = 1 numbers the line 1, else the previous + 1.
// Returns 0 when a line was read; any other value (end of file, a line whose
// fields do not read) ends the file.
int ireadnagoyan8(int iU, int first);

// iprocessnagoyan8 - the source fields of the current record (see the driver
// for the arguments). Answers 0 for a zero speed or a time outside the JDCar
// table, 2 when Earth's Carrington variable is past XCend, else 1. P comes from
// the record; its Carrington variable is rotation + (360 - longitude) / 360,
// traced back to RRS and counted from the table's start (minus NCoff). XE is
// negative for P west of the Sun; XLL lies in [0, 360).
int iprocessnagoyan8(int& iRec, int nCar, const double* JDCar, int NCoff, float XCend, float RRS,
                     std::span<char> cSrcVG, std::span<char> cSrc, std::int32_t& iYrS, double& DoyS, float& XCE,
                     float& XC, float& YL, float& V, float& G, float& dRA, float& XLS, float& Dist, float& XLL,
                     float& XDL, float& XE);
