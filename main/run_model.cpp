/*
 * Builds the run's data model: the constructor takes every fixed-capacity array from the one block
 * storage, then binds each kind's views onto those lists, weights and maps, so the kinds and the
 * groups share storage.
 */
#include "main/run_model.hpp"

namespace {

// The list views of a kind: the list as read and the working list, the use
// flags, observed and model values and normalised deviations.
struct KindLists {
    const SrcList& read;
    const SrcList& list;
    Array1<std::int32_t> NBS;
    Array1<float> OBS, MOD, SSIG;
};

KindState kind_views(Kind kind, const KindLists& l, Array2<float> W, Array1<float> W_IN, MapSeries map,
                     MapSeries hole) {
    KindState k;
    k.kind = kind;
    k.read = l.read;
    k.list = l.list;
    k.NBS = l.NBS;
    k.OBS = l.OBS;
    k.MOD = l.MOD;
    k.SSIG = l.SSIG;
    k.W = W;
    k.W_IN = W_IN;
    k.map = map;
    k.hole = hole;
    return k;
}

}  // namespace

RunModel::RunModel()
    : lists(SourceLists::allocate(store_, cap::NLmax)),
      points(LosPoints::allocate(store_, cap::NLmax)),
      factors(LosFactors::allocate(store_, cap::NLmax)),
      weights(LosWeights::allocate(store_, cap::NLmax)),
      maps(MapSet::allocate(store_)),
      scratch(MapScratch::allocate(store_)),
      shift(ShiftMatrix::allocate(store_)),
      m3d(Matrix3D::allocate(store_)),
      bfield(BField::allocate(store_)),
      JDCar(store_.take<double>(cap::nCar), cap::nCar) {
    const SourceLists& L = lists;
    const LosWeights& W = weights;
    // Velocity passes the same list as read and as working list, so both views alias; g-level
    // keeps gread and gwork apart, joined later by make_working_glist.
    velocity = kind_views(Kind::velocity, {L.velocity, L.velocity, L.NBSV, L.velocity.VOBS, L.VMOD, L.VSSIG},
                          W.WTSV, W.WTSV_IN, maps.VMAP, maps.VMAPHOLE);
    glevel = kind_views(Kind::glevel, {L.gread, L.gwork, L.NBSG, L.GOBSS, L.GMOD2, L.GSSIG}, W.WTSG, W.WTSD_IN,
                        maps.DMAP, maps.DMAPHOLE);
    // kind_views leaves places unset, so each kind gets its own line-of-sight places here.
    velocity.places = LosPlaces::allocate(store_, cap::NLmax);
    glevel.places = LosPlaces::allocate(store_, cap::NLmax);
}
