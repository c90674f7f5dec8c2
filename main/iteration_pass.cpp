// iteration_pass.cpp - one reconstruction pass: the pass of the velocity
// kind, the filling before the g-level kind, and the pass of the g-level kind,
// both kinds through the one routine kind_pass.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <span>
#include <string>

#include "main/iteration_loop.hpp"
#include "main/map_fill_chain.hpp"
#include "main/reading_phase.hpp"
#include "output/model_listings.hpp"
#include "reconstruction/density_velocity.hpp"
#include "reconstruction/glevel_relation.hpp"
#include "reconstruction/map_copies.hpp"
#include "reconstruction/map_update.hpp"
#include "reconstruction/model_ratios.hpp"
#include "reconstruction/model_values.hpp"
#include "reconstruction/traceback_shift.hpp"
#include "reconstruction/traced_positions.hpp"
#include "support/arrays.hpp"
#include "support/bad_values.hpp"
#include "support/console_line.hpp"
#include "support/say.hpp"

namespace {

constexpr int kVelocityListing = 0;  // writelosmapvg_in kinds
constexpr int kGLevelListing = 1;
constexpr float kNoModelGLevel = 1.0f;  // model g-level of a removed source

// The number of sources 1..n in use.
int sources_in_use(const Array1<std::int32_t>& flags, int n) {
    int k = 0;
    for (int i = 1; i <= n; ++i)
        if (flags(i) != 0) ++k;
    return k;
}

// Sources without weight (never binned: first segment weight 0; in-situ
// samples of weight 0) or without a model are removed, with the model value
// `neutral`.
void remove_unweighted(const Array2<float>& W, const Array1<float>& W_IN, int NL, int N_IN,
                       Array1<std::int32_t> flags, Array1<float> model, float neutral) {
    const float bad = badr4();
    for (int i = 1; i <= NL + N_IN; ++i) {
        const float w = i <= NL ? W(1, i) : W_IN(i - NL);
        if (w == 0.0f || model(i) == bad) {
            flags(i) = 0;
            model(i) = neutral;
        }
    }
}

void warn_if_diverging(const float* history, int p, const char* kind) {
    if (ratio_diverging(history, p)) console_line(std::string("THE SUMMED ") + kind + " RATIO IS NO LONGER CONVERGING");
}

// mk_v2dn / mk_d2vn / deneq3 with the density's reference distance and the
// fall-off power: the derived densities are densities at the g-level kind's
// reference distance, and the equatorial density is taken back to 1 AU by
// the same power.
struct DensityDistance {
    float R, P;
};
DensityDistance density_distance(const RunModel& m) { return {m.glevel.RRS, m.settings.FALLOFFD}; }

// A series derived on one kind's grid carried onto the other kind's grid into
// `target`: a plain copy when the grids are the same, else the copy routine
// into `via` and a copy from there.
void carry_derived(RunModel& m, bool onto_glevel, const MapSeries& derived, const MapSeries& via,
                   const MapSeries& target) {
    const RunSettings& s = m.settings;
    MapScratch& S = m.scratch;
    const int n = static_cast<int>(target.size());
    if (same_time_grid(m)) {
        arrr4copy(n, derived.data(), target.data());
        return;
    }
    if (onto_glevel)
        copyvtovdn(1, m.glevel.grid, m.velocity.grid, s.CONSTV, derived, via, S.DTMPT, S.VVT);
    else
        copydtodvn(1, m.velocity.grid, m.glevel.grid, s.CONSTG, derived, via, S.VTMPT, S.DDT);
    arrr4copy(n, via.data(), target.data());
}

// DMAP derived from VMAP under mv^2 = constant (through DMAPV).
void density_from_speed(RunModel& m, bool last) {
    RunVariables& r = m.run;
    MapSet& M = m.maps;
    const DensityDistance d = density_distance(m);
    r.SPEEDEQ = veleq3(m.velocity.grid.NT, M.VMAP);
    console_line("Solar equatorial mv^2 = constant value SPEEDEQ =", r.SPEEDEQ);
    for (int t = 1; t <= m.velocity.grid.NT; ++t)
        mk_v2dn(cap::nMap, &M.VMAP(1, 1, t), &M.DMAPV(1, 1, t), r.SPEEDEQ, m.settings.DEN1AU, d.P, d.R);
    carry_derived(m, true, M.DMAPV, M.VMAPD, M.DMAP);
    if (last) arrr4copy(m.glevel.grid.NT * cap::nMap, M.DMAP.data(), M.DMAPHOLE.data());
}

// VMAP derived from DMAP under mv^2 = constant (through VMAPD).
void speed_from_density(RunModel& m, bool last) {
    RunVariables& r = m.run;
    MapSet& M = m.maps;
    const DensityDistance d = density_distance(m);
    r.DENEQ = deneq3(m.glevel.grid.NT, M.DMAP, d.R, d.P);
    console_line("Solar equatorial mv^2 = constant value DENEQ =", r.DENEQ);
    for (int t = 1; t <= m.glevel.grid.NT; ++t)
        mk_d2vn(cap::nMap, &M.DMAP(1, 1, t), &M.VMAPD(1, 1, t), r.DENEQ, m.settings.SPEED, d.P, d.R);
    carry_derived(m, false, M.VMAPD, M.DMAPV, M.VMAP);
    if (last) arrr4copy(m.velocity.grid.NT * cap::nMap, M.VMAP.data(), M.VMAPHOLE.data());
}

// The last pass keeps each step's map before the clamp; then the valid cells
// are clamped into [low, high].
void keep_and_clamp(const MapSeries& map, const MapSeries& hole, int nT, bool last, float low, float high) {
    for (int t = 1; t <= nT; ++t) {
        if (last) arrr4copy(cap::nMap, &map(1, 1, t), &hole(1, 1, t));
        arrr4setminmax(-cap::nMap, &map(1, 1, t), low, high);
    }
}

// What a pass does differently for the two kinds, besides the routines of
// maps_before_model, model_values and update_maps.
struct PassKind {
    int number;                 // FixModeltdn and writem_scomp8: 1 velocity, 2 g-level
    int los_listing;            // writelosmapvg_in: 0 velocity, 1 g-level
    float power;                // PWV / PWG
    float& SIG;                 // convergence measure VSIG / GSIG
    float no_model;             // model value of a removed source: SPEED / a g-level of 1
    int limit_pass;             // the pass that removes deviant sources, LIMITOV / LIMITOG
    std::string& listing_name;  // CSTRVNAME / CSTRGNAME
    const char* label;          // the divergence warning's name of the kind
    float low, high;            // the clamp of the maps: [VLL, VUL] / [DLL, DUL] / RRS^2
};

PassKind pass_kind(RunModel& m, const KindState& k) {
    RunSettings& s = m.settings;
    if (k.is_velocity())
        return {1, kVelocityListing, s.PWV, s.VSIG, s.SPEED, s.LIMITOV, m.texts.CSTRVNAME, "VELOCITY", s.VLL, s.VUL};
    const float rrs2 = k.RRS * k.RRS;
    return {2, kGLevelListing, s.PWG, s.GSIG, kNoModelGLevel, s.LIMITOG, m.texts.CSTRGNAME, "DENSITY", DLL / rrs2,
            DUL / rrs2};
}

// The maps the kind's model is taken from. Velocity: with BGMV2 the density
// maps derived from the speeds. G-level: the traceback matrices on the
// g-level grid, then with BVMV2 the speed maps derived from the densities.
void maps_before_model(RunModel& m, const KindState& k, bool last) {
    const RunSettings& s = m.settings;
    if (k.is_velocity()) {
        if (s.BGMV2) density_from_speed(m, last);
        return;
    }
    MapSet& M = m.maps;
    MapScratch& S = m.scratch;
    const ShiftWork work{S.VTMP, M.DTMP, S.XLTTMP, S.XLTMP, S.ARRIVALS, S.smoother, S.team};
    mkshiftdn0n(k.grid, cap::XCwidth, cap::nLng, cap::nLat, cap::nRad, s.SPEED, M.VMAPD, M.DMAP, m.shift, cap::dRR,
                s.CONRV, s.CONRD, s.VLL, s.VUL, work);
    if (s.BVMV2) speed_from_density(m, last);
}

// The model values of the kind's sources (velocity: speeds from VMAP and
// DMAPV; g-level: g-level measures from DMAP, then the observed g-values they
// are compared with).
void model_values(RunModel& m, const KindState& k) {
    const RunSettings& s = m.settings;
    MapSet& M = m.maps;
    if (k.is_velocity()) {
        mkvmodeltd_in(k.grid, k.list.XE, m.points, m.factors, m.weights, s.PWV, k.NL, k.N_IN, M.VMAP, M.DMAPV, s.RRS,
                      k.MOD);
        return;
    }
    MkGModeltd_in(k.grid, m.points, m.factors, m.weights, s.PWG, s.DEN1AU, k.NL, k.N_IN, M.DMAP, s.RRS, k.MOD,
                  m.lists.GMWTI);
    glevel_observed(m);
}

// The kind's map update from the ratios of its sources in use.
void update_maps(RunModel& m, const KindState& k, int remove) {
    RunSettings& s = m.settings;
    const LosPoints& P = m.points;
    SourceLists& L = m.lists;
    if (k.is_velocity())
        mkvmaptdn0n_in(velocity_update_sources(P, m.weights, L, k.NL, k.N_IN),
                       velocity_update_series(m.maps, m.weights, m.scratch), k.grid.NT,
                       velocity_update_settings(s, remove), s.VLIM, s.VMAPSIG);
    else
        mkdmaptdn0n_in(density_update_sources(P, m.weights, L, k.NL, k.N_IN),
                       density_update_series(m.maps, m.weights, m.scratch), k.grid.NT,
                       density_update_settings(s, remove), s.DMAPSIG);
}

}  // namespace

bool kind_in_use(RunModel& m, const KindState& k) {
    if (sources_in_use(k.NBS, k.total()) > 0) return true;
    switch_off_kind(m, k);
    if (!m.run.bVcon && !m.run.bGcon) stop_without_sources();
    return false;
}

bool ratio_diverging(const float* history, int p) {
    if (p < 2) return false;
    const float R = history[p];
    return R > history[p - 1] + 0.05f * R && R > history[p - 2] + 0.1f * R;
}

void glevel_observed(RunModel& m) {
    const RunSettings& s = m.settings;
    const RunVariables& r = m.run;
    SourceLists& L = m.lists;
    const float bad = badr4();
    for (int i = 1; i <= m.glevel.NL + m.glevel.N_IN; ++i) {
        const float value = L.gwork.GOBS(i);
        float g = value == bad ? bad
                  : i <= m.glevel.NL ? value
                               : insitu_glevel(value, m.points.RPX_IN(i - m.glevel.NL), s.DEN1AU, s.PWG);
        if (g == bad) {
            L.GOBSS(i) = bad;
            L.NBSG(i) = 0;
            continue;
        }
        if (r.bFitD && L.NBSG(i) != 0) g = gmean_mapping(g, r.GMEAN, s.GLIMM, s.GLIMP);
        L.GOBSS(i) = g;
    }
}

void kind_pass(RunModel& m, KindState& k, int p, bool last) {
    RunSettings& s = m.settings;
    SourceLists& L = m.lists;
    LosPoints& P = m.points;
    LosFactors& F = m.factors;
    const TimeGrid& g = k.grid;
    const PassKind pk = pass_kind(m, k);

    maps_before_model(m, k, last);
    // The points traced back, with the shift matrix's factors sampled at
    // them: density for both kinds, speed for the velocity kind.
    const PointFactors factors[2] = {{m.shift.DDFACT(g.NT).data(), F.DFAC.data(), F.DFAC_IN.data()},
                                     {m.shift.DVFACT(g.NT).data(), F.VFAC.data(), F.VFAC_IN.data()}};
    trace_kind_points(g, s.RRS, cap::dRR, cap::dLos, cap::nLng, cap::nLat, cap::nRad, m.shift, k.NL, cap::nLosPnt,
                      k.list, k.N_IN, k.places, std::span(factors, k.is_velocity() ? 2 : 1), P);
    if (last && s.BWRITELOS) writelosmapvg_in(pk.los_listing, cap::nLosPnt, k.NL, k.N_IN, g.NT, k.NBS, m.run.NCoff, P);
    model_values(m, k);
    remove_unweighted(k.W, k.W_IN, k.NL, k.N_IN, k.NBS, k.MOD, pk.no_model);
    float ratio = 0.0f;
    FixModeltdn(pk.number, k.total(), k.OBS, k.MOD, pk.power, k.NBS, pk.SIG, L.FIX, k.SSIG, ratio);
    if (last && s.BWRITEMS)
        writem_scomp8(pk.number, m.run.NCoff, g, p, pk.listing_name, k.NL, k.N_IN, pk.power, ratio,
                      k.is_velocity() ? velocity_model_listing(L) : glevel_model_listing(L), P);
    k.RATION[p] = ratio;
    warn_if_diverging(k.RATION.data(), p, pk.label);
    if (!kind_in_use(m, k)) return;
    update_maps(m, k, p == pk.limit_pass ? 1 : 0);
    keep_and_clamp(k.map, k.hole, g.NT, last, pk.low, pk.high);
}

void fill_before_glevel(RunModel& m, int p) {
    const RunSettings& s = m.settings;
    const RunVariables& r = m.run;
    MapSet& M = m.maps;
    // A density proxy map enters the first g-level model as read.
    if (p == 0 && s.BDPROXY) return;
    if (r.bGcon || s.BVMV2) fill_chain(dmap_chain(m), M.DMAP, p, s.NITERT, s.RRS, s.SPEED);
    if (r.bGcon) {
        copyvtovdn(1, m.glevel.grid, m.velocity.grid, s.CONSTV, M.VMAP, M.VMAPD, m.scratch.DTMPT, m.scratch.VVT);
        fill_chain(vmapd_chain(m), M.VMAPD, p, s.NITERT, s.RRS, s.SPEED);
    }
}

void iteration_pass(RunModel& m, int p, bool last) {
    console_line();
    say("VORN2020", "I", "Info", "Iteration " + std::to_string(p));
    if (m.run.bVcon) kind_pass(m, m.velocity, p, last);
    fill_before_glevel(m, p);
    if (m.run.bGcon) kind_pass(m, m.glevel, p, last);
    std::fflush(stdout);
}
