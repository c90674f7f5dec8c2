// los_weights_rule.hpp - how a weighting routine treats its kinds, and the
// weighting of a run's sources under such a rule, shared by mklosweightsx
// (los_weights.cpp) and mklosweightsm (los_weights_variants.cpp).
#pragma once

#include "reconstruction/los_weights.hpp"

namespace losw {

// How one weighting routine treats its kinds: kinds 1..last_ips are
// scintillation kinds, the next kThomsonRows kinds Thomson rows 1-3; with
// own_size a source of non-zero SIZE is weighted by its own FREQ and SIZE,
// otherwise (and for SIZE 0) by the station row of its kind.
struct WeightRule {
    const char* facility;
    int last_ips;
    bool own_size;
};

// The weights of sources first..first+N-1 under `rule` (see mklosweightsx).
void weigh_sources(const WeightRule& rule, int NLOSW, float dLos, int nLosSeg, const SrcList& src, int first, int N,
                   Array2<float> WTS, float PWR);

}  // namespace losw
