// map_filling.cpp - filling the holes of the speed and density map series.
#include "reconstruction/map_filling.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "support/bad_values.hpp"
#include "support/console_line.hpp"
#include "support/say.hpp"

namespace {

// Largest Gaussian argument x^2 that still gets a weight.
constexpr float kGaussCut = 50.0f;

// Traced foot point: the distance 0.8 AU of the trace, 400 km/s taking 4.0 days
// per AU, and the synodic rotation of 25.38 days.
constexpr float kTraceDistance = 0.8f;
constexpr float kTraceSpeed = 400.0f;
constexpr float kTraceDaysPerAU = 4.0f;
constexpr float kRotationDays = 25.38f;

// Cell indices computed from reals are kept within this range before they are
// truncated, so a huge or bad real never overflows the conversion; the maps
// are far smaller.
constexpr float kIndexLimit = 1.0e8f;

// exp(-x^2), or 0 when x^2 exceeds the cut or is not a number.
float gauss(float x) {
    const float x2 = x * x;
    return x2 <= kGaussCut ? std::exp(-x2) : 0.0f;
}

// x truncated toward zero, x first kept within +/- kIndexLimit (NaN gives 0).
int trunc_index(float x) {
    if (!(x == x)) return 0;
    return static_cast<int>(std::clamp(x, -kIndexLimit, kIndexLimit));
}

// Whole rotations spanned by the window [XCb, XCe].
int window_rotations(float XCb, float XCe) { return trunc_index(XCe - XCb + 0.1f); }

// Counterpart weights of fillmapl: w(k) = exp(-(k L / G)^2) for the
// counterparts k rotations away, k = 1..count.
struct RotationWeights {
    int L = 0;
    int count = 0;
    float w[cap::nLng] = {};
};

// The counterparts of a map of nLng cells over the window [XCb, XCe], with
// the Gaussian length G: only counterparts inside the map count,
// k L <= nLng - 1; with L = 0 (a window of more rotations than cells) there
// are none.
RotationWeights rotation_weights(float XCb, float XCe, float G, int nLng) {
    const int nRot = window_rotations(XCb, XCe);
    RotationWeights rw;
    rw.L = nRot >= 1 ? nLng / nRot : 0;
    rw.count = rw.L > 0 ? std::min({nRot, (nLng - 1) / rw.L, cap::nLng}) : 0;
    for (int k = 1; k <= rw.count; ++k) rw.w[k - 1] = gauss(static_cast<float>(k * rw.L) / G);
    return rw;
}

// Longitude fill or average of one cell from its counterparts whole rotations
// away (modes 0, 1 and 2).
void fill_from_rotations(int mode, int i, int j, const RotationWeights& rw, Array2<float>& map) {
    const float bad = badr4();
    const int nLng = static_cast<int>(map.extent(1));
    const float c = map(i, j);
    float sw = 0.0f, swv = 0.0f, sv = 0.0f;
    int m = 0;
    for (int k = 1; k <= rw.count; ++k) {
        const float w = rw.w[k - 1];
        for (const int ic : {i - k * rw.L, i + k * rw.L}) {
            if (ic < 1 || ic > nLng) continue;
            const float v = map(ic, j);
            if (v == bad) continue;
            sw += w;
            swv += w * v;
            sv += v;
            ++m;
        }
    }
    if (c == bad) {
        if ((mode == 0 || mode == 1) && sw != 0.0f) map(i, j) = swv / sw;
    } else if (mode == 1) {
        if (sw != 0.0f) map(i, j) = (c + swv) / (1.0f + sw);
    } else if (mode == 2) {
        if (m > 0) map(i, j) = (c + sv) / static_cast<float>(1 + m);
    }
}

// Modes 3-5 on one polar row.
void fill_polar_row(int mode, int j, Array2<float>& map) {
    const float bad = badr4();
    const int nLng = static_cast<int>(map.extent(1));
    const int mid = static_cast<int>(map.extent(2)) / 2 + 1;
    float sum = 0.0f;
    int n = 0;
    for (int i = 1; i <= nLng; ++i)
        if (map(i, j) != bad) {
            sum += map(i, j);
            ++n;
        }
    if (n == 0) return;
    const float M = sum / static_cast<float>(n);
    for (int i = 1; i <= nLng; ++i) {
        const bool take = mode == 3 || (mode == 4 && map(i, j) != bad) || (mode == 5 && map(i, mid) != bad);
        if (take) map(i, j) = M;
    }
}

// One band edge of row j centred on cell c: the gap cells c - 1 and c that are
// bad take the weighted mean of the valid cells c -/+ 1 and c -/+ 2.
void fill_band_edge(int c, int j, float w1, float w2, Array2<float> map) {
    const float bad = badr4();
    const int nLng = static_cast<int>(map.extent(1));
    const int offset[4] = {-1, 1, -2, 2};
    const float weight[4] = {w1, w1, w2, w2};
    float sw = 0.0f, swv = 0.0f;
    for (int k = 0; k < 4; ++k) {
        const int ic = c + offset[k];
        if (ic < 1 || ic > nLng || map(ic, j) == bad) continue;
        sw += weight[k];
        swv += weight[k] * map(ic, j);
    }
    if (sw == 0.0f) return;
    const float v = swv / sw;
    for (const int ic : {c - 1, c})
        if (ic >= 1 && ic <= nLng && map(ic, j) == bad) map(ic, j) = v;
}

Array2<float> step_map(MapSeries series, int t) {
    return Array2<float>(&series(1, 1, t), series.extent(1), series.extent(2));
}

// A step's set of unsettled classes in fillmaptn: one bit per class of cells
// whole rotations apart (nLat x L classes, no more than a map's cells).
constexpr int kClassWords = (cap::nMap + 63) / 64;
constexpr int kClassBits = 64 * kClassWords;

// The word of step t's set that holds class k (0-based), and its bit there.
std::size_t class_word(int t, int k) { return static_cast<std::size_t>((t - 1) * kClassWords + k / 64); }
std::uint64_t class_bit(int k) { return std::uint64_t{1} << (k % 64); }

bool wholly_bad(MapSeries series, int t) {
    const float bad = badr4();
    const Array2<float> map = step_map(series, t);
    const float* cell = map.data();
    return std::all_of(cell, cell + map.size(), [bad](float v) { return v == bad; });
}

}  // namespace

void fillmapl(int mode, float XCb, float XCe, float G, Array2<float> map) {
    const int nLng = static_cast<int>(map.extent(1));
    const int nLat = static_cast<int>(map.extent(2));
    if (mode >= 0 && mode <= 2) {
        const RotationWeights rw = rotation_weights(XCb, XCe, G, nLng);
        for (int i = 1; i <= nLng; ++i)
            for (int j = 1; j <= nLat; ++j) fill_from_rotations(mode, i, j, rw, map);
    } else if (mode >= 3 && mode <= 5 && nLat >= 1) {
        fill_polar_row(mode, 1, map);
        if (nLat > 1) fill_polar_row(mode, nLat, map);
    }
}

void fillmapols(int mode, const TimeGrid& grid, int t, float RRS, float SPEED, float G, float AEmax, float AEmin,
                float AEang, MapSeries series) {
    if (mode != 1 && mode != 2) return;
    float XCE = 0.5f * (grid.XCint(t) + grid.XCint(t + 1));
    if (SPEED != 0.0f) XCE -= (kTraceDistance - RRS) * (kTraceSpeed / SPEED * kTraceDaysPerAU) / kRotationDays;
    const int nRot = window_rotations(grid.XCbe(1, t), grid.XCbe(2, t));
    if (nRot < 1) {
        say("fillmapols", "W", "Window", "map window spans less than one rotation");
        return;
    }
    const int nLng = static_cast<int>(series.extent(1));
    const int nLat = static_cast<int>(series.extent(2));
    const int L = nLng / nRot;
    const int iE = trunc_index((grid.XCbe(2, t) - XCE) * static_cast<float>(L) + 0.5f);
    const Array2<float> map = step_map(series, t);

    if (mode == 1) {
        const int h = L / 2;
        const float w1 = gauss(1.0f / G);
        const float w2 = gauss(2.0f / G);
        // Four cells per row and edge: too little work to share among threads
        // (starting them would cost more than the rows).
        for (int j = 1; j <= nLat; ++j) {
            fill_band_edge(iE - h + 1, j, w1, w2, map);
            fill_band_edge(iE + h, j, w1, w2, map);
        }
    } else {
        const int nA = trunc_index(static_cast<float>(L) * AEang / 360.0f + 0.5f);
        const float bad = badr4();
        for (int j = 1; j <= nLat; ++j)
            for (int i = 1; i <= nLng; ++i)
                if ((i < iE - nA || i > iE + nA) && map(i, j) != bad)
                    map(i, j) = std::max(AEmin, std::min(AEmax, map(i, j)));
    }
}

void fillmaptn(int n, const TimeGrid& grid, float W, MapSeries series) {
    const float bad = badr4();
    const int nT = grid.NT;
    const int nLng = static_cast<int>(series.extent(1));
    const int nLat = static_cast<int>(series.extent(2));
    const int t1 = n > 0 && n <= nT ? n : 1;
    const int t2 = n > 0 && n <= nT ? n : nT;
    if (t2 < t1) return;
    // The per-step tables below hold the steps a time grid can have.
    if (nT > cap::NTmax) saytoosmall("fillmaptn", "E", "NTmax", cap::NTmax);
    const float G = static_cast<float>(nLng) / (grid.XCbe(2, 1) - grid.XCbe(1, 1));

    // The longitude fill of a step (fillmapl mode 0 on its whole map) works
    // on each row's classes of cells whole rotations apart, every class on
    // its own: a hole is filled only from cells of its class. A class that a
    // fill left unchanged stays unchanged by later fills until the time fill
    // writes one of its cells, so later fills pass over it (it is settled);
    // the others are filled as fillmapl fills them, in rising longitude. The
    // unsettled classes of a step are the bits set in its words, class c of
    // row j (c = 1..L) bit (j - 1) L + c - 1: a fill finds them without
    // looking at the settled ones.
    std::array<RotationWeights, cap::NTmax> weights;
    std::array<std::uint64_t, cap::NTmax * kClassWords> unsettled{};
    for (int t = t1; t <= t2; ++t) {
        RotationWeights& rw = weights[static_cast<std::size_t>(t - 1)];
        rw = rotation_weights(grid.XCbe(1, t), grid.XCbe(2, t), G, nLng);
        const int classes = nLat * rw.L;
        if (classes > kClassBits) saytoosmall("fillmaptn", "E", "nMap", cap::nMap);
        for (int k = 0; k < classes; ++k) unsettled[class_word(t, k)] |= class_bit(k);
    }
    const auto fill_longitude = [&](int t) {
        const RotationWeights& rw = weights[static_cast<std::size_t>(t - 1)];
        if (rw.count == 0) return;
        Array2<float> map = step_map(series, t);
        for (int w = 0; w < kClassWords; ++w) {
            std::uint64_t& word = unsettled[class_word(t, 64 * w)];
            for (std::uint64_t left = word; left != 0; left &= left - 1) {
                const int k = 64 * w + std::countr_zero(left);
                const int j = k / rw.L + 1;
                bool changed = false;
                for (int i = k % rw.L + 1; i <= nLng; i += rw.L) {
                    if (map(i, j) != bad) continue;
                    fill_from_rotations(rotation_fill::kHoles, i, j, rw, map);
                    changed = changed || map(i, j) != bad;
                }
                if (!changed) word &= ~class_bit(k);
            }
        }
    };

    // The weight of step s for a cell of step t depends on d = t - s alone:
    // taken once for every d in -(nT - 1)..nT - 1.
    std::array<float, 2 * cap::NTmax - 1> by_distance;
    for (int d = 1 - nT; d <= nT - 1; ++d)
        by_distance[static_cast<std::size_t>(d + nT - 1)] = gauss(static_cast<float>(d) / W);

    for (int i = 1; i <= nLng; ++i)
        for (int j = 1; j <= nLat; ++j)
            for (int t = t1; t <= t2; ++t) {
                if (series(i, j, t) != bad) continue;
                fill_longitude(t);
                float sw = 0.0f, swv = 0.0f;
                for (int s = 1; s <= nT; ++s) {
                    if (s == t) continue;
                    const float v = series(i, j, s);
                    if (v == bad) continue;
                    const float w = by_distance[static_cast<std::size_t>(t - s + nT - 1)];
                    sw += w;
                    swv += w * v;
                }
                series(i, j, t) = sw != 0.0f ? swv / sw : bad;
                const int L = weights[static_cast<std::size_t>(t - 1)].L;
                if (L > 0) {
                    const int k = (j - 1) * L + (i - 1) % L;
                    unsettled[class_word(t, k)] |= class_bit(k);
                }
            }
}

void fillwholet(int kind, int pass, int passes, const TimeGrid& grid, float W, MapSeries series) {
    const int nT = grid.NT;
    const int h = nT / 2;
    const bool tell = pass == 0 || passes == pass + 1;
    const char* text = kind == 0 ? "All bad values in DMAP nT =" : kind == 1 ? "All bad values in VMAP nT =" : nullptr;
    const auto fill = [&](int t) {
        if (tell && text) console_line(text, t);
        fillmaptn(t, grid, W, series);
    };
    for (int u = 0; h + 1 + u <= nT; ++u) {
        const int D = nT - h - u;
        const int U = h + 1 + u;
        const bool badD = wholly_bad(series, D);
        const bool badU = wholly_bad(series, U);
        if (badD) fill(D);
        if (badU && U != D) fill(U);
    }
}
