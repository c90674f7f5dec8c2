// map_set.hpp - the map series of a run and the scratch of the routines that
// work on them.
//
// Every series is nLng x nLat x NTmax single-precision reals, first index
// fastest: cell (i, j, t) is longitude index i (1 at the upper end of the
// Carrington window), latitude index j (1 at -90 degrees) and time step t. A
// routine that treats one step receives &series(1, 1, t). A missing cell holds
// badr4().
//
//   VMAP, DMAP           velocity map (km/s) on the velocity grid, density map
//                        on the g-level grid
//   VMAPD, DMAPV         velocity on the g-level grid, density on the velocity grid
//   VMAPHOLE, DMAPHOLE   the maps of the last pass before hole filling
//   ANMAPV, ANMAPD       line-of-sight crossings per cell
//   AWTMAPV, AWTMAPD     projected weights per cell
//   VMAV FIXMV WTSMV VMEANFV VFIXM2V, DMAD FIXMD WTSMD DMEANFD DFIXM2D
//                        work series of the map updates
//   VZTMP, DTMP          work series of the time smoothing
//   VPNT, GPNT, VDEV, GDEV  point count and deviation of the gridding of
//                        source values (VDEV, GDEV also work of the error files)
//   PPGMAP               first g-level maps before their conversion to density
#pragma once

#include <cstdint>

#include "reconstruction/capacities.hpp"
#include "reconstruction/contribution_cells.hpp"
#include "science/smoother_team.hpp"
#include "science/sphere_smooth.hpp"
#include "support/array_view.hpp"
#include "support/block_storage.hpp"

using MapSeries = Array3<float>;

// The first nT steps of a series, as a view of extents (nLng, nLat, nT) over
// the same storage (step k still starts at element (k-1) nLng nLat + 1).
inline MapSeries series_steps(const MapSeries& s, int nT) {
    return MapSeries(s.data(), s.extent(1), s.extent(2), nT);
}

struct MapSet {
    MapSeries VMAP, DMAP, VMAPD, DMAPV, VMAPHOLE, DMAPHOLE;
    MapSeries ANMAPV, ANMAPD, AWTMAPV, AWTMAPD;
    MapSeries VMAV, FIXMV, WTSMV, VMEANFV, VFIXM2V;
    MapSeries DMAD, FIXMD, WTSMD, DMEANFD, DFIXM2D;
    MapSeries VZTMP, DTMP;
    MapSeries VPNT, GPNT, VDEV, GDEV;
    MapSeries PPGMAP;

    static MapSet allocate(BlockStorage& store);
};

// Scratch of the reconstruction routines; contents are meaningful only inside
// one call.
//   NSIDE     neighbour counts of the grid fill, 9 bytes per map cell
//   VTMPV, VTMP   nShiftLevels + 1 map series each (nLng x nLat x NTmax)
//   XLTTMP    nLng x NTmax x 5 x nLat x nShiftLevels
//   XLTMP     nLng x NTmax x nLat
//   ARRIVALS  3 x NTmax x nLng x nLat x nShiftLevels (the shift matrix's arrivals)
//   VTMPT, DTMPT   nLng x NTmax
//   DDD, VVV, DDT, VVT            NTmax
//   smoother  the run's sphere smoother (its tables persist between calls)
//   team      the smoothers of the threads that smooth the maps of a series side
//             by side (made on first use, kept for the run)
//   contributions  where the contributions of a map update's sources fall
//             (contribution_cells.hpp): NLmax sources (lines of sight and
//             samples) of up to nLosSeg contributions, nLng x nLat x NTmax cells
struct MapScratch {
    Array1<unsigned char> NSIDE;
    Array1<float> VTMPV, VTMP;
    Array1<float> XLTTMP;
    Array3<float> XLTMP;
    Array1<float> ARRIVALS;
    Array2<float> VTMPT, DTMPT;
    Array1<float> DDD, VVV, DDT, VVT;
    SphereSmoother smoother;
    SmootherTeam team;
    ContributionCells contributions;

    static MapScratch allocate(BlockStorage& store);
};
