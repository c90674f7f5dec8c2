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

// The usable sources of a kind: IPS values within the kind's limits and
// in-situ samples within theirs (velocity: VLIML..VLIMM for both; g-level:
// GLIMM..GLIMP, in-situ densities DMIN..DMAX).
int usable_count(const RunModel& m, const KindState& k) {
    const RunSettings& s = m.settings;
    const bool v = k.is_velocity();
    const Array1<float>& values = observed_values(k.list, k.kind);
    return count_within(values, 1, k.NL, v ? s.VLIML : s.GLIMM, v ? s.VLIMM : s.GLIMP) +
           count_within(values, k.NL + 1, k.total(), v ? s.VLIML : s.DMIN, v ? s.VLIMM : s.DMAX);
}

}  // namespace

UsableSources usable_sources(RunModel& m) {
    UsableSources u;
    u.nV = usable_count(m, m.velocity);
    u.nG = usable_count(m, m.glevel);
    if (u.nV == 0) switch_off_kind(m, m.velocity);
    if (u.nG == 0) switch_off_kind(m, m.glevel);
    if (!m.run.bVcon && !m.run.bGcon) stop_without_sources();
    std::fflush(stdout);
    return u;
}

void switch_off_kind(RunModel& m, const KindState& k) {
    if (k.is_velocity()) {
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
    const struct {
        KindState& k;
        int usable, minimum;
        const char* text;
    } kinds[] = {
        {m.velocity, u.nV, s.NLVMIN, ") sources for a velocity deconvolution. NLV set to zero."},
        {m.glevel, u.nG, s.NLGMIN, ") sources for a g-level deconvolution. NLG set to zero."},
    };
    // The usable count already holds the in-situ samples within the limits.
    for (const auto& c : kinds) {
        if (c.usable >= c.minimum || c.k.N_IN >= c.minimum) continue;
        console_line("There are too few (", c.usable, c.text);
        c.k.NL = 0;
        c.k.N_IN = 0;
        kind_on(m, c.k) = false;
    }
    if (r.bVcon || r.bGcon) {
        // A kind given up keeps no grid of its own: it takes the other's, as
        // when its grid was not built.
        if (!r.bGcon) copy_time_grid(m.velocity.grid, m.glevel.grid);
        if (!r.bVcon) copy_time_grid(m.glevel.grid, m.velocity.grid);
        for (const KindState* k : {&m.glevel, &m.velocity})
            if (kind_on(m, *k)) arrr4bad(k->grid.NT * cap::nMap, k->map.data());
        std::fflush(stdout);
        return;
    }
    console_line(" STOP!!!!!!!");
    static const RecordFormat counts("(2(A,I9))");
    write_records(stdout, counts, {std::string_view("NLV ="), m.velocity.NL, std::string_view(" NLG ="), m.glevel.NL});
    console_line(" There are too few sources for either a velocity");
    console_line(" or a g-level deconvolution");
    console_line(" You will need to set the lower limit of either the velocity");
    input_plain_stop(" or g-level LOS (or both) to a smaller number.");
}
