// source_screening.cpp - screening the sources read against the value limits
// and the forecast cut-off, and the working g-level list.
#include <cstdio>
#include <limits>
#include <string_view>

#include "input/source_list.hpp"
#include "main/reading_phase.hpp"
#include "support/bad_values.hpp"
#include "support/console_line.hpp"
#include "support/fixed_format.hpp"
#include "support/nearest_int.hpp"

namespace {

// The forecast cut-off: a source is later when its year is later, or its
// year the same and its day later.
struct CutOff {
    bool on = false;
    std::int32_t year = 0;
    double doy = 0.0;

    bool later(std::int32_t y, double d) const { return on && (y > year || (y == year && d > doy)); }
};

// The last source kept of a group, reported at the first source removed by
// the cut-off.
struct LastKept {
    std::string_view name = "         ";
    double doy = 0.0;
    std::int32_t year = 0;
    bool reported = false;

    void keep(const SrcList& l, int i) {
        name = srclist_view(l.CSRC, i);
        doy = l.DOYS(i);
        year = l.IYRS(i);
    }
    void report(const char* heading) {
        if (reported) return;
        reported = true;
        console_line(heading, name, " on", doy, " of", year);
    }
};

// One group of entries of a list and its tests. Value limits [low, high]
// (inclusive) and the cut-off each remove; `cut_first` tests the cut-off
// before the limits; `year0` also removes entries of year 0 when the cut-off
// is on. Returns how many the cut-off removed.
struct Group {
    const SrcList& list;
    Array1<float> values;
    Array1<std::int32_t> flags;
    int first, last;
    float low, high;
    bool cut_first, year0;
};

int screen_group(const Group& g, const CutOff& cut, LastKept& kept, const char* heading) {
    int cut_count = 0;
    for (int i = g.first; i <= g.last; ++i) {
        const bool outside = g.values(i) > g.high || g.values(i) < g.low;
        const bool late = cut.later(g.list.IYRS(i), g.list.DOYS(i)) || (cut.on && g.year0 && g.list.IYRS(i) == 0);
        if (late && (g.cut_first || !outside)) {
            kept.report(heading);
            ++cut_count;
        }
        if (outside || late) {
            g.values(i) = badr4();
            g.flags(i) = 0;
        } else {
            kept.keep(g.list, i);
        }
    }
    return cut_count;
}

}  // namespace

void screen_sources(RunModel& m) {
    const RunSettings& s = m.settings;
    const RunVariables& r = m.run;
    const KindState& V = m.velocity;
    const KindState& G = m.glevel;

    CutOff cut;
    if (r.bForecast) {
        cut = {true, r.iYrWork, static_cast<double>(r.DoyWork)};
        static const RecordFormat line("(A,F10.4,A,I5)");
        write_records(stdout, line,
                      {std::string_view("The Forecast cut-off time is DOY"), r.DoyWork, std::string_view(" of"),
                       r.iYrWork});
    }
    console_line("NLG, NLV, N_ING, N_INV", G.NL, V.NL, G.N_IN, V.N_IN);

    // The IPS sources of each kind in the lists as read (use flags by the
    // same index): speeds within [VLIML, VLIMM]; g-levels, after the factor
    // on their excursions from 1, within [GLIMM, GLIMP].
    const struct {
        const KindState& k;
        float low, high;
        const char* heading;
    } ips[] = {
        {V, s.VLIML, s.VLIMM, "The last valid IPS velocity LOS was "},
        {G, s.GLIMM, s.GLIMP, "The last valid IPS g-level LOS was  "},
    };
    for (const auto& c : ips) {
        const SrcList& l = c.k.read;
        if (!c.k.is_velocity() && s.GLIMF != 1.0f) srclist_scale_glevels(l, 1, c.k.NL, s.GLIMF);
        LastKept last;
        screen_group({l, observed_values(l, c.k.kind), c.k.NBS, 1, c.k.NL, c.low, c.high, false, true}, cut, last,
                     c.heading);
    }

    // The in-situ samples: speeds against the cut-off only (when it is on),
    // densities against the cut-off and then the density limits in every
    // mode. Both report the last in-situ sample kept.
    constexpr float kNoLimit = std::numeric_limits<float>::max();
    LastKept lastA;
    if (cut.on)
        screen_group({V.read, V.read.VOBS, V.NBS, V.NL + 1, V.total(), -kNoLimit, kNoLimit, true, false}, cut, lastA,
                     "The last valid in-situ velocity was ");
    lastA.reported = false;
    const int beyond = screen_group({G.read, G.read.GOBS, G.NBS, G.NL + 1, G.total(), s.DMIN, s.DMAX, true, false},
                                    cut, lastA, "The last valid in-situ density was ");

    if (beyond > 0) console_line("The number of in-situ density points beyond the cut-off =", beyond);
    if (r.bFitD) {
        console_line("The 1 AU upper limit of the in-situ density is:", s.DMAX);
        console_line("The 1 AU lower limit of the in-situ density is:", s.DMIN);
    }
    std::fflush(stdout);
}

void make_working_glist(RunModel& m) {
    const KindState& kind = m.glevel;
    const SrcList& G = kind.read;
    const SrcList& W = kind.list;
    auto copy = [&](int from, int to) {
        W.XC(to) = G.XC(from);
        W.YL(to) = G.YL(from);
        W.DIST(to) = G.DIST(from);
        W.GOBS(to) = G.GOBS(from);
        W.DGOBS(to) = G.DGOBS(from);
        W.FREQ(to) = G.FREQ(from);
        W.SIZE(to) = G.SIZE(from);
        W.XE(to) = G.XE(from);
        W.XLS(to) = G.XLS(from);
        W.XCE(to) = G.XCE(from);
        W.XLL(to) = G.XLL(from);
        W.XDL(to) = G.XDL(from);
        W.DOYS(to) = G.DOYS(from);
        W.IYRS(to) = G.IYRS(from);
    };
    const int NL = kind.NL, total = kind.total();
    if (glevel_system(m.run) != IpsSystem::Cambridge) {
        for (int k = 1; k <= total; ++k) copy(k, k);
        return;
    }
    // Cambridge: the maps are read backwards in time, so the IPS part is
    // reversed into time order; each entry's use flag moves with it, and its
    // name is rebuilt where the working entry now lies. The in-situ samples
    // stay in their places after the IPS sources.
    static const RecordFormat name("(I5,I4)");
    for (int k = 1; k <= NL; ++k) copy(k, NL - k + 1);
    for (int k = 1, j = NL; k < j; ++k, --j) std::swap(kind.NBS(k), kind.NBS(j));
    for (int k = 1; k <= NL; ++k) {
        const int lng = nint(G.XLL(k) / 5.0f) * 5;
        const int lat = nint(G.XDL(k) / 5.0f) * 5;
        write_record(name, srclist_text(G.CSRC, NL - k + 1), {lng, lat});
    }
    for (int k = NL + 1; k <= total; ++k) copy(k, k);
}
