// matrix3d.hpp - storage of the 3D output stage.
//
//   V3D, D3D     one velocity and one density matrix, nLng x nLat x nRad
//   VM, DM       their source-surface level, nLng x nLat
//   V3DT, D3DT   time series of the matrices, one slot per output time
//                (capacity nLng x nLat x nRad x NT3Dmax, packed with the
//                slot count of the latest fill)
//   XC3DT        traceback shifts for the series (capacity
//                nLng x nLat x nRad x NT3Dmax x 3)
//   TT3D         Earth's XC per slot (bad where no file is written)
//   XCBE         map window per slot (2 x NT3Dmax)
//   V3DHR, D3DHR high-resolution matrices (capacity nHRLng x nHRLat x nHRRad,
//                packed with the grid in use)
//   VMHR, DMHR   their source-surface level (capacity nHRLng x nHRLat)
#pragma once

#include <cstddef>

#include "reconstruction/capacities.hpp"
#include "support/array_view.hpp"
#include "support/block_storage.hpp"

struct Matrix3D {
    Array3<float> V3D, D3D;
    Array2<float> VM, DM;
    float* V3DT_ = nullptr;
    float* D3DT_ = nullptr;
    float* XC3DT_ = nullptr;
    Array1<float> TT3D;
    Array2<float> XCBE;
    float* V3DHR_ = nullptr;
    float* D3DHR_ = nullptr;
    float* VMHR_ = nullptr;
    float* DMHR_ = nullptr;

    static constexpr std::size_t kSlotCells = static_cast<std::size_t>(cap::nLng) * cap::nLat * cap::nRad;
    static constexpr std::size_t kHRCells = static_cast<std::size_t>(cap::nHRLng) * cap::nHRLat * cap::nHRRad;
    static constexpr std::size_t kHRMapCells = static_cast<std::size_t>(cap::nHRLng) * cap::nHRLat;

    static Matrix3D allocate(BlockStorage& store) {
        constexpr int L = cap::nLng, B = cap::nLat, R = cap::nRad, S = cap::NT3Dmax;
        Matrix3D m;
        m.V3D = Array3<float>(store.take<float>(kSlotCells), L, B, R);
        m.D3D = Array3<float>(store.take<float>(kSlotCells), L, B, R);
        m.VM = Array2<float>(store.take<float>(L * B), L, B);
        m.DM = Array2<float>(store.take<float>(L * B), L, B);
        m.V3DT_ = store.take<float>(kSlotCells * S);
        m.D3DT_ = store.take<float>(kSlotCells * S);
        m.XC3DT_ = store.take<float>(kSlotCells * S * 3);
        m.TT3D = Array1<float>(store.take<float>(S), S);
        m.XCBE = Array2<float>(store.take<float>(2 * S), 2, S);
        m.V3DHR_ = store.take<float>(kHRCells);
        m.D3DHR_ = store.take<float>(kHRCells);
        m.VMHR_ = store.take<float>(kHRMapCells);
        m.DMHR_ = store.take<float>(kHRMapCells);
        return m;
    }
};
