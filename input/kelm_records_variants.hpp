// kelm_records_variants.hpp - the 115-column Kelm IPS record and its
// reader/processor pair for the IPS reader driver. The records carry the
// Carrington variable of the observed wind already traced back to the solar
// surface.
// The program's run does not call them (its dialog refuses Kelm sources);
// tests and the variant drivers (ips_error_pairs_variants.hpp,
// pseudo_sources_variants.hpp) do.
//
// Record, layout (2I4,I3,I2,A,I3,5F9.1,I2,F7.1,I4,F9.1,2F7.1,F9.1):
//   1-4    year - 1900            5-8    day of year
//   9-11   hour (UT)              12-13  minute
//   14-22  source name            23-25  quality (below 21: not used)
//   26-34  speed (km/s)           35-43  speed error (not used)
//   44-72  further values (not used)
//   73-79  elongation (degrees)   80-83  longitude (not used)
//   84-92  surface Carrington variable in hundredths of a rotation
//          (189523.4 is rotation 1895.234)
//   93-99  heliographic latitude  100-115 further values (not used)
#pragma once

#include <cstdint>
#include <span>

// ireadkelmn8 - read the next line into the pair's record and rebuild its
// 115-column text; the surface Carrington variable is then divided by 100.
// Returns 0 when a line was read.
int ireadkelmn8(int iU, int first);

// iprocesskelmn8 - the source fields of the current record. Answers 0 for a
// quality below 21 or a time outside the JDCar table, 2 past XCend, else 1.
// XC is the surface value traced from one solar radius to RRS; P lies at
// s = max(0.3, cos elongation); GOBS is 0 (the format has no g-level).
int iprocesskelmn8(int& iRec, int nCar, const double* JDCar, int NCoff, float XCend, float RRS,
                   std::span<char> cSrcVG, std::span<char> cSrc, std::int32_t& iYrS, double& DoyS, float& XCE,
                   float& XC, float& YL, float& V, float& G, float& dRA, float& XLS, float& Dist, float& XLL,
                   float& XDL, float& XE);
