// shift_matrix_latitude_variants.cpp - shift matrix traced level by level from
// a reference level, with the latitude shift carried and normalised ratios.
// The program's run does not call it (its matrix comes from mkshiftdn0n,
// traceback_shift.hpp); only tests do.
#include "reconstruction/shift_matrix_latitude_variants.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "reconstruction/shift_grid.hpp"
#include "reconstruction/shift_matrix.hpp"
#include "science/table_interpolation.hpp"
#include "support/bad_values.hpp"
#include "support/console_line.hpp"
#include "support/degree_trig.hpp"
#include "support/fixed_format.hpp"
#include "support/nearest_int.hpp"
#include "support/say.hpp"

namespace {

constexpr std::string_view CSAY = "MkShiftd";
constexpr float kTol = 2.0e-5f;  // node snapping of the interpolations
constexpr int kRefComponents = 9;

// The grid of a call with its time axis and interpolation sizes.
struct Frame {
    const LevelGrid& g;
    TimeAxis axis;
    int nd[3];

    explicit Frame(const LevelGrid& grid)
        : g(grid), axis(grid.T1, grid.T2, grid.N - 2), nd{grid.nLng, grid.nLat, grid.N} {}

    float lo(int t) const { return g.XCbe(1, t); }
    float hi(int t) const { return g.XCbe(2, t); }
    int nLev() const { return g.nRad + 1; }

    // Distance of level n.
    float distance(int n) const {
        return n >= g.L0 ? g.RRS + static_cast<float>(n - g.L0) * g.dRR
                         : g.RRS - static_cast<float>(g.L0 - n) * g.dRRin;
    }

    // The fractional indices, inside the grid, of the point reached from cell
    // i of slot t by moving dX rotations, to latitude lat and by dT days; the
    // longitude index is taken in the window of the slot nearest in time.
    void point(int t, int i, float dX, float lat, double dT, float p[3]) const {
        const double y = std::clamp(axis.index(axis.time(t) + dT), 1.0, static_cast<double>(g.N));
        const int m = nint_clamped(y, 1, g.N);
        const float x = xc_index(lo(m), hi(m), cell_xc(lo(t), hi(t), i, g.nLng) + dX, g.nLng);
        p[0] = std::clamp(x, 1.0f, static_cast<float>(g.nLng));
        p[1] = std::clamp(latitude_row(lat, g.nLat), 1.0f, static_cast<float>(g.nLat));
        p[2] = static_cast<float>(y);
    }
};

// f(i, j, t) for every cell of every slot, in parallel over the slots
// (static split: each slot is written by one thread).
template <class F>
void each_cell(const LevelGrid& g, F&& f) {
#pragma omp parallel for schedule(static)
    for (int t = 1; t <= g.N; ++t)
        for (int j = 1; j <= g.nLat; ++j)
            for (int i = 1; i <= g.nLng; ++i) f(i, j, t);
}

// a / b, bad when either is bad, b is 0 or the quotient is not a finite number.
float ratio(float a, float b, float bad) {
    if (a == bad || b == bad || b == 0.0f) return bad;
    const float q = a / b;
    return std::isfinite(q) ? q : bad;
}

void check_call(const LevelGrid& g, const LevelSeries& in, const LevelShifts& out, Array4<float> REF,
                Array4<float> work) {
    if (g.nRad < 1) say(CSAY, "F", "Illegal", "reference distance");
    const int nLev = g.nRad + 1;
    if (g.L0 < 1 || g.L0 > nLev) say(CSAY, "E", "Illegal", "reference level outside the levels");
    if (g.L0 > 1 && !(g.RRS - static_cast<float>(g.L0 - 1) * g.dRRin > 0.0f))
        say(CSAY, "E", "Illegal", "levels below the reference level reach the Sun");
    if (g.N < 3) say(CSAY, "E", "Invalid", "fewer than 3 time slots");
    if (!(g.T2 > g.T1)) say(CSAY, "E", "Invalid", "last step time not after the first");
    if (g.nLng < 2 || g.nLat < 2) say(CSAY, "E", "Invalid", "fewer than 2 longitudes or latitudes");
    require_extents(CSAY, "XCbe", g.XCbe, {2, g.N});
    for (int t = 1; t <= g.N; ++t)
        if (!(g.XCbe(2, t) > g.XCbe(1, t))) say(CSAY, "E", "Invalid", "map window of zero or negative width");
    for (const Array5<float>& a : {in.V, in.W, out.XCSHIFT, out.RV, out.RW})
        require_extents(CSAY, "nLng/nLat/nRad+1/N/3", a, {g.nLng, g.nLat, nLev, g.N, 3});
    for (const Array4<float>& a : {in.A, in.B, out.RA, out.RB})
        require_extents(CSAY, "nLng/nLat/nRad+1/N", a, {g.nLng, g.nLat, nLev, g.N});
    require_extents(CSAY, "REF", REF, {g.nLng, g.nLat, g.N, kRefComponents});
    require_extents(CSAY, "work", work, {g.nLng, g.nLat, g.N, 3});
}

// Level n traced from level `from`, dR AU away, at distance r.
void trace_level(const Frame& f, const LevelSeries& in, const LevelShifts& out, Array4<float> work, int n, int from,
                 float dR, float r) {
    const LevelGrid& g = f.g;
    const float bad = badr4();
    const Array5<float>& XS = out.XCSHIFT;
    each_cell(g, [&](int i, int j, int t) {
        for (int c = 1; c <= 3; ++c) work(i, j, t, c) = XS(i, j, from, t, c);
    });

    each_cell(g, [&](int i, int j, int t) {
        const float lat = row_latitude(j, g.nLat), cos_lat = cosd(lat);
        const float V1 = in.V(i, j, n, t, 1), V2 = in.V(i, j, n, t, 2);
        float* s[3] = {&XS(i, j, n, t, 1), &XS(i, j, n, t, 2), &XS(i, j, n, t, 3)};
        *s[0] = *s[1] = *s[2] = bad;
        if (V1 == bad || !(V1 > 0.0f) || V2 == bad) return;
        const float dT = kDaysPerAUatKms * dR / V1;
        float dXC = kRotationsPerAUatKms * dR / V1;
        if (V2 != 0.0f && cos_lat != 0.0f) dXC -= kDaysPerAUatKms * dR / V2 / (r * cos_lat);
        if (!std::isfinite(dT) || !std::isfinite(dXC)) return;
        float p[3];
        f.point(t, i, -dXC, lat, -static_cast<double>(dT), p);
        p[1] = static_cast<float>(j);
        float F[3];
        for (int c = 1; c <= 3; ++c) F[c - 1] = flint(-3, f.nd, &work(1, 1, 1, c), p, kTol);
        if (F[0] != bad) *s[0] = F[0] - dXC;
        if (F[1] != bad) *s[1] = F[1];
        if (F[2] != bad) *s[2] = F[2] - dT;
    });
}

// The reference level: no shifts, all ratios 1; its values into REF.
void reference_level(const LevelGrid& g, const LevelSeries& in, const LevelShifts& out, Array4<float> REF) {
    const int L0 = g.L0;
    each_cell(g, [&](int i, int j, int t) {
        for (int c = 1; c <= 3; ++c) {
            out.XCSHIFT(i, j, L0, t, c) = 0.0f;
            out.RV(i, j, L0, t, c) = 1.0f;
            out.RW(i, j, L0, t, c) = 1.0f;
            REF(i, j, t, c) = in.V(i, j, L0, t, c);
            REF(i, j, t, 3 + c) = in.W(i, j, L0, t, c);
        }
        out.RA(i, j, L0, t) = 1.0f;
        out.RB(i, j, L0, t) = 1.0f;
        REF(i, j, t, 7) = in.A(i, j, L0, t);
        REF(i, j, t, 8) = in.B(i, j, L0, t);
        REF(i, j, t, 9) = 0.0f;
    });
}

// The ratios of level n against the reference values at each cell's foot point.
void ratios(const Frame& f, const LevelSeries& in, const LevelShifts& out, Array4<float> REF, int n) {
    const LevelGrid& g = f.g;
    const float bad = badr4();
    const float q = f.distance(n) / g.RRS;
    const float qa = std::pow(q, g.p1), qb = std::pow(q, g.p2);
    each_cell(g, [&](int i, int j, int t) {
        const float S1 = out.XCSHIFT(i, j, n, t, 1), S2 = out.XCSHIFT(i, j, n, t, 2);
        const float S3 = out.XCSHIFT(i, j, n, t, 3);
        float G1 = bad, G7 = bad, G8 = bad;
        if (S1 != bad && S2 != bad && S3 != bad) {
            float p[3];
            f.point(t, i, S1, row_latitude(j, g.nLat) + S2, S3, p);
            G1 = flint(-3, f.nd, &REF(1, 1, 1, 1), p, kTol);
            G7 = flint(-3, f.nd, &REF(1, 1, 1, 7), p, kTol);
            G8 = flint(-3, f.nd, &REF(1, 1, 1, 8), p, kTol);
        }
        const float a = in.A(i, j, n, t), b = in.B(i, j, n, t);
        out.RA(i, j, n, t) = ratio(a == bad ? bad : a * qa, G7, bad);
        out.RB(i, j, n, t) = ratio(b == bad ? bad : b * qb, G8, bad);
        out.RV(i, j, n, t, 1) = ratio(in.V(i, j, n, t, 1), G1, bad);
    });
}

}  // namespace

void mkshiftdnma(const LevelGrid& g, const LevelSeries& in, const LevelShifts& out, Array4<float> REF,
                 Array4<float> work) {
    console_line("Into mkshiftdnma");
    check_call(g, in, out, REF, work);
    const Frame f(g);

    // Reference level, then the levels above it outward and below it inward.
    reference_level(g, in, out, REF);
    for (int n = g.L0 + 1; n <= f.nLev(); ++n) trace_level(f, in, out, work, n, n - 1, g.dRR, f.distance(n - 1));
    for (int n = g.L0 - 1; n >= 1; --n) trace_level(f, in, out, work, n, n + 1, -g.dRRin, f.distance(n + 1));

    for (int n = 1; n <= f.nLev(); ++n)
        if (n != g.L0) ratios(f, in, out, REF, n);
}

void mkshiftdnma_pre(int print, int transfer, int KPFM1, const LevelGrid& g, const LevelSeries& in,
                     const LevelShifts& out, Array4<float> REF, Array4<float> work) {
    if (print == 1) console_line();
    console_line("Into mkshiftdnma_pre");
    mkshiftdnma(g, in, out, REF, work);
    if (print == 1) {
        static const RecordFormat line("(A,I4)");
        console_line();
        write_records(stdout, line,
                      {" Check to see the array disposition after MkShiftdnma KPFM1 =",
                       static_cast<long long>(KPFM1) - 1});
        console_line();
        console_line();
    }
    if (transfer == 1) console_line("Transferring to Kelm shift system after MkShiftdnma #1");
}
