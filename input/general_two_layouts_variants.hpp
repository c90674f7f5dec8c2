// general_two_layouts_variants.hpp - 115-column general IPS files whose layout
// depends on the system, and their reader/processor pair for the driver with
// speed and g-level errors.
// The program's run does not call them; only tests do, through the driver with
// errors (ips_error_pairs_variants.hpp).
//
// One observation per line, read whole; a line beginning "name" is a header
// in either layout.
//   System 5: the old general record with B1950 coordinates, repaired as in
//             old_general_records_variants.hpp.
//   System 4: a Nagoya record (name cut to 8 characters) followed by the
//             B1950 position, layout
//             (A8,1X,3I2,F6.2,F5.2,I4,I5,I4,3I5,I4,F8.5,3X,3I3,1X,3I3):
//     1-8 name, 10-15 year (two digits), month, day, 16-21 UT (hours),
//     22-26 distance of P, 27-30 P latitude, 31-35 P longitude, 36-39
//     heliographic latitude, 40-44 Carrington longitude, 45-49 rotation (the
//     P and Carrington fields are carried into the record text only), 50-54 speed,
//     55-58 speed error, 59-66 g-level, 70-78 right ascension B1950 (h, m,
//     s), 80-88 declination B1950 (d, m, s).
// Other system numbers take no fields from a line: their lines give no
// source.
//
// Record text (111 characters): system 4 the fields up to the g-level in the
// system-4 layout (columns 1-66, the rest blank); system 5 the 92-column text
// of the old general record.
//
// Console: "Before general read" and the line as read before every line is
// taken; a system-4 line is echoed once more.
#pragma once

#include <cstdint>
#include <span>

// ireadgen8g - read the next line for system iSys (4 or 5). Returns the read
// status (0: a line was read). A data line's B1950 position is precessed to
// the date of observation. A line whose fields do not read, or whose UT or
// B1950 position is out of range (record_fields.hpp), gives no source
// (warning "Skipped").
int ireadgen8g(int iSys, int iU, int first);

// iprocessgen8g - the source fields of the record. Answers 0 for a speed of
// exactly 0, a header, an undecodable line or another system's line, or a time
// outside the JDCar table; 2 when Earth's Carrington variable is past XCend;
// else 1. Speed error: the record's (system 4) or -999 (system 5); g-level
// error -999.
int iprocessgen8g(int& iRec, int nCar, const double* JDCar, int NCoff, float XCend, float RRS,
                  std::span<char> cSrcVG, std::span<char> cSrc, std::int32_t& iYrS, double& DoyS, float& XCE,
                  float& XC, float& YL, float& V, float& dV, float& G, float& dG, float& dRA, float& XLS,
                  float& Dist, float& XLL, float& XDL, float& XE);
