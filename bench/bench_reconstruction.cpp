// bench_reconstruction.cpp - timings of the reconstruction's costliest loops on
// synthetic data of realistic size.
//
//   bench_reconstruction [sources]
//
// Line-of-sight weights: weights per second of mklosweightsx for a mix of
// station and general-format scintillation sources and for Thomson sources, at
// 1 and 8 threads (sources: the number of lines of sight weighted per timing,
// 2000 by default).
#include <omp.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "input/source_list.hpp"
#include "reconstruction/capacities.hpp"
#include "reconstruction/los_weights.hpp"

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

}  // namespace

int main(int argc, char** argv) {
    const int sources = argc > 1 ? std::atoi(argv[1]) : 2000;
    if (sources < 1 || sources > cap::NLmax) {
        std::fprintf(stderr, "sources: 1 to %d\n", cap::NLmax);
        return 1;
    }
    bench_weights(sources);
    return 0;
}
