// first_maps.cpp - binning of the sources and the first maps of the passes.
#include "main/first_maps.hpp"

#include <cstdio>
#include <string>
#include <string_view>

#include "input/proxy_maps.hpp"
#include "main/map_fill_chain.hpp"
#include "main/reading_phase.hpp"
#include "reconstruction/density_velocity.hpp"
#include "reconstruction/los_weights.hpp"
#include "reconstruction/map_copies.hpp"
#include "reconstruction/map_filling.hpp"
#include "reconstruction/traceback_shift.hpp"
#include "science/map_binning.hpp"
#include "science/sphere_smooth.hpp"
#include "support/arrays.hpp"
#include "support/bad_values.hpp"
#include "support/console_line.hpp"
#include "support/fixed_format.hpp"
#include "support/say.hpp"

namespace {

constexpr int kProxyVelocity = 1;  // ireadproxymapn kinds
constexpr int kProxyDensity = 2;
constexpr int kSmoothFillMode = 3;  // gridsphere2d: smooth every cell, then fill
constexpr int kG2DMode = 0;         // convertg2d: the fixed relation of code 2

// The observed values of the kind's working list.
const Array1<float>& observed(const KindState& k) { return observed_values(k.list, k.kind); }

// What the first maps of a kind take from the settings and the data model.
struct BinKind {
    const char* label;     // "V loop " / "G loop "
    const char* fields;    // " - S#, K, XCEV, XCintV" / " - S#, K, XCEG, XCintG"
    const char* map_name;  // "The VMAP" / "The DMAP"
    float XEHIGH;          // XEHIGHV / XEHIGHG
    bool proxy;            // BVPROXY / BDPROXY
    int proxy_kind;        // ireadproxymapn kind
    int NLOSW;             // NLOSWV / NLOSWG
    float PWR;             // PWRV / PWRG
    float CONR;            // CONRV / CONRD
    MapSeries dev, pnt;    // VDEV, VPNT / GDEV, GPNT
};

BinKind bin_kind_of(const RunModel& m, const KindState& k) {
    const RunSettings& s = m.settings;
    const MapSet& M = m.maps;
    if (k.is_velocity())
        return {"V loop ", " - S#, K, XCEV, XCintV", "The VMAP", s.XEHIGHV, s.BVPROXY, kProxyVelocity, s.NLOSWV,
                s.PWRV, s.CONRV, M.VDEV, M.VPNT};
    return {"G loop ", " - S#, K, XCEG, XCintG", "The DMAP", s.XEHIGHG, s.BDPROXY, kProxyDensity, s.NLOSWG,
            s.PWRG, s.CONRD, M.GDEV, M.GPNT};
}

void print_bin(const RunModel& m, const KindState& k, const BinKind& bk, const SourceBin& b) {
    static const RecordFormat line("(A,I4,A,2I6,2F10.3)");
    const float offset = static_cast<float>(m.run.NCoff);
    write_records(stdout, line,
                  {std::string_view(bk.label), b.t, std::string_view(bk.fields), b.last - b.first + 1, b.last,
                   offset + k.list.XCE(b.last), offset + k.grid.XCint(b.t + 1)});
}

void print_min_max(const char* name, int t, const char* text, const MapSeries& s) {
    float lo = 0.0f, hi = 0.0f;
    arrr4getminmax(cap::nMap, &s(1, 1, t), lo, hi);
    console_line(name, t, text, lo, hi);
}

// The map of a bin gridded from its sources' values (bad values skipped).
void grid_sources(RunModel& m, const KindState& k, const BinKind& bk, const SourceBin& b) {
    RunSettings& s = m.settings;
    const int n = b.last - b.first + 1;
    const Array1<float>& values = observed(k);
    float mean_lo = 0.0f, mean_hi = 0.0f, dev_lo = 0.0f, dev_hi = 0.0f;
    mapgrid(k.grid.XCbe(1, b.t), k.grid.XCbe(2, b.t), s.YLBEG, s.YLEND, s.NC, -n, &k.list.XC(b.first),
            &k.list.YL(b.first), &values(b.first), s.NAV, s.DAV, cap::nLng, cap::nLat, &k.map(1, 1, b.t),
            &bk.dev(1, 1, b.t), &bk.pnt(1, 1, b.t), mean_lo, mean_hi, dev_lo, dev_hi);
}

// The first map of a bin, its sources' weights checked: the proxy
// map when asked, else the sources gridded onto the map. A gridded map with
// a valid cell is smoothed and filled. Velocity maps keep this state in
// VMAPHOLE as they are before smoothing. G-level maps are gridded g-levels
// (kept in PPGMAP) converted to densities at the kind's reference distance;
// their hole state is the density times RRS^2.
void first_map(RunModel& m, const KindState& k, const BinKind& bk, const SourceBin& b, int& valid_maps) {
    const RunSettings& s = m.settings;
    MapSet& M = m.maps;
    const int t = b.t;
    if (bk.proxy) {
        ireadproxymapn(bk.proxy_kind, static_cast<float>(m.run.NCoff) + k.grid.XCint(t), cap::nLng, cap::nLat,
                       &k.map(1, 1, t));
        if (k.is_velocity()) print_min_max(bk.map_name, t, " min and max after read is", k.map);
    }
    const bool gridded = !map_has_valid_cell(k.map, t);
    if (gridded) grid_sources(m, k, bk, b);
    mklosweightsx_check(bk.NLOSW, cap::nLosSeg, k.list, b.first, b.last - b.first + 1, k.W);
    arrr4copy(cap::nMap, &k.map(1, 1, t), k.is_velocity() ? &k.hole(1, 1, t) : &M.PPGMAP(1, 1, t));
    if (gridded && !k.is_velocity())
        convertg2d(kG2DMode, cap::nMap, &M.PPGMAP(1, 1, t), &k.map(1, 1, t), k.RRS, s.DEN1AU, s.PWG);
    const bool valid = map_has_valid_cell(k.map, t);
    if (gridded && valid)
        m.scratch.smoother.gridsphere2d(cap::XCwidth, cap::nLng, cap::nLat, 1, &k.map(1, 1, t), bk.CONR, kSmoothFillMode, 0.0f, 0.0f);
    print_min_max(bk.map_name, t, " min and max is", k.map);
    if (valid) ++valid_maps;
    if (!k.is_velocity()) arrr4timesconstant(-cap::nMap, &k.map(1, 1, t), s.RRS * s.RRS, &k.hole(1, 1, t));
}

// The bins of a kind with their first maps: returns the last binned source;
// counts the steps whose first map has a valid cell.
int bin_kind(RunModel& m, const KindState& k, int& valid_maps) {
    const BinKind bk = bin_kind_of(m, k);
    const int last = bin_edges(k.list, k.NL, k.grid, bk.XEHIGH, kind_on(m, k), [&](const SourceBin& b) {
        if (b.last < b.first) return;  // an empty bin: its map stays as it is
        print_bin(m, k, bk, b);
        first_map(m, k, bk, b, valid_maps);
    });
    // The bins follow one another from source 1 to the last binned one, and
    // nothing in the bin loop reads the weights: they are computed here in one
    // parallel loop over all of them (each bin's sources were checked with
    // its map, where a refusal is said).
    mklosweightsx(bk.NLOSW, cap::dLos, cap::nLosSeg, k.list, 1, last, k.W, bk.PWR);
    return last;
}

// The maps of a kind that is not reconstructed: speeds of SPEED everywhere,
// or the density of a g-level of 1 at the kind's reference distance; the
// same in the hole state and in the series carried to the other grid (DMAPV
// / VMAPD).
void kind_off_maps(RunModel& m, const KindState& k) {
    const RunSettings& s = m.settings;
    MapSet& M = m.maps;
    const int n = k.grid.NT * cap::nMap;
    if (k.is_velocity()) {
        arrr4constant(n, s.SPEED, k.map.data());
    } else {
        arrr4constant(n, 1.0f, k.map.data());
        arrr4copy(n, k.map.data(), M.PPGMAP.data());
        convertg2d(kG2DMode, n, M.PPGMAP.data(), k.map.data(), k.RRS, s.DEN1AU, s.PWG);
    }
    arrr4copy(n, k.map.data(), k.hole.data());
    arrr4copy(n, k.map.data(), k.is_velocity() ? M.DMAPV.data() : M.VMAPD.data());
    float lo = 0.0f, hi = 0.0f;
    arrr4getminmax(cap::nMap, &k.map(1, 1, k.grid.NT), lo, hi);
    console_line("All", k.grid.NT, k.is_velocity() ? " VMAPs beginning with .not. bVcon are"
                                                   : " DMAPs beginning with .not. bGcon are",
                 hi);
}

// Constant maps where no data exist, the in-situ weights and the maps of a
// kind that is off.
void fallbacks(RunModel& m, int valid_v, int valid_g) {
    const RunSettings& s = m.settings;
    const struct {
        const KindState& k;
        int valid;
        float value;       // the constant of a kind without a valid first map
        const char* what;  // its message
    } kinds[] = {
        {m.velocity, valid_v, kFirstSpeed, "velocity"},
        {m.glevel, valid_g, s.DEN1AU * R1AU / m.glevel.RRS, "density"},
    };
    for (const auto& c : kinds) {
        if (c.valid != 0 || bin_kind_of(m, c.k).proxy) continue;
        arrr4constant(c.k.grid.NT * cap::nMap, c.value, c.k.map.data());
        console_line();
        console_line(std::string("The ") + c.what + " arrays all needed to be filled with valid values.");
        console_line();
    }
    for (const KindState* k : {&m.velocity, &m.glevel})
        if (insitu_used(m, *k)) arrr4constant(k->N_IN, kInsituWeight, k->W_IN.data());
    for (const KindState* k : {&m.velocity, &m.glevel})
        if (!kind_on(m, *k)) kind_off_maps(m, *k);
}

// The good sources i of first..last (value neither bad nor 0, in use), and the
// last of them (0 when none).
struct GoodSources {
    int count = 0;
    int last = 0;
};

GoodSources good_sources(const Array1<float>& values, const Array1<std::int32_t>& flags, int first, int last) {
    GoodSources g;
    const float bad = badr4();
    for (int i = first; i <= last; ++i) {
        if (values(i) != bad && values(i) != 0.0f && flags(i) != 0) {
            ++g.count;
            g.last = i;
        }
    }
    return g;
}

// Too few good IPS sources of a kind put all of them out of use.
void too_few_remote(const char* kind, GoodSources& g, int minimum, Array1<std::int32_t> flags, int NL) {
    if (g.count >= minimum) return;
    static const RecordFormat line("(A,I3,A)");
    const std::string head = std::string("There are too few ") + kind + " (";
    console_line();
    write_records(stdout, line, {head, g.count, std::string_view(") remote sources for a good deconvolution.")});
    console_line("All remote sources set bad.");
    for (int i = 1; i <= NL; ++i) flags(i) = 0;
    g.count = 0;
}

// The good IPS sources and in-situ samples of a kind.
struct GoodCounts {
    GoodSources ips, insitu;
};

// IPS sources of a kind after its binned period removed (every bin starts at
// the first source, so none lies before it); too few good IPS sources put
// out of use.
GoodCounts remove_unbinned(RunModel& m, const KindState& k) {
    const RunSettings& s = m.settings;
    const Array1<float>& values = observed(k);
    const float bad = badr4();
    for (int i = k.NLEND + 1; i <= k.NL; ++i) {
        values(i) = bad;
        k.NBS(i) = 0;
    }
    GoodCounts c;
    c.ips = good_sources(values, k.NBS, 1, k.NL);
    too_few_remote(k.is_velocity() ? "velocity" : "g-level", c.ips, k.is_velocity() ? s.NLVMIN : s.NLGMIN, k.NBS,
                   k.NL);
    c.insitu = good_sources(values, k.NBS, k.NL + 1, k.total());
    return c;
}

// A kind left without any usable source (no good IPS source and no in-situ
// sample it weighs) cannot be reconstructed: it is switched off with its
// message and its constant maps; the run stops when neither kind remains.
void switch_off_empty_kinds(RunModel& m, const GoodCounts& cv, const GoodCounts& cg) {
    RunVariables& r = m.run;
    const bool was_v = r.bVcon, was_g = r.bGcon;
    if (r.bVcon && cv.ips.count == 0 && (!r.bInsituV || cv.insitu.count == 0)) switch_off_kind(m, m.velocity);
    if (r.bGcon && cg.ips.count == 0 && (!r.bFitD || cg.insitu.count == 0)) switch_off_kind(m, m.glevel);
    if (!r.bVcon && !r.bGcon) stop_without_sources();
    if (was_v && !r.bVcon) kind_off_maps(m, m.velocity);
    if (was_g && !r.bGcon) kind_off_maps(m, m.glevel);
}

// The last good source of a list.
void report_last(const char* heading, const char* label, const SrcList& l, const Array1<float>& values, int i) {
    if (i == 0) return;
    static const RecordFormat head("(1X,A)");
    static const RecordFormat line("(1X,A,I10,A,I5,A,F10.5,A,F8.3)");
    console_line();
    write_records(stdout, head, {std::string_view(heading)});
    write_records(stdout, line,
                  {std::string_view("I ="), i, std::string_view(" Year ="), l.IYRS(i), std::string_view(" DOY ="),
                   l.DOYS(i), std::string_view(label), values(i)});
}

void report_count(const char* text, int n) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s%d", text, n);
    say("vornt_20n_inp", "I", "Info", buf);
}

// The last good sources of each kind, the uniform first wind and the counts
// of good sources.
void reports(RunModel& m, const GoodCounts& cv, const GoodCounts& cg) {
    const struct {
        const KindState& k;
        const GoodCounts& c;
        const char *ips_heading, *ips_label, *insitu_heading, *insitu_label;
    } kinds[] = {
        {m.glevel, cg, "The last IPS g-value was:", " IPS g-level =", "The last good in-situ density value was:",
         " In-situ density ="},
        {m.velocity, cv, "The last good IPS velocity value was:", " IPS velocity =",
         "The last good in-situ velocity value was:", " In-situ velocity ="},
    };
    for (const auto& c : kinds) {
        if (kind_on(m, c.k)) report_last(c.ips_heading, c.ips_label, c.k.list, observed(c.k), c.c.ips.last);
        if (insitu_used(m, c.k))
            report_last(c.insitu_heading, c.insitu_label, c.k.list, observed(c.k), c.c.insitu.last);
    }
    // The velocity reconstruction always starts from a uniform wind; gridded
    // or proxy speeds live on only in VMAPHOLE.
    arrr4constant(m.velocity.grid.NT * cap::nMap, kFirstSpeed, m.velocity.map.data());
    m.glevel.nGood = cg.ips.count;
    m.velocity.nGood = cv.ips.count;
    m.glevel.nGoodIn = cg.insitu.count;
    m.velocity.nGoodIn = cv.insitu.count;
    console_line();
    report_count(" # good g-level observations   ", m.glevel.nGood);
    report_count(" # good V observations         ", m.velocity.nGood);
    report_count(" # good in-situ D observations ", m.glevel.nGoodIn);
    report_count(" # good in-situ V observations ", m.velocity.nGoodIn);
}

// The first filling and the first traceback matrices.
void first_filling(RunModel& m) {
    const RunSettings& s = m.settings;
    MapSet& M = m.maps;
    MapScratch& S = m.scratch;
    const FillChain cd = dmap_chain(m), cv = vmap_chain(m);
    fillwholet(0, 0, 0, m.glevel.grid, cd.W, M.DMAP);
    fillwholet(1, 0, 0, m.velocity.grid, cv.W, M.VMAP);
    if (same_time_grid(m))
        arrr4copy(static_cast<int>(M.DMAP.size()), M.DMAP.data(), M.DMAPV.data());
    else
        copydtodvn(1, m.velocity.grid, m.glevel.grid, s.CONSTG, M.DMAP, M.DMAPV, S.VTMPT, S.DDT);
    if (s.BVPROXY) fillwholet(1, 0, 0, m.velocity.grid, cv.W, M.DMAPV);
    if (s.BDPROXY) {
        if (same_time_grid(m))
            arrr4copy(static_cast<int>(M.VMAP.size()), M.VMAP.data(), M.VMAPD.data());
        else
            copyvtovdn(1, m.glevel.grid, m.velocity.grid, s.CONSTV, M.VMAP, M.VMAPD, S.DTMPT, S.VVT);
        fillwholet(1, 0, 0, m.glevel.grid, cd.W, M.VMAPD);
    }
    if (!s.BVPROXY) {
        fillmaptn(0, m.velocity.grid, s.CONSTV, M.VMAP);
        fill_space_time(dmapv_chain(m), M.DMAPV);
        fill_space_time(cv, M.VMAP);
    }
    const ShiftWork work{S.VTMPV, M.DTMP, S.XLTTMP, S.XLTMP, S.ARRIVALS, S.smoother, S.team};
    mkshiftdn0n(m.velocity.grid, cap::XCwidth, cap::nLng, cap::nLat, cap::nRad, s.SPEED, M.VMAP, M.DMAPV, m.shift,
                cap::dRR, s.CONRV, s.CONRD, s.VLL, s.VUL, work);
}

}  // namespace

void binning_phase(RunModel& m) {
    console_line("NLVEND =", m.velocity.NL, "NLGEND =", m.glevel.NL);
    int valid_v = 0, valid_g = 0;
    m.velocity.NLEND = bin_kind(m, m.velocity, valid_v);
    m.glevel.NLEND = bin_kind(m, m.glevel, valid_g);
    fallbacks(m, valid_v, valid_g);
    const GoodCounts cg = remove_unbinned(m, m.glevel);
    const GoodCounts cv = remove_unbinned(m, m.velocity);
    switch_off_empty_kinds(m, cv, cg);
    reports(m, cv, cg);
    first_filling(m);
    std::fflush(stdout);
}
