// sphere_smooth.cpp - Gaussian smoothing and hole filling of maps on the sphere.
#include "science/sphere_smooth.hpp"

#include <omp.h>

#include "science/angles.hpp"
#include "science/grid_fill.hpp"
#include "science/table_interpolation.hpp"
#include "support/array_view.hpp"
#include "support/bad_values.hpp"
#include "support/degree_trig.hpp"
#include "support/say.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numbers>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view CSAY = "GridSphere3D";

constexpr int kMaxLng = 1800;
constexpr int kMaxLat = 900;
constexpr std::ptrdiff_t kMaxCells = 1620000;

// Table of exp(-(x^2 + y^2)) at x, y = 0, 0.01, ..., 10.
constexpr int kGauss = 1001;

// Largest table of one row's neighbour weights (doubles per thread); a row
// whose table would be larger computes every weight where it is used.
constexpr std::ptrdiff_t kMaxRowWeights = 65536;

// Makes v hold at least n values; values added are 0, those held are kept.
template <typename T>
void grow(std::vector<T>& v, std::ptrdiff_t n) {
    if (static_cast<std::ptrdiff_t>(v.size()) < n) v.resize(static_cast<std::size_t>(n), T{});
}

// Integer part of a non-negative x, limited to cap (x may be huge or NaN).
int whole(double x, int cap) {
    if (!(x < cap)) return std::isnan(x) ? 0 : cap;
    return x > 0.0 ? static_cast<int>(x) : 0;
}

// The table of gausslookup. It depends on nothing but constants, so it is
// built once, on first use, and kept for the whole process.
const float* gauss_table() {
    static const std::vector<float> table = [] {
        std::vector<float> f(std::size_t{kGauss} * kGauss);
        gausslookup_table(f.data());
        return f;
    }();
    return table.data();
}

}  // namespace

void gausslookup_table(float* F) {
    const Array2<float> f(F, kGauss, kGauss);
#pragma omp parallel for schedule(static)
    for (int j = 1; j <= kGauss; ++j)
        for (int i = 1; i <= kGauss; ++i)
            f(i, j) = static_cast<float>(std::exp(-1.0e-4 * ((i - 1) * (i - 1) + (j - 1) * (j - 1))));
}

float gausslookup(float x, float y) {
    const float* table = gauss_table();
    const float a = std::fabs(x) / 0.01f;
    const float b = std::fabs(y) / 0.01f;
    if (!(a <= 1000.0f) || !(b <= 1000.0f)) return 0.0f;
    static constexpr int nd[2] = {kGauss, kGauss};
    const float p[2] = {a + 1.0f, b + 1.0f};
    return flint(2, nd, table, p, 0.0f);
}

void SphereSmoother::refresh_tables(float span, int nLng, int nLat, bool cell, SmoothStatus& status) {
    status.lng_rebuilt = nLng != NLNGOLD || span != SPANOLD || cell != CELLLNG;
    status.lat_rebuilt = nLat != NLATOLD || cell != CELLLAT;
    if (status.lng_rebuilt) {
        DLNG = span * 2.0 * std::numbers::pi / (cell ? nLng : nLng - 1);
        COSLNG.resize(static_cast<std::size_t>(nLng));
        COSLNG[0] = 1.0;
        for (int d = 1; d < nLng; ++d) COSLNG[d] = std::cos(d * DLNG);
        NLNGOLD = nLng;
        SPANOLD = span;
        CELLLNG = cell;
    }
    if (status.lat_rebuilt) {
        DLAT = std::numbers::pi / (cell ? nLat : nLat - 1);
        SINLAT.resize(static_cast<std::size_t>(nLat));
        COSLAT.resize(static_cast<std::size_t>(nLat));
        for (int i = 1; i <= nLat; ++i) {
            const double steps = cell ? i - 0.5 : i - 1;
            const double lat = -std::numbers::pi / 2 + (steps == 0 ? 0.0 : steps * DLAT);
            SINLAT[i - 1] = std::sin(lat);
            COSLAT[i - 1] = std::max(0.0, std::cos(lat));
        }
        NLATOLD = nLat;
        CELLLAT = cell;
    }
}

void SphereSmoother::gridsphereweight(int nLng, int nLat, int nLayer, const float* W, float threshold) {
    const std::ptrdiff_t n =
        std::min<std::ptrdiff_t>(kMaxCells, std::max<std::ptrdiff_t>(0, std::ptrdiff_t{nLng} * nLat * nLayer));
    grow(ZWEIGHT, n);
    std::copy(W, W + n, ZWEIGHT.data());
    ZTHRESHOLD = threshold;
    BWEIGHTSON = true;
}

void SphereSmoother::gridsphererange(float lo, float hi) {
    RANGE_LO = lo;
    RANGE_HI = hi;
}

void SphereSmoother::gridsphere2d(float span, int nLng, int nLat, int nLayer, float* Z, float width, int mode,
                                  float threshold, float lngwin) {
    GridSphere3D(span, nLng, nLat, nLayer, Z, width, -1.0f, mode, threshold, lngwin);
}

bool SphereSmoother::fits(int nLng, int nLat, int nLayer) {
    const std::ptrdiff_t total =
        nLng > 0 && nLat > 0 && nLayer > 0 ? std::ptrdiff_t{nLng} * nLat * nLayer : 0;
    return nLng <= kMaxLng && nLat <= kMaxLat && total <= kMaxCells;
}

bool SphereSmoother::holds_tables(float span, int nLng, int nLat, int mode) const {
    const bool cell = mode % 100 >= 10;
    return nLng == NLNGOLD && span == SPANOLD && cell == CELLLNG && nLat == NLATOLD && cell == CELLLAT;
}

void SphereSmoother::say_status(const SmoothStatus& status) {
    switch (status.result) {
        case SmoothStatus::Result::kNothing: return;
        case SmoothStatus::Result::kInvalid: say(CSAY, "W", "Invalid", "no valid array elements"); return;
        case SmoothStatus::Result::kTooLarge: say(CSAY, "E", "Parameter", "too small: LAT, LNG or LNR"); return;
        case SmoothStatus::Result::kSmoothed:
            if (status.lng_rebuilt) say(CSAY, "I", "Refreshing", "cosLng array");
            if (status.lat_rebuilt) say(CSAY, "I", "Refreshing", "cosLat and sinLat array");
            return;
    }
}

void SphereSmoother::report_as_own(SmoothStatus status) {
    if (status.result == SmoothStatus::Result::kSmoothed)
        refresh_tables(status.span, status.nLng, status.nLat, status.cell, status);
    say_status(status);
}

SmoothStatus SphereSmoother::gridsphere2d_quietly(float span, int nLng, int nLat, int nLayer, float* Z, float width,
                                                  int mode, float threshold, float lngwin) {
    return smooth_quietly(span, nLng, nLat, nLayer, Z, width, -1.0f, mode, threshold, lngwin, false);
}

void SphereSmoother::GridSphere3D(float span, int nLng, int nLat, int nLayer, float* Z, float width, float width3,
                                  int mode, float threshold, float lngwin) {
    // Nothing else is said while it smooths, so the messages may follow. A
    // stack of layers is shared among the threads; the ten-odd rows of a
    // single map take less time on one thread than the threads take to meet
    // for them.
    say_status(smooth_quietly(span, nLng, nLat, nLayer, Z, width, width3, mode, threshold, lngwin, nLayer > 1));
}

SmoothStatus SphereSmoother::smooth_quietly(float span, int nLng, int nLat, int nLayer, float* Z, float width,
                                            float width3, int mode, float threshold, float lngwin, bool threaded) {
    SmoothStatus status;
    // 1. Mode digits.
    const bool use_table = mode >= 100;
    const bool cell = mode % 100 >= 10;
    int u = mode % 10;
    const bool fill_after = u >= 3;
    if (fill_after) u -= 2;

    // 2. Bad cells.
    const float bad = badr4();
    const std::ptrdiff_t total =
        nLng > 0 && nLat > 0 && nLayer > 0 ? std::ptrdiff_t{nLng} * nLat * nLayer : 0;
    std::ptrdiff_t nbad = 0;
    for (std::ptrdiff_t c = 0; c < total; ++c)
        if (Z[c] == bad) ++nbad;
    if (u == 2 && nbad == 0 && total > 0) return status;
    if (nbad == total) {
        status.result = SmoothStatus::Result::kInvalid;
        return status;
    }

    // 3. Capacities.
    if (!fits(nLng, nLat, nLayer)) {
        status.result = SmoothStatus::Result::kTooLarge;
        return status;
    }

    // 4. Trigonometric tables.
    status.result = SmoothStatus::Result::kSmoothed;
    status.span = span;
    status.nLng = nLng;
    status.nLat = nLat;
    status.cell = cell;
    refresh_tables(span, nLng, nLat, cell, status);

    // 5. Width and longitude window.
    const double sigma = std::fabs(width) * kRadPerDeg10Digits;
    int KW = whole(lngwin * kRadPerDeg10Digits / DLNG, nLng - 1);
    if (KW <= 0) KW = nLng - 1;

    const double D = static_cast<double>(RANGE_HI) - RANGE_LO;
    const bool periodic = RANGE_HI - RANGE_LO != 0.0f;
    const double lo = RANGE_LO, hi = RANGE_HI;
    const bool weights_on = BWEIGHTSON;
    const float weight_threshold = ZTHRESHOLD;
    if (use_table) gausslookup(0.0f, 0.0f);  // build the table before the parallel loop

    // The work area holds the smoothed stack and then the flag buffer of the
    // grid fill; the weights cover the stack (cells never set weigh 0).
    const std::ptrdiff_t layer = std::ptrdiff_t{nLng} * nLat;
    grow(WORK, std::max(total, fill_after ? (9 * layer + 3) / 4 : 0));
    if (weights_on) grow(ZWEIGHT, total);

    const Array3<const float> z(Z, nLng, nLat, nLayer);
    const Array3<float> work(WORK.data(), nLng, nLat, nLayer);
    const Array3<const float> zweight(ZWEIGHT.data(), nLng, nLat, nLayer);
    const int half = nLng / 2;
    const int even = nLng % 2 == 0 ? 1 : 0;

    // A neighbour's weight depends on its layer Q, its row m and its
    // longitude distance d from the cell, not on the cell's longitude: each
    // row keeps the weights it has computed, by (Q, m, d), and its other
    // cells take them from there (NaN: not yet computed). One table per
    // thread.
    const int nD = std::min(KW, nLng - 1) + 1;
    const std::ptrdiff_t row_table = std::ptrdiff_t{nLayer} * nLat * nD;
    const bool keep_weights = row_table <= kMaxRowWeights;
    if (keep_weights) grow(ROWWEIGHTS, row_table * (threaded ? omp_get_max_threads() : 1));

    // 6. Every cell from the unchanged Z into the work area; each (layer, row)
    // writes only its own cells.
    auto smooth_row = [&](int L, int i) {
        const double rho = L - 1 + std::fabs(static_cast<double>(width3));
        int KL = width > 0 ? whole(3.0 * sigma * rho, nLayer) : nLayer - 1;
        if (width3 < 0) KL = 0;
        const int q_lo = std::max(1, L - KL), q_hi = std::min(nLayer, L + KL);

        const int g = width > 0 ? whole(3.0 * sigma / DLAT, 4 * nLat) : nLat - 1;
        const int m_lo = std::max(1, i - g), m_hi = std::min(nLat, i + g);
        const bool touches_pole = width > 0 && (m_lo == 1 || m_hi == nLat);

        // Column half-window of this row; a pole row (cosine 0 or within
        // rounding of it) takes the whole circle.
        int U = half;
        if (width > 0 && COSLAT[i - 1] != 0.0) {
            const double limit = 3.0 * sigma / COSLAT[i - 1] / DLNG;
            if (limit < U) U = whole(limit, half);
        }
        const bool whole_circle = U >= half;

        double* known = keep_weights ? ROWWEIGHTS.data() + (threaded ? omp_get_thread_num() : 0) * row_table : nullptr;
        if (known)
            std::fill(known + (q_lo - 1) * std::ptrdiff_t{nLat} * nD, known + q_hi * std::ptrdiff_t{nLat} * nD,
                      std::numeric_limits<double>::quiet_NaN());
        const auto weight = [&](int Q, int m, int d, double b) {
            const double cc = COSLAT[i - 1] * COSLAT[m - 1];
            const double ss = SINLAT[i - 1] * SINLAT[m - 1];
            const double q = std::clamp(COSLNG[d] * cc + ss, -1.0, 1.0);
            const double a = std::acos(q) / sigma;
            const double w = use_table ? gausslookup(static_cast<float>(a), static_cast<float>(b))
                                       : std::exp(-a * a - b * b);
            if (known) known[((Q - 1) * std::ptrdiff_t{nLat} + (m - 1)) * nD + d] = w;
            return w;
        };

        for (int j = 1; j <= nLng; ++j) {
            const float zc = z(j, i, L);
            if (u == 0 && zc == bad) {
                work(j, i, L) = bad;
                continue;
            }
            if (u == 2 && zc != bad && !(weights_on && zweight(j, i, L) < weight_threshold)) {
                work(j, i, L) = zc;
                continue;
            }

            double T = 0.0, S = 0.0;
            for (int Q = q_lo; Q <= q_hi; ++Q) {
                const double b = (L - Q) / (sigma * rho);
                for (int m = m_lo; m <= m_hi; ++m) {
                    int Um = U;
                    if (touches_pole && !whole_circle) {
                        const int across = cell ? std::min(i + m - 1, 2 * nLat - i - m + 1)
                                                : std::min(i + m - 2, 2 * nLat - i - m);
                        if (across < g) Um = half;
                    }
                    const double* kept = known ? known + ((Q - 1) * std::ptrdiff_t{nLat} + (m - 1)) * nD : nullptr;
                    // Column c of the window is column k of the grid, taken
                    // round the circle (the window spans at most one turn).
                    const int c0 = j - Um + even;
                    int k = ((c0 - 1) % nLng + nLng) % nLng;
                    for (int c = c0; c <= j + Um; ++c) {
                        k = k == nLng ? 1 : k + 1;
                        double v = z(k, m, Q);
                        if (v == bad) continue;
                        const int d = std::abs(k - j);
                        if (d > KW) continue;
                        const double w = kept && !std::isnan(kept[d]) ? kept[d] : weight(Q, m, d, b);
                        if (periodic && T != 0.0) {
                            const double mean = S / T;
                            if (std::fabs(v - mean) > std::fabs(D) / 2) v += v < mean ? std::fabs(D) : -std::fabs(D);
                        }
                        T += w;
                        S += w * v;
                    }
                }
            }
            if (T > threshold) {
                // Fold the single-precision result, so that a mean that
                // only rounding puts beyond an end stays where it is.
                float r = static_cast<float>(S / T);
                if (periodic) {
                    if (r <= lo)
                        r = static_cast<float>(r + D);
                    else if (r > hi)
                        r = static_cast<float>(r - D);
                }
                work(j, i, L) = r;
            } else {
                work(j, i, L) = bad;
            }
        }
    };
    if (threaded) {
#pragma omp parallel for collapse(2) schedule(static)
        for (int L = 1; L <= nLayer; ++L)
            for (int i = 1; i <= nLat; ++i) smooth_row(L, i);
    } else {
        for (int L = 1; L <= nLayer; ++L)
            for (int i = 1; i <= nLat; ++i) smooth_row(L, i);
    }

    // 7. Results into Z.
    std::copy(WORK.data(), WORK.data() + total, Z);

    // 8. Fill what is left of each layer; a layer without any valid cell has
    // nothing to fill from and is left as it is.
    if (fill_after) {
        auto* flags = reinterpret_cast<unsigned char*>(WORK.data());
        for (int L = 1; L <= nLayer; ++L) {
            float* zl = Z + (L - 1) * layer;
            if (std::none_of(zl, zl + layer, [bad](float v) { return v != bad; })) continue;
            float zmin, zmax;
            GridFill(0, nLng, nLat, zl, flags, zmin, zmax);
        }
    }

    // 9. The setters act on one smoothing only.
    RANGE_LO = 0.0f;
    RANGE_HI = 0.0f;
    BWEIGHTSON = false;
    return status;
}

float SphereWeight(float dlng, float lat1, float lat2, float width, int type, float cutoff, float& edge) {
    // Only the first call of the process reports the profile. The plain load
    // first keeps the calls after it from writing the shared flag.
    static std::atomic<bool> LTYPE{true};
    if (LTYPE.load(std::memory_order_relaxed) && LTYPE.exchange(false)) {
        switch (type) {
            case 1: say("SphereWeight", "I", "Fnc", "Block function"); break;
            case 2: say("SphereWeight", "I", "Fnc", "exp(-angle**2)/angle"); break;
            case 3: say("SphereWeight", "I", "Fnc", "exp(-angle**2)"); break;
            default: say("SphereWeight", "E", "Fnc", "No weighting function available"); break;
        }
    }

    // Coincident points may round the cosine just above 1: clamp it.
    const float cosang = std::clamp(sind(lat1) * sind(lat2) + cosd(lat1) * cosd(lat2) * cosd(dlng), -1.0f, 1.0f);
    const float x = acosd(cosang) / width;
    switch (type) {
        case 1:
            edge = 1.0f;
            return x <= cutoff && x <= 1.0f ? 1.0f : 0.0f;
        case 2:
            edge = kExpMinusOne;
            return x <= cutoff ? std::exp(-x * x) / std::max(0.001f, x) : 0.0f;
        case 3:
            edge = kExpMinusOne;
            return x <= cutoff ? std::exp(-x * x) : 0.0f;
        default:
            return 0.0f;
    }
}
