// general_format.hpp - the 166-column general IPS format shared by Ooty,
// Nagoya (STELab), KSWC, MEXART and Pushchino, and its reader/processor pair
// for readvipsn8_n.
//
// Record (one observation per line; a line beginning "Date" is a header):
//   1-8      year, month, day           10-17  hour:minute:second (UT)
//   24-28    site (not used)            29-32  frequency (MHz)
//   37-44    source name                45-49  source size (-999: not given)
//   51-59    right ascension J2000 (h, m, s)
//   61-69    declination J2000 (d, m, s; minus sign on the first non-zero part)
//   102-115  first speed and its error (km/s): Ooty, STELab, KSWC
//   116-129  first g-level pair (not used)
//   139-152  second speed and its error (km/s): MEXART, Pushchino
//   153-166  g-level and its error (all systems)
//
// Systems (the sign of the number is ignored here): the observatories of
// input/observatories.hpp by slot. Each row with general-format columns gives
// the system's letter, its frequency and whether another one stops the run
// (else it is reset to the expected one), its default size and which speed
// columns it reads: 3 Ooty, 4 Nagoya (STELab), 5 KSWC, 6 MEXART, 7 Pushchino.
//
// The record text of a source (73 columns, speed in columns 50-54), layout
// (A8,1X,3I2,F6.2,1X,3A3,1X,3A3,1X,A2,F5.3,I5,I5,2F7.3): name, two-digit year,
// month, day, UT, right ascension and declination of date as texts, the
// system letter and a blank, size, speed and its error (rounded), g-level and
// its error.
#pragma once

#include <cstdint>
#include <span>

// ireadgen8_n - read the next line of the file on unit iU for system iSys.
// Returns the read status (0: a line was read). A header line leaves the
// record empty (line number 0, so the next data line is number 1). A data line
// is decoded, its position precessed from J2000 to the date, and its text
// built. Lines that give no source: lines whose fields do not read, or whose
// time, position or speed is out of range (record_fields.hpp; a speed beyond
// any integer) (warning "Skipped" with the line number) and, for system numbers without assigned
// columns (0, 1, 2), every line (one warning "NoColumns" per file).
int ireadgen8_n(int iSys, int iU, int first);

// iprocessgen8_n - the source fields of the current record. Answers 0 for an
// empty record or a time outside the JDCar table, 2 past XCend (the record
// stays, to be offered again by a save-mode call), else 1. A speed of 0 gives an infinite XC (never in a window).
int iprocessgen8_n(int& iRec, int nCar, const double* JDCar, int NCoff, float XCend, float RRS,
                   std::span<char> cSrcVG, std::span<char> cSrc, std::int32_t& iYrS, double& DoyS, float& XCE,
                   float& XC, float& YL, float& V, float& dV, float& G, float& dG, float& Freq, float& Size,
                   float& dRA, float& XLS, float& Dist, float& XLL, float& XDL, float& XE);
