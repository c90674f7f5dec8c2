// output_setup.hpp - what the writers of the output sequence are handed: the
// run's grid block, traceback, settings and output period, built from the
// data model.
#pragma once

#include <cstdint>

#include "main/run_model.hpp"
#include "output/body_series.hpp"
#include "output/t3d_record.hpp"
#include "output/write3d_common.hpp"
#include "output/write3d_high_res.hpp"

// Intermediate points of the refined grids (longitude, latitude, radius) and
// sub-steps per g-level step of the filled products.
inline constexpr Refinement kRefinement{3, 3, 3};
inline constexpr int kSubSteps = 3;

// The arguments common to the writers.
//   iteration, count   NITERT + 1 (the pass after the last) and NITERT
//   block              the g-level time grid, NCoff, RRS, dRR, the map and
//                      matrix grid, the Carrington table
//   traceback          the shift matrix of the last pass, packed with NTG
//   settings           the reconstruction settings, clip longitude 90, SCALE
//   period             forecast mode, S = XCstrt - 0.5, c = 0.5, NC
//   body_period        NCoff, XCstrt and the Carrington table
struct OutputSetup {
    std::int32_t iteration, count;
    Block3D block;
    Traceback traceback;
    T3DSettings settings;
    OutputPeriod period;
    BodySeriesPeriod body_period;
};
OutputSetup output_setup(RunModel& m);

// The maps the time series at bodies read: VMAPD and DMAP on the g-level grid
// with the shift matrix, NINTER2 sub-steps per step.
BodySeriesMaps body_series_maps(const RunModel& m);

// plan_t3d_files - the times at which the 3D writers may write files, made
// known to the T3D file names before the first file is named
// (t3d_plan_files), so that the run marker leaves every name of the run free:
// every output time of the g-level grid with each sub-step count the writers
// are given (NINTER1, NINTER2, kSubSteps). The writers write at some of these
// times (each in its own window), so the plan holds every file of the run.
void plan_t3d_files(RunModel& m);
