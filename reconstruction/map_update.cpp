// map_update.cpp - the velocity and density map updates, and their arguments
// taken from the run's data model.
#include "reconstruction/map_update.hpp"

#include "reconstruction/capacities.hpp"
#include "reconstruction/map_update_steps.hpp"

namespace {

// A read-only view with the same data pointer and extents, so the update cannot write the run's
// tables through it.
template <class T>
Array2<const T> read_only(const Array2<T>& a) {
    return Array2<const T>(a.data(), a.extent(1), a.extent(2));
}
template <class T>
Array1<const T> read_only(const Array1<T>& a) {
    return Array1<const T>(a.data(), a.extent(1));
}

// Both kinds share the point positions; only the weights, deviations and use flags differ. NBS
// stays writable because the source pass clears the flags of deviant sources when remove is 1.
UpdateSources sources_of(const LosPoints& pts, const Array2<float>& WTIJ, const Array1<float>& WTIJ_IN,
                         const Array1<float>& FIX, const Array1<float>& SSIG, const Array1<std::int32_t>& NBS, int NL,
                         int N_IN) {
    UpdateSources src;
    src.NL = NL;
    src.N_IN = N_IN;
    src.LON = read_only(pts.LON);
    src.LAT = read_only(pts.LAT);
    src.ITIM = read_only(pts.ITIM);
    src.LON_IN = read_only(pts.LON_IN);
    src.LAT_IN = read_only(pts.LAT_IN);
    src.ITIM_IN = read_only(pts.ITIM_IN);
    src.WTIJ = read_only(WTIJ);
    src.WTIJ_IN = read_only(WTIJ_IN);
    src.FIX = read_only(FIX);
    src.SSIG = read_only(SSIG);
    src.NBS = NBS;
    return src;
}

// XCwidth comes from the capacities and is the same for both kinds.
UpdateSettings settings_of(float ANLIMIT, float SIGB, int remove, float CONR, float CONT, float ANDAY) {
    UpdateSettings set;
    set.ANLIMIT = ANLIMIT;
    set.SIGB = SIGB;
    set.remove = remove;
    set.XCwidth = cap::XCwidth;
    set.CONR = CONR;
    set.CONT = CONT;
    set.ANDAY = ANDAY;
    return set;
}

}  // namespace

// VLIM is handed on by address as the ratio limit. The density update passes nullptr instead, so
// none of its contributions is forced to ratio 1.
void mkvmaptdn0n_in(const UpdateSources& src, const UpdateSeries& maps, int nT, const UpdateSettings& set, float VLIM,
                    float& VMAPSIG) {
    map_update::update_maps(map_update::kVelocity, map_update::kRunUpdate, src, maps, nT, set, &VLIM, VMAPSIG);
}

void mkdmaptdn0n_in(const UpdateSources& src, const UpdateSeries& maps, int nT, const UpdateSettings& set,
                    float& DMAPSIG) {
    map_update::update_maps(map_update::kDensity, map_update::kRunUpdate, src, maps, nT, set, nullptr, DMAPSIG);
}

UpdateSources velocity_update_sources(const LosPoints& pts, const LosWeights& wts, SourceLists& lists, int NL,
                                      int N_IN) {
    return sources_of(pts, wts.VWTIJ, wts.VWTIJ_IN, lists.FIX, lists.VSSIG, lists.NBSV, NL, N_IN);
}

UpdateSources density_update_sources(const LosPoints& pts, const LosWeights& wts, SourceLists& lists, int NL,
                                     int N_IN) {
    return sources_of(pts, wts.GWTIJ, wts.GWTIJ_IN, lists.FIX, lists.GSSIG, lists.NBSG, NL, N_IN);
}

// The braced values must follow the member order of UpdateSeries. Both kinds get the same
// smoother, team and contributions, so only one update may run at a time.
UpdateSeries velocity_update_series(const MapSet& maps, const LosWeights& wts, MapScratch& scratch) {
    return {maps.VMAP,    maps.ANMAPV, maps.AWTMAPV, maps.VMAV,        maps.FIXMV,   maps.WTSMV,
            maps.VMEANFV, maps.VFIXM2V, maps.VZTMP,  wts.WTPV,         wts.WTPV_IN,  scratch.smoother,
            scratch.team, scratch.contributions};
}

UpdateSeries density_update_series(const MapSet& maps, const LosWeights& wts, MapScratch& scratch) {
    return {maps.DMAP,    maps.ANMAPD, maps.AWTMAPD, maps.DMAD,        maps.FIXMD,   maps.WTSMD,
            maps.DMEANFD, maps.DFIXM2D, maps.DTMP,   wts.WTPD,         wts.WTPD_IN,  scratch.smoother,
            scratch.team, scratch.contributions};
}

// Each setting is paired with its velocity or density counterpart, while remove is chosen per
// pass.
UpdateSettings velocity_update_settings(const RunSettings& set, int remove) {
    return settings_of(set.ANLIMITV, set.VSIGB, remove, set.CONRV, set.CONVT, set.ANDAYV);
}

UpdateSettings density_update_settings(const RunSettings& set, int remove) {
    return settings_of(set.ANLIMITG, set.GSIGB, remove, set.CONRD, set.CONDT, set.ANDAYG);
}
