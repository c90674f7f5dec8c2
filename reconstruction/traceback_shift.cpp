// traceback_shift.cpp - the traceback shift matrix of one time grid.
#include "reconstruction/traceback_shift.hpp"

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <vector>

#include "reconstruction/capacities.hpp"
#include "reconstruction/shift_grid.hpp"
#include "reconstruction/time_smoothing.hpp"
#include "science/fill_modes.hpp"
#include "science/smoother_team.hpp"
#include "science/sphere_smooth.hpp"
#include "science/table_interpolation.hpp"
#include "support/bad_values.hpp"
#include "support/console_line.hpp"
#include "support/say.hpp"
#include "support/sleeping_count.hpp"

namespace {

constexpr std::string_view CSAY = "MkShiftd";
constexpr float kTol = 2.0e-5f;          // node snapping of the interpolations
constexpr float kFallbackWidth = 3.0f;   // time-smoothing width of the last resort, steps
constexpr int kHoleFill = sphere_mode::kFillHolesThenFill;  // the holes' filling on the sphere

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
// level numbered `level` (unless aloud is false).
void repair_bad_steps(const Array3<float>& s, float SPEED, int level, float bad, bool aloud = true) {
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
    if (!aloud) return;
    if (middle > 0) console_line("Bad middle Vtmp map in MkShift replaced with constant velocity");
    if (lower > 0) console_line(lower, " of", h, " bad Vtmp - maps in MkShift at Ht. =", level);
    if (upper > 0) console_line(upper, " of", h - 1, " bad Vtmp + maps in MkShift at Ht. =", level);
}

void check_capacity(std::ptrdiff_t have, std::ptrdiff_t need, std::string_view name) {
    if (have < need) saytoosmall(CSAY, "E", name, static_cast<int>(have));
}

// The views and constants of one matrix build, packed with the call's sizes.
// The speeds, arrivals and tables of the last cap::nShiftLevels levels are
// kept, level L in ring slot (L - 1) mod cap::nShiftLevels + 1, so that the
// levels built side by side may be that many levels apart; the speed work
// series has one slot more, the scratch of a level's build.
struct Build {
    const TimeGrid& grid;
    int nLng, nLat, nRad, nT;
    float XCwidth, SPEED, CONRV, bad;
    Array5<float> XS;   // shifts, level by level
    Array4<float> DV;   // speed factors
    Array4<float> DD;   // density factors
    Array5<float> Fw;   // the tables of each latitude, (lng, t, table, lat, slot)
    Array3<float> DL;   // the density work series of each latitude, (lng, t, lat)
    Array3<float> Dw;   // the density work series, (lng, lat, t)
    Array4<float> Vw;   // speed work series, (lng, lat, t, slot)
    Array5<float> Aw;   // where the cells of each level arrive, (what, t, lng, lat, slot)
    SphereSmoother& smoother;
    SmootherTeam& team;
    TimeAxis axis;
    double perDay;      // time index per day
    double perRot;      // longitude index per rotation
    int nd[2];          // shape (lng, t) of one latitude's tables

    static int ring(int level) { return (level - 1) % cap::nShiftLevels + 1; }
    // The speeds of a level, and the scratch slot.
    Array3<float> speeds(int level) const { return Array3<float>(&Vw(1, 1, 1, ring(level)), nLng, nLat, nT); }
    Array3<float> scratch() const { return Array3<float>(&Vw(1, 1, 1, cap::nShiftLevels + 1), nLng, nLat, nT); }
    // The tables of a level that its trace back reads: (lng, t, table, lat).
    Array4<float> tables(int level) const { return Array4<float>(&Fw(1, 1, 1, 1, ring(level)), nLng, nT, 5, nLat); }
    // The arrivals of a level: for cell (ip, j, tp), (1, tp, ip, j) the
    // longitude index XL and (2, tp, ip, j) the step index XT where it arrives
    // on the next level, (3, tp, ip, j) the density D0 at its foot point on the
    // reference surface.
    Array4<float> arrivals(int level) const {
        return Array4<float>(&Aw(1, 1, 1, 1, ring(level)), 3, nT, nLng, nLat);
    }
};

// Distances a cell of speed v travels while rising one level (dRR AU): in
// rotations and in days, for v in km/s.
struct LevelRise {
    float dXCn, dTn;
    int Lmin, Lmax, Tmin, Tmax;  // search bounds of the redistribution, cells and steps
};

LevelRise level_rise(const Build& b, float dRR, float VLL, float VUL) {
    LevelRise r;
    r.dXCn = kRotationsPerAUatKms * dRR;
    r.dTn = kDaysPerAUatKms * dRR;
    r.Lmin = bound(r.dXCn / VUL * b.perRot, b.nLng + 1);
    r.Lmax = bound(b.perRot * (r.dXCn / VLL) + 1.0, b.nLng + 1);
    r.Tmin = bound(r.dTn / VUL * b.perDay, b.nT + 1);
    r.Tmax = bound(b.perDay * (r.dTn / VLL) + 1.0, b.nT + 1);
    return r;
}

// Reference level: the work copies with the speeds clamped into the limits,
// holes filled, wholly bad steps repaired; level 1 carries no shift. The
// density work series is laid out latitude by latitude. Step by step, on the
// calling thread: each step's maps are filled (the maps come in with few
// holes, so a step takes a few microseconds, less than waking the threads for
// it), and the step's cells are then laid out. With aloud false the level is
// made again without a message (its messages have been said).
void prepare_reference_level(const Build& b, const MapSeries& V, const MapSeries& D, float CONRD, float VLL,
                             float VUL, bool aloud) {
    const std::ptrdiff_t n3 = std::ptrdiff_t{b.nLng} * b.nLat * b.nT;
    const Array3<float> V1 = b.speeds(1);
    std::copy(V.data(), V.data() + n3, V1.data());
    std::copy(D.data(), D.data() + n3, b.Dw.data());
    for (std::ptrdiff_t c = 0; c < n3; ++c) {
        float& v = V1.data()[c];
        if (v != b.bad) v = std::clamp(v, VLL, VUL);
    }
    b.team.each(b.smoother, b.nLng, b.nLat, b.nT, 2, [&](SphereSmoother& s, int t, SmoothStatus* calls) {
        calls[0] = s.gridsphere2d_quietly(b.XCwidth, b.nLng, b.nLat, 1, step_of(V1, t), b.CONRV, kHoleFill, 0.0f, 0.0f);
        calls[1] = s.gridsphere2d_quietly(b.XCwidth, b.nLng, b.nLat, 1, step_of(b.Dw, t), CONRD, kHoleFill, 0.0f, 0.0f);
        for (int j = 1; j <= b.nLat; ++j) {
            for (int i = 1; i <= b.nLng; ++i) {
                b.XS(i, j, 1, t, 1) = 0.0f;
                b.XS(i, j, 1, t, 2) = 0.0f;
                b.XS(i, j, 1, t, 3) = 0.0f;
                b.DV(i, j, 1, t) = 1.0f;
                b.DD(i, j, 1, t) = 1.0f;
                b.DL(i, t, j) = b.Dw(i, j, t);
            }
        }
    }, aloud, false);
    repair_bad_steps(V1, b.SPEED, 1, b.bad, aloud);
}

// Where each cell of step t of level k arrives on the next level, and its
// foot-point density: what the redistribution of every step whose search
// reaches the cell reads, worked out once. It reads level k's speeds, shifts
// and the density work series at step t only.
void arrive_step(const Build& b, int k, const LevelRise& r, int t) {
    const Array3<float> Vc = b.speeds(k);
    const Array4<float> A = b.arrivals(k);
    const float dXCn = r.dXCn, dTn = r.dTn;
    const float lo = b.grid.XCbe(1, t), hi = b.grid.XCbe(2, t);
    for (int j = 1; j <= b.nLat; ++j) {
        const float* DT = &b.DL(1, 1, j);
        for (int ip = 1; ip <= b.nLng; ++ip) {
            const double v = Vc(ip, j, t);
            A(1, t, ip, j) = static_cast<float>(ip - dXCn / v * b.perRot);
            A(2, t, ip, j) = static_cast<float>(t + dTn / v * b.perDay);
            const float X0 = cell_xc(lo, hi, ip, b.nLng) + b.XS(ip, j, k, t, 1);
            const double T0 = b.axis.time(t) + b.XS(ip, j, k, t, 3);
            const float p[2] = {xc_index(lo, hi, X0, b.nLng), static_cast<float>(b.axis.index(T0))};
            flint2_tables(b.nd, &DT, 1, p, kTol, &A(3, t, ip, j));
        }
    }
}

// Forward redistribution of step m of level k into the next level's speeds,
// and the tables of level k at step m that the trace back reads. A step's
// unit writes the cells and tables of that step (every latitude) only, and
// each destination cell is summed in the serial order, so the matrix does not
// depend on which thread takes which step. It reads level k's speeds,
// arrivals and factors of the steps m - 1 - Tmax to m, and its shifts at step
// m.
//
// The next-level speed of cell (l, m) is the weighted mean of the sources
// (ip, tp), ip from l + Lmin to l + Lmax + 1 and tp within the step window of
// m, that arrive within one cell and one step of it, added ip by ip and within
// ip step by step. Each source is taken once: where it arrives, its foot-point
// density, and the (at most two) destinations of the step it adds to; taken
// in that same order, every destination's sums are made in the order above.
// The weight sums are kept in the scratch slot and the speed sums in the next
// level's speeds until they are divided.
void redistribute_step(const Build& b, int k, const LevelRise& r, int m) {
    const Array3<float> Vc = b.speeds(k), Vn = b.speeds(k + 1), wsum = b.scratch();
    const Array4<float> A = b.arrivals(k), F = b.tables(k);
    for (int j = 1; j <= b.nLat; ++j) {
        for (int i = 1; i <= b.nLng; ++i) {
            F(i, m, 1, j) = b.XS(i, j, k, m, 1);
            F(i, m, 2, j) = Vc(i, j, m);
            F(i, m, 3, j) = b.XS(i, j, k, m, 3);
            F(i, m, 4, j) = b.DV(i, j, k, m);
            F(i, m, 5, j) = b.DD(i, j, k, m);
        }
        const int tlo = std::max(1, m - 1 - r.Tmax), thi = std::max(1, m - r.Tmin);
        for (int l = 1; l <= b.nLng; ++l) wsum(l, j, m) = 0.0f, Vn(l, j, m) = 0.0f;
        for (int ip = 1; ip <= b.nLng; ++ip) {
            // The destinations whose search reaches ip.
            const int lfirst = std::max(1, ip - r.Lmax - 1), llast = std::min(b.nLng, ip - r.Lmin);
            if (lfirst > llast) continue;
            for (int tp = tlo; tp <= thi; ++tp) {
                // Where the source cell (ip, tp) arrives on the next level.
                const float XL = A(1, tp, ip, j), XT = A(2, tp, ip, j);
                const float c = std::fabs(XT - static_cast<float>(m));
                if (!(c < 1.0f && XL > static_cast<float>(lfirst - 1) && XL < static_cast<float>(llast + 1)))
                    continue;
                const int l0 = static_cast<int>(std::floor(XL));
                const float D0 = A(3, tp, ip, j);
                for (int l = std::max(lfirst, l0); l <= std::min(llast, l0 + 1); ++l) {
                    const float a = std::fabs(XL - static_cast<float>(l));
                    if (!(a < 1.0f)) continue;
                    float w = (1.0f - a) * (1.0f - c);
                    if (D0 != b.bad) w = std::max(0.0f, w * b.DV(ip, j, k, tp) * D0);
                    wsum(l, j, m) += w;
                    Vn(l, j, m) += w * Vc(ip, j, tp);
                }
            }
        }
        for (int l = 1; l <= b.nLng; ++l)
            Vn(l, j, m) = wsum(l, j, m) != 0.0f ? Vn(l, j, m) / wsum(l, j, m) : b.bad;
    }
}

// The whole level k: its arrivals, then its redistribution; each a parallel
// loop over the steps, static schedule.
void redistribute(const Build& b, int k, const LevelRise& r) {
#pragma omp parallel for schedule(static)
    for (int t = 1; t <= b.nT; ++t) arrive_step(b, k, r, t);
#pragma omp parallel for schedule(static)
    for (int m = 1; m <= b.nT; ++m) redistribute_step(b, k, r, m);
}

// The step index (1 at the least) that a cell of step t and speed v is traced
// back to.
float traced_step(const Build& b, const LevelRise& r, float v, int t) {
    const float dT = r.dTn / v;
    return std::max(1.0f, static_cast<float>(t - dT * b.perDay));
}

// Each cell of step t of level k + 1 traced back one level: its shifts and
// factors from level k's tables at the traced point. It reads the next
// level's speeds of step t only, and level k's tables of the steps its cells
// are traced back to and of the step above each (whose weight is 0, and which
// is then not read, when a cell is traced back exactly to a step).
void trace_back_step(const Build& b, int k, const LevelRise& r, int t) {
    const Array3<float> Vn = b.speeds(k + 1);
    const Array4<float> F = b.tables(k);
    const float dXCn = r.dXCn, dTn = r.dTn;
    for (int j = 1; j <= b.nLat; ++j) {
        const float* tables[5];
        for (int c = 1; c <= 5; ++c) tables[c - 1] = &F(1, 1, c, j);
        for (int i = 1; i <= b.nLng; ++i) {
            const float v = Vn(i, j, t);
            const float dXC = dXCn / v, dT = dTn / v;
            const float p[2] = {std::min(static_cast<float>(b.nLng), static_cast<float>(i + dXC * b.perRot)),
                                traced_step(b, r, v, t)};
            // The five tables of the latitude at one point: its cell found once.
            float Fc[5];
            flint2_tables(b.nd, tables, 5, p, kTol, Fc);
            const float rho = v / Fc[1];
            b.XS(i, j, k + 1, t, 1) = Fc[0] - dXC;
            b.XS(i, j, k + 1, t, 2) = 0.0f;
            b.XS(i, j, k + 1, t, 3) = Fc[2] - dT;
            b.DV(i, j, k + 1, t) = Fc[3] * rho;
            b.DD(i, j, k + 1, t) = Fc[4] / rho;
        }
    }
}

// The holes of step t of level k + 1 filled on the sphere with the smoother s.
SmoothStatus fill_step_holes(const Build& b, SphereSmoother& s, int k, int t) {
    return s.gridsphere2d_quietly(b.XCwidth, b.nLng, b.nLat, 1, step_of(b.speeds(k + 1), t), b.CONRV * 2.0f / 3.0f,
                                  kHoleFill, 0.0f, 0.0f);
}

// Holes of level k + 1 filled on the sphere and the level traced back, in one
// parallel loop over the steps: a step's unit fills the step with the thread's
// own smoother and traces it back. When a step is still wholly bad, the level
// is, as a last resort, smoothed in time (the scratch slot as scratch) and
// then traced back as a whole.
void fill_holes_and_trace_back(const Build& b, int k, const LevelRise& r) {
    const Array3<float> Vn = b.speeds(k + 1);
    b.team.each(b.smoother, b.nLng, b.nLat, b.nT, 1, [&](SphereSmoother& s, int t, SmoothStatus* calls) {
        calls[0] = fill_step_holes(b, s, k, t);
        if (!wholly_bad(Vn, t, b.bad)) trace_back_step(b, k, r, t);
    });
    bool left = false;
    for (int t = 1; t <= b.nT && !left; ++t) left = wholly_bad(Vn, t, b.bad);
    if (left) {
        console_line("Gridsphere in mkshift unable to fill all Vtmp holes. Attempt to fill with timesmooth");
        timesmooth(Vn, time_smooth::kIntoHoles, kFallbackWidth, 0.0f, b.scratch());
#pragma omp parallel for schedule(static)
        for (int t = 1; t <= b.nT; ++t) trace_back_step(b, k, r, t);
    }
}

// The levels one after the other, each whole level before the next: parallel
// loops over the steps with the repair of wholly bad steps between them.
void levels_one_by_one(const Build& b, const LevelRise& rise) {
    for (int k = 1; k <= b.nRad - 1; ++k) {
        redistribute(b, k, rise);
        repair_bad_steps(b.speeds(k + 1), b.SPEED, k + 1, b.bad);
        fill_holes_and_trace_back(b, k, rise);
    }
}

// How far the levels built side by side have got, step by step: spread(t)
// counts the levels redistributed at step t, traced(t) the levels whose speeds
// at step t are final, traced back and their arrivals worked out. A count only
// grows, by one per level; abandoning the build adds kAbandoned to every
// count, which wakes every waiting thread and lets it see that the build was
// abandoned.
class LevelProgress {
public:
    explicit LevelProgress(int nT) : nT_(nT), spread_(static_cast<std::size_t>(nT)), traced_(spread_.size()) {}
    bool abandoned() const { return abandoned_.load(std::memory_order_acquire); }
    // Waits until steps lo to hi (those of the grid) have spread / traced
    // `level` levels; false if the build has been abandoned.
    bool spread(int lo, int hi, int level) { return reached(spread_, lo, hi, level); }
    bool traced(int lo, int hi, int level) { return reached(traced_, lo, hi, level); }
    void spread_done(int t) { spread_[static_cast<std::size_t>(t - 1)].add(1); }
    void traced_done(int t) { traced_[static_cast<std::size_t>(t - 1)].add(1); }
    void abandon() {
        abandoned_.store(true);
        for (auto& c : spread_) c.add(kAbandoned);
        for (auto& c : traced_) c.add(kAbandoned);
    }

private:
    static constexpr int kAbandoned = 1 << 24;  // beyond any level count
    using Counts = std::vector<SleepingCount>;
    // Each step's count in turn, from the last step down.
    bool reached(Counts& counts, int lo, int hi, int level) {
        for (int t = std::min(nT_, hi); t >= std::max(1, lo); --t)
            counts[static_cast<std::size_t>(t - 1)].wait_for(level);
        return !abandoned();
    }

    int nT_;
    Counts spread_, traced_;
    std::atomic<bool> abandoned_{false};
};

// Whether every cell of step t (speeds Vn) is traced back to a step from
// lowest to t, so that the trace back reads tables of steps lowest to t only.
bool traced_within(const Build& b, const LevelRise& r, const Array3<float>& Vn, int t, int lowest) {
    const float* v = step_of(Vn, t);
    const std::ptrdiff_t n = Vn.extent(1) * Vn.extent(2);
    bool within = true;
    for (std::ptrdiff_t c = 0; c < n; ++c) {
        const float p = traced_step(b, r, v[c], t);
        within = within && p >= static_cast<float>(lowest) && p <= static_cast<float>(t);
    }
    return within;
}

// Step u (0 to last - first) of a block of steps in the order the levels
// built side by side take them: the last W steps first, which the thread of
// the block above waits for, then the others from the first on, which wait
// for the block below.
int block_step(int first, int last, int W, int u) {
    const int top = std::max(first, last - W + 1);
    return u <= last - top ? top + u : first + u - (last - top + 1);
}

// The levels side by side, in one parallel region without a meeting between
// levels: each thread keeps its block of steps at every level and waits only
// for the steps its work touches, so that a thread's waits are for the steps
// below its block and the threads run one after the other through the levels,
// each a little behind the one below it.
//
// With W = Tmax + 1 and K = cap::nShiftLevels (the levels whose work arrays
// are kept):
//  - the redistribution of step m of level k reads level k's speeds,
//    arrivals, shifts and factors of steps m - W to m: it waits until these
//    are traced back at level k - 1 (the reference level's arrivals are
//    worked out first). It overwrites the speeds of level k + 1 - K and the
//    tables of level k - K, which the redistributions of level k + 1 - K and
//    the trace backs of level k - K read up to W steps later: it waits until
//    steps m + 1 to m + W are redistributed at level k + 1 - K (a thread
//    traces a step back at one level before it redistributes it at the
//    next);
//  - the hole filling and trace back of step t of level k reads level k's
//    tables of steps t - W to t (traced_within checks that no cell is traced
//    back further): it waits until these are redistributed at level k. The
//    arrivals it then works out for step t of level k + 1 overwrite those of
//    level k + 1 - K, which that level's redistributions read up to W steps
//    later: it waits until steps t + 1 to t + W are redistributed at level
//    k + 1 - K.
// Each cell is computed as the level-by-level build computes it. That build
// leaves no cell as it is only when a step is wholly bad (the step repair or
// the time-smoothing fallback acts) or a cell is traced back beyond the
// window; the build here abandons itself then (false) and the caller builds
// the matrix level by level. The smoothings' statuses are kept, level by
// level and step by step, for the caller to report.
bool levels_side_by_side(const Build& b, const LevelRise& r) {
    LevelProgress progress(b.nT);
    const int W = r.Tmax + 1, K = cap::nShiftLevels;
#pragma omp parallel
    {
        const int n = omp_get_num_threads(), me = omp_get_thread_num();
        const int first = me * b.nT / n + 1, last = (me + 1) * b.nT / n;
        SphereSmoother& s = b.team.member(me);
        for (int t = first; t <= last; ++t) {
            arrive_step(b, 1, r, t);
            progress.traced_done(t);
        }
        for (int k = 1; k <= b.nRad - 1 && !progress.abandoned(); ++k) {
            const Array3<float> Vn = b.speeds(k + 1);
            for (int u = 0; u <= last - first; ++u) {
                const int m = block_step(first, last, W, u);
                if (!progress.traced(m - W, m, k) || !progress.spread(m + 1, m + W, k + 1 - K)) break;
                redistribute_step(b, k, r, m);
                if (wholly_bad(Vn, m, b.bad)) {
                    progress.abandon();
                    break;
                }
                progress.spread_done(m);
            }
            for (int u = 0; u <= last - first; ++u) {
                const int t = block_step(first, last, W, u);
                if (!progress.spread(t - W, t, k) || !progress.spread(t + 1, t + W, k + 1 - K)) break;
                SmoothStatus* calls = b.team.calls((k - 1) * b.nT + t, 1);
                calls[0] = fill_step_holes(b, s, k, t);
                if (wholly_bad(Vn, t, b.bad) || !traced_within(b, r, Vn, t, t - W)) {
                    progress.abandon();
                    break;
                }
                trace_back_step(b, k, r, t);
                if (k + 1 <= b.nRad - 1) arrive_step(b, k + 1, r, t);
                progress.traced_done(t);
            }
        }
    }
    return !progress.abandoned();
}

}  // namespace

void mkshiftdn0n(const TimeGrid& grid, float XCwidth, int nLng, int nLat, int nRad, float SPEED,
                 const MapSeries& V, const MapSeries& D, ShiftMatrix& shift, float dRR, float CONRV, float CONRD,
                 float VLL, float VUL, const ShiftWork& work) {
    if (nRad < 1) say(CSAY, "F", "Illegal", "reference distance");
    const int nT = grid.NT;
    if (nT < 2) say(CSAY, "E", "Invalid", "time grid of fewer than 2 steps");
    const std::ptrdiff_t n3 = std::ptrdiff_t{nLng} * nLat * nT;
    check_capacity(V.size(), n3, "speed series");
    check_capacity(D.size(), n3, "density series");
    check_capacity(static_cast<std::ptrdiff_t>(shift.cells), n3 * nRad, "shift matrix");
    constexpr int K = cap::nShiftLevels;
    check_capacity(work.V.size(), (K + 1) * n3, "speed work series");
    check_capacity(work.D.size(), n3, "density work series");
    check_capacity(work.tables.size(), 5 * K * n3, "XLTTMP");
    check_capacity(work.density.size(), n3, "XLTMP");
    check_capacity(work.arrivals.size(), 3 * K * n3, "ARRIVALS");

    const TimeAxis axis(grid.XCtbeg, grid.XCtend, nT - 1);
    const Build b{grid,
                  nLng,
                  nLat,
                  nRad,
                  nT,
                  XCwidth,
                  SPEED,
                  CONRV,
                  badr4(),
                  shift.XCSHIFT(nLng, nLat, nRad, nT),
                  shift.DVFACT(nLng, nLat, nRad, nT),
                  shift.DDFACT(nLng, nLat, nRad, nT),
                  Array5<float>(work.tables.data(), nLng, nT, 5, nLat, K),
                  Array3<float>(work.density.data(), nLng, nT, nLat),
                  Array3<float>(work.D.data(), nLng, nLat, nT),
                  Array4<float>(work.V.data(), nLng, nLat, nT, K + 1),
                  Array5<float>(work.arrivals.data(), 3, nT, nLng, nLat, K),
                  work.smoother,
                  work.team,
                  axis,
                  axis.per_day,
                  (nLng - 1) / static_cast<double>(XCwidth),
                  {nLng, nT}};

    prepare_reference_level(b, V, D, CONRD, VLL, VUL, true);
    if (nRad < 2) return;

    // Outward: the levels side by side where that gives the same matrix,
    // else (or when the grid is beyond the smoother's capacities) level by
    // level from the reference level, made again without its messages.
    const LevelRise rise = level_rise(b, dRR, VLL, VUL);
    const int units = (nRad - 1) * nT;
    if (work.team.open(nLng, nLat, units, 1)) {
        if (levels_side_by_side(b, rise)) {
            work.team.report(work.smoother, units, 1);
            return;
        }
        prepare_reference_level(b, V, D, CONRD, VLL, VUL, false);
    }
    levels_one_by_one(b, rise);
}
