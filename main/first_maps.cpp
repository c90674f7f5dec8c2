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

// The kind-dependent parts of the binning.
struct BinKind {
    bool velocity;
    const SrcList& list;
    int NL;
    const TimeGrid& grid;
    float XEHIGH;
    bool on;
    const char* label;   // "V loop " / "G loop "
    const char* fields;  // " - S#, K, XCEV, XCintV" / " - S#, K, XCEG, XCintG"
};

void print_bin(const RunModel& m, const BinKind& k, const SourceBin& b) {
    static const RecordFormat line("(A,I4,A,2I6,2F10.3)");
    const float offset = static_cast<float>(m.run.NCoff);
    write_records(stdout, line,
                  {std::string_view(k.label), b.t, std::string_view(k.fields), b.last - b.first + 1, b.last,
                   offset + k.list.XCE(b.last), offset + k.grid.XCint(b.t + 1)});
}

void print_min_max(const char* name, int t, const char* text, const MapSeries& s) {
    float lo = 0.0f, hi = 0.0f;
    arrr4getminmax(cap::nMap, &s(1, 1, t), lo, hi);
    console_line(name, t, text, lo, hi);
}

// The map of a bin gridded from its sources' values (bad values skipped).
void grid_sources(RunModel& m, const BinKind& k, const SourceBin& b, const MapSeries& map, const MapSeries& dev,
                  const MapSeries& pnt) {
    RunSettings& s = m.settings;
    const int n = b.last - b.first + 1;
    const Array1<float>& values = k.velocity ? k.list.VOBS : k.list.GOBS;
    float mean_lo = 0.0f, mean_hi = 0.0f, dev_lo = 0.0f, dev_hi = 0.0f;
    mapgrid(k.grid.XCbe(1, b.t), k.grid.XCbe(2, b.t), s.YLBEG, s.YLEND, s.NC, -n, &k.list.XC(b.first),
            &k.list.YL(b.first), &values(b.first), s.NAV, s.DAV, cap::nLng, cap::nLat, &map(1, 1, b.t),
            &dev(1, 1, b.t), &pnt(1, 1, b.t), mean_lo, mean_hi, dev_lo, dev_hi);
}

// Step 3: a velocity bin.
void velocity_bin(RunModel& m, const BinKind& k, const SourceBin& b, int& valid_maps) {
    const RunSettings& s = m.settings;
    MapSet& M = m.maps;
    const int t = b.t;
    if (s.BVPROXY) {
        ireadproxymapn(kProxyVelocity, static_cast<float>(m.run.NCoff) + m.gridV.XCint(t), cap::nLng, cap::nLat,
                       &M.VMAP(1, 1, t));
        print_min_max("The VMAP", t, " min and max after read is", M.VMAP);
    }
    const bool gridded = !map_has_valid_cell(M.VMAP, t);
    if (gridded) grid_sources(m, k, b, M.VMAP, M.VDEV, M.VPNT);
    mklosweightsx(s.NLOSWV, cap::dLos, cap::nLosSeg, k.list, b.first, b.last - b.first + 1, m.weights.WTSV, s.PWRV);
    arrr4copy(cap::nMap, &M.VMAP(1, 1, t), &M.VMAPHOLE(1, 1, t));
    const bool valid = map_has_valid_cell(M.VMAP, t);
    if (gridded && valid)
        m.scratch.smoother.gridsphere2d(cap::XCwidth, cap::nLng, cap::nLat, 1, &M.VMAP(1, 1, t), s.CONRV,
                                        kSmoothFillMode, 0.0f, 0.0f);
    print_min_max("The VMAP", t, " min and max is", M.VMAP);
    if (valid) ++valid_maps;
}

// Step 4: a g-level bin.
void glevel_bin(RunModel& m, const BinKind& k, const SourceBin& b, int& valid_maps) {
    const RunSettings& s = m.settings;
    MapSet& M = m.maps;
    const int t = b.t;
    if (s.BDPROXY)
        ireadproxymapn(kProxyDensity, static_cast<float>(m.run.NCoff) + m.gridG.XCint(t), cap::nLng, cap::nLat,
                       &M.DMAP(1, 1, t));
    const bool gridded = !map_has_valid_cell(M.DMAP, t);
    if (gridded) grid_sources(m, k, b, M.DMAP, M.GDEV, M.GPNT);
    mklosweightsx(s.NLOSWG, cap::dLos, cap::nLosSeg, k.list, b.first, b.last - b.first + 1, m.weights.WTSG, s.PWRG);
    arrr4copy(cap::nMap, &M.DMAP(1, 1, t), &M.PPGMAP(1, 1, t));
    if (gridded) {
        convertg2d(kG2DMode, cap::nMap, &M.PPGMAP(1, 1, t), &M.DMAP(1, 1, t), m.run.RRSG, s.DEN1AU, s.PWG);
        if (map_has_valid_cell(M.DMAP, t))
            m.scratch.smoother.gridsphere2d(cap::XCwidth, cap::nLng, cap::nLat, 1, &M.DMAP(1, 1, t), s.CONRD,
                                            kSmoothFillMode, 0.0f, 0.0f);
    }
    print_min_max("The DMAP", t, " min and max is", M.DMAP);
    if (map_has_valid_cell(M.DMAP, t)) ++valid_maps;
    arrr4timesconstant(-cap::nMap, &M.DMAP(1, 1, t), s.RRS * s.RRS, &M.DMAPHOLE(1, 1, t));
}

// Step 2 for one kind: returns the last binned source; counts the steps whose
// first map has a valid cell.
int bin_kind(RunModel& m, const BinKind& k, int& valid_maps) {
    return bin_edges(k.list, k.NL, k.grid, k.XEHIGH, k.on, [&](const SourceBin& b) {
        if (b.last < b.first) return;  // an empty bin: its map stays as it is
        print_bin(m, k, b);
        if (k.velocity)
            velocity_bin(m, k, b, valid_maps);
        else
            glevel_bin(m, k, b, valid_maps);
    });
}

// Step 5.4: the velocity maps of a run without the velocity reconstruction.
void velocity_off_maps(RunModel& m) {
    MapSet& M = m.maps;
    const int n = m.gridV.NT * cap::nMap;
    arrr4constant(n, m.settings.SPEED, M.VMAP.data());
    arrr4copy(n, M.VMAP.data(), M.VMAPHOLE.data());
    arrr4copy(n, M.VMAP.data(), M.DMAPV.data());
    float lo = 0.0f, hi = 0.0f;
    arrr4getminmax(cap::nMap, &M.VMAP(1, 1, m.gridV.NT), lo, hi);
    console_line("All", m.gridV.NT, " VMAPs beginning with .not. bVcon are", hi);
}

// Step 5.5: the density maps of a run without the g-level reconstruction: the
// density of a g-level of 1.
void glevel_off_maps(RunModel& m) {
    const RunSettings& s = m.settings;
    MapSet& M = m.maps;
    const int n = m.gridG.NT * cap::nMap;
    arrr4constant(n, 1.0f, M.DMAP.data());
    arrr4copy(n, M.DMAP.data(), M.PPGMAP.data());
    convertg2d(kG2DMode, n, M.PPGMAP.data(), M.DMAP.data(), m.run.RRSG, s.DEN1AU, s.PWG);
    arrr4copy(n, M.DMAP.data(), M.DMAPHOLE.data());
    arrr4copy(n, M.DMAP.data(), M.VMAPD.data());
    float lo = 0.0f, hi = 0.0f;
    arrr4getminmax(cap::nMap, &M.DMAP(1, 1, m.gridG.NT), lo, hi);
    console_line("All", m.gridG.NT, " DMAPs beginning with .not. bGcon are", hi);
}

void all_filled_message(const char* what) {
    console_line();
    console_line(std::string("The ") + what + " arrays all needed to be filled with valid values.");
    console_line();
}

// Step 5: constant maps where no data exist, the in-situ weights and the maps
// of a kind that is off.
void fallbacks(RunModel& m, int valid_v, int valid_g) {
    const RunSettings& s = m.settings;
    const RunVariables& r = m.run;
    MapSet& M = m.maps;
    if (valid_v == 0 && !s.BVPROXY) {
        arrr4constant(m.gridV.NT * cap::nMap, kFirstSpeed, M.VMAP.data());
        all_filled_message("velocity");
    }
    if (valid_g == 0 && !s.BDPROXY) {
        arrr4constant(m.gridG.NT * cap::nMap, s.DEN1AU * R1AU / r.RRSG, M.DMAP.data());
        all_filled_message("density");
    }
    if (r.bInsituV) arrr4constant(r.N_INV, kInsituWeight, m.weights.WTSV_IN.data());
    if (r.bFitD) arrr4constant(r.N_ING, kInsituWeight, m.weights.WTSD_IN.data());
    if (!r.bVcon) velocity_off_maps(m);
    if (!r.bGcon) glevel_off_maps(m);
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

// Step 6.3 / 6.4: too few good IPS sources of a kind put all of them out of use.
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

struct GoodCounts {
    GoodSources g, v, in_d, in_v;
};

// Step 6: sources outside the binned period removed; too few good sources.
GoodCounts remove_unbinned(RunModel& m) {
    const RunSettings& s = m.settings;
    const RunVariables& r = m.run;
    SourceLists& L = m.lists;
    const float bad = badr4();
    for (int i = r.NLGEND + 1; i <= r.NLG; ++i) {
        L.gwork.GOBS(i) = bad;
        L.NBSG(i) = 0;
    }
    // Every velocity bin starts at the first source, so no velocity source
    // lies before the binned period: only those after it are removed.
    for (int i = r.NLVEND + 1; i <= r.NLV; ++i) {
        L.velocity.VOBS(i) = bad;
        L.NBSV(i) = 0;
    }
    GoodCounts c;
    c.g = good_sources(L.gwork.GOBS, L.NBSG, 1, r.NLG);
    too_few_remote("g-level", c.g, s.NLGMIN, L.NBSG, r.NLG);
    c.v = good_sources(L.velocity.VOBS, L.NBSV, 1, r.NLV);
    too_few_remote("velocity", c.v, s.NLVMIN, L.NBSV, r.NLV);
    c.in_d = good_sources(L.gwork.GOBS, L.NBSG, r.NLG + 1, r.NLG + r.N_ING);
    c.in_v = good_sources(L.velocity.VOBS, L.NBSV, r.NLV + 1, r.NLV + r.N_INV);
    return c;
}

// A kind left without any usable source (no good IPS source and no in-situ
// sample it weighs) cannot be reconstructed: it is switched off with its
// message and its constant maps; the run stops when neither kind remains.
void switch_off_empty_kinds(RunModel& m, const GoodCounts& c) {
    RunVariables& r = m.run;
    const bool was_v = r.bVcon, was_g = r.bGcon;
    if (r.bVcon && c.v.count == 0 && (!r.bInsituV || c.in_v.count == 0)) switch_off_kind(m, true);
    if (r.bGcon && c.g.count == 0 && (!r.bFitD || c.in_d.count == 0)) switch_off_kind(m, false);
    if (!r.bVcon && !r.bGcon) stop_without_sources();
    if (was_v && !r.bVcon) velocity_off_maps(m);
    if (was_g && !r.bGcon) glevel_off_maps(m);
}

// Step 7.1: the last good source of a list.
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

// Step 7.
void reports(RunModel& m, const GoodCounts& c) {
    RunVariables& r = m.run;
    const SourceLists& L = m.lists;
    if (r.bGcon)
        report_last("The last IPS g-value was:", " IPS g-level =", L.gwork, L.gwork.GOBS, c.g.last);
    if (r.bFitD)
        report_last("The last good in-situ density value was:", " In-situ density =", L.gwork, L.gwork.GOBS,
                    c.in_d.last);
    if (r.bVcon)
        report_last("The last good IPS velocity value was:", " IPS velocity =", L.velocity, L.velocity.VOBS,
                    c.v.last);
    if (r.bInsituV)
        report_last("The last good in-situ velocity value was:", " In-situ velocity =", L.velocity,
                    L.velocity.VOBS, c.in_v.last);
    // The velocity reconstruction always starts from a uniform wind; gridded
    // or proxy speeds live on only in VMAPHOLE.
    arrr4constant(m.gridV.NT * cap::nMap, kFirstSpeed, m.maps.VMAP.data());
    r.nGoodG = c.g.count;
    r.nGoodV = c.v.count;
    r.nGoodInD = c.in_d.count;
    r.nGoodInV = c.in_v.count;
    console_line();
    report_count(" # good g-level observations   ", r.nGoodG);
    report_count(" # good V observations         ", r.nGoodV);
    report_count(" # good in-situ D observations ", r.nGoodInD);
    report_count(" # good in-situ V observations ", r.nGoodInV);
}

// Step 8: the first filling and the first traceback matrices.
void first_filling(RunModel& m) {
    const RunSettings& s = m.settings;
    MapSet& M = m.maps;
    MapScratch& S = m.scratch;
    const FillChain cd = dmap_chain(m), cv = vmap_chain(m);
    fillwholet(0, 0, 0, m.gridG, cd.W, M.DMAP);
    fillwholet(1, 0, 0, m.gridV, cv.W, M.VMAP);
    if (same_time_grid(m))
        arrr4copy(static_cast<int>(M.DMAP.size()), M.DMAP.data(), M.DMAPV.data());
    else
        copydtodvn(1, m.gridV, m.gridG, s.CONSTG, M.DMAP, M.DMAPV, S.VTMPT, S.DDT);
    if (s.BVPROXY) fillwholet(1, 0, 0, m.gridV, cv.W, M.DMAPV);
    if (s.BDPROXY) {
        if (same_time_grid(m))
            arrr4copy(static_cast<int>(M.VMAP.size()), M.VMAP.data(), M.VMAPD.data());
        else
            copyvtovdn(1, m.gridG, m.gridV, s.CONSTV, M.VMAP, M.VMAPD, S.DTMPT, S.VVT);
        fillwholet(1, 0, 0, m.gridG, cd.W, M.VMAPD);
    }
    if (!s.BVPROXY) {
        fillmaptn(0, m.gridV, s.CONSTV, M.VMAP);
        fill_space_time(dmapv_chain(m), M.DMAPV);
        fill_space_time(cv, M.VMAP);
    }
    const ShiftWork work{S.VTMPV, M.DTMP, S.XLTTMP, S.XLTMP, S.XLTMPT, S.DTMPT, S.smoother};
    mkshiftdn0n(m.gridV, cap::XCwidth, cap::nLng, cap::nLat, cap::nRad, s.SPEED, M.VMAP, M.DMAPV, m.shift, cap::dRR,
                s.CONRV, s.CONRD, s.VLL, s.VUL, work);
}

}  // namespace

void binning_phase(RunModel& m) {
    RunVariables& r = m.run;
    const RunSettings& s = m.settings;
    console_line("NLVEND =", r.NLV, "NLGEND =", r.NLG);
    int valid_v = 0, valid_g = 0;
    r.NLVEND = bin_kind(m,
                        {true, m.lists.velocity, r.NLV, m.gridV, s.XEHIGHV, r.bVcon, "V loop ",
                         " - S#, K, XCEV, XCintV"},
                        valid_v);
    r.NLGEND = bin_kind(m,
                        {false, m.lists.gwork, r.NLG, m.gridG, s.XEHIGHG, r.bGcon, "G loop ",
                         " - S#, K, XCEG, XCintG"},
                        valid_g);
    fallbacks(m, valid_v, valid_g);
    const GoodCounts c = remove_unbinned(m);
    switch_off_empty_kinds(m, c);
    reports(m, c);
    first_filling(m);
    std::fflush(stdout);
}
