// write3d_high_res.hpp - velocity and density matrices on a refined grid.
//
// Between the base grid points of write3d_series.hpp the refined grid puts
// fLng, fLat, fRad intermediate points: nLngHR = (nLng - 1)(fLng + 1) + 1,
// nLatHR = (nLat - 1)(fLat + 1) + 1, and over the base levels kmin..kmax
// asked nRadHR = (kmax - kmin)(fRad + 1) + 1 distances. Refined index
// M = (m - 1)(fLng + 1) + p at
//   xc = XCb + (XCe - XCb)(nLng - m)/(nLng - 1) - (p - 1)(XCe - XCb)/((nLng - 1)(fLng + 1)),
// L = (l - 1)(fLat + 1) + q at lat(l) + (q - 1)(lat(l + 1) - lat(l))/(fLat + 1),
// K = (k - kmin)(fRad + 1) + s at r = RRS + (k - 1) dRR + (s - 1) dRR/(fRad + 1);
// the last base point of an axis has only its first sub-point. The file
// holds exactly the levels asked: its header names RRS + (kmin - 1) dRR as
// the reference distance of row 1 and dRR/(fRad + 1) as the radial step.
// XCb..XCe is XCbe(1, 1)..XCbe(2, 2).
//
// Every refined cell is traced back as in write3d_series.hpp; with the
// crossing-limit flags a cell is blanked where the line-of-sight crossings
// at the traced-back point fall below the limit. Velocity vf v and density
// df d (no RRS factor; bad when an input is bad); values outside
// [-9999, 99999] are stored as bad with a console line. Modes -1 and 1
// divide the density beyond 1 AU by r.
//
// Output times: the step times with nInter sub-steps (write3d_common.hpp)
// for which Earth's Carrington variable E lies in [lower, upper] (bounds
// included), h1 being the sub-step length in days and 27.2753 the rotation:
//   forecast  lower = S + c - 0.23326421, upper = S + c + 0.5 + (4 + h1)/27.2753
//   else      lower = S + c - 0.5 h1/27.2753, upper = B + 0.5 h1/27.2753,
//             B = NC + c + S (NC >= 1), XCbe(2, 2) (NC = 0), 0 (NC < 0)
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "output/matrix3d.hpp"
#include "output/t3d_record.hpp"
#include "output/write3d_common.hpp"
#include "support/array_view.hpp"

// Intermediate points per base interval.
struct Refinement {
    int fLng = 3, fLat = 3, fRad = 3;
};

// The period of the output times.
struct OutputPeriod {
    bool forecast = false;
    float S = 0.0f, c = 0.0f;  // start value and the offset added to it (S + c = XCstrt)
    int NC = 0;                // rotations of the period
};

// Crossing limits: a flag blanks the density (D) or velocity (V) where the
// g-level (DEN) or velocity (VER) crossing count at the traced-back point is
// below its limit or bad.
struct CrossingLimits {
    bool BDDENER = false, BVDENER = false, BVVERER = false, BDVERER = false;
    float ERDLOS = 0.0f, ERVLOS = 0.0f;
};

// The refined matrices: V3DHR, D3DHR (packed nLngHR x nLatHR x nRadHR inside
// `cells`) and their source-surface level VMHR, DMHR (nLngHR x nLatHR inside
// `map_cells`).
struct HighResMatrices {
    float* V3DHR = nullptr;
    float* D3DHR = nullptr;
    std::size_t cells = 0;
    float* VMHR = nullptr;
    float* DMHR = nullptr;
    std::size_t map_cells = 0;
};

HighResMatrices high_res_of(Matrix3D& m);

// The window [lower, upper] of Earth's Carrington variable at the output
// times of the refined writers (formulas above); the magnetic-field writer
// uses it too.
struct OutputWindow {
    double lower = 0, upper = 0;
};
OutputWindow refined_output_window(const TimeGrid& g, int nInter, const OutputPeriod& period);

// refined_time_step  The spacing of the refined writers' output times (days):
// (XCtend - XCtbeg)/((nT - 1)(nInter + 1)); the grid has two steps or more.
float refined_time_step(const TimeGrid& g, int nInter);

// write3d_infotd3dM_HR_3  The refined matrices of every output time of the
// period, a file each when mode >= 0 (t3d_write_nv_3). VMHR and DMHR hold
// the refined level of the reference distance; with kmin above 1 no such
// level is computed and they are set bad. Ends the run when the time grid
// has fewer than two steps, when kmin..kmax is not a range of base levels,
// or when the refined grid does not fit the arrays.
// ANMAPD, ANMAPV: crossing counts per map cell (nLng x nLat x nT).
void write3d_infotd3dM_HR_3(int mode, std::string_view prefix, std::int32_t iteration, std::int32_t count,
                            const Refinement& f, int nInter, const Block3D& block, int kmin, int kmax,
                            const OutputPeriod& period, const T3DSettings& settings, const CrossingLimits& limits,
                            Array3<float> ANMAPD, Array3<float> ANMAPV, Array3<float> VMAPD, Array3<float> DMAP,
                            const Traceback& traceback, const HighResMatrices& out);

// write3d_infotd3dM_HR  Older twin of write3d_infotd3dM_HR_3: the same
// matrices and files, but it stores only the first two radial-normalisation
// powers (words 38, 39; the third keeps its earlier value), writes through
// t3d_write_nv and opens with the console line "In write3d_infotd3dM_HR".
void write3d_infotd3dM_HR(int mode, std::string_view prefix, std::int32_t iteration, std::int32_t count,
                          const Refinement& f, int nInter, const Block3D& block, int kmin, int kmax,
                          const OutputPeriod& period, const T3DSettings& settings, const CrossingLimits& limits,
                          Array3<float> ANMAPD, Array3<float> ANMAPV, Array3<float> VMAPD, Array3<float> DMAP,
                          const Traceback& traceback, const HighResMatrices& out);
