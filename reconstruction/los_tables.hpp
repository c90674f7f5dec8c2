// los_tables.hpp - per-source tables of the line-of-sight points and weights.
//
// The (point, source) arrays hold, per source, its nLosPnt (41) points or its
// nLosSeg (40) segments, first index the point or segment; each has an
// in-situ twin ending in _IN with one value per in-situ sample, indexed by the
// sample number (sample j is source NL + j of the list).
//
// LosPoints   where each point is and where its wind came from (both kinds
//             fill the same arrays in turn):
//   XCTIM   time of the point (days, Doy scale of the grid's start year)
//   XLONP   Carrington variable XC of the point
//   XLAT    heliographic latitude of the point (degrees)
//   RPX     distance of the point from the Sun (AU)
//   XLON, XLPROJ, XCTPR  XC, latitude and time traced back to RRS
//   LON, LAT, ITIM       longitude, latitude and time-step index of the
//                        traced origin
// LosPlaces   XLONP, XLAT, RPX of one kind's lines of sight, kept from pass
//             to pass: where a point is before its trace back depends on the
//             source list and the time grid only, which the passes do not
//             change, so the passes work the places out once (the sines and
//             arc functions of the frame rotations are most of the tracing)
// LosFactors  DFAC, VFAC: the shift matrix's density and speed factors
//             sampled at each point
// LosWeights  WTSV, WTSG: segment weights of the velocity and g-level sources
//             (WTSV_IN, WTSD_IN: weight of each in-situ sample); VWTIJ, GWTIJ:
//             segment shares of the model values; WTPV, WTPD: used shares and
//             standard-wind weights
#pragma once

#include <cstdint>

#include "reconstruction/capacities.hpp"
#include "support/array_view.hpp"
#include "support/block_storage.hpp"

struct LosPoints {
    Array2<double> XCTIM, XCTPR;
    Array2<float> XLONP, XLAT, RPX, XLON, XLPROJ;
    Array2<std::int32_t> LON, LAT, ITIM;
    Array1<double> XCTIM_IN, XCTPR_IN;
    Array1<float> XLONP_IN, XLAT_IN, RPX_IN, XLON_IN, XLPROJ_IN;
    Array1<std::int32_t> LON_IN, LAT_IN, ITIM_IN;

    // Every array for NLmax sources of cap::nLosPnt points.
    static LosPoints allocate(BlockStorage& store, int NLmax);
};

struct LosPlaces {
    Array2<float> XLONP, XLAT, RPX;
    bool known = false;  // the places hold the kind's current sources

    // The arrays for NLmax sources of cap::nLosPnt points.
    static LosPlaces allocate(BlockStorage& store, int NLmax);
};

struct LosFactors {
    Array2<float> DFAC, VFAC;
    Array1<float> DFAC_IN, VFAC_IN;

    static LosFactors allocate(BlockStorage& store, int NLmax);
};

struct LosWeights {
    Array2<float> WTSV, WTSG;
    Array1<float> WTSV_IN, WTSD_IN;
    Array2<float> VWTIJ, GWTIJ;
    Array1<float> VWTIJ_IN, GWTIJ_IN;
    Array2<float> WTPV, WTPD;
    Array1<float> WTPV_IN, WTPD_IN;

    // Every array for NLmax sources of cap::nLosSeg segments.
    static LosWeights allocate(BlockStorage& store, int NLmax);
};
