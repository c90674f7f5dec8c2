// pass_refits.cpp - what happens between two passes: the refits to the in-situ
// densities and the refilling of the maps with new velocity-grid traceback
// matrices.
#include <cmath>

#include "main/iteration_loop.hpp"
#include "main/map_fill_chain.hpp"
#include "reconstruction/glevel_relation.hpp"
#include "reconstruction/map_copies.hpp"
#include "reconstruction/traceback_shift.hpp"
#include "support/bad_values.hpp"
#include "support/console_line.hpp"

namespace {

// Smallest change of a refitted value that is reported.
constexpr float kRefitReport = 1.0e-6f;

// The mean of f(i) over the in-situ density samples i in [DMIN, DMAX] still
// in use; `kept` when there is none.
template <class F>
float insitu_mean(const RunModel& m, float kept, F&& f) {
    const RunSettings& s = m.settings;
    const KindState& g = m.glevel;
    float sum = 0.0f;
    int n = 0;
    for (int i = g.NL + 1; i <= g.total(); ++i) {
        const float d = g.list.GOBS(i);
        if (d < s.DMIN || d > s.DMAX || g.NBS(i) == 0) continue;
        const float v = f(i, d);
        if (v == badr4() || !std::isfinite(v)) continue;
        sum += v;
        ++n;
    }
    return n > 0 ? sum / static_cast<float>(n) : kept;
}

void report_change(const char* what, float old_value, float new_value) {
    if (std::fabs(new_value - old_value) > kRefitReport) console_line(what, old_value, " has been changed to", new_value);
}

}  // namespace

void refit_to_insitu(RunModel& m) {
    RunSettings& s = m.settings;
    RunVariables& r = m.run;
    if (r.bFitD) {
        const float old = s.DEN1AU;
        s.DEN1AU = insitu_mean(m, old, [](int, float d) { return d; });
        report_change("The old 1 AU density", old, s.DEN1AU);
    }
    if (r.bFitGmean) {
        const float old = r.GMEAN;
        r.GMEAN = insitu_mean(m, old, [&](int i, float d) {
            return insitu_glevel(d, m.points.RPX_IN(i - m.glevel.NL), s.DEN1AU, s.PWG);
        });
        report_change("The old G-level mean", old, r.GMEAN);
    }
}

void refill_between_passes(RunModel& m, int p) {
    const RunSettings& s = m.settings;
    const RunVariables& r = m.run;
    MapSet& M = m.maps;
    MapScratch& S = m.scratch;
    if (r.bVcon || s.BGMV2) fill_chain(vmap_chain(m), M.VMAP, p, s.NITERT, s.RRS, s.SPEED);
    // With one shift matrix both kinds share the g-level grid's matrices.
    if (r.bOneShift || !r.bVcon) return;
    copydtodvn(grid_copy::kFillHoles, m.velocity.grid, m.glevel.grid, s.CONSTG, M.DMAP, M.DMAPV, S.VTMPT, S.DDT);
    fill_chain(dmapv_chain(m), M.DMAPV, p, s.NITERT, s.RRS, s.SPEED);
    const ShiftWork work{S.VTMPV, M.DTMP, S.XLTTMP, S.XLTMP, S.ARRIVALS, S.smoother, S.team};
    mkshiftdn0n(m.velocity.grid, cap::XCwidth, cap::nLng, cap::nLat, cap::nRad, s.SPEED, M.VMAP, M.DMAPV, m.shift,
                cap::dRR, s.CONRV, s.CONRD, s.VLL, s.VUL, work);
}
