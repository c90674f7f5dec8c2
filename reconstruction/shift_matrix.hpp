// shift_matrix.hpp - storage of the traceback shift matrix.
//
// For every map cell (longitude i, latitude j), radial level k (distance
// RRS + (k-1) dRR) and time step t the matrix holds three shifts that carry a
// point back along radial solar wind to the reference distance (XCSHIFT:
// component 1 Carrington variable in rotations, 2 latitude in degrees, 3 time
// in days; the component index last, so each component is one
// nLng x nLat x nRad x nT block) and the speed and density factors at the
// point (DVFACT, DDFACT). The arrays are packed with the sizes of the latest
// build (nLng, nLat, nRad and step count nT), inside a capacity of
// nLng x nLat x nRad x NTmax cells per component; the views below give them
// with those sizes.
#pragma once

#include <cstddef>

#include "reconstruction/capacities.hpp"
#include "support/array_view.hpp"
#include "support/block_storage.hpp"

// Traceback constants of the solar wind: days to cross 1 AU at 1 km/s, and the
// Carrington rotations the Sun makes meanwhile (1731.4573 / 25.38).
inline constexpr float kDaysPerAUatKms = 1731.4573f;
inline constexpr float kRotationsPerAUatKms = 68.22133f;

struct ShiftMatrix {
    float* XCSHIFT_ = nullptr;  // capacity cells x 3
    float* DVFACT_ = nullptr;   // capacity cells
    float* DDFACT_ = nullptr;
    std::size_t cells = 0;      // capacity of one component, in cells

    // The arrays packed with the run's grid and step count nT (nT <= NTmax).
    Array5<float> XCSHIFT(int nT) const { return XCSHIFT(cap::nLng, cap::nLat, cap::nRad, nT); }
    Array4<float> DVFACT(int nT) const { return DVFACT(cap::nLng, cap::nLat, cap::nRad, nT); }
    Array4<float> DDFACT(int nT) const { return DDFACT(cap::nLng, cap::nLat, cap::nRad, nT); }

    // The arrays packed with any sizes that fit the capacity.
    Array5<float> XCSHIFT(int nLng, int nLat, int nRad, int nT) const {
        return {XCSHIFT_, nLng, nLat, nRad, nT, 3};
    }
    Array4<float> DVFACT(int nLng, int nLat, int nRad, int nT) const { return {DVFACT_, nLng, nLat, nRad, nT}; }
    Array4<float> DDFACT(int nLng, int nLat, int nRad, int nT) const { return {DDFACT_, nLng, nLat, nRad, nT}; }

    // The run's matrix (n = nLng nLat nRad NTmax cells per component), or a
    // smaller one for tests.
    static ShiftMatrix allocate(BlockStorage& store,
                                std::size_t n = static_cast<std::size_t>(cap::nLng) * cap::nLat * cap::nRad *
                                                cap::NTmax) {
        ShiftMatrix s;
        s.XCSHIFT_ = store.take<float>(3 * n);
        s.DVFACT_ = store.take<float>(n);
        s.DDFACT_ = store.take<float>(n);
        s.cells = n;
        return s;
    }
};
