// map_copies.cpp - resampling of a map series onto another time grid with
// Gaussian hole filling in time (copyvtovdn, copydtodvn).
#include "reconstruction/map_copies.hpp"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string_view>

#include "reconstruction/capacities.hpp"
#include "science/table_interpolation.hpp"
#include "support/bad_values.hpp"
#include "support/say.hpp"

namespace {

constexpr float kTol = 2.0e-5f;      // node snapping of the time interpolation
constexpr float kWeightCut = 50.0f;  // exp(-a) is left out from a = 50 on

// Time of step m of a grid (days); a grid of fewer than two steps lies at its
// first centre.
double step_time(const TimeGrid& g, int m) {
    if (g.NT < 2) return g.XCtbeg;
    const float frac = static_cast<float>(m - 1) / static_cast<float>(g.NT - 1);
    return g.XCtbeg + static_cast<double>(frac) * (g.XCtend - g.XCtbeg);
}

// Ends the run when a series or scratch array cannot hold the grids.
void check_sizes(std::string_view facility, const TimeGrid& target, const TimeGrid& source, const MapSeries& S,
                 const MapSeries& T, const Array2<float>& fill, const Array1<float>& steps) {
    const bool fits = T.extent(1) == S.extent(1) && T.extent(2) == S.extent(2) && S.extent(3) >= source.NT &&
                      T.extent(3) >= target.NT && fill.extent(1) >= S.extent(1) && fill.extent(2) >= target.NT &&
                      steps.extent(1) >= source.NT && source.NT <= cap::NTmax && target.NT <= cap::NTmax;
    if (fits) return;
    char text[120];
    std::snprintf(text, sizeof text, "too small for %d source and %d target steps", source.NT,
                  target.NT);
    say(facility, "E", "Capacity", text);
}

void copy_series(std::string_view facility, int mode, const TimeGrid& target, const TimeGrid& source, float c,
                 const MapSeries& S, MapSeries T, Array2<float> fill, Array1<float> steps) {
    const int nTt = target.NT;
    const int nS = source.NT;
    if (nTt < 1) return;
    check_sizes(facility, target, source, S, T, fill, steps);
    const int nLng = static_cast<int>(S.extent(1));
    const int nLat = static_cast<int>(S.extent(2));
    const float bad = badr4();
    if (nS < 1) {
        for (int m = 1; m <= nTt; ++m)
            for (int j = 1; j <= nLat; ++j)
                for (int i = 1; i <= nLng; ++i) T(i, j, m) = bad;
        return;
    }

    // Source step spacing: none for a single step or coinciding centres.
    const float span_s = static_cast<float>(source.XCtend - source.XCtbeg);
    const bool source_axis = nS >= 2 && span_s != 0.0f;
    const float span_t = static_cast<float>(target.XCtend - target.XCtbeg);
    const bool target_axis = nTt >= 2 && span_t != 0.0f;

    // What is the same for every cell, worked out once: the source index of
    // each target step, and (holes filled) the weight of source step k at
    // target step m, a step left out marked by -1.
    constexpr float kLeftOut = -1.0f;
    std::array<float, cap::NTmax> x{};
    std::array<float, cap::NTmax * cap::NTmax> weight{};  // (k, m) at (m - 1) NTmax + k - 1
    for (int m = 1; m <= nTt; ++m) {
        const double tm = step_time(target, m);
        x[static_cast<std::size_t>(m - 1)] =
            source_axis ? static_cast<float>(nS - 1) * static_cast<float>(tm - source.XCtbeg) / span_s + 1.0f : 1.0f;
        if (mode <= 0) continue;
        for (int k = 1; k <= nS; ++k) {
            float d = 0.0f;
            if (target_axis) d = static_cast<float>(step_time(source, k) - tm) * static_cast<float>(nTt - 1) / span_t;
            const float a = (c * d) * (c * d);
            weight[static_cast<std::size_t>((m - 1) * cap::NTmax + k - 1)] = a < kWeightCut ? std::exp(-a) : kLeftOut;
        }
    }

    // Cell by cell (a cell's target steps depend on its own source steps
    // only), the cells shared among the threads: the time interpolation, then
    // the hole filling from S.
    const int cells = nLng * nLat;
#pragma omp parallel for schedule(static)
    for (int cell = 0; cell < cells; ++cell) {
        const int i = cell % nLng + 1, j = cell / nLng + 1;
        std::array<float, cap::NTmax> v;
        for (int k = 1; k <= nS; ++k) v[static_cast<std::size_t>(k - 1)] = S(i, j, k);
        for (int m = 1; m <= nTt; ++m) T(i, j, m) = flint(-1, &nS, v.data(), &x[static_cast<std::size_t>(m - 1)], kTol);
        if (mode <= 0) continue;
        for (int m = 1; m <= nTt; ++m) {
            if (T(i, j, m) != bad) continue;
            const float* w = &weight[static_cast<std::size_t>((m - 1) * cap::NTmax)];
            float sum_wv = 0.0f, sum_w = 0.0f;
            for (int k = 1; k <= nS; ++k) {
                const float vk = v[static_cast<std::size_t>(k - 1)], wk = w[k - 1];
                if (vk == bad || wk == kLeftOut) continue;
                sum_wv += wk * vk;
                sum_w += wk;
            }
            T(i, j, m) = sum_w == 0.0f ? bad : sum_wv / sum_w;
        }
    }
}

}  // namespace

void copyvtovdn(int mode, const TimeGrid& target, const TimeGrid& source, float c, const MapSeries& S, MapSeries T,
                Array2<float> fill, Array1<float> steps) {
    copy_series("copyvtovdn", mode, target, source, c, S, T, fill, steps);
}

void copydtodvn(int mode, const TimeGrid& target, const TimeGrid& source, float c, const MapSeries& S, MapSeries T,
                Array2<float> fill, Array1<float> steps) {
    copy_series("copydtodvn", mode, target, source, c, S, T, fill, steps);
}
