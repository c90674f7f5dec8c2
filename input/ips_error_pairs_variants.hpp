// ips_error_pairs_variants.hpp - the Kelm and Nagoya record pairs in the form
// of the IPS driver with speed and g-level errors: the reader takes the system
// number first (not used), the processor returns the errors after the speed
// and the g-level.
// The program's run does not call them (it reads through ReadVIPSn8 and
// readvipsn8_n, ips_driver.hpp); only tests do.
//
//   pair     speed error                         g-level error   g-level
//   Kelm     the record's (columns 35-43)        0               0
//   Nagoya   the record's (columns 55-58)        -999            the record's
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "input/general_131_variants.hpp"
#include "input/source_list.hpp"

int ireadkelmn8g(int iSys, int iU, int first);
int iprocesskelmn8g(int& iRec, int nCar, const double* JDCar, int NCoff, float XCend, float RRS,
                    std::span<char> cSrcVG, std::span<char> cSrc, std::int32_t& iYrS, double& DoyS, float& XCE,
                    float& XC, float& YL, float& V, float& dV, float& G, float& dG, float& dRA, float& XLS,
                    float& Dist, float& XLL, float& XDL, float& XE);

int ireadnagoyan8g(int iSys, int iU, int first);
int iprocessnagoyan8g(int& iRec, int nCar, const double* JDCar, int NCoff, float XCend, float RRS,
                      std::span<char> cSrcVG, std::span<char> cSrc, std::int32_t& iYrS, double& DoyS, float& XCE,
                      float& XC, float& YL, float& V, float& dV, float& G, float& dG, float& dRA, float& XLS,
                      float& Dist, float& XLL, float& XDL, float& XE);

// bloschecklocn8g - the line-of-sight window test of the IPS driver.
bool bloschecklocn8g(float XCBEG, float XCEND, int NLOS, int NINSIDE, float DLOS, std::int32_t iYr, double DoyS,
                     float XLL, float XDL, float XCE, float XLS, float DIST);

// readvipsn8g1 - the IPS reader driver (ReadVIPSn8, ips_driver.hpp) for an
// IPS system, returning speed and g-level errors too.
//   ISYS   in and out: the system number; a negative number (a g-level
//          reading) writes the console line " This is a g-value read" and is
//          negated in the caller's variable, so the readers see the positive
//          number; 0 is passed on unchanged
//   pair   the reader takes the system number; the processor returns the
//          speed error after the speed and the g-level error after the
//          g-level (entries get DVOBS and DGOBS)
// At the template set-up the console lines " in readvips 1" and " in readvips
// 2" (before and after the template is parsed), each with the template. The
// rest as ReadVIPSn8: facility "ReadVIPSn", template up to 80 characters, NL
// reset at each call; the state is the driver's own.
void readvipsn8g1(int& ISYS, IpsReadSysFn iRead, IpsProcessErrFn iProcess, std::string_view cWild, int nCar,
                  const double* JDCar, bool bSave, float XCbeg, float XCend, int NCoff, double MJDmax, float RRS,
                  float ELOmin, float ELOmax, int IEORW, float XRLIM, int& NL, const SrcList& list,
                  const SrcList& save);

// The line-of-sight window settings of readvipsn8g1.
void readvipsloscheckng(float XCBEG, float XCEND, int NLOS, int NINSIDE, float DLOS);
