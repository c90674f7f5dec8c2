// map_update_steps.cpp - the steps of the map updates.
#include "reconstruction/map_update_steps.hpp"

#include <algorithm>
#include <array>
#include <cmath>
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

void clear_work(const UpdateSources& src, const UpdateSeries& maps, int nT, const Form& form) {
    const float bad = badr4();
    const float weight_start = form.smoothed_sums ? 0.0f : bad;
    const int nLng = static_cast<int>(maps.MAP.extent(1)), nLat = static_cast<int>(maps.MAP.extent(2));
#pragma omp parallel for schedule(static) if (form.parallel_start)
    for (int i = 1; i <= nLng; ++i)
        for (int t = 1; t <= nT; ++t)
            for (int j = 1; j <= nLat; ++j) {
                maps.MAV(i, j, t) = bad;
                maps.AWTMAP(i, j, t) = bad;
                maps.ANMAP(i, j, t) = bad;
                maps.WTSM(i, j, t) = weight_start;
                maps.FIXM(i, j, t) = 0.0f;
                maps.MEANF(i, j, t) = 0.0f;
                maps.FIXM2(i, j, t) = 0.0f;
            }
    arrr4zero(static_cast<int>(maps.WTP.extent(1)) * src.NL, maps.WTP.data());
    if (form.clear_in_situ_shares) arrr4zero(src.N_IN, maps.WTP_IN.data());
}

int source_pass(const UpdateSources& src, const UpdateSeries& maps, int nT, const UpdateSettings& set,
                const float* ratio_limit) {
    const float bad = badr4();
    const int nLng = static_cast<int>(maps.MAP.extent(1)), nLat = static_cast<int>(maps.MAP.extent(2));
    const int NS = src.NL + src.N_IN;
    int deviant = 0;
    for (int s = 1; s <= NS; ++s) {
        if (src.NBS(s) == 0) continue;
        if (std::fabs(src.SSIG(s)) > set.SIGB) {
            ++deviant;
            if (set.remove == 1) {
                src.NBS(s) = 0;
                continue;
            }
        }
        const float r = src.FIX(s);
        int pi = 0, pj = 0, pt = 0;
        for_each_contribution(src, s, nLng, nLat, nT, [&](int k, int i, int j, int t, float w) {
            const float q = ratio_limit && maps.MAP(i, j, t) >= *ratio_limit ? 1.0f : r;
            maps.FIXM(i, j, t) += w * q;
            if (k > 0)
                maps.WTP(k, s) = w;
            else
                maps.WTP_IN(s - src.NL) = w;
            float& ws = maps.WTSM(i, j, t);
            ws = (ws == bad ? 0.0f : ws) + w;
            if (k == 0 || i != pi || j != pj || t != pt) {
                float& count = maps.ANMAP(i, j, t);
                count = (count == bad ? 0.0f : count) + 1.0f;
            }
            pi = i;
            pj = j;
            pt = t;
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

void form_cell_ratios(const UpdateSeries& maps, int nT, bool bad_counts_to_zero) {
    const float bad = badr4();
    const int nLng = static_cast<int>(maps.MAP.extent(1)), nLat = static_cast<int>(maps.MAP.extent(2));
#pragma omp parallel for schedule(static)
    for (int i = 1; i <= nLng; ++i)
        for (int t = 1; t <= nT; ++t)
            for (int j = 1; j <= nLat; ++j) {
                const float fs = maps.FIXM(i, j, t), ws = maps.WTSM(i, j, t);
                if (fs > 0.0f && ws > 0.0f) {
                    const float mean = fs / ws;
                    maps.MEANF(i, j, t) = mean;
                    const float v = maps.MAP(i, j, t);
                    if (v != bad) maps.MAV(i, j, t) = mean * v;  // a hole of the map stays a hole
                } else {
                    maps.ANMAP(i, j, t) = 0.0f;
                }
                if (bad_counts_to_zero && maps.ANMAP(i, j, t) == bad) maps.ANMAP(i, j, t) = 0.0f;
            }
}

void spread_pass(const UpdateSources& src, const UpdateSeries& maps, int nT) {
    const float bad = badr4();
    const int nLng = static_cast<int>(maps.MAP.extent(1)), nLat = static_cast<int>(maps.MAP.extent(2));
    const int NS = src.NL + src.N_IN;
    for (int s = 1; s <= NS; ++s) {
        if (src.NBS(s) == 0) continue;
        const float r = src.FIX(s);
        for_each_contribution(src, s, nLng, nLat, nT, [&](int k, int i, int j, int t, float) {
            if (maps.MAV(i, j, t) == bad) return;
            const float share = k > 0 ? maps.WTP(k, s) : maps.WTP_IN(s - src.NL);
            const float d = r - maps.MEANF(i, j, t);
            maps.FIXM2(i, j, t) += share * d * d;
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
    clear_work(src, maps, nT, form);
    const int deviant = source_pass(src, maps, nT, set, ratio_limit);
    if (form.smoothed_sums) {
        smooth_in_time(maps.FIXM, maps, nT, set);
        smooth_in_time(maps.WTSM, maps, nT, set);
        blank_weak_steps(maps, nT);
    }
    smooth_on_sphere(maps, nT, set, form);
    smooth_in_time(maps.ANMAP, maps, nT, set);
    form_cell_ratios(maps, nT, form.smoothed_sums);
    spread_pass(src, maps, nT);
    const SpreadSum spread = final_cell_pass(maps, nT, set.ANLIMIT);
    report(kind, set, deviant, src.NL + src.N_IN, spread, MAPSIG);
}

}  // namespace map_update
