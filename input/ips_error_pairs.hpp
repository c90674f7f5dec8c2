// ips_error_pairs.hpp - the Kelm and Nagoya record pairs in the form of the
// IPS driver with speed and g-level errors: the reader takes the system
// number first (not used), the processor returns the errors after the speed
// and the g-level.
//
//   pair     speed error                         g-level error   g-level
//   Kelm     the record's (columns 35-43)        0               0
//   Nagoya   the record's (columns 55-58)        -999            the record's
#pragma once

#include <cstdint>
#include <span>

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
