/*
 * Reads magnetic source-surface maps for the output times of a run. choose turns command-line
 * words of the form key=template into one file template per map type. BField_Get_3 and BField_Get
 * pick a list/read function pair for a type, and T3D_Read_B takes the grid, NCoff and time mode
 * from the T3D record and pulls the maps through MapReadTimes or MapReadSingle. BField_Choose_3 or
 * BField_Choose must run before the getters, because a type with an empty template makes them
 * return false. Every read shares bf.work as scratch storage.
 */
#include "output/bfield_maps.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "output/map_file_list.hpp"
#include "output/map_file_read.hpp"
#include "output/t3d_record.hpp"
#include "science/carrington.hpp"
#include "support/arrays.hpp"
#include "support/command_line.hpp"
#include "support/environment.hpp"
#include "support/padded_text.hpp"
#include "support/say.hpp"
#include "support/text.hpp"

namespace {

// Both key tables pack their keys at 8 characters each, blank-padded, so key k starts at offset 8
// (k - 1).
constexpr int kKeyLength = 8;
constexpr int kTemplateLength = 256;
// The largest allowed gap between grid.RRS and the radius that the map reader returns.
constexpr float kRadiusTolerance = 2.0e-5f;  // AU between the map and the reference surfaces
// Three old keys, taken in order into CWILDOLD_ slots 1-3.
constexpr std::string_view kOldKeys = "wso     wso_noaanso_noaa";

// Looks up the keys (8 characters each, blank-padded) among the words; each
// template found is reported. Returns true when any was found.
bool choose(std::string_view facility, std::string_view keys, int n, std::span<const std::string> words,
            std::span<std::string> templates) {
    // templates.size() sets how many keys are looked up: 16 for CWILDMAG_ and 3 for CWILDOLD_.
    // keys must therefore hold 8 times that many characters.
    bool any = false;
    char spec[kTemplateLength];
    for (std::size_t k = 0; k < templates.size(); ++k) {
        const std::string_view key = keys.substr(k * kKeyLength, kKeyLength);
        foreignfile(-n - 1, words, trimmed_text(key), spec);
        // The fixed 256-character buffer is taken whole and then trimmed. A template that trims to
        // empty is skipped silently, and any turns true only for a non-empty one.
        templates[k] = trimmed_text(std::string_view(spec, sizeof spec));
        if (templates[k].empty()) continue;
        any = true;
        say(facility, "I", key, "maps in " + std::string(trimmed_text(chidelogical(templates[k]))));
    }
    return any;
}

}  // namespace

std::string_view bfield_map_key(int k) {
    if (k < 1 || k > cap::nMagTypes) return {};
    // Trailing blanks are dropped from the key. For example, k = 1 gives "wso_rr" and k = 5 gives
    // "nso_adrr". A k outside 1-16 returns an empty view.
    return trimmed_text(B3D__STRCMD.substr(static_cast<std::size_t>(k - 1) * kKeyLength, kKeyLength));
}

MapReaderPair map_reader_pair(int k) {
    // Types 1-4 use the WSO pair and types 5-16 share the NSO/NOAA pair. Any other k gets the
    // default pair, with both functions null.
    if (k >= 1 && k <= 4) return {blist_wso, BRead_WSO};
    if (k >= 5 && k <= cap::nMagTypes) return {BList_NSO_NOAA, bread_nso_noaa};
    return {};
}

bool BField_Choose_3(BField& bf, int n, std::span<const std::string> words) {
    const bool any = choose("BField_Choose_3", B3D__STRCMD, n, words, bf.CWILDMAG_);
    // Every flag is recomputed from its template, so BWILDMAG(k) is true exactly when CWILDMAG(k)
    // is non-empty.
    for (int k = 1; k <= cap::nMagTypes; ++k) bf.BWILDMAG(k) = !bf.CWILDMAG(k).empty();
    return any;
}

bool BField_Get_3(BField& bf, int source, int component, std::span<const float> times,
                  std::span<const float> begins, std::span<const float> ends, std::span<float> maps) {
    // For example, source 3 with component 2 gives k = 12 + 2 - 4 = 10, which is nso_sorc. The
    // range check comes before any use of k.
    const int k = 4 * source + component - 4;
    if (source < 1 || source > 4 || component < 1 || component > 4) return false;
    if (bf.CWILDMAG(k).empty()) return false;
    const MapReaderPair pair = map_reader_pair(k);
    return T3D_Read_B(bf.CWILDMAG(k), pair.list, pair.read, times, begins, ends, maps, bf.work);
}

bool T3D_Read_B(std::string_view templ, MapListFn list_fn, MapReadFn read_fn, std::span<const float> times,
                std::span<const float> begins, std::span<const float> ends, std::span<float> maps,
                MapSeriesWork& work) {
    constexpr std::string_view F = "T3D_Read_B";
    // The grid size, NCoff and time mode come from the T3D record, not from the arguments. Of
    // times, begins and ends, only the first nT entries are read.
    const T3DGrid grid = t3d_get_grid_3();
    std::int32_t NCoff = 0;
    t3d_iget(T3D_NCOFF, 1, &NCoff);
    const bool timedep = t3d_get_mode(T3D_BIT_TIMEDEP) == 1;
    const int nT = grid.nTim;
    // An empty grid returns before maps is touched.
    if (grid.nLng < 1 || grid.nLat < 1 || nT < 1) {
        say(F, "W", "Grid", "no output maps: nLng, nLat, nTim = " + std::to_string(grid.nLng) + ", " +
                                std::to_string(grid.nLat) + ", " + std::to_string(nT));
        return false;
    }
    const std::size_t nMap = static_cast<std::size_t>(grid.nLng) * static_cast<std::size_t>(grid.nLat);
    const std::size_t want = static_cast<std::size_t>(nT);
    if (times.size() < want || begins.size() < want || ends.size() < want || maps.size() < nMap * want)
        say(F, "E", "nTim", "more output times than the arrays hold");

    float radius = 0.0f;
    bool ok = true;
    if (timedep) {
        const auto [bmin, bmax] = std::minmax_element(begins.begin(), begins.begin() + nT);
        const auto [emin, emax] = std::minmax_element(ends.begin(), ends.begin() + nT);
        say(F, "I", "Time-dependent",
            "Number of times in [" + cxcvarformat(NCoff, times[0]) + "-" + cxcvarformat(NCoff, times[nT - 1]) +
                "]: " + cint2str(nT));
        // When all begins are equal and all ends are equal, every output time shares one window,
        // and a single call reads all nT maps.
        if (*bmin == *bmax && *emin == *emax) {
            int nLng = grid.nLng, nLat = grid.nLat;
            ok = MapReadTimes(templ, list_fn, read_fn, NCoff, nT, times.data(), begins.data(), ends.data(), nLng,
                              nLat, 1, maps.data(), radius, work) == 1;
        } else {
            say(F, "W", "The hard way", "varying matrix limits");
            // Each time is read into its own slice at offset i * nMap. The loop stops at the first
            // failed read.
            for (int i = 0; i < nT && ok; ++i) {
                int nLng = grid.nLng, nLat = grid.nLat;
                ok = MapReadTimes(templ, list_fn, read_fn, NCoff, 1, &times[i], &begins[i], &ends[i], nLng, nLat,
                                  1, maps.data() + static_cast<std::size_t>(i) * nMap, radius, work) == 1;
            }
        }
    } else {
        say(F, "I", "Corotating",
            "CR-range is [" + cxcvarformat(NCoff, begins[0]) + "-" + cxcvarformat(NCoff, ends[0]) + "]");
        // A corotating read covers only the first window, so the record must hold exactly one
        // output time.
        if (nT != 1) stop_here("T3D_Read_B: oops");
        int nLng = grid.nLng, nLat = grid.nLat;
        ok = MapReadSingle(templ, list_fn, read_fn, NCoff, begins[0], ends[0], nLng, nLat, maps.data(), radius,
                           work) == 1;
    }

    if (ok) {
        // The test is written negated so that a NaN radius also counts as inconsistent. For
        // example, a gap of 3e-5 AU is reported.
        if (!(std::fabs(grid.RRS - radius) <= kRadiusTolerance))
            say(F, "E", "Inconsistent", "tomography and magnetic source surfaces");
    } else {
        say(F, "W", "B-field", "no magnetic field data found");
        // All nMap x nT values are set bad, including slices that earlier per-time reads had
        // already filled.
        arrr4bad(static_cast<int>(nMap * want), maps.data());
    }
    return ok;
}

bool BField_Choose(BField& bf, int n, std::span<const std::string> words) {
    return choose("BField_Choose", kOldKeys, n, words, bf.CWILDOLD_);
}

bool BField_Get(BField& bf, int type, std::span<const float> times, std::span<const float> begins,
                std::span<const float> ends, std::span<float> maps) {
    MapReaderPair pair;
    switch (type) {
        case 1: pair = {blist_wso, BRead_WSO}; break;
        case 2: pair = {BList_WSO_NOAA, bread_wso_noaa}; break;
        case 3: pair = {BList_NSO_NOAA, bread_nso_noaa}; break;
        default: return false;
    }
    // The switch has already limited type to 1-3, so type - 1 indexes one of the three CWILDOLD_
    // slots.
    if (bf.CWILDOLD_[static_cast<std::size_t>(type - 1)].empty()) return false;
    return T3D_Read_B(bf.CWILDOLD_[static_cast<std::size_t>(type - 1)], pair.list, pair.read, times, begins, ends,
                      maps, bf.work);
}
