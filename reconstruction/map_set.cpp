/*
 * Carves the map series and scratch arrays of a run out of one BlockStorage, each take handing out
 * the next piece of it, so the order of the takes fixes where every array lies. MapSet::allocate
 * gives every series the same nLng x nLat x NTmax extents. MapScratch::allocate sizes its flat
 * arrays as whole multiples of one such series or of its rows. The smoother and team are left as
 * default-constructed.
 */
#include "reconstruction/map_set.hpp"

#include <cstddef>

namespace {

// Cells of one full series; every MapSeries and most scratch arrays are sized from this.
constexpr std::size_t kSeriesCells = static_cast<std::size_t>(cap::nLng) * cap::nLat * cap::NTmax;

MapSeries series(BlockStorage& store) {
    return MapSeries(store.take<float>(kSeriesCells), cap::nLng, cap::nLat, cap::NTmax);
}

}  // namespace

MapSet MapSet::allocate(BlockStorage& store) {
    MapSet m;
    // Each of the 27 series takes its own kSeriesCells floats, in the order listed.
    for (MapSeries* s : {&m.VMAP, &m.DMAP, &m.VMAPD, &m.DMAPV, &m.VMAPHOLE, &m.DMAPHOLE, &m.ANMAPV, &m.ANMAPD,
                         &m.AWTMAPV, &m.AWTMAPD, &m.VMAV, &m.FIXMV, &m.WTSMV, &m.VMEANFV, &m.VFIXM2V, &m.DMAD,
                         &m.FIXMD, &m.WTSMD, &m.DMEANFD, &m.DFIXM2D, &m.VZTMP, &m.DTMP, &m.VPNT, &m.GPNT, &m.VDEV,
                         &m.GDEV, &m.PPGMAP})
        *s = series(store);
    return m;
}

MapScratch MapScratch::allocate(BlockStorage& store) {
    constexpr int L = cap::nLng, T = cap::NTmax;
    MapScratch s;
    s.NSIDE = Array1<unsigned char>(store.take<unsigned char>(cap::nSide), cap::nSide);
    constexpr std::size_t K = cap::nShiftLevels;
    const auto series_of = [&store](std::size_t n) {
        // A flat view of n whole series back to back, e.g. K + 1 series for VTMPV.
        return Array1<float>(store.take<float>(kSeriesCells * n), static_cast<std::ptrdiff_t>(kSeriesCells * n));
    };
    s.VTMPV = series_of(K + 1);
    s.VTMP = series_of(K + 1);
    s.XLTTMP = series_of(5 * K);
    // Same cell count as one series, but with extents ordered longitude, time, latitude.
    s.XLTMP = Array3<float>(store.take<float>(kSeriesCells), L, T, cap::nLat);
    s.ARRIVALS = series_of(3 * K);
    for (Array2<float>* a : {&s.VTMPT, &s.DTMPT})
        *a = Array2<float>(store.take<float>(static_cast<std::size_t>(L) * T), L, T);
    for (Array1<float>* a : {&s.DDD, &s.VVV, &s.DDT, &s.VVT}) *a = Array1<float>(store.take<float>(T), T);
    // One contribution slot per segment of NLmax sources of nLosSeg segments each.
    s.contributions = ContributionCells::allocate(store, static_cast<std::size_t>(cap::NLmax) * cap::nLosSeg,
                                                  cap::NLmax, kSeriesCells);
    return s;
}
