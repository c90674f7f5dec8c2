// map_update_variants.cpp - the map updates from lines of sight alone and
// with smoothed sums, composed of the steps of the run's updates.
#include "reconstruction/map_update_variants.hpp"

#include "reconstruction/map_update_steps.hpp"

namespace {

// The sources with their in-situ samples left out.
UpdateSources lines_of_sight_only(UpdateSources src) {
    src.N_IN = 0;
    return src;
}

}  // namespace

void mkvmaptdn0n(const UpdateSources& src, const UpdateSeries& maps, int nT, const UpdateSettings& set, float VLIM,
                 float& VMAPSIG) {
    map_update::update_maps(map_update::kVelocity, map_update::kRunUpdate, lines_of_sight_only(src), maps, nT, set,
                            &VLIM, VMAPSIG);
}

void mkdmaptdn0n(const UpdateSources& src, const UpdateSeries& maps, int nT, const UpdateSettings& set,
                 float& DMAPSIG) {
    map_update::update_maps(map_update::kDensity, map_update::kRunUpdate, lines_of_sight_only(src), maps, nT, set,
                            nullptr, DMAPSIG);
}

void mkvmaptdn0n_inm(const UpdateSources& src, const UpdateSeries& maps, int nT, const UpdateSettings& set,
                     float VLIM, float& VMAPSIG) {
    map_update::update_maps(map_update::kVelocity, map_update::kSmoothedSumsV, src, maps, nT, set, &VLIM, VMAPSIG);
}

void mkdmaptdn0n_inm(const UpdateSources& src, const UpdateSeries& maps, int nT, const UpdateSettings& set,
                     float DLIM, float& DMAPSIG) {
    map_update::update_maps(map_update::kDensity, map_update::kSmoothedSumsD, src, maps, nT, set, &DLIM, DMAPSIG);
}
