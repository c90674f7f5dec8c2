// write3d_series_variants.hpp - the older twins of the 3D series and matrix
// writers of write3d_series.hpp, and the writers of the series over the
// output times of a period.
// The program's run does not call them; only tests do.
#pragma once

#include "output/write3d_series.hpp"

// The argument list of the period writers: a series writer's with the
// output period.
using PeriodWriter = void(int mode, std::string_view prefix, std::int32_t iteration, std::int32_t count, int nInter,
                          const Block3D& block, const OutputPeriod& period, const T3DSettings& settings,
                          Array3<float> VMAPD, Array3<float> DMAP, const Traceback& traceback,
                          const Matrices3D& out, SlotSeries& series);

// write3d_infotd3d, write3d_infotd3dm  Older twins of write3D_infotd3D_3 and
// write3d_infotd3dm_3: the same matrices, series and files, but they store
// only the first two radial-normalisation powers (words 38, 39; the third
// keeps its earlier value) and write through t3d_write_nv.
extern SeriesWriter& write3d_infotd3d;
extern MatrixWriter& write3d_infotd3dm;

// write3d_infotd3dMM_3  write3D_infotd3D_3 over the output times of a period
// (period.S = XCstrt, period.c = 0.5 as its callers pass them): with lower,
// upper the window of the refined writers (refined_output_window), a time
// with XCb <= E <= upper (XCb the step's map window begin, bounds included)
// sets TT3D, fills the matrices and the slot and writes a file (mode >= 0);
// the first file slot is the first such slot with E >= lower, the last file
// slot the latest such slot. Time resolution (word 21) (XCtend - XCtbeg)/
// ((nT - 1)(nInter + 1)). The prefix "null" computes the series without
// touching the T3D record and without files. Opens with the console line
// "In write3d_infotd3dMM_3" followed by nT, dRR, 0, S and c in the format
// (A,I4,F10.5,I4,2F10.5). A grid of fewer than two steps ends the run.
extern PeriodWriter& write3d_infotd3dMM_3;
// write3d_infotd3dMM  Its older twin: two radial powers, t3d_write_nv.
extern PeriodWriter& write3d_infotd3dMM;
