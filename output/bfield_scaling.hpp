// bfield_scaling.hpp - the source-surface field maps of a run: known-effect
// factors, reading per g-level step edge and scaling into the normalised
// quantities of the 3D field files and time series.
#pragma once

#include <array>
#include <span>

#include "output/bfield.hpp"
#include "support/array_view.hpp"

// Known-effect factors of adjust_bf.
inline constexpr float BFCOMPFACT[4] = {1.0f, 1.0f, 1.0f, 1.0f};  // per component
inline constexpr float BFMAGFACT[4] = {1.0f, 1.0f, 1.0f, 1.2f};   // per map source
inline constexpr int BFYRFIRST = 2006;                            // year of BFYRFACT[0]
inline constexpr float BFYRFACT[11] = {0.71f, 1.18f, 2.0f, 2.5f, 2.0f, 1.25f,
                                       0.71f, 0.56f, 0.4f, 0.38f, 0.4f};  // 2006-2016

// bf_year_factor - year factor of closed component m (2, 3 or 4): BFYRFACT
// for 2006-2016, 0.71 before 2006, after 2016 0.4 (m = 2) or 0.71 (m = 3, 4).
float bf_year_factor(int m, int year);

// field_scale - the multipliers of the four field components (CSSS radial,
// closed radial, closed tangential, closed normal) with the user factors f:
// RRS^2 f(1), RRS^2 a2 f(2), RRS a3 f(3), a4 f(4) with r = 1/RRS,
// p = FALLOFFBN, a2 = r^(2-p), a3 = r^(1-p), a4 = -r^(-p); and the power
// factors shown beside them: RRS^2, a2, a3, a4.
struct FieldScale {
    std::array<float, 4> multiplier, shown;
};
FieldScale field_scale(float RRS, float FALLOFFBN, const std::array<float, 4>& f);

// adjust_bf - multiply the user's field factors by the known-effect factors
// of every map source found.
//
// Given:   found   BWILDMAG: map type 4 (s - 1) + c given on the command line
//          nTypes  number of map types (16)
//          year    year of the run's period; doy not used
// Given and returned:
//          BFACTRR, BFACTRC, BFACTTC, BFACTNC   CSSS, closed radial, closed
//                  tangential and closed normal factors
// Notes:
//   1. For each source s: rr found: BFACTRR x BFCOMPFACT(1) BFMAGFACT(s);
//      closed component m found: its factor x BFCOMPFACT(m) BFMAGFACT(s)
//      bf_year_factor(m, year).
//   2. Prints "At end of adjust_bf: BRR, BCR, BCT, BCN =" and the factors
//      (A,4F9.5).
void adjust_bf(std::span<const bool> found, int nTypes, int year, float doy, float& BFACTRR, float& BFACTRC,
               float& BFACTTC, float& BFACTNC);

// Get_bbtm_3 - read and scale the source-surface field maps of every g-level
// step edge.
//
// Given:   XCbeGG     map windows of the g-level steps (2 x steps); every
//                     map time gets the window of step 1
//          nLng, nLat map grid (the T3D grid words 2 and 3 must hold them)
//          NTG        g-level steps; NTG + 1 maps per component
//          RRS        reference distance (AU)
//          BFACTRR, BFACTRC, BFACTTC, BFACTNC   user factors
//          FALLOFFBN  radial power p of the closed fields (1.34)
//          XCintG     g-level step edges (XC), NTG + 1
// Given and returned:
//          bf         BRR2DT, BRC2DT, BTC2DT, BNC2DT: the maps of component
//                     1-4 of the last source that read them, scaled by
//                     RRS^2 BFACTRR, RRS^2 a2 BFACTRC, RRS a3 BFACTTC and a4
//                     BFACTNC (r = 1/RRS, a2 = r^(2-p), a3 = r^(1-p), a4 =
//                     -r^(-p)), bad cells left bad
//          iBFlag     the last source counted (1-4), 0 for none
// Notes:
//   1. Word 5 of the T3D record := NTG + 1; above 600 ends the run ("nMaxT").
//   2. A source is counted from its first component on: without the rr maps
//      its closed maps are not read (a source given on the command line and
//      skipped so is reported: "Get_bbtm_3", "W", "NoRadial"). A later
//      component that is not found leaves its array as it was.
//   3. Each map type is read into the scratch series bf.BTMP2DT and copied
//      on success: a source whose read fails never wipes the maps that an
//      earlier source read and scaled; an array that no source has filled
//      takes the bad maps of the failed read.
//   4. Console lines report each component found and the source counted.
void Get_bbtm_3(Array2<const float> XCbeGG, int nLng, int nLat, int NTG, float RRS, float BFACTRR, float BFACTRC,
                float BFACTTC, float BFACTNC, float FALLOFFBN, std::span<const float> XCintG, BField& bf,
                int& iBFlag);
