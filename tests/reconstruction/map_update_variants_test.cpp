#include "reconstruction/map_update_variants.hpp"

#include "map_update_fixture.hpp"
#include "support/bad_values.hpp"
#include "thread_count.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

namespace {

using update_fixture::Problem;

const float X = badr4();

// A speed or density limit no map value reaches.
constexpr float kNoLimit = 1.0e9f;

// Latitude factor sqrt(1 / cos 30 deg) of the inner rows of a 4-row map.
const float kMid = static_cast<float>(std::sqrt(1.0 / std::cos(30.0 * M_PI / 180.0)));  // 1.0745699

enum class Routine { RunV, RunD, PlainV, PlainD, SmoothedV, SmoothedD };

const char* name(Routine r) {
    switch (r) {
        case Routine::RunV: return "mkvmaptdn0n_in";
        case Routine::RunD: return "mkdmaptdn0n_in";
        case Routine::PlainV: return "mkvmaptdn0n";
        case Routine::PlainD: return "mkdmaptdn0n";
        case Routine::SmoothedV: return "mkvmaptdn0n_inm";
        case Routine::SmoothedD: return "mkdmaptdn0n_inm";
    }
    return "";
}

// Runs routine r on p; limit is VLIM, or DLIM of mkdmaptdn0n_inm (the other
// density updates take none). Returns the report.
std::string run(Problem& p, Routine r, float& MAPSIG, float limit = kNoLimit) {
    const UpdateSources src = p.sources();
    const UpdateSeries maps = p.series();
    return Problem::capture([&] {
        switch (r) {
            case Routine::RunV: mkvmaptdn0n_in(src, maps, p.nT, p.set, limit, MAPSIG); break;
            case Routine::RunD: mkdmaptdn0n_in(src, maps, p.nT, p.set, MAPSIG); break;
            case Routine::PlainV: mkvmaptdn0n(src, maps, p.nT, p.set, limit, MAPSIG); break;
            case Routine::PlainD: mkdmaptdn0n(src, maps, p.nT, p.set, MAPSIG); break;
            case Routine::SmoothedV: mkvmaptdn0n_inm(src, maps, p.nT, p.set, limit, MAPSIG); break;
            case Routine::SmoothedD: mkdmaptdn0n_inm(src, maps, p.nT, p.set, limit, MAPSIG); break;
        }
    });
}

// One segment k of line of sight s: cell (i, j, t), share w.
struct Segment {
    int s, k, i, j, t;
    float w;
};

// A problem of nLng x nLat x nT cells, NL lines of sight of nSeg segments and
// N_IN samples (placed by the caller); every ratio 1.1, every map value 400.
Problem with_segments(int nLng, int nLat, int nT, int nSeg, int NL, int N_IN, std::initializer_list<Segment> segs) {
    Problem p(nLng, nLat, nT, nSeg, NL, N_IN);
    for (const Segment& g : segs) p.segment(g.s, g.k, g.i, g.j, g.t, g.w);
    for (float& f : p.FIX) f = 1.1f;
    for (float& v : p.MAP) v = 400.0f;
    return p;
}

// Maps of 5 x 4 cells, 3 steps; lines of sight of 3 segments; the crossed
// cells lie in the inner rows, away from the poles.
//   source 1 (r 1.1): (2,2,1) 0.2, (2,2,1) 0.3, (3,2,1) 0.4
//   source 2 (r 0.8, deviation 3.5): (3,2,1) 0.3, (4,3,2) 0.2, (3,2,1) 0.1
//   source 3 (r 1.3): (2,3,3) 0.25 three times
//   sample 1 (r 0.9): (4,2,2) 0.6
//   sample 2 (r 1.2, deviation -4): (3,3,3) 0.5
// Map 400, (4,3,2) = 1300, (3,3,3) a hole. No cell column gathers a weight of
// 1, so no step is weak; the smoothing widths leave every value as it is.
Problem mixed_case() {
    Problem p = with_segments(5, 4, 3, 3, 3, 2,
                              {{1, 1, 2, 2, 1, 0.2f}, {1, 2, 2, 2, 1, 0.3f}, {1, 3, 3, 2, 1, 0.4f},
                               {2, 1, 3, 2, 1, 0.3f}, {2, 2, 4, 3, 2, 0.2f}, {2, 3, 3, 2, 1, 0.1f},
                               {3, 1, 2, 3, 3, 0.25f}, {3, 2, 2, 3, 3, 0.25f}, {3, 3, 2, 3, 3, 0.25f}});
    p.sample(1, 4, 2, 2, 0.6f);
    p.sample(2, 3, 3, 3, 0.5f);
    p.FIX = {1.1f, 0.8f, 1.3f, 0.9f, 1.2f, 1.0f};
    p.SSIG = {0.0f, 3.5f, 0.0f, 0.0f, -4.0f, 0.0f};
    p.MAP[p.cell(4, 3, 2)] = 1300.0f;
    p.MAP[p.cell(3, 3, 3)] = X;
    return p;
}

// Every series, the used shares and the use flags of got equal those of want;
// with zero_start a weight sum BAD in want is 0 in got.
void expect_same(const Problem& got, const Problem& want, bool zero_start, const std::string& what) {
    for (auto m : {&Problem::MAP, &Problem::ANMAP, &Problem::AWTMAP, &Problem::MAV, &Problem::FIXM, &Problem::MEANF,
                   &Problem::FIXM2, &Problem::WTP, &Problem::WTP_IN})
        EXPECT_EQ(got.*m, want.*m) << what;
    std::vector<float> wtsm = want.WTSM;
    if (zero_start)
        for (float& w : wtsm)
            if (w == X) w = 0.0f;
    EXPECT_EQ(got.WTSM, wtsm) << what;
    EXPECT_EQ(got.NBS, want.NBS) << what;
}

// Where the variants agree with the run's updates: without in-situ samples the
// plain variants give the same result (and with samples present they leave
// them out); with the sums smoothed by widths that change nothing and no weak
// step, the smoothed variants give the run's result but for the weight sums
// of the cells nothing reached (0 for BAD), mkdmaptdn0n_inm with DLIM above
// every map value included.
TEST(MapUpdateVariants, AgreeWithTheRunsUpdates) {
    struct Case {
        const char* what;
        Routine variant, reference;
        bool samples_for_variant, samples_for_reference;
        int remove;
        bool zero_start;
    };
    const Case cases[] = {
        {"plain velocity, no samples", Routine::PlainV, Routine::RunV, false, false, 0, false},
        {"plain density, no samples", Routine::PlainD, Routine::RunD, false, false, 1, false},
        {"plain velocity leaves the samples out", Routine::PlainV, Routine::RunV, true, false, 1, false},
        {"plain density leaves the samples out", Routine::PlainD, Routine::RunD, true, false, 0, false},
        {"smoothed velocity", Routine::SmoothedV, Routine::RunV, true, true, 0, true},
        {"smoothed density, DLIM above every value", Routine::SmoothedD, Routine::RunD, true, true, 0, true},
    };
    for (const Case& c : cases) {
        Problem a = mixed_case(), b = mixed_case();
        a.set.remove = b.set.remove = c.remove;
        if (!c.samples_for_variant) a.N_IN = 0;
        if (!c.samples_for_reference) b.N_IN = 0;
        float sa = 0.5f, sb = 0.5f;
        const std::string out_a = run(a, c.variant, sa), out_b = run(b, c.reference, sb);
        EXPECT_EQ(out_a, out_b) << c.what;
        EXPECT_EQ(sa, sb) << c.what;
        expect_same(a, b, c.zero_start, c.what);
        EXPECT_NE(a.MAP, mixed_case().MAP) << c.what;  // the update did something
    }
}

// The share of deviant sources: source 2 and sample 2 lie beyond the cut 3.
// Over NL + N_IN = 5 sources that is 40%, over NL = 3 lines of sight 33.33%.
// With no line of sight at all the plain variants report 0%.
TEST(MapUpdateVariants, DeviantShareOverTheirSources) {
    struct Case {
        Routine r;
        int NL;
        std::string first_line;
    };
    const Case cases[] = {
        {Routine::RunV, 3, "%MkVMap-I-Info, velocity sources above 3.0 sigma:40.00%"},
        {Routine::PlainV, 3, "%MkVMap-I-Info, velocity sources above 3.0 sigma:33.33%"},
        {Routine::PlainD, 3, "%MkDMapn-I-Info, density sources above 3.0 sigma:33.33%"},
        {Routine::SmoothedV, 3, "%MkVMap-I-Info, velocity sources above 3.0 sigma:40.00%"},
        {Routine::SmoothedD, 3, "%MkDMapn-I-Info, density sources above 3.0 sigma:40.00%"},
        {Routine::PlainV, 0, "%MkVMap-I-Info, velocity sources above 3.0 sigma: 0.00%"},
        {Routine::PlainD, 0, "%MkDMapn-I-Info, density sources above 3.0 sigma: 0.00%"},
    };
    for (const Case& c : cases) {
        Problem p = mixed_case();
        p.NL = c.NL;
        float MAPSIG = 0.5f;
        const std::string out = run(p, c.r, MAPSIG);
        EXPECT_EQ(out.substr(0, out.find('\n')), c.first_line) << name(c.r) << " NL " << c.NL;
        if (c.NL == 0) {
            // Nothing contributes: the convergence is kept, and the report says so.
            EXPECT_EQ(MAPSIG, 0.5f);
            EXPECT_NE(out.find("no map cell took a new value; convergence kept"), std::string::npos) << out;
        }
    }
}

// The ratio limit: source 2 (r 0.8) alone reaches (4,3,2), which holds 1300.
// At or above the limit it adds ratio 1, so the cell keeps 1300 and its
// spread is 0.2 (0.8 - 1)^2 = 0.008; below it the cell becomes 0.8 x 1300.
TEST(MapUpdateVariants, RatioLimit) {
    struct Case {
        Routine r;
        float limit, map, mean, spread;
    };
    const Case cases[] = {
        {Routine::RunD, kNoLimit, 1040.0f, 0.8f, 0.0f},       // no limit in the run's density update
        {Routine::SmoothedD, 1200.0f, 1300.0f, 1.0f, 0.008f},
        {Routine::SmoothedD, 1300.0f, 1300.0f, 1.0f, 0.008f},  // at the limit
        {Routine::SmoothedD, 1300.5f, 1040.0f, 0.8f, 0.0f},
        {Routine::SmoothedV, 1200.0f, 1300.0f, 1.0f, 0.008f},
        {Routine::PlainV, 1200.0f, 1300.0f, 1.0f, 0.008f},
    };
    for (const Case& c : cases) {
        Problem p = mixed_case();
        float MAPSIG = 1.0f;
        run(p, c.r, MAPSIG, c.limit);
        const std::size_t at = p.cell(4, 3, 2);
        EXPECT_NEAR(p.MAP[at], c.map, 1e-3f) << name(c.r) << " " << c.limit;
        EXPECT_NEAR(p.MEANF[at], c.mean, 1e-6f) << name(c.r) << " " << c.limit;
        EXPECT_NEAR(p.FIXM2[at], c.spread, 1e-7f) << name(c.r) << " " << c.limit;
    }
}

// With the switch 1 sample 2 is removed and contributes nothing: only
// mkvmaptdn0n_inm clears the used shares of the samples first; the plain
// variants touch neither the samples' shares nor their use flags.
TEST(MapUpdateVariants, InSituSharesAndFlags) {
    struct Case {
        Routine r;
        std::vector<float> WTP_IN;
        std::int32_t flag_of_sample_2;
    };
    const Case cases[] = {
        {Routine::RunV, {0.6f, 9.0f, 9.0f}, 0},      {Routine::RunD, {0.6f, 9.0f, 9.0f}, 0},
        {Routine::SmoothedV, {0.6f, 0.0f, 9.0f}, 0}, {Routine::SmoothedD, {0.6f, 9.0f, 9.0f}, 0},
        {Routine::PlainV, {9.0f, 9.0f, 9.0f}, 1},    {Routine::PlainD, {9.0f, 9.0f, 9.0f}, 1},
    };
    for (const Case& c : cases) {
        Problem p = mixed_case();
        p.set.remove = 1;
        float MAPSIG = 1.0f;
        run(p, c.r, MAPSIG);
        EXPECT_EQ(p.WTP_IN, c.WTP_IN) << name(c.r);
        EXPECT_EQ(p.NBS[4], c.flag_of_sample_2) << name(c.r);
        EXPECT_EQ(p.NBS[1], 0) << name(c.r);  // source 2 removed by all
    }
}

struct CellResult {
    float map, count, weight;
};
struct CellCase {
    int i, j, t;
    CellResult run, smoothed_v, smoothed_d;
};

// Runs the velocity and density updates of the run's form (identical here, no
// limit reached) and the two smoothed variants on p, and checks each listed
// cell against its expected map value, crossing count and weight map.
void expect_cells(const Problem& base, const std::vector<CellCase>& cells, const std::string& what) {
    const auto near = [&](float got, float want, const std::string& where) {
        if (want == X)
            EXPECT_EQ(got, X) << where;
        else
            EXPECT_NEAR(got, want, 2e-6f * std::fabs(want)) << where;
    };
    for (Routine r : {Routine::RunV, Routine::RunD, Routine::SmoothedV, Routine::SmoothedD}) {
        Problem p = base;
        float MAPSIG = 1.0f;
        run(p, r, MAPSIG);
        for (const CellCase& c : cells) {
            const CellResult& want = r == Routine::SmoothedV   ? c.smoothed_v
                                     : r == Routine::SmoothedD ? c.smoothed_d
                                                               : c.run;
            const std::size_t at = p.cell(c.i, c.j, c.t);
            const std::string where = what + " " + name(r) + " cell " + std::to_string(c.i) + "," +
                                      std::to_string(c.j) + "," + std::to_string(c.t);
            near(p.MAP[at], want.map, where + " map");
            near(p.ANMAP[at], want.count, where + " count");
            near(p.AWTMAP[at], want.weight, where + " weight map");
        }
    }
}

// Sums smoothed in time, 1 step wide: every ratio is 1.1 and every map value
// 400; source 1 reaches (2,2,1) with shares 0.3 + 0.2, source 2 (4,3,2) with
// 0.25 + 0.25; crossing limit 0.5. The smoothed sums carry each column's
// weight to the other step (0.5 / (1 + e^-1) stays, 0.5 e^-1 / (1 + e^-1)
// moves) with the mean ratio 1.1, so the cells not reached take 440 there. In
// mkvmaptdn0n_inm their crossing count stays BAD, becomes 0 and the limit
// blanks them (the weight map keeps the weight); in mkdmaptdn0n_inm the
// counts are filled on the sphere (each step reached once: count 1 x kMid
// everywhere in the inner rows) and the cells keep their values. The run's
// updates leave them holes. A column nothing reached stays a hole in all.
TEST(MapUpdateVariants, CellsNotReachedFromSmoothedSums) {
    Problem p = with_segments(5, 4, 2, 2, 2, 0,
                              {{1, 1, 2, 2, 1, 0.3f}, {1, 2, 2, 2, 1, 0.2f}, {2, 1, 4, 3, 2, 0.25f},
                               {2, 2, 4, 3, 2, 0.25f}});
    p.set.CONT = 1.0f;
    p.set.ANDAY = 1.0f;
    p.set.ANLIMIT = 0.5f;
    const float e = std::exp(-1.0f);
    const float stays = 0.5f / (1.0f + e), moves = 0.5f * e / (1.0f + e);  // 0.365529, 0.134471
    const CellResult reached{440.0f, kMid, stays}, hole{X, 0.0f, X};
    expect_cells(p,
                 {
                     {2, 2, 1, {440.0f, kMid, 0.5f}, reached, reached},
                     {4, 3, 2, {440.0f, kMid, 0.5f}, reached, reached},
                     {2, 2, 2, hole, {X, 0.0f, moves}, {440.0f, kMid, moves}},
                     {4, 3, 1, hole, {X, 0.0f, moves}, {440.0f, kMid, moves}},
                     {1, 2, 1, hole, hole, hole},
                     {3, 3, 2, hole, hole, hole},
                 },
                 "not reached");
}

// Sums spread on the sphere: one line of sight (ratio 1.1, shares 0.3 + 0.2)
// reaches (2,2,1) of a one-step map of 400, smoothed 40 degrees wide. The
// ratio and weight sums spread alike, so the neighbour (3,2,1), 90 degrees of
// longitude away at 30 degrees south, takes 1.1 x 400 in the smoothed
// variants (crossing limit 0), while the run's update leaves it a hole.
TEST(MapUpdateVariants, SumsSpreadOnTheSphere) {
    struct Case {
        Routine r;
        float map;
    };
    const Case cases[] = {{Routine::RunD, X}, {Routine::SmoothedV, 440.0f}, {Routine::SmoothedD, 440.0f}};
    for (const Case& c : cases) {
        Problem p = with_segments(5, 4, 1, 2, 1, 0, {{1, 1, 2, 2, 1, 0.3f}, {1, 2, 2, 2, 1, 0.2f}});
        p.set.CONR = 40.0f;
        float MAPSIG = 1.0f;
        run(p, c.r, MAPSIG);
        const float got = p.MAP[p.cell(3, 2, 1)];
        if (c.map == X)
            EXPECT_EQ(got, X) << name(c.r);
        else
            EXPECT_NEAR(got, c.map, 1e-3f) << name(c.r);
        EXPECT_NEAR(p.MAP[p.cell(2, 2, 1)], 440.0f, 1e-3f) << name(c.r);
    }
}

// Weak-step blanking, no smoothing in time (crossing limit 0); every ratio
// 1.1, map 400. Lines of sight of two segments:
//   column (1,2): 0.5 in step 1, 0.4 in step 2: 0.9 in all, left alone
//   column (2,2): 0.5 and 0.5: 1.0 in all, both steps below 1 lose their values
//   column (3,2): 1.0 and 0.25: step 1 (not below 1) keeps, step 2 loses
//   column (4,3): 0.75 + 0.25 both in step 1: its one step holds 1.0, kept
// The run's updates keep every reached cell.
TEST(MapUpdateVariants, WeakStepsBlanked) {
    const Problem p = with_segments(5, 4, 2, 2, 4, 0,
                                    {{1, 1, 1, 2, 1, 0.5f}, {1, 2, 1, 2, 2, 0.4f}, {2, 1, 2, 2, 1, 0.5f},
                                     {2, 2, 2, 2, 2, 0.5f}, {3, 1, 3, 2, 1, 1.0f}, {3, 2, 3, 2, 2, 0.25f},
                                     {4, 1, 4, 3, 1, 0.75f}, {4, 2, 4, 3, 1, 0.25f}});
    const auto kept = [](float w) { return CellResult{440.0f, kMid, w}; };
    const CellResult lost{X, 0.0f, X};
    expect_cells(p,
                 {
                     {1, 2, 1, kept(0.5f), kept(0.5f), kept(0.5f)},
                     {1, 2, 2, kept(0.4f), kept(0.4f), kept(0.4f)},
                     {2, 2, 1, kept(0.5f), lost, lost},
                     {2, 2, 2, kept(0.5f), lost, lost},
                     {3, 2, 1, kept(1.0f), kept(1.0f), kept(1.0f)},
                     {3, 2, 2, kept(0.25f), lost, lost},
                     {4, 3, 1, kept(1.0f), kept(1.0f), kept(1.0f)},
                 },
                 "weak steps");
}

// A full-size problem: lines of sight running along longitude at one latitude
// and step, in-situ samples, holes in the map, some sources out of use and
// some deviant; run settings of the kind with smoothing on the sphere and in
// time.
Problem large_case(bool velocity) {
    const int nLng = 55, nLat = 10, nT = 8, nSeg = 40, NL = 250, N_IN = 30;
    Problem p(nLng, nLat, nT, nSeg, NL, N_IN);
    std::mt19937 gen(29);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    const auto pick = [&](int n) { return 1 + static_cast<int>(u(gen) * static_cast<float>(n - 1) + 0.5f); };
    for (int s = 1; s <= NL; ++s) {
        const int i0 = pick(nLng), j = pick(nLat), t = pick(nT), dir = u(gen) < 0.5f ? 1 : -1;
        for (int k = 1; k <= nSeg; ++k) {
            const int i = ((i0 - 1 + dir * k / 3) % nLng + nLng) % nLng + 1;
            p.segment(s, k, i, j, t, 0.05f * u(gen));
        }
    }
    for (int m = 1; m <= N_IN; ++m) p.sample(m, pick(nLng), pick(nLat), pick(nT), u(gen));
    for (int s = 0; s < NL + N_IN; ++s) {
        p.FIX[s] = 0.6f + 0.8f * u(gen);
        p.SSIG[s] = 7.0f * (u(gen) - 0.5f);
        if (u(gen) < 0.08f) p.NBS[s] = 0;
    }
    for (float& v : p.MAP) v = u(gen) < 0.05f ? X : 200.0f + 800.0f * u(gen);
    p.set = velocity ? velocity_update_settings(RunSettings{}, 1) : density_update_settings(RunSettings{}, 0);
    return p;
}

// 1 and 8 threads give bitwise the same series, shares, flags and report; no
// value is NaN.
TEST(MapUpdateVariants, ResultDoesNotDependOnThreadCount) {
    for (Routine r : {Routine::SmoothedV, Routine::SmoothedD, Routine::PlainV}) {
        const bool velocity = r != Routine::SmoothedD;
        const Problem base = large_case(velocity);
        Problem one = base, eight = base;
        float s1 = 1.0f, s8 = 1.0f;
        std::string out1, out8;
        with_threads(1, [&] { out1 = run(one, r, s1, 700.0f); });
        with_threads(8, [&] { out8 = run(eight, r, s8, 700.0f); });
        EXPECT_EQ(out1, out8) << name(r);
        EXPECT_EQ(s1, s8) << name(r);
        for (auto m : {&Problem::MAP, &Problem::ANMAP, &Problem::AWTMAP, &Problem::MAV, &Problem::FIXM,
                       &Problem::WTSM, &Problem::MEANF, &Problem::FIXM2, &Problem::WTP, &Problem::WTP_IN}) {
            EXPECT_EQ(one.*m, eight.*m) << name(r);
            for (float v : one.*m) ASSERT_FALSE(std::isnan(v)) << name(r);
        }
        EXPECT_EQ(one.NBS, eight.NBS) << name(r);
        EXPECT_NE(one.MAP, base.MAP) << name(r);
        EXPECT_FALSE(std::isnan(s1)) << name(r);
    }
}

}  // namespace
