// ooty_records.hpp - the 105-column Ooty IPS record and its reader/processor
// pair for the IPS reader driver.
//
// Record, layout (2X,3I2,F8.3,2X,A8,1X,2(1X,6I3),F7.2,F7.3,I6,F6.1,2F7.3):
//   3-8     year - 2000, month, day          9-16   UT (hours)
//   19-26   source name
//   29-46   right ascension and declination B1950 (read, not used)
//   48-65   right ascension (h, m, s) and declination (d, m, s) of date; the
//           minus sign of the declination stands on its first non-zero part
//   66-72   elongation (read, not used)      73-79  source size (not used)
//   80-85   speed (km/s; 0 or below: none)   86-91  signal-to-noise (not used)
//   92-98   scintillation index (not used)   99-105 g-level
#pragma once

#include <cstdint>
#include <span>

// ireadootyn8 - read the next line into the pair's record and rebuild its
// 105-column text (columns 1-2 blank). Returns 0 when a line was read.
int ireadootyn8(int iU, int first);

// iprocessootyn8 - the source fields of the current record. Answers 0 for a
// speed of 0 or below or a time outside the JDCar table, 2 past XCend, else 1.
// P lies at s = max(0.25, cos elongation) along the line of sight; XE is
// positive east of the Sun; XLL is not reduced (-360 to 360).
int iprocessootyn8(int& iRec, int nCar, const double* JDCar, int NCoff, float XCend, float RRS,
                   std::span<char> cSrcVG, std::span<char> cSrc, std::int32_t& iYrS, double& DoyS, float& XCE,
                   float& XC, float& YL, float& V, float& G, float& dRA, float& XLS, float& Dist, float& XLL,
                   float& XDL, float& XE);
