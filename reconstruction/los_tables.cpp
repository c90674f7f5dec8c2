/*
 * Carves the per-source line-of-sight tables out of a BlockStorage. Each allocate takes n sources
 * and makes point or segment tables of rows x n values, first index fastest, plus one-dimensional
 * in-situ twins of n values. The views only point into the store's blocks, so they stay usable as
 * long as that storage does.
 */
#include "reconstruction/los_tables.hpp"

#include <cstddef>

namespace {

// A table of rows x n elements. The count is formed in size_t before multiplying, so 41 rows x
// 30000 sources gives 1,230,000 elements with no int arithmetic involved.
template <typename T>
Array2<T> table(BlockStorage& store, int rows, int n) {
    return Array2<T>(store.take<T>(static_cast<std::size_t>(rows) * static_cast<std::size_t>(n)), rows, n);
}

// One value per in-situ sample, n entries, matching the second extent of the tables.
template <typename T>
Array1<T> twin(BlockStorage& store, int n) {
    return Array1<T>(store.take<T>(static_cast<std::size_t>(n)), n);
}

}  // namespace

LosPoints LosPoints::allocate(BlockStorage& store, int n) {
    // Points use cap::nLosPnt (41) rows, one per point, including the closest approach.
    constexpr int P = cap::nLosPnt;
    LosPoints p;
    p.XCTIM = table<double>(store, P, n);
    p.XCTPR = table<double>(store, P, n);
    p.XLONP = table<float>(store, P, n);
    p.XLAT = table<float>(store, P, n);
    p.RPX = table<float>(store, P, n);
    p.XLON = table<float>(store, P, n);
    p.XLPROJ = table<float>(store, P, n);
    p.LON = table<std::int32_t>(store, P, n);
    p.LAT = table<std::int32_t>(store, P, n);
    p.ITIM = table<std::int32_t>(store, P, n);
    p.XCTIM_IN = twin<double>(store, n);
    p.XCTPR_IN = twin<double>(store, n);
    p.XLONP_IN = twin<float>(store, n);
    p.XLAT_IN = twin<float>(store, n);
    p.RPX_IN = twin<float>(store, n);
    p.XLON_IN = twin<float>(store, n);
    p.XLPROJ_IN = twin<float>(store, n);
    p.LON_IN = twin<std::int32_t>(store, n);
    p.LAT_IN = twin<std::int32_t>(store, n);
    p.ITIM_IN = twin<std::int32_t>(store, n);
    return p;
}

LosPlaces LosPlaces::allocate(BlockStorage& store, int n) {
    constexpr int P = cap::nLosPnt;
    LosPlaces p;
    p.XLONP = table<float>(store, P, n);
    p.XLAT = table<float>(store, P, n);
    p.RPX = table<float>(store, P, n);
    return p;
}

LosFactors LosFactors::allocate(BlockStorage& store, int n) {
    constexpr int P = cap::nLosPnt;
    LosFactors f;
    f.DFAC = table<float>(store, P, n);
    f.VFAC = table<float>(store, P, n);
    f.DFAC_IN = twin<float>(store, n);
    f.VFAC_IN = twin<float>(store, n);
    return f;
}

LosWeights LosWeights::allocate(BlockStorage& store, int n) {
    // Weights are per segment, so these tables have cap::nLosSeg (40) rows, one fewer than the
    // point tables.
    constexpr int S = cap::nLosSeg;
    LosWeights w;
    w.WTSV = table<float>(store, S, n);
    w.WTSG = table<float>(store, S, n);
    w.WTSV_IN = twin<float>(store, n);
    w.WTSD_IN = twin<float>(store, n);
    w.VWTIJ = table<float>(store, S, n);
    w.GWTIJ = table<float>(store, S, n);
    w.VWTIJ_IN = twin<float>(store, n);
    w.GWTIJ_IN = twin<float>(store, n);
    w.WTPV = table<float>(store, S, n);
    w.WTPD = table<float>(store, S, n);
    w.WTPV_IN = twin<float>(store, n);
    w.WTPD_IN = twin<float>(store, n);
    return w;
}
