// map_update_steps.cpp - the steps of the map updates.
#include "reconstruction/map_update_steps.hpp"

#include <omp.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <span>

#include "reconstruction/time_smoothing.hpp"
#include "science/smoother_team.hpp"
#include "science/sphere_smooth.hpp"
#include "support/arrays.hpp"
#include "support/bad_values.hpp"
#include "support/degree_trig.hpp"
#include "support/fixed_format.hpp"
#include "support/say.hpp"
#include "support/text.hpp"

namespace map_update {

namespace {

// Length of the report text.
constexpr int kReportLength = 150;

// Weight a cell column must gather over all steps before its weak steps are
// blanked, and the weight below which a step of it is weak.
constexpr float kWeakWeight = 1.0f;

// A change too large for its field; written as asterisks.
constexpr float kNoFit = 1.0e30f;

// Step t of a series as a longitude-latitude map.
Array2<float> step_of(const MapSeries& s, int t) { return Array2<float>(&s(1, 1, t), s.extent(1), s.extent(2)); }

// Smooths step t of a series on the sphere with a thread's own smoother
// unless no cell of it holds a value; returns whether it did, the smoothing's
// status into `status`.
bool smooth_step_on_sphere(SphereSmoother& smoother, const MapSeries& series, int t, const UpdateSettings& set,
                           int mode, SmoothStatus& status) {
    const int nLng = static_cast<int>(series.extent(1)), nLat = static_cast<int>(series.extent(2));
    float* step = &series(1, 1, t);
    float lo = 0.0f, hi = 0.0f;
    arrr4getminmax(nLng * nLat, step, lo, hi);
    if (hi == badr4()) return false;  // no cell of the step holds a value
    status = smoother.gridsphere2d_quietly(set.XCwidth, nLng, nLat, 1, step, set.CONR, mode, 0.0f, 0.0f);
    return true;
}

// Cells of the first nT steps of a series (they lie one after the other).
std::ptrdiff_t cells_of(const UpdateSeries& maps, int nT) {
    return maps.MAP.extent(1) * maps.MAP.extent(2) * static_cast<std::ptrdiff_t>(nT);
}

// Threads that share a pass over the sources.
int pass_team() { return std::min(omp_get_max_threads(), ContributionCells::kMaxTeam); }

// Segments of a line of sight: contribution slots of each.
int segments_of(const UpdateSources& src) { return std::max(static_cast<int>(src.WTIJ.extent(1)), 0); }

// The first contribution slot of source s.
std::int32_t* slots_of(const ContributionCells& C, const UpdateSources& src, int nSeg, int s) {
    const std::size_t at = s <= src.NL ? static_cast<std::size_t>(s - 1) * static_cast<std::size_t>(nSeg)
                                       : static_cast<std::size_t>(src.NL) * static_cast<std::size_t>(nSeg) +
                                             static_cast<std::size_t>(s - src.NL - 1);
    return C.slot.data() + at;
}

// The first source of block `me` of a team of P: the blocks are contiguous
// runs of sources with about equal numbers of contribution slots (nSeg for a
// line of sight, 1 for a sample); block P starts at NS + 1.
int first_source(const UpdateSources& src, int nSeg, int me, int P) {
    const std::int64_t per = std::max(nSeg, 1);
    const std::int64_t sight = std::int64_t{src.NL} * per;
    const std::int64_t at = (sight + src.N_IN) * me / P;  // first slot of the block
    if (at <= sight) return static_cast<int>((at + per - 1) / per) + 1;
    return static_cast<int>(src.NL + (at - sight)) + 1;
}

// The cells a member of the team owns: bins [first_bin, last_bin), cells
// [first, last).
struct OwnCells {
    std::size_t first_bin, last_bin;
    std::int32_t first, last;
};

// The cells member `me` of a team of P owns: a contiguous run of bins of
// about equal work, a bin's work being its contributions, contributions(b),
// and its cells.
template <class Contributions>
OwnCells own_cells(Contributions contributions, std::size_t bins, std::ptrdiff_t cells, int me, int P) {
    constexpr std::ptrdiff_t kBinCells = std::ptrdiff_t{1} << ContributionCells::kBinShift;
    const auto work = [&](std::size_t b) {
        const std::ptrdiff_t first_cell = static_cast<std::ptrdiff_t>(b) * kBinCells;
        return static_cast<std::int64_t>(contributions(b)) + std::min(kBinCells, cells - first_cell);
    };
    std::int64_t all = 0;
    for (std::size_t b = 0; b < bins; ++b) all += work(b);
    const std::int64_t from = all * me / P, to = all * (me + 1) / P;
    OwnCells own{bins, bins, 0, 0};
    std::int64_t before = 0;  // work of the bins before b
    for (std::size_t b = 0; b < bins; ++b) {
        if (own.first_bin == bins && before >= from) own.first_bin = b;
        if (own.last_bin == bins && before >= to && me + 1 < P) own.last_bin = b;
        before += work(b);
    }
    const auto cell = [&](std::size_t b) {
        return static_cast<std::int32_t>(std::min(static_cast<std::ptrdiff_t>(b) * kBinCells, cells));
    };
    own.first = cell(own.first_bin);
    own.last = cell(own.last_bin);
    return own;
}

// Calls f(s, k, cell, crossing) for every contribution, worked out by the
// source pass, that falls in cells [first, last): sources s = 1..NS in order,
// segments k in order (k = 0 for a sample). Sources whose cells all lie
// elsewhere are passed over whole.
template <class F>
void for_each_own_contribution(const UpdateSources& src, const ContributionCells& C, std::int32_t first,
                               std::int32_t last, F&& f) {
    const int nSeg = segments_of(src);
    const int NS = src.NL + src.N_IN;
    for (int s = 1; s <= NS; ++s) {
        if (C.highest[static_cast<std::size_t>(s - 1)] < first || C.lowest[static_cast<std::size_t>(s - 1)] >= last)
            continue;
        const std::int32_t* const slot = slots_of(C, src, nSeg, s);
        if (s > src.NL) {
            f(s, 0, slot[0] >> 1, true);  // a sample reaching these cells has its one contribution here
            continue;
        }
        for (int k = 1; k <= nSeg; ++k) {
            const std::int32_t v = slot[k - 1];
            const std::int32_t cell = v >> 1;  // kNone gives -1, outside every range
            if (cell >= first && cell < last) f(s, k, cell, (v & 1) != 0);
        }
    }
}

// Refuses an update whose contributions, sources or cells maps.contributions
// cannot hold.
void check_contributions(std::string_view facility, const ContributionCells& C, std::size_t slots,
                         std::size_t sources, std::size_t cells) {
    if (C.fits(slots, sources, cells)) return;
    char text[120];
    std::snprintf(text, sizeof text, "%zu sources, %zu contributions, %zu cells: too many", sources, slots, cells);
    say(facility, "E", "Capacity", text);
}

// Appends a piece behind the last character of the text that is not a blank,
// NUL or tab; what does not fit is cut.
void append(std::span<char> text, std::string_view piece) {
    const std::size_t at = static_cast<std::size_t>(itrim(std::string_view(text.data(), text.size())));
    const std::size_t n = std::min(piece.size(), text.size() - at);
    std::copy_n(piece.data(), n, text.data() + at);
}

// Appends a number in the field of a one-descriptor layout, as append does.
template <class T>
void append(std::span<char> text, const RecordFormat& field, T value) {
    const std::size_t at = static_cast<std::size_t>(itrim(std::string_view(text.data(), text.size())));
    write_record(field, text.subspan(at), {value});
}

}  // namespace

int source_pass(std::string_view facility, const Form& form, const UpdateSources& src, const UpdateSeries& maps,
                int nT, const UpdateSettings& set, const float* ratio_limit) {
    const float bad = badr4();
    const float weight_start = form.smoothed_sums ? 0.0f : bad;
    const int nLng = static_cast<int>(maps.MAP.extent(1)), nLat = static_cast<int>(maps.MAP.extent(2));
    const int nSeg = segments_of(src);
    const std::ptrdiff_t cells = cells_of(maps, nT);
    check_contributions(facility, maps.contributions,
                        static_cast<std::size_t>(src.NL) * static_cast<std::size_t>(nSeg) +
                            static_cast<std::size_t>(src.N_IN),
                        static_cast<std::size_t>(src.NL + src.N_IN), static_cast<std::size_t>(cells));
    const ContributionCells& C = maps.contributions;
    const std::size_t bins = ContributionCells::bins_for(static_cast<std::size_t>(cells));
    const int shares = static_cast<int>(maps.WTP.extent(1));
    float* const MAP = maps.MAP.data();
    int deviant = 0;
#pragma omp parallel num_threads(pass_team()) reduction(+ : deviant)
    {
        const int P = omp_get_num_threads(), me = omp_get_thread_num();
        std::int32_t* const row = C.counts.data() + static_cast<std::size_t>(me) * C.bin_stride;

        // A contiguous block of the sources: each decided on (deviant ones
        // counted, and removed with set.remove 1), its used shares cleared and
        // recorded, where its contributions fall worked out and counted per
        // bin. A contribution crosses into its cell when the source's previous
        // one lay elsewhere (its first always does).
        std::fill_n(row, bins, 0);
        const int first = first_source(src, nSeg, me, P), last = first_source(src, nSeg, me + 1, P) - 1;
        for (int s = first; s <= last; ++s) {
            std::int32_t* const slot = slots_of(C, src, nSeg, s);
            std::fill_n(slot, s <= src.NL ? nSeg : 1, ContributionCells::kNone);
            if (s <= src.NL)
                std::fill_n(&maps.WTP(1, s), shares, 0.0f);
            else if (form.clear_in_situ_shares)
                maps.WTP_IN(s - src.NL) = 0.0f;
            std::int32_t lowest = INT32_MAX, highest = -1;
            bool used = src.NBS(s) != 0;
            if (used && std::fabs(src.SSIG(s)) > set.SIGB) {
                ++deviant;
                if (set.remove == 1) {
                    src.NBS(s) = 0;
                    used = false;
                }
            }
            std::int32_t previous = ContributionCells::kNone;
            if (used)
                for_each_contribution(src, s, nLng, nLat, nT, [&](int k, int i, int j, int t, float w) {
                    if (k > 0)
                        maps.WTP(k, s) = w;
                    else
                        maps.WTP_IN(s - src.NL) = w;
                    const std::int32_t cell = (i - 1) + nLng * ((j - 1) + nLat * (t - 1));
                    const bool crossing = k == 0 || cell != previous;
                    slot[k > 0 ? k - 1 : 0] = 2 * cell + (crossing ? 1 : 0);
                    ++row[cell >> ContributionCells::kBinShift];
                    lowest = std::min(lowest, cell);
                    highest = std::max(highest, cell);
                    previous = cell;
                });
            C.lowest[static_cast<std::size_t>(s - 1)] = lowest;
            C.highest[static_cast<std::size_t>(s - 1)] = highest;
        }
#pragma omp barrier

        // The thread's own cells: cleared, then every contribution to them
        // added, sources in order.
        const auto in_bin = [&](std::size_t b) {
            std::int32_t n = 0;
            for (int p = 0; p < P; ++p) n += C.counts[static_cast<std::size_t>(p) * C.bin_stride + b];
            return n;
        };
        const OwnCells own = own_cells(in_bin, bins, cells, me, P);
        for (std::size_t b = own.first_bin; b < own.last_bin; ++b) C.bin_total[b] = in_bin(b);
        const auto fill = [&](const MapSeries& series, float value) {
            std::fill(series.data() + own.first, series.data() + own.last, value);
        };
        fill(maps.MAV, bad);
        fill(maps.AWTMAP, bad);
        fill(maps.ANMAP, bad);
        fill(maps.WTSM, weight_start);
        fill(maps.FIXM, 0.0f);
        fill(maps.MEANF, 0.0f);
        fill(maps.FIXM2, 0.0f);
        float* const FIXM = maps.FIXM.data();
        float* const WTSM = maps.WTSM.data();
        float* const ANMAP = maps.ANMAP.data();
        for_each_own_contribution(src, C, own.first, own.last, [&](int s, int k, std::int32_t cell, bool crossing) {
            const float w = k > 0 ? src.WTIJ(k, s) : src.WTIJ_IN(s - src.NL);
            const float q = ratio_limit && MAP[cell] >= *ratio_limit ? 1.0f : src.FIX(s);
            FIXM[cell] += w * q;
            float& ws = WTSM[cell];
            ws = (ws == bad ? 0.0f : ws) + w;
            if (crossing) {
                float& count = ANMAP[cell];
                count = (count == bad ? 0.0f : count) + 1.0f;
            }
        });
    }
    return deviant;
}

void weight_by_latitude(Array2<float> step) {
    const float bad = badr4();
    const int nLng = static_cast<int>(step.extent(1)), nLat = static_cast<int>(step.extent(2));
    for (int j = 1; j <= nLat; ++j) {
        float phi = nLat > 1 ? std::fabs(90.0f * (2.0f * static_cast<float>(j - 1) / static_cast<float>(nLat - 1) - 1.0f))
                             : 0.0f;
        if (phi == 90.0f) phi = 90.0f - 90.0f / static_cast<float>(nLat);
        const float factor = std::sqrt(1.0f / cosd(phi));
        for (int i = 1; i <= nLng; ++i)
            if (step(i, j) != bad) step(i, j) *= factor;
    }
}

void smooth_in_time(MapSeries series, const UpdateSeries& maps, int nT, const UpdateSettings& set) {
    timesmooth(series_steps(series, nT), time_smooth::kIntoValid, set.CONT / set.ANDAY, 0.0f, series_steps(maps.ZTMP, nT));
}

void blank_weak_steps(const UpdateSeries& maps, int nT) {
    const float bad = badr4();
    const int nLng = static_cast<int>(maps.MAP.extent(1)), nLat = static_cast<int>(maps.MAP.extent(2));
    for (int j = 1; j <= nLat; ++j)
        for (int i = 1; i <= nLng; ++i) {
            float W = 0.0f;
            for (int t = 1; t <= nT; ++t)
                if (maps.WTSM(i, j, t) != bad) W += maps.WTSM(i, j, t);
            if (W < kWeakWeight) continue;
            for (int t = 1; t <= nT; ++t) {
                const float ws = maps.WTSM(i, j, t);
                if (ws == bad || ws >= kWeakWeight) continue;
                maps.ANMAP(i, j, t) = bad;
                maps.FIXM(i, j, t) = 0.0f;
                maps.WTSM(i, j, t) = 0.0f;
            }
        }
}

void smooth_on_sphere(const UpdateSeries& maps, int nT, const UpdateSettings& set, const Form& form) {
    const int nLng = static_cast<int>(maps.MAP.extent(1)), nLat = static_cast<int>(maps.MAP.extent(2));
    // The steps side by side: a step's unit touches that step's maps only.
    maps.team.each(maps.smoother, nLng, nLat, nT, 3, [&](SphereSmoother& s, int t, SmoothStatus* calls) {
        if (form.smoothed_sums) {
            smooth_step_on_sphere(s, maps.FIXM, t, set, sphere_mode::kValidCells, calls[0]);
            smooth_step_on_sphere(s, maps.WTSM, t, set, sphere_mode::kValidCells, calls[1]);
        }
        if (smooth_step_on_sphere(s, maps.ANMAP, t, set, form.count_mode, calls[2]))
            weight_by_latitude(step_of(maps.ANMAP, t));
    });
}

void spread_pass(const UpdateSources& src, const UpdateSeries& maps, int nT, bool bad_counts_to_zero) {
    const float bad = badr4();
    const std::ptrdiff_t cells = cells_of(maps, nT);
    const ContributionCells& C = maps.contributions;
    const std::size_t bins = ContributionCells::bins_for(static_cast<std::size_t>(cells));
    const float* const FIXM = maps.FIXM.data();
    const float* const WTSM = maps.WTSM.data();
    const float* const MAP = maps.MAP.data();
    float* const MEANF = maps.MEANF.data();
    float* const MAV = maps.MAV.data();
    float* const ANMAP = maps.ANMAP.data();
    float* const FIXM2 = maps.FIXM2.data();
#pragma omp parallel num_threads(pass_team())
    {
        const int P = omp_get_num_threads(), me = omp_get_thread_num();
        const OwnCells own = own_cells([&](std::size_t b) { return C.bin_total[b]; }, bins, cells, me, P);
        for (std::int32_t c = own.first; c < own.last; ++c) {
            const float fs = FIXM[c], ws = WTSM[c];
            if (fs > 0.0f && ws > 0.0f) {
                const float mean = fs / ws;
                MEANF[c] = mean;
                const float v = MAP[c];
                if (v != bad) MAV[c] = mean * v;  // a hole of the map stays a hole
            } else {
                ANMAP[c] = 0.0f;
            }
            if (bad_counts_to_zero && ANMAP[c] == bad) ANMAP[c] = 0.0f;
        }
        for_each_own_contribution(src, C, own.first, own.last, [&](int s, int k, std::int32_t cell, bool) {
            if (MAV[cell] == bad) return;
            const float share = k > 0 ? maps.WTP(k, s) : maps.WTP_IN(s - src.NL);
            const float d = src.FIX(s) - MEANF[cell];
            FIXM2[cell] += share * d * d;
        });
    }
}

SpreadSum final_cell_pass(const UpdateSeries& maps, int nT, float ANLIMIT) {
    const float bad = badr4();
    const int nLng = static_cast<int>(maps.MAP.extent(1)), nLat = static_cast<int>(maps.MAP.extent(2));
    SpreadSum sum;
    for (int t = 1; t <= nT; ++t)
        for (int j = 1; j <= nLat; ++j)
            for (int i = 1; i <= nLng; ++i) {
                const float count = maps.ANMAP(i, j, t), ws = maps.WTSM(i, j, t);
                float& v = maps.MAV(i, j, t);
                if (ANLIMIT > count) v = bad;
                if (count != bad && ws != 0.0f && ws != bad) maps.AWTMAP(i, j, t) = ws;
                if (v != bad) {
                    sum.S += maps.FIXM2(i, j, t);
                    ++sum.K;
                }
                maps.MAP(i, j, t) = v;
            }
    return sum;
}

void report(const Kind& kind, const UpdateSettings& set, int deviant, int NS, SpreadSum spread, float& MAPSIG) {
    static const RecordFormat F41("(F4.1)"), F52("(F5.2)"), I4("(I4)"), F83("(F8.3)");
    static const RecordFormat F96("(F9.6)"), F94("(F9.4)");

    const float old = MAPSIG;
    if (spread.K > 0) MAPSIG = spread.S / static_cast<float>(spread.K);
    const float P = NS > 0 ? 100.0f * static_cast<float>(deviant) / static_cast<float>(NS) : 0.0f;
    const float change = old != 0.0f ? 100.0f * std::fabs(1.0f - MAPSIG / old) : MAPSIG == 0.0f ? 0.0f : kNoFit;

    std::array<char, kReportLength> buffer;
    buffer.fill(' ');
    const std::span<char> text(buffer);
    append(text, kind.deviant_text);
    append(text, F41, set.SIGB);
    append(text, " sigma:");
    append(text, F52, P);
    append(text, "%");
    if (set.remove == 1) {
        append(text, "#you just removed");
        append(text, I4, deviant);
        append(text, " sources");
    }
    append(text, kind.convergence_text);
    append(text, kind.convergence_decimals == 6 ? F96 : F94, MAPSIG);
    append(text, ", from last =");
    append(text, F83, change);
    append(text, "%");
    if (spread.K == 0) append(text, "#no map cell took a new value; convergence kept");
    const std::string_view all(buffer.data(), buffer.size());
    say(kind.facility, "I", "Info", all.substr(0, static_cast<std::size_t>(itrim(all))));
}

void update_maps(const Kind& kind, const Form& form, const UpdateSources& src, const UpdateSeries& maps, int nT,
                 const UpdateSettings& set, const float* ratio_limit, float& MAPSIG) {
    const int deviant = source_pass(kind.facility, form, src, maps, nT, set, ratio_limit);
    if (form.smoothed_sums) {
        smooth_in_time(maps.FIXM, maps, nT, set);
        smooth_in_time(maps.WTSM, maps, nT, set);
        blank_weak_steps(maps, nT);
    }
    smooth_on_sphere(maps, nT, set, form);
    smooth_in_time(maps.ANMAP, maps, nT, set);
    spread_pass(src, maps, nT, form.smoothed_sums);
    const SpreadSum spread = final_cell_pass(maps, nT, set.ANLIMIT);
    report(kind, set, deviant, src.NL + src.N_IN, spread, MAPSIG);
}

}  // namespace map_update
