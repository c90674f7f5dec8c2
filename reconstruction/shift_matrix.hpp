// shift_matrix.hpp - storage of the traceback shift matrix.
//
// For every map cell (longitude i, latitude j), radial level k (distance
// RRS + (k-1) dRR) and time step t the matrix holds three shifts that carry a
// point back along radial solar wind to the reference distance (XC, latitude
// and time; XCSHIFT, component fastest) and the speed and density factors at
// the point (DVFACT, DDFACT). The arrays are packed with the step count nT of
// the latest build, inside a capacity of NTmax steps; the views below give
// them with that count.
#pragma once

#include <cstddef>

#include "reconstruction/capacities.hpp"
#include "support/array_view.hpp"
#include "support/block_storage.hpp"

struct ShiftMatrix {
    float* XCSHIFT_ = nullptr;  // capacity 3 x nLng x nLat x nRad x NTmax
    float* DVFACT_ = nullptr;   // capacity nLng x nLat x nRad x NTmax
    float* DDFACT_ = nullptr;

    // The arrays packed with step count nT (nT <= NTmax).
    Array5<float> XCSHIFT(int nT) const { return {XCSHIFT_, 3, cap::nLng, cap::nLat, cap::nRad, nT}; }
    Array4<float> DVFACT(int nT) const { return {DVFACT_, cap::nLng, cap::nLat, cap::nRad, nT}; }
    Array4<float> DDFACT(int nT) const { return {DDFACT_, cap::nLng, cap::nLat, cap::nRad, nT}; }

    static ShiftMatrix allocate(BlockStorage& store) {
        constexpr std::size_t cells = static_cast<std::size_t>(cap::nLng) * cap::nLat * cap::nRad * cap::NTmax;
        ShiftMatrix s;
        s.XCSHIFT_ = store.take<float>(3 * cells);
        s.DVFACT_ = store.take<float>(cells);
        s.DDFACT_ = store.take<float>(cells);
        return s;
    }
};
