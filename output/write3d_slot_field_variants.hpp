// write3d_slot_field_variants.hpp - magnetic-field T3D files over the slots of
// an output series, from source-surface maps the writer reads and scales
// itself. The three writers here share one scheme and differ only where their
// notes say. The run's writer carries maps read and scaled beforehand
// (Get_bbtm_3) out on a refined grid.
// The program's run does not call them (its magnetic files come from
// write3d_bbtm_HR_3, write3d_magnetic.hpp); only tests do.
//
// Grid and header. They work on the base grid of the T3D record as it
// stands: words 2-4 (nLng, nLat, nRad), 18 and 19 (first distance r0, radial
// step), 20 and 21 (start time t0, time step dt). They set word 5 := the
// slot count of the block, word 7 := word 8 + 1 (no iteration part in the
// file names), words 34-37 := 0, 0, 0, 0, their radial-normalisation powers,
// and per file words 9, 10, 12-15.
//
// Output times. The slot table TT3D holds Earth's Carrington variable per
// slot, bad where no file is made; iT is the slot of interest. A bad
// TT3D(iT) gives the warning "time", "at index iT3D is bad. No magnetic field
// calculated" and nothing else. Otherwise the block of valid slots around
// iT, first..last (first: the slot after the last bad slot before iT, or 1;
// last: the slot before the first bad slot after iT, or nT), is trimmed of
// the bad slots at both ends; its nTim = last - first + 1 Carrington
// variables are the times of the maps (more than 600 end the run: "nMaxT",
// "parameter too small"). Files are made for the slots j = iT..last; each
// gets word 9 := j - first + 1, word 10 := T = TT3D(j), words 12, 13 := the
// map window Xb, Xe and words 14, 15 := the rotation [T - 0.5, T + 0.5]
// moved into the window ([Xb, Xb + 1] when it starts before Xb, then
// [Xe - 1, Xe] when it ends beyond Xe).
//
// Maps. For each map source s the writer reads its components with the
// map-type readers (bfield_maps.hpp) for the block's times, every time with
// the map window, into its map arrays (nLng x nLat x nTim each), and
// multiplies them (bad cells stay bad). A source whose first component is
// not found is skipped (no files); after each component used the console
// shows "Out of BField_Get_3, into 22 continue = " (older writer: "Out of
// BField_Get, into 22 continue = "), s, the component and the found flags.
//
// Cells. Cell (a, b, k) of slot j lies at latitude
// -90 + 180 (b - 1)/(nLat - 1). Its shifts (s1, s2, s3) in the slot series
// (XC in rotations, latitude in index units, time in days) give the traced
// point in map indices: a - (nLng - 1) s1 / W (W = Xe - Xb),
// b + s2, and the place of T + s3 / 27.2753 among the block's times
// (arrr4interpolate; -1 when it has none). Each map is interpolated there
// (flint, corner tolerance 2e-5, a bad corner with weight gives bad); a bad
// shift gives bad values. The speed V is the slot speed series at the cell.
// Four-map writers combine the values as write3d_bbtm_HR_3 does
// (combine_field: radial = CSSS + closed radial, tangential = closed
// tangential + spiral term, normal = closed normal).
//
// With bit 0 of `flags` set each slot's field is written (no user lines);
// an existing file of that name ends the run before it is replaced.
//
// Interface. Write3D_bbtm4d_3 takes, in its own argument groups, the flags,
// the map window, the slot of interest, the slot table, the field factors,
// the distances of its grid, the slot shifts and speeds, the level-2 maps,
// the source-surface map arrays, the field arrays and the daily series (the
// slot and day counts are the extents of the views). Write3D_bbtm_3 and
// write3d_bbtm take the same groups without those of the uneven grid, so
// that all three handle their times alike: their time array is the slot
// table, trimmed of bad slots at both ends around the slot of interest, and
// a bad time at the slot of interest (the last slot, when the caller passes
// iT = nT) gives the warning and no file. Write3D_bbtm_3 adds the fall-off
// power of its closed fields; write3d_bbtm has a single factor, applied to
// its radial map as the CSSS multiplier r0^2 f of the others.
#pragma once

#include <array>
#include <span>

#include "output/bfield.hpp"
#include "output/uneven_radii.hpp"
#include "output/write3d_magnetic.hpp"
#include "support/array_view.hpp"

// The output times of a slot writer.
struct FieldSlots {
    float XCbeg = 0.0f, XCend = 0.0f;  // the map window (Carrington variables)
    int iT = 0;                        // slot of interest, 1..nT
    std::span<const float> TT3D;       // nT slots: Earth's XC, bad where no file is made
};

// The flow of the slots on the T3D grid: traceback shifts XCSHIFT (nLng x
// nLat x nRad x slots x 3: XC in rotations, latitude index, time in days)
// and speed V3DT (nLng x nLat x nRad x slots, km/s), slots >= last.
struct SlotFlow {
    Array5<float> XCSHIFT;
    Array4<float> V3DT;
};

// What Write3D_bbtm4d_3 keeps besides its files.
//   level2  per component, maps at the distance RAD1 (level 2): map n + 1
//           (nLngC x nLatC per map) for slot iT + n
//   daily   the field once a day: (nLngC, nLatC, nRadC + 1, nDay, 3) with
//           BR, BT, BN of level k at level position k (index k + 1; the
//           first position is not used); day D is the D-th file slot whose
//           hour of day is that of t0
struct LevelTwoField {
    FieldMaps level2;
    Array5<float> daily;
};

// Write3D_bbtm_3 - the field of the four map sources (BField_Get_3) on the
// base grid.
//
//   flags      bit 0: write files
//   slots      map window, slot of interest, slot table
//   f          field factors of the four components (CSSS radial, closed
//              radial, closed tangential, closed normal)
//   FALLOFFBN  radial power p of the closed fields
//   flow       slot shifts and speeds
//   bf         map templates (CWILDMAG) and readers' working storage
//   maps       the four map arrays, read and scaled here
//   out        BR3DHR, BT3DHR, BN3DHR: the field of the last slot written
// Notes:
//   1. Multipliers as Get_bbtm_3's (field_scale) with RRS = r0: r0^2 f(1),
//      r0^2 a2 f(2), r0 a3 f(3), a4 f(4). A component not found after an
//      earlier one of its source keeps what its array held, unscaled.
//   2. Powers 2, 1 and FALLOFFBN; prefixes B3D__PREFIX; t3d_write_bb_3;
//      facility "Write3D_bbtm_3".
void Write3D_bbtm_3(int flags, const FieldSlots& slots, const std::array<float, 4>& f, float FALLOFFBN,
                    const SlotFlow& flow, BField& bf, const FieldMaps& maps, const FieldMatrices& out);

// write3d_bbtm - the older three-type chain: the CSSS radial field of map
// types 1-3 (BField_Get: "wso", "wso_noaa", "nso_noaa") only.
//
//   f          factor of the radial field: the map is multiplied by r0^2 f
//   map        the map array (nLng x nLat x nTim), read and scaled here
//   out        BR3DHR, BT3DHR (BN3DHR not used)
// Notes:
//   1. Radial field = the map value; tangential field = the spiral term
//      alone, -(428.5979 cos(lat) / V) x radial field (bad when either is
//      bad or V is 0); no normal field.
//   2. Powers 2, 1; prefixes "wsoo", "wson", "nson"; t3d_write_bb; facility
//      "Write3D_bbt".
void write3d_bbtm(int flags, const FieldSlots& slots, float f, const SlotFlow& flow, BField& bf, Array3<float> map,
                  const FieldMatrices& out);

// Write3D_bbtm4d_3 - Write3D_bbtm_3 on the uneven radial grid, keeping the
// field at level 2 and once a day.
//
//   radii      the shared grid record: := RADMS, RAD1, dRR
//   RADMS, RAD1  distances of levels 1 and 2 (both above 0)
//   dRR        given: level spacing from level 2 on; returned: the radial
//              step of the T3D header (word 19)
//   keep       level-2 maps and daily field
// Notes:
//   1. Console first: a blank line, (A,3F10.5,I4) "Inside write3d_bbtm4D_M
//      RADMS,RAD1,dRR,nTim" with the distances and word 5 on entry, then
//      "Test of internal functions RRhght(I) and RRindx(R)" and for I = 1-3
//      "I, RRvalue, RRindx" and I, RRhght(I), RRhght(I) + 0.01 and its
//      level; a blank line.
//   2. Multipliers r0^2 f(1), r0^2 a2 f(2), r0 a3 f(3), -r0 f(4) with
//      a2 = (1/RADMS)^0.66, a3 = (1/RADMS)^(-0.34). A component not found
//      after an earlier one of its source is scaled and used all the same.
//      Each component used sets its level-2 maps bad first.
//   3. The value of component c at a cell of level k with RRhght(k) = RAD1
//      goes into level-2 map n + 1; after the last slot of a source each
//      component's nLng x nLat x nTim map values := its level-2 maps times
//      q^2, q^2, q and q^1.34 (q = RADMS/RAD1), bad staying bad.
//   4. Powers 2, 1; prefixes B3D__PREFIX; t3d_write_bb_3; facility
//      "Write3D_bbtm4d_3". A daily series with fewer days than the slots
//      need ends the run before anything is written.
void Write3D_bbtm4d_3(int flags, const FieldSlots& slots, const std::array<float, 4>& f, UnevenRadii& radii,
                      float RADMS, float RAD1, float& dRR, const SlotFlow& flow, const LevelTwoField& keep,
                      BField& bf, const FieldMaps& maps, const FieldMatrices& out);
