// time_grid.hpp - the time grid of one reconstructed kind (velocity or g-level).
//
// A TimeGrid is the sequence of equal time steps over which the map series of
// one kind is reconstructed, with the Carrington window that every map of the
// series covers. Field names drop the kind's letters (XCbe for XCbeV and
// XCbeGG, XCint for XCintV and XCintG, ...). Arrays are 1-based through the
// accessors, so XCbe(2, i) is the upper edge of step i; the raw arrays
// (first index fastest) are passed on to routines that want pointers.
//
//   NT       step count nT
//   XCintD   centre time of step i in days on the Doy scale of the start year
//            (entries 1..nT+1; nT+1 one step past the last centre)
//   XCint    Earth's Carrington variable XC at edge i (start of step i)
//   DOY, IYR day of year and year of edge i
//   XCbe     lower (1) and upper (2) XC of the map window of step i
//   XCtbeg, XCtend  first and last step centre
//   IYRB, Idaybeg   start year of the grid and the number of days in it
#pragma once

#include <array>
#include <cstdint>

#include "reconstruction/capacities.hpp"

struct TimeGrid {
    int NT = 44;
    std::int32_t IYRB = 0;
    std::int32_t Idaybeg = 0;
    double XCtbeg = 0.0;
    double XCtend = 0.0;
    std::array<double, cap::NTmax> XCintD_{};
    std::array<float, cap::NTmax> XCint_{};
    std::array<float, cap::NTmax> DOY_{};
    std::array<std::int32_t, cap::NTmax> IYR_{};
    std::array<float, 2 * cap::NTmax> XCbe_{};

    double& XCintD(int i) { return XCintD_[i - 1]; }
    double XCintD(int i) const { return XCintD_[i - 1]; }
    float& XCint(int i) { return XCint_[i - 1]; }
    float XCint(int i) const { return XCint_[i - 1]; }
    float& DOY(int i) { return DOY_[i - 1]; }
    float DOY(int i) const { return DOY_[i - 1]; }
    std::int32_t& IYR(int i) { return IYR_[i - 1]; }
    std::int32_t IYR(int i) const { return IYR_[i - 1]; }
    float& XCbe(int k, int i) { return XCbe_[(k - 1) + 2 * (i - 1)]; }
    float XCbe(int k, int i) const { return XCbe_[(k - 1) + 2 * (i - 1)]; }
};
