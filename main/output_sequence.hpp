// output_sequence.hpp - the products of a run, written from the map series of
// the last pass in one fixed order, and the normal end of the run.
//
// The order never changes; each product has its condition (a dialog answer
// or forecast mode):
//   1  T3D words of the run (line-of-sight counts and resolutions); the
//      times of its T3D files planned for the run marker (plan_t3d_files)
//   2  good-source files                               BSOURCE
//   3  report of the removed sources
//   4  final filling of the maps with holes (in time, then per step)
//   5  time series at bodies from these maps             (bodies of BEXTRACT)
//   6  "nv3d" 3D files from these maps (series always)  MODE3D1 >= 0
//   7  error maps: crossing counts and projected weights, holes filled
//   8  "er1_", "er2_" error files                        BWRERR
//   9  3D time series at bodies                          not in forecast mode
//   10 mostly filled maps and their "nv3f" files         MODE3D2 >= 0
//   11 "nv3h" high-resolution files                      BWRITE3D_HR
//   12 forecast filled time series                       (filled_series_plan)
//   13 completely filled maps                            (complete_filling_runs)
//      "nv3o" files                                      BWRITE3DO
//      "nv3b" high-resolution base files                 BWRITE3D_HRB
//   14 magnetic field: maps read and scaled              BMAGNETIC
//      magnetic 3D files                                 BMAGEXX
//      magnetic time series                              BMAGEX
//   15 final filled time series                          (filled_series_plan)
//   16 "program successfully completed", exit status 1
//
// The maps change form three times (steps 4, 10, 13) and every product reads
// the form current at its step; VMAPD always holds VMAP of that form on the
// g-level time grid before a product reads it. DMAP holds the density at the
// reference distance RRS, except between a scaling up by
// (RRS / R1AU)^FALLOFFD and its scaling back around the files of steps 11
// and 13.
//
// Every writer names its files itself; time series and listings are created
// as new files (an existing one ends the run with exit status 2), T3D names
// carry the run marker.
#pragma once

#include <string_view>

#include "main/ips_systems.hpp"
#include "main/run_model.hpp"
#include "output/good_sources.hpp"

// output_sequence - steps 1 to 15 above, in order.
void output_sequence(RunModel& m);

// run_end - the normal end: the message "program successfully completed"
// (facility "VORN2020", severity S, ident "Stop"), every program unit
// closed, exit status 1.
[[noreturn]] void run_end();

// ---- the decisions of the sequence ----

// Which steps write a filled time series at the bodies of BEXTRACTF:
//   forecast   step 12, from the mostly filled maps: in forecast mode with
//              magnetic maps whose time series are not asked (BMAGEX off);
//   magnetic   step 14, with the magnetic field: BMAGNETIC and BMAGEX;
//   final      step 15, from the last form of the maps: without magnetic
//              maps.
// At most one of them is set, so no name is written twice.
struct FilledSeriesPlan {
    bool forecast = false, magnetic = false, final = false;
};
FilledSeriesPlan filled_series_plan(bool bForecast, bool BMAGNETIC, bool BMAGEX);

// Whether the maps are filled completely (step 13): outside forecast mode,
// or when "nv3o" or "nv3b" files are asked.
bool complete_filling_runs(bool bForecast, bool BWRITE3DO, bool BWRITE3D_HRB);

// The record layouts of the good-source files: of the g-level list (Ooty
// records 2, general format 3, else 1) and of the velocity list (EISCAT and
// Nagoya 1, Ooty 2, general format 3, else that of the g-level list).
struct GoodSourceTypes {
    int velocity = kNagoyaRecords, glevel = kNagoyaRecords;
};
GoodSourceTypes goodsource_types(IpsSystem velocity, IpsSystem glevel);

// The high-resolution levels of a file: kmax = min(levels asked, nRad),
// kmin = min(kmin asked, kmax).
struct LevelRange {
    int kmin = 1, kmax = 1;
};
LevelRange high_res_levels(int IHRMIN, int IHRMAX);

// ---- the steps ----

// Step 1: T3D words 40, 41 := NLV, NLG; 42, 43 := 0.05 (line-of-sight
// resolution); 44, 45 := 40 (segments); 46, 47 := ANLIMITV, ANLIMITG.
void set_run_t3d_words(const RunModel& m);

// Step 3: for each kind the removed sources (use flag 0) one line each, their
// count, and (with in-situ samples) the count of the in-situ samples in use
// with the day of year of the first and of the last of them:
//   " Bad V " name " source removed, # =" i ", elongation =" XE   (3A,I5,A,F7.1)
//   " There were" n " bad V sources removed."                    (A,I8,A)
//   " There are" n " good in-situ velocities. 1'st DOY =" d1 " Final DOY =" d2
//                                                                 (A,I9,2(A,F6.1))
// and the same for the g-level list (" Bad G ", elongation F7.3, "densities").
void report_removed_sources(const RunModel& m);

// Step 4: VMAP and DMAP from the maps with holes of the last pass (VMAPHOLE,
// DMAPHOLE): holes filled in time, then per step with a valid cell the polar
// rows, a one-pass grid fill, the cells whole rotations away and the band
// edges beside Earth's traced foot point.
void fill_maps_with_holes(RunModel& m);

// Step 7: the crossing counts ANMAPV, ANMAPD and projected weights AWTMAPV,
// AWTMAPD as error maps: a cell crossed by nothing becomes a hole, holes are
// filled in time and by a one-pass grid fill, and every map is multiplied by
// (CONDT / ANDAYG) pi (CONRD / 20)^2 (g-level grid) or its velocity twin.
void make_error_maps(RunModel& m);

// Step 10.1-10.3: VMAP and DMAP time-smoothed into their holes and filled
// again per step, lightly smoothed on the sphere (width half the spatial
// filter).
void fill_maps_mostly(RunModel& m);

// Step 13.1-13.4: every remaining hole of VMAP and DMAP filled, wholly bad
// steps filled from the others; one "VMAP N, amin and amax = " line per
// velocity step.
void fill_maps_completely(RunModel& m);

// VMAPD := VMAP on the g-level grid: a plain copy when the two grids are the
// same (same step count and first map window), else resampled in time with
// holes filled (width factor `width`).
void carry_vmap_to_glevel_grid(RunModel& m, float width);

// DMAP (NTG steps) multiplied by `factor`, bad cells kept bad.
void scale_dmap(RunModel& m, float factor);

// Step 14: the source-surface field maps read and scaled for every g-level
// step edge; with BMAGEXX their holes filled and the magnetic 3D files
// written; with BMAGEX the sample lines of the four maps and the time series
// with the field at the bodies of BEXTRACTF.
void magnetic_products(RunModel& m);
