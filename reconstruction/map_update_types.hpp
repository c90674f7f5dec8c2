// map_update_types.hpp - what a map update takes: the sources of its kind,
// the series it reads and writes, and its settings.
//
// A series is nLng x nLat x (at least nT) reals, first index fastest: cell
// (i, j, t) is longitude index i (1 at the upper end of the window), latitude
// row j (1 at -90 degrees) and time step t. Missing cells hold badr4() (BAD).
// The kind's source list holds NL lines of sight (s = 1..NL) followed by N_IN
// in-situ samples (s = NL + 1..NL + N_IN, sample m = s - NL); NS = NL + N_IN.
#pragma once

#include <cstdint>

#include "reconstruction/map_set.hpp"
#include "reconstruction/contribution_cells.hpp"
#include "science/smoother_team.hpp"
#include "science/sphere_smooth.hpp"
#include "support/array_view.hpp"

// What an update reads of its kind's sources (and the use flags it may clear).
struct UpdateSources {
    int NL = 0;                                  // lines of sight
    int N_IN = 0;                                // in-situ samples after them
    Array2<const std::int32_t> LON, LAT, ITIM;   // (points, NL): traced cell of the
                                                 // midpoint of segment k (rows 1..nLosSeg)
    Array1<const std::int32_t> LON_IN, LAT_IN, ITIM_IN;  // cell of each in-situ sample
    Array2<const float> WTIJ;                    // (nLosSeg, NL): share of each segment
    Array1<const float> WTIJ_IN;                 // share of each in-situ sample
    Array1<const float> FIX;                     // observed/model ratio r(s)
    Array1<const float> SSIG;                    // normalised deviation of s
    Array1<std::int32_t> NBS;                    // use flag; 0: out of use
};

// The series an update reads and writes, and the shares it records.
struct UpdateSeries {
    MapSeries MAP;      // current map, replaced by the new one
    MapSeries ANMAP;    // crossing counts
    MapSeries AWTMAP;   // weight map
    MapSeries MAV;      // new map
    MapSeries FIXM;     // ratio sums
    MapSeries WTSM;     // weight sums
    MapSeries MEANF;    // mean ratios
    MapSeries FIXM2;    // spreads
    MapSeries ZTMP;     // scratch of the time smoothing
    Array2<float> WTP;  // (nLosSeg, NL) used shares; first extent that of WTIJ
    Array1<float> WTP_IN;
    SphereSmoother& smoother;  // the run's: reports the smoothing on the sphere and keeps the grid's tables
    SmootherTeam& team;        // smooths the crossing counts (and sums) of the steps side by side
    ContributionCells contributions;  // where the sources' contributions fall, from the source pass to the spread pass
};

// The kind's settings of one update.
struct UpdateSettings {
    float ANLIMIT = 0.0f;  // smoothed crossing count a cell needs for a new value
    float SIGB = 0.0f;     // deviation cut: a source beyond it is deviant
    int remove = 0;        // 1: deviant sources are removed in this call
    float XCwidth = 0.0f;  // rotations spanned by the nLng longitudes
    float CONR = 0.0f;     // Gaussian width on the sphere, degrees
    float CONT = 0.0f;     // Gaussian width in time, days
    float ANDAY = 0.0f;    // days per step
};
