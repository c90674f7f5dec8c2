// source_sufficiency.cpp - whether each kind has sources enough for a
// reconstruction, and the stops when neither has.
#include <cstdio>
#include <string_view>

#include "input/run_stop.hpp"
#include "main/reading_phase.hpp"
#include "support/arrays.hpp"
#include "support/console_line.hpp"
#include "support/fixed_format.hpp"

namespace {

int count_within(const Array1<float>& values, int first, int last, float low, float high) {
    int n = 0;
    for (int i = first; i <= last; ++i)
        if (values(i) >= low && values(i) <= high) ++n;
    return n;
}

}  // namespace

UsableSources usable_sources(RunModel& m) {
    const RunSettings& s = m.settings;
    RunVariables& r = m.run;
    const SourceLists& L = m.lists;
    UsableSources u;
    u.nV = count_within(L.velocity.VOBS, 1, r.NLV + r.N_INV, s.VLIML, s.VLIMM);
    u.nG = count_within(L.gwork.GOBS, 1, r.NLG, s.GLIMM, s.GLIMP) +
           count_within(L.gwork.GOBS, r.NLG + 1, r.NLG + r.N_ING, s.DMIN, s.DMAX);
    if (u.nV == 0) switch_off_kind(m, true);
    if (u.nG == 0) switch_off_kind(m, false);
    if (!r.bVcon && !r.bGcon) stop_without_sources();
    std::fflush(stdout);
    return u;
}

void switch_off_kind(RunModel& m, bool velocity) {
    if (velocity) {
        console_line("There are no valid IPS or in-situ velocity measurements. Set bVcon to false.");
        m.run.bVcon = false;
    } else {
        console_line("There are no valid g-level or in-situ density measurements. Set bGcon to false.");
        m.run.bGcon = false;
    }
}

void stop_without_sources() {
    console_line(" STOP!!!!!!!");
    console_line(" There are no sources for either a velocity");
    input_plain_stop(" or a g-level deconvolution during this interval");
}

void check_sufficiency(RunModel& m, const UsableSources& u) {
    const RunSettings& s = m.settings;
    RunVariables& r = m.run;
    // The usable count already holds the in-situ samples within the limits.
    if (u.nV < s.NLVMIN && r.N_INV < s.NLVMIN) {
        console_line("There are too few (", u.nV, ") sources for a velocity deconvolution. NLV set to zero.");
        r.NLV = 0;
        r.N_INV = 0;
        r.bVcon = false;
    }
    if (u.nG < s.NLGMIN && r.N_ING < s.NLGMIN) {
        console_line("There are too few (", u.nG, ") sources for a g-level deconvolution. NLG set to zero.");
        r.NLG = 0;
        r.N_ING = 0;
        r.bGcon = false;
    }
    if (r.bVcon || r.bGcon) {
        // A kind given up keeps no grid of its own: it takes the other's, as
        // when its grid was not built.
        if (!r.bGcon) copy_time_grid(m.gridV, m.gridG);
        if (!r.bVcon) copy_time_grid(m.gridG, m.gridV);
        if (r.bGcon) arrr4bad(m.gridG.NT * cap::nMap, m.maps.DMAP.data());
        if (r.bVcon) arrr4bad(m.gridV.NT * cap::nMap, m.maps.VMAP.data());
        std::fflush(stdout);
        return;
    }
    console_line(" STOP!!!!!!!");
    static const RecordFormat counts("(2(A,I9))");
    write_records(stdout, counts, {std::string_view("NLV ="), r.NLV, std::string_view(" NLG ="), r.NLG});
    console_line(" There are too few sources for either a velocity");
    console_line(" or a g-level deconvolution");
    console_line(" You will need to set the lower limit of either the velocity");
    input_plain_stop(" or g-level LOS (or both) to a smaller number.");
}
