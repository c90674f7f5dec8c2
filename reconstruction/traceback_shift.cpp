// traceback_shift.cpp - the traceback shift matrix of one time grid.
#include "reconstruction/traceback_shift.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "reconstruction/shift_grid.hpp"
#include "reconstruction/time_smoothing.hpp"
#include "science/sphere_smooth.hpp"
#include "science/table_interpolation.hpp"
#include "support/bad_values.hpp"
#include "support/console_line.hpp"
#include "support/say.hpp"

namespace {

constexpr std::string_view CSAY = "MkShiftd";
constexpr float kTol = 2.0e-5f;          // node snapping of the interpolations
constexpr float kFallbackWidth = 3.0f;   // time-smoothing width of the last resort, steps

// Integer part (toward zero) of a search bound, kept within [0, hi] so that a
// huge or bad value is never converted as it stands.
int bound(double x, int hi) {
    if (!(x > 0.0)) return 0;
    return x >= hi ? hi : static_cast<int>(x);
}

// One step of a series as a pointer to its first cell.
float* step_of(const Array3<float>& s, int t) { return &s(1, 1, t); }

bool wholly_bad(const Array3<float>& s, int t, float bad) {
    const std::ptrdiff_t n = s.extent(1) * s.extent(2);
    const float* p = step_of(s, t);
    return std::all_of(p, p + n, [bad](float v) { return v == bad; });
}

// Wholly bad steps of a level, filled from the middle outward: the middle
// upper step from SPEED, the lower steps from the step above them, the upper
// steps from the step below them; console lines report the repairs of the
// level numbered `level`. Returns nothing; counts go to the lines.
void repair_bad_steps(const Array3<float>& s, float SPEED, int level, float bad) {
    const int nT = static_cast<int>(s.extent(3));
    const std::ptrdiff_t n = s.extent(1) * s.extent(2);
    const int h = nT / 2;
    int middle = 0, lower = 0, upper = 0;
    for (int u = 0; u < h; ++u) {
        const int U = h + 1 + u, D = h - u;
        const bool Ubad = wholly_bad(s, U, bad);
        const bool Dbad = wholly_bad(s, D, bad);
        if (Ubad && u == 0) {
            std::fill(step_of(s, U), step_of(s, U) + n, SPEED);
            ++middle;
        }
        if (Dbad) {
            std::copy(step_of(s, D + 1), step_of(s, D + 1) + n, step_of(s, D));
            ++lower;
        }
        if (Ubad && u > 0) {
            std::copy(step_of(s, U - 1), step_of(s, U - 1) + n, step_of(s, U));
            ++upper;
        }
    }
    if (middle > 0) console_line("Bad middle Vtmp map in MkShift replaced with constant velocity");
    if (lower > 0) console_line(lower, " of", h, " bad Vtmp - maps in MkShift at Ht. =", level);
    if (upper > 0) console_line(upper, " of", h - 1, " bad Vtmp + maps in MkShift at Ht. =", level);
}

void check_capacity(std::ptrdiff_t have, std::ptrdiff_t need, std::string_view name) {
    if (have < need) saytoosmall(CSAY, "E", name, static_cast<int>(have));
}

}  // namespace

void mkshiftdn0n(const TimeGrid& grid, float XCwidth, int nLng, int nLat, int nRad, float SPEED,
                 const MapSeries& V, const MapSeries& D, ShiftMatrix& shift, float dRR, float CONRV, float CONRD,
                 float VLL, float VUL, const ShiftWork& work) {
    // 1. Levels.
    if (nRad < 1) say(CSAY, "F", "Illegal", "reference distance");
    const int nT = grid.NT;
    if (nT < 2) say(CSAY, "E", "Invalid", "time grid of fewer than 2 steps");
    const std::ptrdiff_t n3 = std::ptrdiff_t{nLng} * nLat * nT;
    const std::ptrdiff_t n2 = std::ptrdiff_t{nLng} * nT;
    check_capacity(V.size(), n3, "speed series");
    check_capacity(D.size(), n3, "density series");
    check_capacity(static_cast<std::ptrdiff_t>(shift.cells), n3 * nRad, "shift matrix");
    check_capacity(work.V.size(), 3 * n3, "speed work series");
    check_capacity(work.D.size(), n3, "density work series");
    check_capacity(work.XLTTMP.size(), 5 * n2, "XLTTMP");
    check_capacity(std::min({work.XLTMP.size(), work.XLTMPT.size(), work.DTMPT.size()}), n2, "XLTMP");

    const float bad = badr4();
    const Array5<float> XS = shift.XCSHIFT(nLng, nLat, nRad, nT);
    const Array4<float> DV = shift.DVFACT(nLng, nLat, nRad, nT);
    const Array4<float> DD = shift.DDFACT(nLng, nLat, nRad, nT);
    auto slot = [&](int q) { return Array3<float>(work.V.data() + (q - 1) * n3, nLng, nLat, nT); };
    const Array3<float> Dw(work.D.data(), nLng, nLat, nT);
    const Array3<float> F(work.XLTTMP.data(), nLng, nT, 5);
    const Array2<float> XL(work.XLTMP.data(), nLng, nT);
    const Array2<float> XT(work.XLTMPT.data(), nLng, nT);
    const Array2<float> DT(work.DTMPT.data(), nLng, nT);
    const int nd[2] = {nLng, nT};

    // 2. Work copies; speeds clamped into the limits.
    const Array3<float> V1 = slot(1);
    std::copy(V.data(), V.data() + n3, V1.data());
    std::copy(D.data(), D.data() + n3, Dw.data());
    for (std::ptrdiff_t c = 0; c < n3; ++c) {
        float& v = V1.data()[c];
        if (v != bad) v = std::clamp(v, VLL, VUL);
    }

    // 3. Holes filled step by step; level 1 carries no shift.
    for (int t = 1; t <= nT; ++t) {
        work.smoother.gridsphere2d(XCwidth, nLng, nLat, 1, step_of(V1, t), CONRV, 4, 0.0f, 0.0f);
        work.smoother.gridsphere2d(XCwidth, nLng, nLat, 1, step_of(Dw, t), CONRD, 4, 0.0f, 0.0f);
        for (int j = 1; j <= nLat; ++j) {
            for (int i = 1; i <= nLng; ++i) {
                XS(i, j, 1, t, 1) = 0.0f;
                XS(i, j, 1, t, 2) = 0.0f;
                XS(i, j, 1, t, 3) = 0.0f;
                DV(i, j, 1, t) = 1.0f;
                DD(i, j, 1, t) = 1.0f;
            }
        }
    }
    repair_bad_steps(V1, SPEED, 1, bad);
    if (nRad < 2) return;

    // Cell coordinates.
    const TimeAxis axis(grid.XCtbeg, grid.XCtend, nT - 1);
    const double perDay = axis.per_day;                                // time index per day
    const double perRot = (nLng - 1) / static_cast<double>(XCwidth);  // longitude index per rotation

    int Q = 1;
    for (int k = 1; k <= nRad - 1; ++k) {
        const Array3<float> Vc = slot(Q), Vn = slot(3 - Q);

        // 1.-2. Numerators and search bounds.
        const float dXCn = kRotationsPerAUatKms * dRR;
        const float dTn = kDaysPerAUatKms * dRR;
        const int Lmin = bound(dXCn / VUL * perRot, nLng + 1);
        const int Lmax = bound(perRot * (dXCn / VLL) + 1.0, nLng + 1);
        const int Tmin = bound(dTn / VUL * perDay, nT + 1);
        const int Tmax = bound(perDay * (dTn / VLL) + 1.0, nT + 1);

        // 3. Forward redistribution, latitude by latitude. The steps of a
        // latitude are shared among the threads (static schedule): each
        // destination cell is summed by one thread in the serial order, so
        // the matrix does not depend on the thread count.
#pragma omp parallel
        for (int j = 1; j <= nLat; ++j) {
#pragma omp for schedule(static)
            for (int t = 1; t <= nT; ++t) {
                for (int i = 1; i <= nLng; ++i) {
                    const double v = Vc(i, j, t);
                    XL(i, t) = static_cast<float>(i - dXCn / v * perRot);
                    XT(i, t) = static_cast<float>(t + dTn / v * perDay);
                    DT(i, t) = Dw(i, j, t);
                }
            }
#pragma omp for schedule(static)
            for (int m = 1; m <= nT; ++m) {
                const int tlo = std::max(1, m - 1 - Tmax), thi = std::max(1, m - Tmin);
                for (int l = 1; l <= nLng; ++l) {
                    const int ilo = l + Lmin, ihi = std::min(nLng, l + Lmax + 1);
                    if (ilo > ihi) {
                        Vn(l, j, m) = bad;
                        continue;
                    }
                    float wsum = 0.0f, vsum = 0.0f;
                    for (int ip = ilo; ip <= ihi; ++ip) {
                        for (int tp = tlo; tp <= thi; ++tp) {
                            const float a = std::fabs(XL(ip, tp) - static_cast<float>(l));
                            const float b = std::fabs(XT(ip, tp) - static_cast<float>(m));
                            if (!(a < 1.0f && b < 1.0f)) continue;
                            // Foot point of the source on the reference surface.
                            const float lo = grid.XCbe(1, tp), hi = grid.XCbe(2, tp);
                            const float X0 = cell_xc(lo, hi, ip, nLng) + XS(ip, j, k, tp, 1);
                            const double T0 = axis.time(tp) + XS(ip, j, k, tp, 3);
                            const float p[2] = {xc_index(lo, hi, X0, nLng), static_cast<float>(axis.index(T0))};
                            const float D0 = flint(2, nd, DT.data(), p, kTol);
                            float w = (1.0f - a) * (1.0f - b);
                            if (D0 != bad) w = std::max(0.0f, w * DV(ip, j, k, tp) * D0);
                            wsum += w;
                            vsum += w * Vc(ip, j, tp);
                        }
                    }
                    Vn(l, j, m) = wsum != 0.0f ? vsum / wsum : bad;
                }
            }
        }

        // 4. Wholly bad steps of the next level.
        repair_bad_steps(Vn, SPEED, k + 1, bad);

        // 5. Holes of the next level.
        for (int t = 1; t <= nT; ++t)
            work.smoother.gridsphere2d(XCwidth, nLng, nLat, 1, step_of(Vn, t), CONRV * 2.0f / 3.0f, 4, 0.0f, 0.0f);

        // 6. Last resort.
        bool left = false;
        for (int t = 1; t <= nT && !left; ++t) left = wholly_bad(Vn, t, bad);
        if (left) {
            console_line("Gridsphere in mkshift unable to fill all Vtmp holes. Attempt to fill with timesmooth");
            timesmooth(Vn, 2, kFallbackWidth, 0.0f, slot(3));
        }

        // 7. Each next-level cell traced back one level (the steps of a
        // latitude shared among the threads; each cell written by one).
#pragma omp parallel
        for (int j = 1; j <= nLat; ++j) {
#pragma omp for schedule(static)
            for (int t = 1; t <= nT; ++t) {
                for (int i = 1; i <= nLng; ++i) {
                    F(i, t, 1) = XS(i, j, k, t, 1);
                    F(i, t, 2) = Vc(i, j, t);
                    F(i, t, 3) = XS(i, j, k, t, 3);
                    F(i, t, 4) = DV(i, j, k, t);
                    F(i, t, 5) = DD(i, j, k, t);
                }
            }
#pragma omp for schedule(static)
            for (int t = 1; t <= nT; ++t) {
                for (int i = 1; i <= nLng; ++i) {
                    const float v = Vn(i, j, t);
                    const float dXC = dXCn / v, dT = dTn / v;
                    const float p[2] = {
                        std::min(static_cast<float>(nLng), static_cast<float>(i + dXC * perRot)),
                        std::max(1.0f, static_cast<float>(t - dT * perDay))};
                    float Fc[5];
                    for (int c = 1; c <= 5; ++c) Fc[c - 1] = flint(2, nd, &F(1, 1, c), p, kTol);
                    const float rho = v / Fc[1];
                    XS(i, j, k + 1, t, 1) = Fc[0] - dXC;
                    XS(i, j, k + 1, t, 2) = 0.0f;
                    XS(i, j, k + 1, t, 3) = Fc[2] - dT;
                    DV(i, j, k + 1, t) = Fc[3] * rho;
                    DD(i, j, k + 1, t) = Fc[4] / rho;
                }
            }
        }

        // 8. The next level becomes the current one.
        Q = 3 - Q;
    }
}
