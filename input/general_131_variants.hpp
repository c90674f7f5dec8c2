// general_131_variants.hpp - the older 131-column general IPS format (STELab,
// KSWC, MEXART: speed and g-level, no frequency, size or errors) and its
// reader/processor pairs.
// The program's run does not call them (it reads the general format through
// ireadgen8_n, general_format.hpp); tests and the driver with errors
// (ips_error_pairs_variants.hpp) do.
//
// Record, layout (I4,2I2,1X,3(I2,1X),A7,1X,A8,2X,3I3,3I3,26X,20X,F7.3,17X,I7):
//   1-8      year, month, day              10-17  hour:minute:second (UT)
//   19-25    site (not used)               27-34  source name
//   37-45    right ascension J2000 (h, m, s)
//   46-54    declination J2000 (d, m, s; minus sign on the first non-zero part)
//   101-107  g-level                       125-131 speed (km/s)
// A line beginning "name" is a header. Two minutes are added to every time
// (12:58:30 is taken as 13:00:30).
//
// Record text of a source (66 columns, speed in columns 51-55), layout
// (A8,1X,3I3,1X,3I3,1X,I4,2I2,F7.3,1X,F5.3,I5,I5,F6.3): name, right
// ascension and declination of date, year, month, day, UT, size (0.000),
// speed, -999 (no speed error), g-level.
//
// The processors answer 0 for an empty record (header, undecodable line, a
// system without columns) or a time outside the JDCar table, 2 when Earth's
// Carrington variable is past XCend, else 1. There is no speed test: a speed
// of 0 gives an infinite XC, so such a line never passes a window. The speed
// error and the g-level error are -999.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "input/ips_driver.hpp"
#include "input/source_list.hpp"

// A processor with speed and g-level errors (23 arguments): those of the
// IPS driver's processors with dV after the speed and dG after the g-level.
using IpsProcessErrFn = int (*)(int& iRec, int nCar, const double* JDCar, int NCoff, float XCend, float RRS,
                                std::span<char> cSrcVG, std::span<char> cSrc, std::int32_t& iYrS, double& DoyS,
                                float& XCE, float& XC, float& YL, float& V, float& dV, float& G, float& dG,
                                float& dRA, float& XLS, float& Dist, float& XLL, float& XDL, float& XE);
// Its reader: the system number first (iRead(iSys, unit, first)).
using IpsReadSysFn = int (*)(int iSys, int iU, int first);

// ireadgen8_2 - read the next line of the file on unit iU for system iSys
// (4 STELab, 5 KSWC, 6 MEXART take the speed, g-level and text; other
// numbers give no source, with one warning "NoColumns" per file). Returns
// the read status (0: a line was read). A line whose fields do not read, or
// whose time or position is out of range (record_fields.hpp), gives no
// source (warning "Skipped"). Lines are numbered from 1 (first = 1), a
// header leaves the number 0.
int ireadgen8_2(int iSys, int iU, int first);
int iprocessgen8_2(int& iRec, int nCar, const double* JDCar, int NCoff, float XCend, float RRS,
                   std::span<char> cSrcVG, std::span<char> cSrc, std::int32_t& iYrS, double& DoyS, float& XCE,
                   float& XC, float& YL, float& V, float& dV, float& G, float& dG, float& dRA, float& XLS,
                   float& Dist, float& XLL, float& XDL, float& XE);

// ireadgen8g1 / iprocessgen8g1 - the same pair for systems 4 and 5 only, on
// a record of its own.
int ireadgen8g1(int iSys, int iU, int first);
int iprocessgen8g1(int& iRec, int nCar, const double* JDCar, int NCoff, float XCend, float RRS,
                   std::span<char> cSrcVG, std::span<char> cSrc, std::int32_t& iYrS, double& DoyS, float& XCE,
                   float& XC, float& YL, float& V, float& dV, float& G, float& dG, float& dRA, float& XLS,
                   float& Dist, float& XLL, float& XDL, float& XE);

// The list views without FREQ and SIZE (for formats without frequency and
// size: those entries are then not written).
SrcList srclist_without_freq_size(const SrcList& l);

// Runs the IPS driver with state st on a pair that takes the system number
// and returns errors (entries get DVOBS and DGOBS, not FREQ and SIZE);
// setup (may be null) writes the console lines of the template set-up,
// stage 1 before the template is parsed and stage 2 after.
void run_error_pair_driver(IpsDriverState& st, int iSys, IpsReadSysFn iRead, IpsProcessErrFn iProcess,
                           void (*setup)(std::string_view tmpl, int stage), const IpsDriverArgs& a, int& NL,
                           const SrcList& list, const SrcList& save);

// readvipsn8_2 - the general-format IPS reader for 131-column files.
//
// As readvipsn8_n (ips_driver.hpp), with these differences:
//   iSys   in and out: a number of 0 or below (a g-level reading) is written
//          back negated at the start of the call, so the reader always sees
//          a positive number; the call begins with the console line
//          " This is an IPS g-value read" (0 or below) or " This is an IPS
//          velocity read"
//   pair   the reader takes the system number; the processor returns the
//          speed error after the speed and the g-level error after the
//          g-level (entries get DVOBS and DGOBS, not FREQ and SIZE)
//   template  up to 80 characters; every template set-up writes the console
//          line " in readvips 1" and the template
// Messages have the facility "ReadVIPSn8"; NL is in and out (sources are
// appended after entry NL).
void readvipsn8_2(int& iSys, IpsReadSysFn iRead, IpsProcessErrFn iProcess, std::string_view cWild, int nCar,
                  const double* JDCar, bool bSave, float XCbeg, float XCend, int NCoff, double MJDmax, float RRS,
                  float ELOmin, float ELOmax, int IEORW, float XRLIM, int& NL, const SrcList& list,
                  const SrcList& save);

// The line-of-sight window settings of readvipsn8_2, and the test itself.
void readvipsloscheckn_2(float XCBEG, float XCEND, int NLOS, int NINSIDE, float DLOS);
bool bloschecklocn8_2(float XCBEG, float XCEND, int NLOS, int NINSIDE, float DLOS, std::int32_t iYr, double DoyS,
                      float XLL, float XDL, float XCE, float XLS, float DIST);
