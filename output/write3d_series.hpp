// write3d_series.hpp - velocity and density 3D matrices from the map series,
// with their time series over output slots.
//
// Both writers step through the time grid of the maps with nInter
// intermediate sub-steps: step i, sub-step j gives the time
// t = XCintD(i) + (j - 1)(XCintD(i + 1) - XCintD(i))/(nInter + 1), Earth's
// Carrington variable E at t and the slot Z = (i - 1)(nInter + 1) + j. For a
// time in the writer's file window they fill a matrix on the grid
//   r(k) = RRS + (k - 1) dRR, lat(l) = (2 (l - 1)/(nLat - 1) - 1) 90,
//   xc(m) = XCb + (XCe - XCb)(nLng - m)/(nLng - 1)
// (index 1 at the window's upper end) by tracing every cell back to the
// reference surface (write3d_common.hpp) and reading the maps there:
//   velocity  v vf
//   density   df d (RRS/r)^2 in the series, df d RRS^2 in the file
//             (df d in write3d_infotd3dm_3); modes -1 and 1 multiply the
//             file density by 10/(k - 1) from level 12 on
// A product with a bad value is bad. Then the T3D record gets the file's
// time (time index: the step i) and the file is written (mode >= 0,
// t3d_write_nv_3), named with the prefix.
//
// Modes: -2 and -1 compute without files (only the radial-normalisation
// powers of the T3D record are stored), 0 and 1 write files; -1 and 1 apply
// the outer-density rule. write3d_infotd3dm_3 takes 0 or 2 (2 as 0).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "output/matrix3d.hpp"
#include "output/t3d_record.hpp"
#include "output/write3d_common.hpp"
#include "output/write3d_high_res.hpp"
#include "support/array_view.hpp"

// The matrices of one output time: V3D, D3D (nLng x nLat x nRad) and their
// first level VM, DM (nLng x nLat), packed with the block's grid.
struct Matrices3D {
    Array3<float> V3D, D3D;
    Array2<float> VM, DM;
};

// The series over output slots: V3DT, D3DT (nLng x nLat x nRad x nSlot),
// XC3DT (nLng x nLat x nRad x nSlot x 3) and TT3D (nSlot), packed with the
// writer's nSlot inside the capacity, and the first and last file slot.
struct SlotSeries {
    float* V3DT = nullptr;
    float* D3DT = nullptr;
    float* XC3DT = nullptr;   // capacity 3 x that of V3DT
    float* TT3D = nullptr;
    std::size_t cells = 0;    // capacity of V3DT and D3DT
    int slots = 0;            // capacity of TT3D, in slots
    int first = 0, last = 0;  // out
};

// The run's matrices and series.
Matrices3D matrices_of(Matrix3D& m);
SlotSeries slot_series_of(Matrix3D& m);

// The argument lists of the writers: the series writers (with slot series)
// and the matrix writers (without). Each writer below is one of these,
// differing from its kin only in what its description says.
using SeriesWriter = void(int mode, std::string_view prefix, std::int32_t iteration, std::int32_t count, int nInter,
                          const Block3D& block, const T3DSettings& settings, Array3<float> VMAPD,
                          Array3<float> DMAP, const Traceback& traceback, const Matrices3D& out, SlotSeries& series);
using MatrixWriter = void(int mode, std::string_view prefix, std::int32_t iteration, std::int32_t count, int nInter,
                          const Block3D& block, const T3DSettings& settings, Array3<float> vmap, Array3<float> dmap,
                          const Traceback& traceback, const Matrices3D& out);

// write3D_infotd3D_3  Fills the slot series for every slot (bad where no
// time of the file window lies; TT3D holds E where XCb + 0.75 < E < XCb + 2)
// and the matrices of each time with XCb + 1 < E < XCb + 2, writing a file
// for each when mode >= 0. More slots nT (nInter + 1) than the series hold
// end the run first ("parameter too small"). The initial fill of the series
// is a parallel loop over the slots.
extern SeriesWriter& write3D_infotd3D_3;

// write3d_infotd3dm_3  The same without slot series, for the file window
// XCb + 0.8 < E < XCb + 2 and the density without the RRS^2 factor: "nv3o"
// from the filled maps, "er1_"/"er2_" from crossing counts and weights
// (vmap the velocity kind, dmap the density kind).
extern MatrixWriter& write3d_infotd3dm_3;
