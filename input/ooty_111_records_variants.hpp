// ooty_111_records_variants.hpp - the 111-column Ooty IPS record (the
// 105-column record with the hour and minute of the observation inserted after
// the date) and its reader/processor pairs for the pseudo-source driver and
// the driver with speed and g-level errors.
// The program's run does not call them (it reads Ooty files through
// ooty_records.hpp); only tests do.
//
// Record, layout (2X,3I2,2X,2I2,F8.3,2X,A8,1X,2(1X,6I3),F7.2,F7.3,I6,F6.1,2F7.3):
//   3-8      year (two digits: 00-49 are 2000-2049, 50-99 1950-1999),
//            month, day
//   11-14    hour, minute (carried into the record text only)
//   15-22    UT (hours)                 25-32  source name
//   35-52    right ascension and declination B1950 (not used)
//   54-71    right ascension (h, m, s) and declination (d, m, s) of date; the
//            minus sign of the declination on its first non-zero part
//   72-78    elongation (not used)      79-85  source size (not used)
//   86-91    speed (km/s; 0 or below: no source)
//   92-97    signal-to-noise (not used) 98-104 scintillation index (not used)
//   105-111  g-level
//
// The reader reads the fields in order; the first that does not read ends
// the read with a non-zero status (the fields after it keep their previous
// values) and so ends the file. The record text is the line rebuilt with the
// same layout (111 columns, the year as its two digits).
#pragma once

#include <cstdint>
#include <span>

// The pseudo-source driver's pair: the processor takes the driver's step
// time (not used) after DoyS.
int ireadootyn8_ins(int iU, int first);
int iprocessootyn8_ins(int& iRec, int nCar, const double* JDCar, int NCoff, float XCend, float RRS,
                       std::span<char> cSrcVG, std::span<char> cSrc, std::int32_t& iYrS, double& DoyS, double& TSTEP,
                       float& XCE, float& XC, float& YL, float& V, float& G, float& dRA, float& XLS, float& Dist,
                       float& XLL, float& XDL, float& XE);

// The pair of the driver with errors (the system number is not used); the
// speed error and the g-level error are -999.
int ireadootyn8g(int iSys, int iU, int first);
int iprocessootyn8g(int& iRec, int nCar, const double* JDCar, int NCoff, float XCend, float RRS,
                    std::span<char> cSrcVG, std::span<char> cSrc, std::int32_t& iYrS, double& DoyS, float& XCE,
                    float& XC, float& YL, float& V, float& dV, float& G, float& dG, float& dRA, float& XLS,
                    float& Dist, float& XLL, float& XDL, float& XE);
