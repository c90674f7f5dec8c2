// traced_family.hpp - the tracing of a run of sources shared by mkpostd_in
// (traced_positions.cpp) and its variants mkpostd and mkpostd_ins
// (traced_positions_variants.cpp).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "reconstruction/traced_positions.hpp"

namespace traced {

// What sets the members of the family apart.
struct Family {
    std::string_view csay;           // facility of the messages
    bool observer_samples = false;   // in-situ samples placed at the observer (mkpostd_ins)
    Array1<std::int32_t> use;        // with observer_samples: use flags, 0 for a sample clamped in time
    LosPlaces* places = nullptr;     // kept places of the lines-of-sight points (trace_kind_points)
    std::span<const PointFactors> factors;  // matrices sampled at the points too
};

// Sources 1..count of the list, in order: 1..NL lines of sight, the rest
// in-situ samples (sample j = i - NL); see mkpostd_in and mkpostd_ins.
void trace_sources(const Family& fam, const TimeGrid& grid, float RRS, float dRR, float dLos, int nLng, int nLat,
                   int nRad, const ShiftMatrix& shift, int NL, int nLosPnt, const SrcList& src, int count,
                   LosPoints& pts);

}  // namespace traced
