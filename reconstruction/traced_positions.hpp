// traced_positions.hpp - where each line-of-sight point and in-situ sample is,
// and where its solar wind left the reference surface.
#pragma once

#include <span>

#include "input/source_list.hpp"
#include "reconstruction/los_tables.hpp"
#include "reconstruction/shift_matrix.hpp"
#include "reconstruction/time_grid.hpp"

// mkpostd_in - the LosPoints of all sources of one kind.
//
//   grid        time grid of the kind (XCbe, XCtbeg, XCtend, Idaybeg, NT)
//   RRS, dRR    distance of radial level 1 and the level spacing (AU)
//   dLos        step along a line of sight, in observer distances
//   nLng, nLat, nRad  size of the shift matrix's maps and levels
//   shift       the shift matrix of this grid (XCSHIFT, packed with these sizes)
//   NL          number of IPS sources (entries 1..NL of src)
//   nLosPnt     points per line of sight
//   src         the source list: DIST, XLS, XCE, XLL, XDL, IYRS, DOYS are read
//   N_IN        number of in-situ samples (entries NL+1..NL+N_IN of src)
//   pts         out: the point arrays of sources 1..NL (points 1..nLosPnt) and
//               the _IN twins of samples 1..N_IN
//
// Times are days on the Doy scale of the grid's start year: when the grid runs
// past the end of that year, an observation with Doy below 180 is taken as
// Doy + Idaybeg of the year before. Point k < nLosPnt of a line of sight lies
// (k - 0.5) dLos observer distances from the observer, point nLosPnt at
// max(0.25, cos XLL cos XDL) (the closest approach to the Sun, at least a
// quarter of the observer's distance); its time is the observation time less
// the light time from the point (0.005775534 days per AU), its position the
// heliographic one at the observation time, its XC that seen from the
// observer's XCE. An in-situ sample is the spacecraft's own position (ecliptic
// longitude XLS - 180 + XLL, latitude XDL, distance DIST) at its own time.
// Each point is traced back by the shifts of the matrix interpolated at the
// point (get4dval). Times are kept within half a step of the grid, XC values
// within half a cell of the windows, traced latitudes within [-90, 90], and
// the indices of the traced origin (ITIM, LAT, LON: nearest, LON in the window
// of step ITIM) within their grids.
//
// A point whose shifts come back bad (beyond the matrix's radial range, or a
// bad corner) is not shifted; one warning per call ("mkpostd_in", "W",
// "NoShift") gives their number. The sources are shared among the threads
// (static schedule; each writes only its own points, so the points do not
// depend on the thread count); nothing is allocated.
void mkpostd_in(const TimeGrid& grid, float RRS, float dRR, float dLos, int nLng, int nLat, int nRad,
                const ShiftMatrix& shift, int NL, int nLosPnt, const SrcList& src, int N_IN, LosPoints& pts);

// A factor matrix of the shift matrix (DDFACT or DVFACT, packed like XCSHIFT)
// sampled at the points: the nLosPnt points of NL lines of sight into out
// (point fastest), the N_IN in-situ samples into out_in.
struct PointFactors {
    const float* F;
    float* out;
    float* out_in;
};

// trace_kind_points - mkpostd_in in a pass of the reconstruction, the same
// LosPoints, with two differences:
//   places   the places of the lines-of-sight points before their trace back
//            (XLONP, XLAT, RPX): worked out and kept when places.known is
//            false (then set true), read from it when true
//   factors  matrices sampled at the same points, before the trace back, with
//            each point's cell found once for the shifts and all of them: the
//            same bits as get4dval at the points of pts
// The matrix's levels start at RRS (level k at RRS + (k - 1) dRR).
void trace_kind_points(const TimeGrid& grid, float RRS, float dRR, float dLos, int nLng, int nLat, int nRad,
                       const ShiftMatrix& shift, int NL, int nLosPnt, const SrcList& src, int N_IN, LosPlaces& places,
                       std::span<const PointFactors> factors, LosPoints& pts);
