// bench_reconstruction.cpp - timings of the reconstruction's costliest loops on
// synthetic data of realistic size.
//
//   bench_reconstruction [sources]
//
// Line-of-sight weights: weights per second of mklosweightsx for a mix of
// station and general-format scintillation sources and for Thomson sources, at
// 1 and 8 threads (sources: the number of lines of sight weighted per timing,
// 2000 by default).
//
// Model routines: time per pass of mkvmodeltd_in and MkGModeltd_in at full
// capacity (NLmax lines of sight of nLosSeg segments on a grid of 44 steps).
#include <omp.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "input/source_list.hpp"
#include "reconstruction/capacities.hpp"
#include "reconstruction/los_tables.hpp"
#include "reconstruction/los_weights.hpp"
#include "reconstruction/map_set.hpp"
#include "reconstruction/model_values.hpp"
#include "reconstruction/time_grid.hpp"
#include "support/block_storage.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Sources spread over elongations 12-80 degrees on both sides of the Sun;
// every third one of size 0 (station row), the others of their own size.
void fill_sources(SrcList& l, int n) {
    for (int i = 1; i <= n; ++i) {
        const float f = static_cast<float>(i % 97) / 97.0f;
        l.XE(i) = (i % 2 ? 1.0f : -1.0f) * (12.0f + 68.0f * f);
        l.DIST(i) = 0.983f + 0.034f * f;
        l.FREQ(i) = i % 5 == 0 ? 111.0f : 327.0f;
        l.SIZE(i) = i % 3 == 0 ? 0.0f : 0.1f + 0.4f * f;
    }
}

void bench_weights(int n) {
    SrcListStorage store(n);
    fill_sources(store.list(), n);
    std::vector<float> table(static_cast<std::size_t>(cap::nLosSeg) * n);
    Array2<float> WTS(table.data(), cap::nLosSeg, n);
    const double weights = static_cast<double>(n) * cap::nLosSeg;

    std::printf("Line-of-sight weights, %d sources x %d segments\n", n, cap::nLosSeg);
    for (int kind : {1, 6}) {
        for (int threads : {1, 8}) {
            omp_set_num_threads(threads);
            const auto start = Clock::now();
            mklosweightsx(kind, cap::dLos, cap::nLosSeg, store.list(), 1, n, WTS, 0.2f);
            const double s = seconds_since(start);
            std::printf("  %-13s %d thread%s  %8.3f s  %12.0f weights/s\n",
                        kind == 1 ? "scintillation" : "Thomson", threads, threads == 1 ? " " : "s", s,
                        weights / s);
        }
    }
    const double full = 2.0 * cap::NLmax * cap::nLosSeg;
    std::printf("  (a full run weighs up to %.0f scintillation weights: two kinds x %d sources)\n", full,
                cap::NLmax);
}

// Full-capacity lines of sight traced into a 44-step grid of smooth maps.
void bench_models() {
    constexpr int n = cap::NLmax;
    BlockStorage store;
    LosPoints pts = LosPoints::allocate(store, n);
    LosFactors fac = LosFactors::allocate(store, n);
    LosWeights w = LosWeights::allocate(store, n);
    MapSet maps = MapSet::allocate(store);
    std::vector<float> xe(n), model(n), gmwti(n);

    TimeGrid grid;
    grid.NT = 44;
    grid.XCtbeg = 100.0;
    grid.XCtend = 143.0;
    for (int m = 1; m <= grid.NT; ++m) {
        grid.XCbe(1, m) = 10.0f + 0.037f * static_cast<float>(m);
        grid.XCbe(2, m) = grid.XCbe(1, m) + cap::XCwidth;
    }
    for (int t = 1; t <= grid.NT; ++t)
        for (int j = 1; j <= cap::nLat; ++j)
            for (int i = 1; i <= cap::nLng; ++i) {
                maps.VMAP(i, j, t) = 350.0f + 3.0f * static_cast<float>((i * 7 + j * 3 + t) % 50);
                maps.DMAPV(i, j, t) = maps.DMAP(i, j, t) = 200.0f + static_cast<float>((i + 5 * j + t) % 17);
            }
    for (int i = 1; i <= n; ++i) {
        xe[static_cast<std::size_t>(i - 1)] = 15.0f + static_cast<float>(i % 60);
        for (int k = 1; k <= cap::nLosPnt; ++k) {
            const float f = static_cast<float>((i * 13 + k * 7) % 101) / 101.0f;
            pts.XLON(k, i) = 11.0f + 2.5f * f;
            pts.XLPROJ(k, i) = -80.0f + 160.0f * f;
            pts.XCTPR(k, i) = 100.0 + 42.0 * f;
            pts.RPX(k, i) = 0.2f + 1.3f * f;
            fac.DFAC(k, i) = fac.VFAC(k, i) = 1.0f;
        }
        for (int k = 1; k <= cap::nLosSeg; ++k) w.WTSV(k, i) = w.WTSG(k, i) = 1.0f + static_cast<float>(k % 7);
    }

    constexpr int passes = 5;
    auto start = Clock::now();
    for (int p = 0; p < passes; ++p)
        mkvmodeltd_in(grid, Array1<float>(xe.data(), n), pts, fac, w, 0.35f, n, 0, maps.VMAP, maps.DMAPV, 0.1f,
                      Array1<float>(model.data(), n));
    const double v = seconds_since(start) / passes;
    start = Clock::now();
    for (int p = 0; p < passes; ++p)
        MkGModeltd_in(grid, pts, fac, w, 0.35f, 5.0f, n, 0, maps.DMAP, 0.1f, Array1<float>(model.data(), n),
                      Array1<float>(gmwti.data(), n));
    const double g = seconds_since(start) / passes;
    std::printf("Model routines, %d sources x %d segments, per pass\n", n, cap::nLosSeg);
    std::printf("  mkvmodeltd_in  %8.4f s\n  MkGModeltd_in  %8.4f s\n", v, g);
}

}  // namespace

int main(int argc, char** argv) {
    const int sources = argc > 1 ? std::atoi(argv[1]) : 2000;
    if (sources < 1 || sources > cap::NLmax) {
        std::fprintf(stderr, "sources: 1 to %d\n", cap::NLmax);
        return 1;
    }
    bench_weights(sources);
    bench_models();
    return 0;
}
