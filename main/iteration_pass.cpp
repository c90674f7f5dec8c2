// iteration_pass.cpp - one reconstruction pass: the velocity part, the filling
// before the g-level part, and the g-level part.
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string>

#include "main/iteration_loop.hpp"
#include "main/map_fill_chain.hpp"
#include "main/reading_phase.hpp"
#include "output/model_listings.hpp"
#include "reconstruction/density_velocity.hpp"
#include "reconstruction/map_copies.hpp"
#include "reconstruction/map_update.hpp"
#include "reconstruction/model_ratios.hpp"
#include "reconstruction/model_values.hpp"
#include "reconstruction/traceback_shift.hpp"
#include "reconstruction/traced_positions.hpp"
#include "science/table_interpolation.hpp"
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
// fall-off power: the derived densities are densities at RRSG, and the
// equatorial density is taken back to 1 AU by the same power.
struct DensityDistance {
    float R, P;
};
DensityDistance density_distance(const RunModel& m) { return {m.run.RRSG, m.settings.FALLOFFD}; }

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
        copyvtovdn(1, m.gridG, m.gridV, s.CONSTV, derived, via, S.DTMPT, S.VVT);
    else
        copydtodvn(1, m.gridV, m.gridG, s.CONSTG, derived, via, S.VTMPT, S.DDT);
    arrr4copy(n, via.data(), target.data());
}

// 2.1: DMAP derived from VMAP under mv^2 = constant (through DMAPV).
void density_from_speed(RunModel& m, bool last) {
    RunVariables& r = m.run;
    MapSet& M = m.maps;
    const DensityDistance d = density_distance(m);
    r.SPEEDEQ = veleq3(m.gridV.NT, M.VMAP);
    console_line("Solar equatorial mv^2 = constant value SPEEDEQ =", r.SPEEDEQ);
    for (int t = 1; t <= m.gridV.NT; ++t)
        mk_v2dn(cap::nMap, &M.VMAP(1, 1, t), &M.DMAPV(1, 1, t), r.SPEEDEQ, m.settings.DEN1AU, d.P, d.R);
    carry_derived(m, true, M.DMAPV, M.VMAPD, M.DMAP);
    if (last) arrr4copy(m.gridG.NT * cap::nMap, M.DMAP.data(), M.DMAPHOLE.data());
}

// 4.2: VMAP derived from DMAP under mv^2 = constant (through VMAPD).
void speed_from_density(RunModel& m, bool last) {
    RunVariables& r = m.run;
    MapSet& M = m.maps;
    const DensityDistance d = density_distance(m);
    r.DENEQ = deneq3(m.gridG.NT, M.DMAP, d.R, d.P);
    console_line("Solar equatorial mv^2 = constant value DENEQ =", r.DENEQ);
    for (int t = 1; t <= m.gridG.NT; ++t)
        mk_d2vn(cap::nMap, &M.DMAP(1, 1, t), &M.VMAPD(1, 1, t), r.DENEQ, m.settings.SPEED, d.P, d.R);
    carry_derived(m, false, M.VMAPD, M.DMAPV, M.VMAP);
    if (last) arrr4copy(m.gridV.NT * cap::nMap, M.VMAP.data(), M.VMAPHOLE.data());
}

// The last pass keeps each step's map before the clamp; then the valid cells
// are clamped into [low, high].
void keep_and_clamp(const MapSeries& map, const MapSeries& hole, int nT, bool last, float low, float high) {
    for (int t = 1; t <= nT; ++t) {
        if (last) arrr4copy(cap::nMap, &map(1, 1, t), &hole(1, 1, t));
        arrr4setminmax(-cap::nMap, &map(1, 1, t), low, high);
    }
}

}  // namespace

void shift_factors_at_points(const RunModel& m, const TimeGrid& g, const float* F, int NL, int N_IN, float* out,
                             float* out_in) {
    const LosPoints& P = m.points;
    auto sample = [&](int n, const double* T, const float* XC, const float* LAT, const float* R, float* o) {
        get4dval(1, g.XCbe_.data(), g.XCtbeg, g.XCtend, m.settings.RRS, cap::dRR, cap::nLng, cap::nLat, cap::nRad,
                 g.NT, F, n, T, XC, LAT, R, o);
    };
    // The lines of sight are shared among the threads (static schedule);
    // each point's factor depends on that point only.
#pragma omp parallel for schedule(static)
    for (int i = 1; i <= NL; ++i)
        sample(cap::nLosPnt, &P.XCTIM(1, i), &P.XLONP(1, i), &P.XLAT(1, i), &P.RPX(1, i),
               out + static_cast<std::ptrdiff_t>(i - 1) * cap::nLosPnt);
    sample(N_IN, P.XCTIM_IN.data(), P.XLONP_IN.data(), P.XLAT_IN.data(), P.RPX_IN.data(), out_in);
}

bool kind_in_use(RunModel& m, bool velocity) {
    RunVariables& r = m.run;
    const bool any = velocity ? sources_in_use(m.lists.NBSV, r.NLV + r.N_INV) > 0
                              : sources_in_use(m.lists.NBSG, r.NLG + r.N_ING) > 0;
    if (any) return true;
    switch_off_kind(m, velocity);
    if (!r.bVcon && !r.bGcon) stop_without_sources();
    return false;
}

bool ratio_diverging(const float* history, int p) {
    if (p < 2) return false;
    const float R = history[p];
    return R > history[p - 1] + 0.05f * R && R > history[p - 2] + 0.1f * R;
}

float gmean_mapping(float g, float GMEAN, float GLIMM, float GLIMP) {
    if (g >= GLIMM && g <= 1.0f) return g * GMEAN;
    if (g > 1.0f && g <= GLIMP) return g - 1.0f + GMEAN;
    return g;
}

float insitu_glevel(float n, float r, float DEN1AU, float PWG) {
    if (!(n > 0.0f)) return badr4();
    const float inv = 1.0f / r;
    return std::pow(n / (DEN1AU * (inv * inv)), 2.0f * PWG);
}

void glevel_observed(RunModel& m) {
    const RunSettings& s = m.settings;
    const RunVariables& r = m.run;
    SourceLists& L = m.lists;
    const float bad = badr4();
    for (int i = 1; i <= r.NLG + r.N_ING; ++i) {
        const float value = L.gwork.GOBS(i);
        float g = value == bad ? bad
                  : i <= r.NLG ? value
                               : insitu_glevel(value, m.points.RPX_IN(i - r.NLG), s.DEN1AU, s.PWG);
        if (g == bad) {
            L.GOBSS(i) = bad;
            L.NBSG(i) = 0;
            continue;
        }
        if (r.bFitD && L.NBSG(i) != 0) g = gmean_mapping(g, r.GMEAN, s.GLIMM, s.GLIMP);
        L.GOBSS(i) = g;
    }
}

void velocity_part(RunModel& m, int p, bool last) {
    RunSettings& s = m.settings;
    RunVariables& r = m.run;
    SourceLists& L = m.lists;
    MapSet& M = m.maps;
    LosPoints& P = m.points;
    LosFactors& F = m.factors;
    const TimeGrid& g = m.gridV;

    if (s.BGMV2) density_from_speed(m, last);
    mkpostd_in(g, s.RRS, cap::dRR, cap::dLos, cap::nLng, cap::nLat, cap::nRad, m.shift, r.NLV, cap::nLosPnt,
               L.velocity, r.N_INV, P);
    if (last && s.BWRITELOS) writelosmapvg_in(kVelocityListing, cap::nLosPnt, r.NLV, r.N_INV, g.NT, L.NBSV, r.NCoff, P);
    shift_factors_at_points(m, g, m.shift.DDFACT(g.NT).data(), r.NLV, r.N_INV, F.DFAC.data(), F.DFAC_IN.data());
    shift_factors_at_points(m, g, m.shift.DVFACT(g.NT).data(), r.NLV, r.N_INV, F.VFAC.data(), F.VFAC_IN.data());
    mkvmodeltd_in(g, L.velocity.XE, P, F, m.weights, s.PWV, r.NLV, r.N_INV, M.VMAP, M.DMAPV, s.RRS, L.VMOD);
    remove_unweighted(m.weights.WTSV, m.weights.WTSV_IN, r.NLV, r.N_INV, L.NBSV, L.VMOD, s.SPEED);
    float ratio = 0.0f;
    FixModeltdn(1, r.NLV + r.N_INV, L.velocity.VOBS, L.VMOD, s.PWV, L.NBSV, s.VSIG, L.FIX, L.VSSIG, ratio);
    if (last && s.BWRITEMS)
        writem_scomp8(1, r.NCoff, g, p, m.texts.CSTRVNAME, r.NLV, r.N_INV, s.PWV, ratio,
                      velocity_model_listing(L), P);
    m.passes.VRATION(p) = ratio;
    warn_if_diverging(m.passes.VRATION_.data(), p, "VELOCITY");
    if (!kind_in_use(m, true)) return;
    const int remove = p == s.LIMITOV ? 1 : 0;
    mkvmaptdn0n_in(velocity_update_sources(P, m.weights, L, r), velocity_update_series(M, m.weights, m.scratch.smoother), g.NT,
                   velocity_update_settings(s, remove), s.VLIM, s.VMAPSIG);
    keep_and_clamp(M.VMAP, M.VMAPHOLE, g.NT, last, s.VLL, s.VUL);
}

void fill_before_glevel(RunModel& m, int p) {
    const RunSettings& s = m.settings;
    const RunVariables& r = m.run;
    MapSet& M = m.maps;
    // A density proxy map enters the first g-level model as read.
    if (p == 0 && s.BDPROXY) return;
    if (r.bGcon || s.BVMV2) fill_chain(dmap_chain(m), M.DMAP, p, s.NITERT, s.RRS, s.SPEED);
    if (r.bGcon) {
        copyvtovdn(1, m.gridG, m.gridV, s.CONSTV, M.VMAP, M.VMAPD, m.scratch.DTMPT, m.scratch.VVT);
        fill_chain(vmapd_chain(m), M.VMAPD, p, s.NITERT, s.RRS, s.SPEED);
    }
}

void glevel_part(RunModel& m, int p, bool last) {
    RunSettings& s = m.settings;
    RunVariables& r = m.run;
    SourceLists& L = m.lists;
    MapSet& M = m.maps;
    MapScratch& S = m.scratch;
    LosPoints& P = m.points;
    LosFactors& F = m.factors;
    const TimeGrid& g = m.gridG;

    const ShiftWork work{S.VTMP, M.DTMP, S.XLTTMP, S.XLTMP, S.XLTMPT, S.DTMPT, S.smoother};
    mkshiftdn0n(g, cap::XCwidth, cap::nLng, cap::nLat, cap::nRad, s.SPEED, M.VMAPD, M.DMAP, m.shift, cap::dRR,
                s.CONRV, s.CONRD, s.VLL, s.VUL, work);
    if (s.BVMV2) speed_from_density(m, last);
    mkpostd_in(g, s.RRS, cap::dRR, cap::dLos, cap::nLng, cap::nLat, cap::nRad, m.shift, r.NLG, cap::nLosPnt, L.gwork,
               r.N_ING, P);
    if (last && s.BWRITELOS) writelosmapvg_in(kGLevelListing, cap::nLosPnt, r.NLG, r.N_ING, g.NT, L.NBSG, r.NCoff, P);
    shift_factors_at_points(m, g, m.shift.DDFACT(g.NT).data(), r.NLG, r.N_ING, F.DFAC.data(), F.DFAC_IN.data());
    MkGModeltd_in(g, P, F, m.weights, s.PWG, s.DEN1AU, r.NLG, r.N_ING, M.DMAP, s.RRS, L.GMOD2, L.GMWTI);
    glevel_observed(m);
    remove_unweighted(m.weights.WTSG, m.weights.WTSD_IN, r.NLG, r.N_ING, L.NBSG, L.GMOD2, kNoModelGLevel);
    float ratio = 0.0f;
    FixModeltdn(2, r.NLG + r.N_ING, L.GOBSS, L.GMOD2, s.PWG, L.NBSG, s.GSIG, L.FIX, L.GSSIG, ratio);
    if (last && s.BWRITEMS)
        writem_scomp8(2, r.NCoff, g, p, m.texts.CSTRGNAME, r.NLG, r.N_ING, s.PWG, ratio, glevel_model_listing(L), P);
    m.passes.GRATION(p) = ratio;
    warn_if_diverging(m.passes.GRATION_.data(), p, "DENSITY");
    if (!kind_in_use(m, false)) return;
    const int remove = p == s.LIMITOG ? 1 : 0;
    mkdmaptdn0n_in(density_update_sources(P, m.weights, L, r), density_update_series(M, m.weights, S.smoother), g.NT,
                   density_update_settings(s, remove), s.DMAPSIG);
    const float rrsg2 = r.RRSG * r.RRSG;
    keep_and_clamp(M.DMAP, M.DMAPHOLE, g.NT, last, DLL / rrsg2, DUL / rrsg2);
}

void iteration_pass(RunModel& m, int p, bool last) {
    console_line();
    say("VORN2020", "I", "Info", "Iteration " + std::to_string(p));
    if (m.run.bVcon) velocity_part(m, p, last);
    fill_before_glevel(m, p);
    if (m.run.bGcon) glevel_part(m, p, last);
    std::fflush(stdout);
}
