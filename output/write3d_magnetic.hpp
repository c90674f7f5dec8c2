// write3d_magnetic.hpp - the 3D magnetic field carried outward from the
// source-surface maps along the reconstructed flow.
//
// Every cell of the refined grid is traced back to the reference surface
// with the traceback shift matrix (write3d_common.hpp) and the scaled
// source-surface field maps are read at the traced point:
//   radial      BR = CSSS radial + closed radial (bad when the closed radial
//               value is bad; a bad CSSS value counts as 0)
//   tangential  BT = closed tangential - BR 428.5979 cos(lat) / V, the
//               Parker spiral of the local speed V = vf x speed map (bad
//               when V is bad); when BT and BR are both bad BT is bad,
//               otherwise a bad one counts as 0 (a bad BR beside a good
//               closed tangential value is also stored as 0)
//   normal      BN = closed normal
// One magnetic-field T3D file is written per output time of the period
// (t3d_write_bb_3), named with the map source's prefix.
//
// Refined grid: nLngHR = (nLng - 1)(fLng + 1) + 1 columns across the map
// window XCbe(1, 1)..XCbe(2, 2) of the time grid, column a at
// XCbe(2, 2) - (a - 1) width / (nLngHR - 1); nLatHR = (nLat - 1)(fLat + 1) + 1
// rows from -90 to 90 degrees; over the base levels kmin..kmax the distances
// RRS + (k - 1) dRR + s dRR/(fRad + 1), s = 0..fRad (kmax: s = 0 only). The
// file holds exactly these (kmax - kmin)(fRad + 1) + 1 levels, and its
// header gives RRS + (kmin - 1) dRR as the distance of the first.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "output/bfield.hpp"
#include "output/t3d_record.hpp"
#include "output/write3d_common.hpp"
#include "output/write3d_high_res.hpp"
#include "support/array_view.hpp"

// File prefix per map source (1 WSO, 2-4 the NSO families).
inline constexpr std::array<std::string_view, 4> B3D__PREFIX = {"wsoo", "nsoa", "nsos", "nsog"};

// The four scaled source-surface field series on the time grid of the
// block (nLng x nLat per map, packed): CSSS radial, closed radial, closed
// tangential, closed normal.
struct FieldMaps {
    Array3<float> BRR2DT, BRC2DT, BTC2DT, BNC2DT;
};

// The refined field: radial, tangential, normal (packed nLngHR x nLatHR x
// nRadHR inside `cells`).
struct FieldMatrices {
    float* BR3DHR = nullptr;
    float* BT3DHR = nullptr;
    float* BN3DHR = nullptr;
    std::size_t cells = 0;
};

// The field of one cell.
struct CellField {
    float BR, BT, BN;
};

// combine_field  The field of a cell from the four map values at its
// traced-back point (CSSS radial rr, closed radial rc, closed tangential tc,
// closed normal nc), the local speed V and the cell's latitude lat (degrees),
// by the rules above; the magnetic writers that read the maps themselves
// combine their values the same way.
CellField combine_field(float rr, float rc, float tc, float nc, float V, float lat);
// combine_field_cos  The same with the latitude's cosine (cosd(lat)) given.
CellField combine_field_cos(float rr, float rc, float tc, float nc, float V, float coslat);

// The run's maps and refined field arrays.
FieldMaps field_maps_of(const BField& bf);
FieldMatrices field_matrices_of(BField& bf);

// write3d_bbtm_HR_3 - the magnetic-field files of the output times.
//
//   iteration, count   iteration number and count of the run (T3D words 7, 8)
//   f, nInter          refinement (intermediate points per base interval)
//                      and sub-steps per time step of the output times
//   block              the grid block (the g-level time grid, NCoff, RRS, dRR,
//                      nLng, nLat, nRad, the Carrington table)
//   kmin, kmax         base levels of the file
//   period             forecast mode, S, c and NC of the output window
//                      (write3d_high_res.hpp: refined_output_window)
//   settings           words 22-33 (SCALE is written as 0, 0, 0, 0)
//   VMAPD, tr          speed map series and traceback of the time grid
//   FALLOFFBN          third radial-normalisation power of the header
//   source             map source whose maps were scaled (1-4); any other
//                      value: console line "There has been no magnetic field
//                      of this type data read in. Return to main." and no file
//   maps, out          the field maps and the refined field arrays
// Output times: step i, sub-step m of the time grid (write3d_common.hpp)
// with Earth's Carrington variable X in the window; each prints
// "Calculating 3D Mag file" i " at XCtim =" t " or TT =" NCoff + X and
// writes a file. The time grid needs two steps, the levels a range of base
// levels, the arrays room for the refined grid: else the run ends before
// anything is written. The cells of one time are filled in parallel
// (static schedule; the result does not depend on the thread count).
void write3d_bbtm_HR_3(std::int32_t iteration, std::int32_t count, const Refinement& f, int nInter,
                       const Block3D& block, int kmin, int kmax, const OutputPeriod& period,
                       const T3DSettings& settings, Array3<float> VMAPD, const Traceback& tr, float FALLOFFBN,
                       int source, const FieldMaps& maps, const FieldMatrices& out);
