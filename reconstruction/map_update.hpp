// map_update.hpp - the multiplicative update of the velocity and density map
// series from the observed/model ratios of their sources.
//
// Each line of sight spreads its ratio back onto the cells from which its
// segments were traced, weighted by each segment's share in the source's model
// value; an in-situ sample adds its ratio to its one traced cell. Per cell the
// share-weighted mean ratio multiplies the current map value. A cell takes a
// new value only when its crossing count, smoothed on the sphere and in time,
// reaches the crossing limit; every other cell becomes a hole of the map.
//
// The types an update takes, with the layout of a series and the numbering of
// the sources, are in map_update_types.hpp; the steps themselves are in
// map_update_steps.hpp.
#pragma once

#include "reconstruction/los_tables.hpp"
#include "reconstruction/map_set.hpp"
#include "reconstruction/map_update_types.hpp"
#include "reconstruction/run_settings.hpp"
#include "reconstruction/source_lists.hpp"

// mkvmaptdn0n_in - update the speed maps VMAP on the velocity time grid.
// mkdmaptdn0n_in - update the density maps DMAP on the g-level time grid.
//
// Given:
//   src       the kind's sources, ratios, deviations and shares
//   nT        step count (NTV, NTG)
//   set       the kind's settings
//   VLIM      (velocity) a contribution to a cell whose current speed is at or
//             above VLIM adds ratio 1
// Given and returned:
//   maps      the map and the work series (all nT steps written); the used
//             shares of the first NL sources, and those of the contributing
//             in-situ samples
//   src.NBS   deviant sources lose their use flag when set.remove is 1
//   MAPSIG    convergence (VMAPSIG, DMAPSIG): in, the previous value; out, the
//             mean spread of the cells that took a new value
// Notes:
//   1. Steps: work series cleared; source pass (deviant sources counted, and
//      removed with set.remove 1); crossing counts smoothed on the sphere
//      (gridsphere2d mode 3, width CONR) and weighted by latitude, then in time
//      (timesmooth mode 0, width CONT / ANDAY steps); cell ratios; spread pass;
//      final cell pass (crossing limit, weight map, map := new map);
//      convergence; one report through say with facility "MkVMap" or "MkDMapn",
//      severity "I", ident "Info":
//        "velocity sources above" F4.1 " sigma:" F5.2 "%"  (density: "density
//        sources above"), P = 100 c / NS, c the deviant sources;
//        "#you just removed" I4 " sources"  (only with set.remove 1);
//        "#V map convergence =" F9.6 ", from last =" F8.3 "%"  (density: "#D",
//        F9.4), the change being 100 |1 - new / old|.
//   2. A cell that is a hole of the map handed in stays a hole: it is never
//      multiplied by a ratio. Its crossing count and weight map are formed as
//      for any cell; its spread does not enter the convergence.
//   3. When no cell takes a new value the convergence keeps its previous
//      value, the change is 0 and the report adds the line
//      "#no map cell took a new value; convergence kept". With no sources at
//      all (NS = 0) P is 0. When the previous value is 0 the change is 0 if the
//      new one is 0 too, and shown as asterisks otherwise.
//   4. A contribution whose cell lies outside nLng x nLat x nT is ignored.
//   5. The passes share the cells among the threads, each thread a
//      contiguous range of them, and every thread goes over the sources in
//      order adding the contributions to its own cells, so that each cell
//      still adds its contributions in source order (the cells the
//      contributions fall in are worked out once, in parallel, into
//      maps.contributions). The result does not depend on the number of
//      threads. Nothing is allocated. Main thread only (say keeps state); the
//      smoother, the team of maps and maps.contributions are used by one
//      update at a time. An update of more contributions, sources or cells
//      than maps.contributions holds is refused (say "E" "Capacity", which
//      ends the run).
void mkvmaptdn0n_in(const UpdateSources& src, const UpdateSeries& maps, int nT, const UpdateSettings& set, float VLIM,
                    float& VMAPSIG);
void mkdmaptdn0n_in(const UpdateSources& src, const UpdateSeries& maps, int nT, const UpdateSettings& set,
                    float& DMAPSIG);

// The arguments of the run's two updates, taken from its data model.
//   velocity: LON LAT ITIM (+ _IN), VWTIJ (+ _IN), FIX, VSSIG, NBSV, NLV, N_INV;
//             VMAP ANMAPV AWTMAPV VMAV FIXMV WTSMV VMEANFV VFIXM2V VZTMP, WTPV (+ _IN);
//             ANLIMITV VSIGB XCwidth CONRV CONVT ANDAYV
//   density:  the same points, GWTIJ (+ _IN), FIX, GSSIG, NBSG, NLG, N_ING;
//             DMAP ANMAPD AWTMAPD DMAD FIXMD WTSMD DMEANFD DFIXM2D DTMP, WTPD (+ _IN);
//             ANLIMITG GSIGB XCwidth CONRD CONDT ANDAYG
// `remove` is the kind's source-removal switch of this pass.
UpdateSources velocity_update_sources(const LosPoints& pts, const LosWeights& wts, SourceLists& lists, int NL,
                                      int N_IN);
UpdateSources density_update_sources(const LosPoints& pts, const LosWeights& wts, SourceLists& lists, int NL,
                                     int N_IN);
UpdateSeries velocity_update_series(const MapSet& maps, const LosWeights& wts, MapScratch& scratch);
UpdateSeries density_update_series(const MapSet& maps, const LosWeights& wts, MapScratch& scratch);
UpdateSettings velocity_update_settings(const RunSettings& set, int remove);
UpdateSettings density_update_settings(const RunSettings& set, int remove);
