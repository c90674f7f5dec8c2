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
//
// Map-series fills: time per call of timesmooth (mode 0, width 0.65 steps)
// and of fillmaptn (all steps, widths 1 and 44 steps) on a 44-step series of
// whole maps, at 1 and 8 threads. A tenth of the cells are bad for the
// smoothing, seven in ten for the fill (as many as the run's fills meet).
// The program's idle threads sleep; OMP_WAIT_POLICY=passive times the calls
// as the program makes them.
#include <omp.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "input/source_list.hpp"
#include "reconstruction/capacities.hpp"
#include "reconstruction/los_tables.hpp"
#include "reconstruction/los_weights.hpp"
#include "reconstruction/map_filling.hpp"
#include "reconstruction/map_set.hpp"
#include "reconstruction/model_values.hpp"
#include "reconstruction/time_grid.hpp"
#include "reconstruction/time_smoothing.hpp"
#include "support/bad_values.hpp"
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

// A series of nT whole maps with about `bad` in 1000 cells bad, the bad
// cells scattered by a fixed rule.
std::vector<float> holed_series(int nT, int bad) {
    std::vector<float> v(static_cast<std::size_t>(cap::nMap) * nT);
    for (std::size_t c = 0; c < v.size(); ++c)
        v[c] = static_cast<int>((c * 7919) % 1000) < bad ? badr4() : 300.0f + static_cast<float>((c * 37) % 101) * 3.3f;
    return v;
}

void bench_fills() {
    constexpr int nT = 44;
    TimeGrid grid;
    grid.NT = nT;
    for (int m = 1; m <= nT; ++m) {
        grid.XCbe(1, m) = 10.0f;
        grid.XCbe(2, m) = 10.0f + cap::XCwidth;
    }
    const std::vector<float> sparse = holed_series(nT, 100), holed = holed_series(nT, 720);
    std::vector<float> work(sparse.size()), scratch(sparse.size());
    const auto series = [&] { return Array3<float>(work.data(), cap::nLng, cap::nLat, nT); };

    std::printf("Map-series fills, %d x %d cells x %d steps, per call\n", cap::nLng, cap::nLat, nT);
    for (int threads : {1, 8}) {
        omp_set_num_threads(threads);
        constexpr int calls = 400;
        double smooth = 0.0;
        for (int c = 0; c < calls; ++c) {
            work = sparse;
            const auto start = Clock::now();
            timesmooth(series(), 0, 0.65f, 0.0f, Array3<float>(scratch.data(), cap::nLng, cap::nLat, nT));
            smooth += seconds_since(start);
        }
        double fill[2] = {0.0, 0.0};
        for (int c = 0; c < calls / 4; ++c)
            for (int k = 0; k < 2; ++k) {
                work = holed;
                const auto start = Clock::now();
                fillmaptn(kFillAllSteps, grid, k == 0 ? 1.0f : 44.0f, series());
                fill[k] += seconds_since(start);
            }
        std::printf("  %d thread%s  timesmooth %7.1f us  fillmaptn %7.1f us (width 1), %7.1f us (width 44)\n",
                    threads, threads == 1 ? " " : "s", 1e6 * smooth / calls, 4e6 * fill[0] / calls,
                    4e6 * fill[1] / calls);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int sources = argc > 1 ? std::atoi(argv[1]) : 2000;
    if (sources < 1 || sources > cap::NLmax) {
        std::fprintf(stderr, "sources: 1 to %d\n", cap::NLmax);
        return 1;
    }
    bench_fills();
    bench_weights(sources);
    bench_models();
    return 0;
}
