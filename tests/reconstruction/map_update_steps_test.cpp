// The source and spread passes of the map updates, summed by several threads,
// against a plain serial reference that adds every contribution in source
// order.
#include "reconstruction/map_update_steps.hpp"

#include "../support/exit_capture.hpp"
#include "map_update_fixture.hpp"
#include "support/bad_values.hpp"
#include "thread_count.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using update_fixture::Problem;
using map_update::kRunUpdate;

const float X = badr4();

// What the source pass (work arrays cleared, sources summed) and the spread
// pass (cell ratios, spreads) leave behind.
struct Passes {
    std::vector<float> FIXM, WTSM, ANMAP, MEANF, MAV, FIXM2, WTP, WTP_IN;
    std::vector<std::int32_t> NBS;
    int deviant = 0;
};

Passes taken(const Problem& p, int deviant) {
    return {p.FIXM, p.WTSM, p.ANMAP, p.MEANF, p.MAV, p.FIXM2, p.WTP, p.WTP_IN, p.NBS, deviant};
}

// The two passes of a run update on a copy of the problem.
Passes run_steps(Problem p, const float* ratio_limit) {
    const UpdateSources src = p.sources();
    const UpdateSeries maps = p.series();
    const int deviant = map_update::source_pass("MkVMap", kRunUpdate, src, maps, p.nT, p.set, ratio_limit);
    map_update::spread_pass(src, maps, p.nT, false);
    return taken(p, deviant);
}

// The same passes, one source after the other on one thread, written out
// plainly; with `reversed` the sources are taken from the last to the first
// (to show that the order of the sums matters in the last bits).
Passes serial_reference(Problem p, const float* ratio_limit, bool reversed = false) {
    const int NS = p.NL + p.N_IN;
    const std::size_t cells = p.MAP.size();
    for (std::size_t c = 0; c < cells; ++c) {
        p.MAV[c] = p.ANMAP[c] = p.WTSM[c] = X;
        p.FIXM[c] = p.MEANF[c] = p.FIXM2[c] = 0.0f;
    }
    for (int s = 1; s <= p.NL; ++s)
        for (int k = 1; k <= p.nSeg; ++k) p.WTP[(k - 1) + p.nSeg * (s - 1)] = 0.0f;

    // The contributions of source s inside the grid: cell and share, and
    // where the share is recorded.
    struct Hit {
        std::size_t cell;
        float w;
        float* used;
    };
    const auto hits = [&](int s) {
        std::vector<Hit> h;
        const auto inside = [&](int i, int j, int t) {
            return i >= 1 && i <= p.nLng && j >= 1 && j <= p.nLat && t >= 1 && t <= p.nT;
        };
        if (s <= p.NL) {
            for (int k = 1; k <= p.nSeg; ++k) {
                const std::size_t at = static_cast<std::size_t>((k - 1) + (p.nSeg + 1) * (s - 1));
                if (inside(p.LON[at], p.LAT[at], p.ITIM[at]))
                    h.push_back({p.cell(p.LON[at], p.LAT[at], p.ITIM[at]), p.WTIJ[(k - 1) + p.nSeg * (s - 1)],
                                 &p.WTP[(k - 1) + p.nSeg * (s - 1)]});
            }
        } else {
            const int m = s - p.NL - 1;
            if (inside(p.LON_IN[m], p.LAT_IN[m], p.ITIM_IN[m]))
                h.push_back({p.cell(p.LON_IN[m], p.LAT_IN[m], p.ITIM_IN[m]), p.WTIJ_IN[m], &p.WTP_IN[m]});
        }
        return h;
    };
    const auto plus = [](float& sum, float add) { sum = (sum == X ? 0.0f : sum) + add; };

    int deviant = 0;
    for (int n = 1; n <= NS; ++n) {
        const int s = reversed ? NS + 1 - n : n;
        if (p.NBS[s - 1] == 0) continue;
        if (std::fabs(p.SSIG[s - 1]) > p.set.SIGB) {
            ++deviant;
            if (p.set.remove == 1) {
                p.NBS[s - 1] = 0;
                continue;
            }
        }
        std::size_t previous = cells;  // no cell yet
        for (const Hit& h : hits(s)) {
            const float r = p.FIX[s - 1];
            p.FIXM[h.cell] += h.w * (ratio_limit && p.MAP[h.cell] >= *ratio_limit ? 1.0f : r);
            plus(p.WTSM[h.cell], h.w);
            if (s > p.NL || h.cell != previous) plus(p.ANMAP[h.cell], 1.0f);
            *h.used = h.w;
            previous = h.cell;
        }
    }
    for (std::size_t c = 0; c < cells; ++c) {
        if (p.FIXM[c] > 0.0f && p.WTSM[c] > 0.0f) {
            p.MEANF[c] = p.FIXM[c] / p.WTSM[c];
            if (p.MAP[c] != X) p.MAV[c] = p.MEANF[c] * p.MAP[c];
        } else {
            p.ANMAP[c] = 0.0f;
        }
    }
    for (int n = 1; n <= NS; ++n) {
        const int s = reversed ? NS + 1 - n : n;
        if (p.NBS[s - 1] == 0) continue;
        for (const Hit& h : hits(s)) {
            if (p.MAV[h.cell] == X) continue;
            const float d = p.FIX[s - 1] - p.MEANF[h.cell];
            p.FIXM2[h.cell] += *h.used * d * d;
        }
    }
    return taken(p, deviant);
}

// Whether two float series hold the same bits.
bool same_bits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

void expect_same(const Passes& got, const Passes& want, const std::string& what) {
    EXPECT_TRUE(same_bits(got.FIXM, want.FIXM)) << what << ": ratio sums";
    EXPECT_TRUE(same_bits(got.WTSM, want.WTSM)) << what << ": weight sums";
    EXPECT_TRUE(same_bits(got.ANMAP, want.ANMAP)) << what << ": crossing counts";
    EXPECT_TRUE(same_bits(got.MEANF, want.MEANF)) << what << ": mean ratios";
    EXPECT_TRUE(same_bits(got.MAV, want.MAV)) << what << ": new map";
    EXPECT_TRUE(same_bits(got.FIXM2, want.FIXM2)) << what << ": spreads";
    EXPECT_TRUE(same_bits(got.WTP, want.WTP)) << what << ": used shares";
    EXPECT_TRUE(same_bits(got.WTP_IN, want.WTP_IN)) << what << ": used sample shares";
    EXPECT_EQ(got.NBS, want.NBS) << what << ": use flags";
    EXPECT_EQ(got.deviant, want.deviant) << what << ": deviant sources";
}

// Maps of 3 x 2 cells, 2 steps, map 100 everywhere but a hole at (2,1,1) and
// 300 at (3,2,2) (at or above the ratio limit 200); lines of sight of 3
// segments, SIGB 3, deviant sources removed.
//   s1  r 2    (1,1,1) .25, (1,1,1) .25, (2,1,1) .5
//   s2  r .5   (2,1,1) .5,  (1,1,1) .25, (2,1,1) .25   (leaves (2,1,1), comes back)
//   s3  r 4    deviation 5: counted and removed, (1,1,1) 1 three times
//   s4  r 1.5  (3,2,2) .5, outside the grid .5, (1,1,1) .5
//   s5  r 3    sample 1 at (1,1,1) .75
//   s6  r 1    sample 2 out of use at (3,2,2) 1
Problem hand_case() {
    Problem p(3, 2, 2, 3, 4, 2);
    struct Segment {
        int i, j, t;
        float w;
    };
    const Segment sights[4][3] = {{{1, 1, 1, 0.25f}, {1, 1, 1, 0.25f}, {2, 1, 1, 0.5f}},
                                  {{2, 1, 1, 0.5f}, {1, 1, 1, 0.25f}, {2, 1, 1, 0.25f}},
                                  {{1, 1, 1, 1.0f}, {1, 1, 1, 1.0f}, {1, 1, 1, 1.0f}},
                                  {{3, 2, 2, 0.5f}, {0, 0, 0, 0.5f}, {1, 1, 1, 0.5f}}};
    for (int s = 1; s <= 4; ++s)
        for (int k = 1; k <= 3; ++k) {
            const Segment& g = sights[s - 1][k - 1];
            p.segment(s, k, g.i, g.j, g.t, g.w);
        }
    p.sample(1, 1, 1, 1, 0.75f);
    p.sample(2, 3, 2, 2, 1.0f);
    p.FIX = {2.0f, 0.5f, 4.0f, 1.5f, 3.0f, 1.0f, 1.0f};
    p.SSIG[2] = 5.0f;
    p.NBS[5] = 0;
    p.set.remove = 1;
    for (float& v : p.MAP) v = 100.0f;
    p.MAP[p.cell(2, 1, 1)] = X;
    p.MAP[p.cell(3, 2, 2)] = 300.0f;
    return p;
}

// Worked by hand (every value below is exact in single precision):
//   (1,1,1)  ratio sum .25*2 + .25*2 + .25*.5 + .5*1.5 + .75*3 = 4.125,
//            weight sum .25 + .25 + .25 + .5 + .75 = 2, crossed by s1, s2,
//            s4 and s5: 4; mean 2.0625, new map 206.25; spread
//            2 * .25 * .0625^2 + .25 * 1.5625^2 + .5 * .5625^2 + .75 * .9375^2
//            = 1.4296875
//   (2,1,1)  ratio sum .5*2 + .5*.5 + .25*.5 = 1.375, weight sum 1.25,
//            crossed by s1 once and s2 twice: 3; a hole: no new value, no
//            spread
//   (3,2,2)  s4 with ratio 1 (map 300 >= 200): sums .5 and .5, count 1,
//            mean 1, new map 300; spread .5 * (1.5 - 1)^2 = .125 (the
//            source's own ratio)
//   elsewhere  sums 0 and BAD, count 0, no new value
TEST(MapUpdatePasses, HandCaseAtOneThreeAndEightThreads) {
    const Problem p = hand_case();
    const float limit = 200.0f;
    for (int threads : {1, 3, 8}) {
        Passes got;
        with_threads(threads, [&] { got = run_steps(p, &limit); });
        const std::string what = std::to_string(threads) + " threads";
        const std::size_t a = p.cell(1, 1, 1), b = p.cell(2, 1, 1), c = p.cell(3, 2, 2);
        for (std::size_t cell = 0; cell < p.MAP.size(); ++cell) {
            const bool reached = cell == a || cell == b || cell == c;
            const float fixm = cell == a ? 4.125f : cell == b ? 1.375f : cell == c ? 0.5f : 0.0f;
            const float wtsm = cell == a ? 2.0f : cell == b ? 1.25f : cell == c ? 0.5f : X;
            const float count = cell == a ? 4.0f : cell == b ? 3.0f : cell == c ? 1.0f : 0.0f;
            const float mean = cell == a ? 2.0625f : cell == b ? 1.375f / 1.25f : cell == c ? 1.0f : 0.0f;
            const float map = cell == a ? 206.25f : cell == c ? 300.0f : X;
            const float spread = cell == a ? 1.4296875f : cell == c ? 0.125f : 0.0f;
            const std::string at = what + ", cell " + std::to_string(cell) + (reached ? " (reached)" : "");
            EXPECT_EQ(got.FIXM[cell], fixm) << at;
            EXPECT_EQ(got.WTSM[cell], wtsm) << at;
            EXPECT_EQ(got.ANMAP[cell], count) << at;
            EXPECT_EQ(got.MEANF[cell], mean) << at;
            EXPECT_EQ(got.MAV[cell], map) << at;
            EXPECT_EQ(got.FIXM2[cell], spread) << at;
        }
        // Used shares: the removed source and the segment outside the grid
        // keep 0; the sample out of use keeps what it held.
        EXPECT_EQ(got.WTP, (std::vector<float>{0.25f, 0.25f, 0.5f, 0.5f, 0.25f, 0.25f, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f,
                                                0.5f, 9.0f, 9.0f, 9.0f, 9.0f, 9.0f, 9.0f, 9.0f, 9.0f, 9.0f}))
            << what;
        EXPECT_EQ(got.WTP_IN, (std::vector<float>{0.75f, 9.0f, 9.0f})) << what;
        EXPECT_EQ(got.NBS, (std::vector<std::int32_t>{1, 1, 0, 1, 1, 0, 1})) << what;
        EXPECT_EQ(got.deviant, 1) << what;
        expect_same(got, serial_reference(p, &limit), what);
    }
}

TEST(MapUpdatePasses, RandomSourcesAsTheSerialSumsAtAnyThreadCount) {
    const float limit = 1000.0f;
    for (int remove : {0, 1}) {
        // Lines of sight that wander over the cells and come back, samples,
        // deviant sources, sources out of use, holes of the map, cells at or
        // above the ratio limit, shares whose sums depend on their order.
        Problem p = update_fixture::random_problem(55, 10, 12, 40, 500, 80, 23 + static_cast<std::uint32_t>(remove));
        p.set.remove = remove;
        const Passes want = serial_reference(p, &limit);
        // The fixture is strong enough: summed in another order, the sums
        // differ in some cells.
        const Passes backwards = serial_reference(p, &limit, true);
        EXPECT_FALSE(same_bits(backwards.FIXM, want.FIXM));
        EXPECT_FALSE(same_bits(backwards.WTSM, want.WTSM));
        EXPECT_FALSE(same_bits(backwards.FIXM2, want.FIXM2));
        EXPECT_GT(want.deviant, 0);
        for (int threads : {1, 2, 3, 8}) {
            Passes got;
            with_threads(threads, [&] { got = run_steps(p, &limit); });
            expect_same(got, want, "remove " + std::to_string(remove) + ", " + std::to_string(threads) + " threads");
        }
        Passes none;  // the density update: no ratio limit
        with_threads(3, [&] { none = run_steps(p, nullptr); });
        expect_same(none, serial_reference(p, nullptr), "no limit");
    }
}

// Every contribution in one cell: one thread sums them all, the others none.
TEST(MapUpdatePasses, AllContributionsInOneCell) {
    Problem p(4, 3, 2, 5, 30, 10);
    std::mt19937 gen(5);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    for (int s = 1; s <= p.NL; ++s)
        for (int k = 1; k <= p.nSeg; ++k) p.segment(s, k, 4, 3, 2, u(gen));
    for (int m = 1; m <= p.N_IN; ++m) p.sample(m, 4, 3, 2, u(gen));
    for (float& r : p.FIX) r = 0.5f + u(gen);
    for (float& v : p.MAP) v = 500.0f;
    const Passes want = serial_reference(p, nullptr);
    EXPECT_EQ(want.ANMAP[p.cell(4, 3, 2)], static_cast<float>(p.NL + p.N_IN));  // once per source
    for (int threads : {1, 3, 8}) {
        Passes got;
        with_threads(threads, [&] { got = run_steps(p, nullptr); });
        expect_same(got, want, std::to_string(threads) + " threads");
    }
}

// More contributions, sources or cells than maps.contributions holds: refused.
TEST(MapUpdatePasses, BeyondTheScratchIsRefused) {
    // The passes run parallel regions: the child starts afresh, not forked
    // from a process whose threads are running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Problem p = hand_case();
    BlockStorage store;
    const float limit = 200.0f;
    p.contributions = ContributionCells::allocate(store, 14, 6, 12);  // 4 x 3 + 2 slots, 6 sources: fits
    EXPECT_EQ(run_steps(p, &limit).deviant, 1);
    p.contributions = ContributionCells::allocate(store, 13, 6, 12);
    EXPECT_EQ(stdout_of_exit([&] { run_steps(p, &limit); }, 2),
              "%MkVMap-E-Capacity, 6 sources, 14 contributions, 12 cells: too many\n");
    p.contributions = ContributionCells::allocate(store, 14, 5, 12);
    EXPECT_EQ(stdout_of_exit([&] { run_steps(p, &limit); }, 2),
              "%MkVMap-E-Capacity, 6 sources, 14 contributions, 12 cells: too many\n");
    // The cells are shared in bins of 256: 12 cells take one bin, 258 (43
    // steps) two.
    p.contributions = ContributionCells::allocate(store, 14, 6, 12);
    p.nT = 43;
    p.MAP.resize(258, 100.0f);
    for (auto* a : {&p.ANMAP, &p.AWTMAP, &p.MAV, &p.FIXM, &p.WTSM, &p.MEANF, &p.FIXM2, &p.ZTMP}) a->resize(258);
    EXPECT_EQ(stdout_of_exit([&] { run_steps(p, &limit); }, 2),
              "%MkVMap-E-Capacity, 6 sources, 14 contributions, 258 cells: too many\n");
}

}  // namespace
