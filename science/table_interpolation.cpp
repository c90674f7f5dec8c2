// table_interpolation.cpp - multilinear table interpolation and its mappers.
#include "science/table_interpolation.hpp"

#include "support/array_view.hpp"
#include "support/bad_values.hpp"
#include "support/console_line.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace {

constexpr int kMaxUnitDims = 10;   // dimensions of size 1 allowed
constexpr int kMaxActiveDims = 31; // dimensions of size above 1 that take part
constexpr float kSeriesTolerance = 2.0e-5f;  // node snapping of the map and matrix series

inline float bad_of(float) { return badr4(); }
inline double bad_of(double) { return badr8(); }

// Lower corner and fractional offset of index p in a dimension of size nd > 1
// (the offset snapped to 0 or 1 within tol).
template <typename Real>
inline void corner_of(Real p, int nd, Real tol, int& lower, float& off) {
    lower = std::max(1, std::min(nd - 1, static_cast<int>(p)));
    off = static_cast<float>(p - static_cast<Real>(lower));
    if (std::fabs(static_cast<Real>(off)) < tol) off = 0.0f;
    if (std::fabs(static_cast<Real>(off) - Real(1)) < tol) off = 1.0f;
}

// Sum over the 2^m corners of the cell at `base`, dimension k (0-based) with
// offset w[k] and stride stride[k] sitting on bit m-1-k of the corner number,
// so that the last dimension is on the lowest bit; a corner of weight 0 is
// passed over; with N < 0 a bad corner in use gives the bad value. Count is
// int, or a std::integral_constant when the dimension count is known when
// compiled.
// The weight and table offset of corner c of the cell (see corner_sum).
template <typename Real, typename Count>
inline Real corner_weight(std::uint64_t c, Count m, const float* w, const std::ptrdiff_t* stride, std::ptrdiff_t base,
                          std::ptrdiff_t& at) {
    Real weight = 1;
    at = base;
    for (int k = 0; k < static_cast<int>(m); ++k) {
        const bool upper = (c >> (static_cast<int>(m) - 1 - k)) & 1u;
        const float factor = upper ? w[k] : 1.0f - w[k];
        weight *= static_cast<Real>(factor);
        if (upper) at += stride[k];
    }
    return weight;
}

template <typename Real, typename Count>
Real corner_sum(int N, Count m, const Real* F, const float* w, const std::ptrdiff_t* stride, std::ptrdiff_t base) {
    const Real bad = bad_of(Real{});
    Real sum = 0;
    const std::uint64_t corners = std::uint64_t{1} << static_cast<int>(m);
    for (std::uint64_t c = 0; c < corners; ++c) {
        std::ptrdiff_t at = 0;
        const Real weight = corner_weight<Real>(c, m, w, stride, base, at);
        if (weight == Real(0)) continue;
        const Real value = F[at];
        if (N < 0 && value == bad) return bad;
        sum = sum + weight * value;
    }
    return sum;
}

// The interpolation of a table whose M dimensions are all of size above 1,
// the dimension count known when compiled: the same arithmetic in the same
// order as the general case below (so the same results), without its
// bookkeeping. The reconstruction's series in time, map, shift and factor
// tables (1 to 4 dimensions) take this path.
//
// full_cell finds the cell (false: a point out of range, whose value is bad).
// Count is int, or a std::integral_constant when the dimension count is known
// when compiled.
template <typename Real, typename Count>
inline bool full_cell(Count M, const int* ND, const Real* P, Real tol, float* w, std::ptrdiff_t* stride,
                      std::ptrdiff_t& base) {
    for (int k = 0; k < static_cast<int>(M); ++k) {
        const Real p = P[k];
        if (std::isnan(p) || p < Real(0) || p > static_cast<Real>(ND[k]) + Real(1)) return false;
    }
    base = 0;
    for (int k = 0; k < static_cast<int>(M); ++k) {
        int lower = 0;
        corner_of(P[k], ND[k], tol, lower, w[k]);
        stride[k] = k == 0 ? 1 : stride[k - 1] * ND[k - 1];
        base += stride[k] * (lower - 1);
    }
    return true;
}

template <typename Real, int M>
Real multilinear_full(int N, const int* ND, const Real* F, const Real* P, Real tol) {
    float w[M];
    std::ptrdiff_t stride[M];
    std::ptrdiff_t base = 0;
    if (!full_cell(std::integral_constant<int, M>{}, ND, P, tol, w, stride, base)) return bad_of(Real{});
    return corner_sum(N, std::integral_constant<int, M>{}, F, w, stride, base);
}

// Core of flint and flint8. Real is the table and index type; the offsets and
// the weight factors are always held in single precision, the weights and the
// sum in Real.
template <typename Real>
Real multilinear(int N, const int* ND, const Real* F, const Real* P, Real tol) {
    const Real bad = bad_of(Real{});
    const int n = N < 0 ? -N : N;
    if (n >= 1 && n <= 4 && std::all_of(ND, ND + n, [](int d) { return d > 1; })) {
        if (n == 1) return multilinear_full<Real, 1>(N, ND, F, P, tol);
        if (n == 2) return multilinear_full<Real, 2>(N, ND, F, P, tol);
        if (n == 3) return multilinear_full<Real, 3>(N, ND, F, P, tol);
        return multilinear_full<Real, 4>(N, ND, F, P, tol);
    }

    // Range check over every dimension of size above 1, in order.
    for (int k = 0; k < n; ++k) {
        if (ND[k] == 1) continue;
        const Real p = P[k];
        if (std::isnan(p) || p < Real(0) || p > static_cast<Real>(ND[k]) + Real(1)) return bad;
    }

    // Drop the unit dimensions, keeping the order of the others.
    int size[kMaxActiveDims];
    float w[kMaxActiveDims];
    std::ptrdiff_t stride[kMaxActiveDims];
    std::ptrdiff_t base = 0;
    int units = 0, m = 0;
    for (int k = 0; k < n; ++k) {
        if (ND[k] == 1) {
            ++units;
            continue;
        }
        if (m < kMaxActiveDims) {
            size[m] = ND[k];
            int lower = 0;
            corner_of(P[k], ND[k], tol, lower, w[m]);
            stride[m] = m == 0 ? 1 : stride[m - 1] * size[m - 1];
            base += stride[m] * (lower - 1);
        }
        ++m;
    }
    if (units > kMaxUnitDims) return bad;
    if (units == n) return F[0];
    if (m > kMaxActiveDims) return Real(0);

    return corner_sum(N, m, F, w, stride, base);
}

// Fractional index of a time within the series T0 ... T1 of nT steps; the two
// differences are formed in double precision and rounded to single.
float time_index(double T, double T0, double T1, int nT) {
    const float num = static_cast<float>(T - T0);
    const float den = static_cast<float>(T1 - T0);
    return num / den * static_cast<float>(nT - 1) + 1.0f;
}

// The step nearest to the fractional time index t (halves away from zero),
// kept within 1 ... nT.
int nearest_step(float t, int nT) {
    if (std::isnan(t)) return 1;
    const float clamped = std::min(static_cast<float>(nT), std::max(1.0f, t));
    return static_cast<int>(std::lround(clamped));
}

// Longitude and latitude indices of a point in the window of step k.
void map_indices(const Array2<const float>& xcbe, int k, int nLng, int nLat, float xc, float lat, float& x,
                 float& y) {
    const double xcb = xcbe(1, k), xce = xcbe(2, k);
    x = static_cast<float>((xce - xc) / (xce - xcb) * (nLng - 1) + 1.0);
    y = static_cast<float>((lat + 90.0) / 180.0 * (nLat - 1) + 1.0);
}

// The fractional indices (x, y, t) of a point in a time series of maps.
void map_series_indices(const Array2<const float>& xcbe, double T0, double T1, int nLng, int nLat, int nT, float xc,
                        float lat, double T, float p[3]) {
    const float t = time_index(T, T0, T1, nT);
    map_indices(xcbe, nearest_step(t, nT), nLng, nLat, xc, lat, p[0], p[1]);
    p[2] = t;
}

// The fractional indices (x, y, r, t) of a point in a series of matrices;
// level: the point's fractional radial level.
void matrix_series_indices(const Array2<const float>& xcbe, double T0, double T1, int nLng, int nLat, int nT,
                           float xc, float lat, double T, float level, float p[4]) {
    const float t = time_index(T, T0, T1, nT);
    map_indices(xcbe, nearest_step(t, nT), nLng, nLat, xc, lat, p[0], p[1]);
    p[2] = level;
    p[3] = t;
}

// RLEV, when given, holds the points' fractional radial levels in place of
// the levels (R - R0) / dR + 1 of their distances.
template <bool Trace>
void series_matrices(int nS, const float* XCBE, double T0, double T1, float R0, float dR, int nLng, int nLat,
                     int nRad, int nT, const float* F, int M, const double* T, const float* XC,
                     const float* LAT, const float* R, float* OUT, const float* RLEV = nullptr) {
    if (M < 1 || nS < 1) return;
    const Array2<const float> xcbe(XCBE, 2, nT);
    const std::ptrdiff_t series = static_cast<std::ptrdiff_t>(nLng) * nLat * nRad * nT;
    const int nd[4] = {nLng, nLat, nRad, nT};
    Array2<float> out(OUT, nS, M);

    // The fractional indices (x, y, r, t) of point i, the same in every series.
    auto indices = [&](int i, float p[4]) {
        const float level = RLEV != nullptr ? RLEV[i - 1] : (R[i - 1] - R0) / dR + 1.0f;
        matrix_series_indices(xcbe, T0, T1, nLng, nLat, nT, XC[i - 1], LAT[i - 1], T[i - 1], level, p);
    };
    if constexpr (Trace) {
        // The points close to the Sun, listed once for each series.
        for (int s = 1; s <= nS; ++s) {
            for (int i = 1; i <= M; ++i) {
                if (!(R[i - 1] < 0.07f)) continue;
                float p[4];
                indices(i, p);
                console_line(p[0], p[1], p[2]);
            }
        }
    }
    for (int i = 1; i <= M; ++i) {
        float p[4];
        indices(i, p);
        // The point's cell found once for every series (the same bits as
        // flint for each).
        const TableCell cell(-4, nd, p, kSeriesTolerance);
        for (int s = 1; s <= nS; ++s) out(s, i) = cell.value(F + (s - 1) * series);
    }
}

}  // namespace

float flint(int N, const int* ND, const float* F, const float* P, float tol) {
    return multilinear<float>(N, ND, F, P, tol);
}

double flint8(int N, const int* ND, const double* F, const double* P, double tol) {
    return multilinear<double>(N, ND, F, P, tol);
}

void get2dval(float XCbeg, float XCend, int nLng, int nLat, const float* MAP, int M, const float* XC,
              const float* LAT, float* OUT) {
    const int nd[2] = {nLng, nLat};
    for (int i = 0; i < M; ++i) {
        const float x = (XCend - XC[i]) / (XCend - XCbeg) * static_cast<float>(nLng - 1) + 1.0f;
        const float y = (LAT[i] + 90.0f) / 180.0f * static_cast<float>(nLat - 1) + 1.0f;
        const float p[2] = {x, y};
        OUT[i] = flint(-2, nd, MAP, p, 2.0e-5f);
    }
}

void get3dtval(const float* XCBE, double T0, double T1, int nLng, int nLat, int nT, const float* F, int M,
               const float* XC, const float* LAT, const double* T, float* OUT) {
    if (M < 1) return;
    const Array2<const float> xcbe(XCBE, 2, nT);
    const int nd[3] = {nLng, nLat, nT};
    for (int i = 0; i < M; ++i) {
        float p[3];
        map_series_indices(xcbe, T0, T1, nLng, nLat, nT, XC[i], LAT[i], T[i], p);
        OUT[i] = flint(-3, nd, F, p, kSeriesTolerance);
    }
}

void get4dval(int nS, const float* XCBE, double T0, double T1, float R0, float dR, int nLng, int nLat,
              int nRad, int nT, const float* F, int M, const double* T, const float* XC, const float* LAT,
              const float* R, float* OUT) {
    series_matrices<false>(nS, XCBE, T0, T1, R0, dR, nLng, nLat, nRad, nT, F, M, T, XC, LAT, R, OUT);
}

void get4dval_levels(int nS, const float* XCBE, double T0, double T1, int nLng, int nLat, int nRad, int nT,
                     const float* F, int M, const double* T, const float* XC, const float* LAT, const float* RLEV,
                     float* OUT) {
    series_matrices<false>(nS, XCBE, T0, T1, 0.0f, 1.0f, nLng, nLat, nRad, nT, F, M, T, XC, LAT, RLEV, OUT, RLEV);
}

void get4dvaltest(int nS, const float* XCBE, double T0, double T1, float R0, float dR, int nLng, int nLat,
                  int nRad, int nT, const float* F, int M, const double* T, const float* XC,
                  const float* LAT, const float* R, float* OUT) {
    series_matrices<true>(nS, XCBE, T0, T1, R0, dR, nLng, nLat, nRad, nT, F, M, T, XC, LAT, R, OUT);
}

TableCell::TableCell(int N, const int* ND, const float* P, float tol)
    : rank_(N < 0 ? -N : N), tol_(tol), bad_corners_(N < 0) {
    const int rank = rank_;
    for (int k = 0; k < rank; ++k) nd_[k] = ND[k], p_[k] = P[k];
    full_ = std::all_of(ND, ND + rank, [](int d) { return d > 1; });
    if (!full_) return;
    // The cell and its corners, with the dimension count known when compiled
    // for the usual ranks (the same arithmetic).
    const auto find = [&](auto m) {
        float w[kMaxRank];
        std::ptrdiff_t stride[kMaxRank];
        std::ptrdiff_t base = 0;
        inside_ = full_cell(m, ND, P, tol, w, stride, base);
        if (!inside_) return;
        corners_ = 1 << rank;
        for (int c = 0; c < corners_; ++c)
            weight_[c] = corner_weight<float>(static_cast<std::uint64_t>(c), m, w, stride, base, at_[c]);
    };
    if (rank == 4)
        find(std::integral_constant<int, 4>{});
    else if (rank == 3)
        find(std::integral_constant<int, 3>{});
    else
        find(rank);
}

float TableCell::value(const float* F) const {
    if (!full_) return flint(bad_corners_ ? -rank_ : rank_, nd_, F, p_, tol_);
    const float bad = badr4();
    if (!inside_) return bad;
    float sum = 0;
    for (int c = 0; c < corners_; ++c) {
        if (weight_[c] == 0.0f) continue;
        const float v = F[at_[c]];
        if (bad_corners_ && v == bad) return bad;
        sum = sum + weight_[c] * v;
    }
    return sum;
}

void TableCell::values(const float* const* F, int n, float* out) const {
    n = std::clamp(n, 0, kMaxTables);
    if (!full_ || !inside_) {
        for (int s = 0; s < n; ++s) out[s] = value(F[s]);
        return;
    }
    // Each table's sum is made corner by corner in value()'s order; a table
    // meets a bad corner with weight and is bad.
    const float bad = badr4();
    float sum[kMaxTables];
    bool good[kMaxTables];
    for (int s = 0; s < n; ++s) sum[s] = 0, good[s] = true;
    for (int c = 0; c < corners_; ++c) {
        const float w = weight_[c];
        if (w == 0.0f) continue;
        for (int s = 0; s < n; ++s) {
            const float v = F[s][at_[c]];
            if (bad_corners_ && v == bad) good[s] = false;
            if (good[s]) sum[s] = sum[s] + w * v;
        }
    }
    for (int s = 0; s < n; ++s) out[s] = good[s] ? sum[s] : bad;
}

void flint2_tables(const int* ND, const float* const* F, int n, const float* P, float tol, float* out) {
    if (ND[0] < 2 || ND[1] < 2) {
        for (int s = 0; s < n; ++s) out[s] = flint(2, ND, F[s], P, tol);
        return;
    }
    float w[2];
    std::ptrdiff_t stride[2];
    std::ptrdiff_t base = 0;
    if (!full_cell(std::integral_constant<int, 2>{}, ND, P, tol, w, stride, base)) {
        for (int s = 0; s < n; ++s) out[s] = badr4();
        return;
    }
    // The corners as corner_sum weighs them, found once for every table.
    float weight[4];
    std::ptrdiff_t at[4];
    for (int c = 0; c < 4; ++c)
        weight[c] = corner_weight<float>(static_cast<std::uint64_t>(c), std::integral_constant<int, 2>{}, w, stride,
                                         base, at[c]);
    for (int s = 0; s < n; ++s) {
        float sum = 0;
        for (int c = 0; c < 4; ++c)
            if (weight[c] != 0.0f) sum = sum + weight[c] * F[s][at[c]];
        out[s] = sum;
    }
}

TableCell map_series_cell(const float* XCBE, double T0, double T1, int nLng, int nLat, int nT, float XC, float LAT,
                          double T) {
    float p[3];
    map_series_indices(Array2<const float>(XCBE, 2, nT), T0, T1, nLng, nLat, nT, XC, LAT, T, p);
    const int nd[3] = {nLng, nLat, nT};
    return TableCell(-3, nd, p, kSeriesTolerance);
}

TableCell matrix_series_cell(const float* XCBE, double T0, double T1, float R0, float dR, int nLng, int nLat, int nRad,
                             int nT, double T, float XC, float LAT, float R) {
    float p[4];
    matrix_series_indices(Array2<const float>(XCBE, 2, nT), T0, T1, nLng, nLat, nT, XC, LAT, T, (R - R0) / dR + 1.0f,
                          p);
    const int nd[4] = {nLng, nLat, nRad, nT};
    return TableCell(-4, nd, p, kSeriesTolerance);
}
