// write3d_slot_field_variants.cpp - magnetic-field files over the slots of an
// output series, from maps the writer reads and scales itself.
// The program's run does not call them (its magnetic files come from
// write3d_bbtm_HR_3, write3d_magnetic.hpp); only tests do.
#include "output/write3d_slot_field_variants.hpp"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "output/bfield_maps.hpp"
#include "output/bfield_scaling.hpp"
#include "output/body_series.hpp"
#include "output/t3d_file_writers.hpp"
#include "output/t3d_record.hpp"
#include "science/carrington.hpp"
#include "science/table_interpolation.hpp"
#include "support/arrays.hpp"
#include "support/bad_values.hpp"
#include "support/console_line.hpp"
#include "support/degree_trig.hpp"
#include "support/file_spec.hpp"
#include "support/fixed_format.hpp"
#include "support/say.hpp"

namespace {

// Bounds the window arrays XCBEGMAT and XCENDMAT; a block with more times is reported as an error
// before those arrays are filled.
constexpr int kMaxTimes = 600;               // map times of one block (nMaxT)
// Passed to flint as the corner tolerance of every map interpolation.
constexpr float kCornerTolerance = 2.0e-5f;  // of the map interpolation (EPS)
constexpr int kMaxComponents = 4;

using MapValues = std::array<float, kMaxComponents>;

// How a writer reads component c of map source s for the block's times.
using MapGetter = bool (*)(BField& bf, int s, int c, std::span<const float> times, std::span<const float> begins,
                           std::span<const float> ends, std::span<float> maps);
// How it turns the map values at a cell and the speed there into the field.
using CellRule = CellField (*)(const MapValues& v, float V, float lat);
// How it writes a file.
using FileWriter = void (*)(std::string_view prefix, Array3<float> BR, Array3<float> BT, Array3<float> BN,
                            std::span<char> name);

// The component index is ignored: the older chain has one component, so map type s is read whole
// through BField_Get.
bool get_old_type(BField& bf, int type, int, std::span<const float> times, std::span<const float> begins,
                  std::span<const float> ends, std::span<float> maps) {
    return BField_Get(bf, type, times, begins, ends, maps);
}

CellField four_maps(const MapValues& v, float V, float lat) { return combine_field(v[0], v[1], v[2], v[3], V, lat); }

// The older chain: the radial field and its spiral alone.
CellField spiral_only(const MapValues& v, float V, float lat) {
    const float bad = badr4();
    const float BR = v[0];
    // The spiral term alone. For example, at latitude 0 with V = 428.5979 (kParkerWinding per the
    // header), BT = -BR. A bad radial field, a bad speed or a zero speed gives bad.
    float BT = BR == bad || V == bad || V == 0.0f ? bad : -(kParkerWinding * cosd(lat) / V) * BR;
    // A speed close to 0 can push the quotient to infinity; any non-finite result is stored as
    // bad.
    if (!std::isfinite(BT)) BT = bad;
    // The older chain has no normal field, so BN is always bad.
    return {BR, BT, bad};
}

void write_three(std::string_view prefix, Array3<float> BR, Array3<float> BT, Array3<float> BN, std::span<char> name) {
    // No user lines are written, so an empty span of strings is passed.
    t3d_write_bb_3(prefix, BR, BT, BN, std::span<const std::string>(), name);
}

void write_two(std::string_view prefix, Array3<float> BR, Array3<float> BT, Array3<float>, std::span<char> name) {
    // The normal field is dropped because t3d_write_bb writes only the radial and tangential
    // fields.
    t3d_write_bb(prefix, BR, BT, std::span<const std::string>(), name);
}

// What sets the slot writers apart.
struct SlotFlavour {
    std::string_view name;        // facility and console name
    // Sources times components gives the map reads of one call: 4 x 4 for the four-map flavours
    // and 3 x 1 for the older chain.
    int sources, components;      // map sources and components per source
    MapGetter get;
    std::string_view found_line;  // console text after each component used
    bool scale_missing;           // a component not found after an earlier one is scaled and used too
    std::array<std::string_view, 4> prefixes;
    int powers;                   // radial-normalisation powers stored (2 or 3)
    CellRule cell;
    FileWriter write;
};

constexpr SlotFlavour kBbtm3{"Write3D_bbtm_3", 4, 4, BField_Get_3, "Out of BField_Get_3, into 22 continue = ", false,
                             B3D__PREFIX, 3, four_maps, write_three};
// The older chain has only three sources, so the fourth, empty prefix is never used.
constexpr SlotFlavour kBbtm{"Write3D_bbt", 3, 1, get_old_type, "Out of BField_Get, into 22 continue = ", false,
                            {"wsoo", "wson", "nson", ""}, 2, spiral_only, write_two};
// Like kBbtm3, except that missing components are scaled and used, and only two radial powers are
// stored.
constexpr SlotFlavour kBbtm4d{"Write3D_bbtm4d_3", 4, 4, BField_Get_3, "Out of BField_Get_3, into 22 continue = ",
                              true, B3D__PREFIX, 2, four_maps, write_three};

// The uneven-grid part of Write3D_bbtm4d_3.
struct UnevenKeep {
    // References into the caller's locals; they are valid only while Write3D_bbtm4d_3 runs.
    const UnevenRadii& radii;
    const LevelTwoField& keep;
    float q;  // RADMS / RAD1
};

// The hour of day (nearest whole hour, 0-24) of time x (days), or -1 when x
// has none.
int hour_of(float x) {
    // For example, x = 10.5 gives fmod(252, 24) = 12, so 12. A non-finite x gives -1, which never
    // equals the hour of a finite start time.
    const float h = std::fmod(x * 24.0f, 24.0f);
    return std::isfinite(h) ? static_cast<int>(std::lround(h)) : -1;
}

// A call of a slot writer.
struct SlotCall {
    const SlotFlavour& w;
    int flags;
    const FieldSlots& slots;
    const SlotFlow& flow;
    BField& bf;
    const FieldMaps& maps;
    const FieldMatrices& out;
    // A null pointer switches off all level-2 and daily bookkeeping.
    const UnevenKeep* uneven = nullptr;  // Write3D_bbtm4d_3 only
};

Array3<float> map_of(const FieldMaps& m, int c) {
    // c is 1-based and must lie in 1..4. The order is CSSS radial, closed radial, closed
    // tangential, closed normal.
    const Array3<float>* all[kMaxComponents] = {&m.BRR2DT, &m.BRC2DT, &m.BTC2DT, &m.BNC2DT};
    return *all[c - 1];
}

// Ends the run when an array cannot hold what the grid and the block need.
void check_arrays(const SlotCall& k, const T3DGrid& g, int last, int nTim, int days) {
    const std::string_view F = k.w.name;
    if (g.nLng < 2) saytoosmall(F, "E", "nLng", g.nLng);
    if (g.nLat < 2) saytoosmall(F, "E", "nLat", g.nLat);
    if (g.nRad < 1) saytoosmall(F, "E", "nRad", g.nRad);
    // The map multipliers are built from RRS, so it has to be positive and finite.
    if (!(g.RRS > 0.0f) || !std::isfinite(g.RRS))
        say(F, "E", "RRS", "the T3D record holds no reference distance: the maps cannot be scaled");
    // W = XCend - XCbeg divides the longitude shift in fill_slot.
    if (!(k.slots.XCend > k.slots.XCbeg)) say(F, "E", "Window", "the map window has no width");
    const std::ptrdiff_t map = static_cast<std::ptrdiff_t>(g.nLng) * g.nLat;
    const Array5<float>& S = k.flow.XCSHIFT;
    // The first three extents must match the grid exactly because fill_slot indexes by cell. Slots
    // run up to `last`, and the fifth extent holds s1..s3.
    if (S.extent(1) != g.nLng || S.extent(2) != g.nLat || S.extent(3) != g.nRad || S.extent(4) < last ||
        S.extent(5) < 3)
        saytoosmall(F, "E", "XCSHIFT", static_cast<int>(S.extent(4)));
    const Array4<float>& V = k.flow.V3DT;
    if (V.extent(1) != g.nLng || V.extent(2) != g.nLat || V.extent(3) != g.nRad || V.extent(4) < last)
        saytoosmall(F, "E", "V3DT", static_cast<int>(V.extent(4)));
    // Each component array must hold nLng x nLat values for each of the nTim block times.
    for (int c = 1; c <= k.w.components; ++c) check_cells(F, "maps", map_of(k.maps, c).size(), map * nTim);
    check_cells(F, "BR3DHR", static_cast<std::ptrdiff_t>(k.out.cells), map * g.nRad);
    if (k.uneven == nullptr) return;
    // Level-2 map n + 1 is written for file slot iT + n, so `files` maps are needed.
    const int files = last - k.slots.iT + 1;
    for (int c = 1; c <= kMaxComponents; ++c) {
        const Array3<float> m = map_of(k.uneven->keep.level2, c);
        if (m.extent(1) < g.nLng || m.extent(2) < g.nLat || m.extent(3) < files || m.size() < map * nTim)
            saytoosmall(F, "E", "level2", static_cast<int>(m.extent(3)));
    }
    const Array5<float>& D = k.uneven->keep.daily;
    // The daily series stores level lev at position lev + 1, hence nRad + 1 positions.
    if (D.extent(1) < g.nLng || D.extent(2) < g.nLat || D.extent(3) < g.nRad + 1 || D.extent(4) < days ||
        D.extent(5) < 3)
        saytoosmall(F, "E", "nDay", static_cast<int>(D.extent(4)));
}

// Reads and scales the components of source s; false when the source is
// skipped.
bool read_source(const SlotCall& k, int s, std::span<const float> times, std::span<const float> begins,
                 std::span<const float> ends, std::size_t cells, const MapValues& multiplier) {
    int found[kMaxComponents] = {0, 0, 0, 0};
    bool any = false;
    for (int c = 1; c <= k.w.components; ++c) {
        const std::span<float> maps(map_of(k.maps, c).data(), cells);
        // Example with four components: c = 1 is found, so `any` is set. If c = 2 is then not
        // found, it is skipped unscaled, unless scale_missing is set, in which case it falls
        // through and is scaled like a found one.
        if (k.w.get(k.bf, s, c, times, begins, ends, maps)) {
            found[c - 1] = 1;
        } else if (!any) {
            // A missing first component skips the whole source, so no files are written for it.
            return false;
        } else if (!k.w.scale_missing) {
            continue;
        }
        any = true;
        if (k.w.components == 1)
            console_line(k.w.found_line, s, c, found[0]);
        else
            console_line(k.w.found_line, s, c, found[0], found[1], found[2], found[3]);
        arrr4timesconstant(-static_cast<int>(cells), maps.data(), multiplier[c - 1], maps.data());
        if (k.uneven != nullptr) {
            const Array3<float> level2 = map_of(k.uneven->keep.level2, c);
            // The level-2 maps of each component used are reset to bad, so cells that are not on
            // level 2 stay bad.
            arrr4bad(static_cast<int>(level2.size()), level2.data());
        }
    }
    return true;
}

// The field of every cell of slot j (T its Carrington variable, n its place
// among the file slots) into out; with `day` > 0 also into the daily series.
void fill_slot(const SlotCall& k, const T3DGrid& g, int j, int n, float T, std::span<const float> times, int day) {
    const float bad = badr4();
    const float W = k.slots.XCend - k.slots.XCbeg;
    // The dimensions of each map for flint: longitude, latitude, block time.
    const int nd[3] = {g.nLng, g.nLat, static_cast<int>(times.size())};
    const Array3<float> BR(k.out.BR3DHR, g.nLng, g.nLat, g.nRad), BT(k.out.BT3DHR, g.nLng, g.nLat, g.nRad);
    const bool normal = k.w.components == kMaxComponents;
    for (int lev = 1; lev <= g.nRad; ++lev) {
        // Level 2 is recognised by exact float equality between the level height and RAD1.
        const bool level2 = k.uneven != nullptr && RRhght(k.uneven->radii, lev) == k.uneven->radii.RAD1;
        for (int b = 1; b <= g.nLat; ++b) {
            // For example, nLat = 3 gives -90, 0 and 90. nLat >= 2 was checked, so the divisor is
            // never 0.
            const float lat = -90.0f + 180.0f * static_cast<float>(b - 1) / static_cast<float>(g.nLat - 1);
            for (int a = 1; a <= g.nLng; ++a) {
                const float s1 = k.flow.XCSHIFT(a, b, lev, j, 1), s2 = k.flow.XCSHIFT(a, b, lev, j, 2),
                            s3 = k.flow.XCSHIFT(a, b, lev, j, 3);
                MapValues v = {bad, bad, bad, bad};
                if (s1 != bad && s2 != bad && s3 != bad) {
                    // The shift s3 is in days and is turned into rotations. For example, s3 =
                    // 27.2753 places the point at T + 1 among the block times.
                    float t = arrr4interpolate(static_cast<int>(times.size()), times.data(),
                                               T + s3 / static_cast<float>(kSynodicRotationDays));
                    // A time outside the block becomes index -1, which the header describes as
                    // having no place among the block times.
                    if (t == bad) t = -1.0f;
                    // s1 is in rotations, and (nLng - 1)/W cells make one rotation. For example,
                    // nLng = 73, W = 2 and s1 = 0.5 move the point 18 cells back.
                    const float P[3] = {static_cast<float>(a) - static_cast<float>(g.nLng - 1) * s1 / W,
                                        static_cast<float>(b) + s2, t};
                    for (int c = 1; c <= k.w.components; ++c)
                        v[c - 1] = flint(-3, nd, map_of(k.maps, c).data(), P, kCornerTolerance);
                }
                // The speed is taken at the same cell and slot as the shifts.
                const CellField f = k.w.cell(v, k.flow.V3DT(a, b, lev, j), lat);
                BR(a, b, lev) = f.BR;
                BT(a, b, lev) = f.BT;
                // Only four-component flavours have a BN array; the older chain passes a null one.
                if (normal) Array3<float>(k.out.BN3DHR, g.nLng, g.nLat, g.nRad)(a, b, lev) = f.BN;
                if (k.uneven == nullptr) continue;
                // Level-2 values go into map n + 1, where n = j - iT, so map 1 holds slot iT.
                if (level2)
                    for (int c = 1; c <= kMaxComponents; ++c) map_of(k.uneven->keep.level2, c)(a, b, n + 1) = v[c - 1];
                if (day > 0) {
                    const Array5<float>& D = k.uneven->keep.daily;
                    // The first daily position (index 1) is left unused, so level lev is stored at
                    // lev + 1.
                    D(a, b, lev + 1, day, 1) = f.BR;
                    D(a, b, lev + 1, day, 2) = f.BT;
                    D(a, b, lev + 1, day, 3) = f.BN;
                }
            }
        }
    }
}

// The scheme of the slot writers; `scale` gives the four multipliers from
// the first distance r0 of the T3D record.
template <class Scale>
void write_slot_fields(const SlotCall& k, const std::array<float, 3>& pwrr, Scale scale) {
    const std::string_view F = k.w.name;
    const std::span<const float> TT3D = k.slots.TT3D;
    const int nT = static_cast<int>(TT3D.size());
    const int iT = k.slots.iT;
    const float bad = badr4();
    // iT indexes TT3D (1-based), so it must lie in 1..nT.
    if (iT < 1 || iT > nT) say(F, "E", "iT3D", "the slot of interest lies outside the slot table");
    // A bad time at the slot of interest returns before any header word is set.
    if (TT3D[iT - 1] == bad) {
        say(F, "W", "time", "at index iT3D is bad. No magnetic field calculated");
        return;
    }
    // For example, TT3D = [bad, 1.2, 1.3, 1.4, bad] with iT = 3 gives first = 2, last = 4 and nTim
    // = 3.
    int first = iT, last = iT;
    while (first > 1 && TT3D[first - 2] != bad) --first;
    while (last < nT && TT3D[last] != bad) ++last;
    console_line(F, first, iT, last, nT);

    // Header words of the block.
    const int nTim = last - first + 1;
    // Word 7 becomes word 8 + 1, which the header describes as leaving no iteration part in the
    // file names.
    float word = 0.0f;
    t3d_get(8, 1, &word);
    word += 1.0f;
    t3d_set(7, 1, &word);
    const float none[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // Words 34-37 are cleared first, so a flavour storing two powers leaves the remaining words at
    // 0.
    t3d_set(34, 4, none);
    if (k.w.powers == 3)
        t3d_set_radial_powers(pwrr);
    else
        t3d_set(T3D_PWRR, 2, pwrr.data());
    t3d_iset(5, 1, &nTim);
    const T3DGrid g = t3d_get_grid_3();
    // The check has to come before the loop below, which writes nTim entries into arrays of
    // kMaxTimes.
    if (nTim > kMaxTimes) say(F, "E", "nMaxT", "parameter too small");

    // Daily slots: those whose hour of day is that of the start time.
    const float t0 = g.start;
    // For example, t0 = 10.25 gives H0 = 6. H0 is truncated while hour_of rounds. A non-finite t0
    // gives -2, which no slot matches.
    const int H0 = std::isfinite(t0) ? static_cast<int>((t0 - std::trunc(t0)) * 24.0f) : -2;
    auto daily = [&](int j) {
        // Daily slots are only tracked on the uneven grid; the other flavours get no daily days.
        return k.uneven != nullptr && hour_of(t0 + static_cast<float>(j - 1) * g.step) == H0;
    };
    int days = 0;
    // Days are counted over the file slots before check_arrays, so the daily extent is checked
    // against this count.
    for (int j = iT; j <= last; ++j) days += daily(j) ? 1 : 0;
    check_arrays(k, g, last, nTim, days);

    // Every block time uses the same map window.
    std::array<float, kMaxTimes> XCBEGMAT{}, XCENDMAT{};
    for (int p = 0; p < nTim; ++p) {
        XCBEGMAT[p] = k.slots.XCbeg;
        XCENDMAT[p] = k.slots.XCend;
    }
    const std::span<const float> times = TT3D.subspan(static_cast<std::size_t>(first - 1), nTim);
    const std::span<const float> begins(XCBEGMAT.data(), nTim), ends(XCENDMAT.data(), nTim);
    const std::size_t cells = static_cast<std::size_t>(g.nLng) * g.nLat * nTim;
    // All multipliers derive from RRS, the first distance r0 of the T3D record.
    const MapValues multiplier = scale(g.RRS);
    const std::size_t field = static_cast<std::size_t>(g.nLng) * g.nLat * g.nRad;

    // Each source refills the same field arrays and writes its own files, named with prefix s - 1.
    for (int s = 1; s <= k.w.sources; ++s) {
        if (!read_source(k, s, times, begins, ends, cells, multiplier)) continue;
        int D = 0;
        for (int j = iT; j <= last; ++j) {
            // n counts file slots from iT. p is the 1-based block position that t3d_fill_time
            // receives.
            const int n = j - iT, p = j - first + 1;
            console_line(j, n + 1);
            const float Xb = XCBEGMAT[p - 1], Xe = XCENDMAT[p - 1], T = TT3D[j - 1];
            // Example with Xb = 100 and Xe = 102: T = 100.2 gives [100, 101], and T = 101.8 gives
            // [101, 102].
            float lo = T - 0.5f, hi = T + 0.5f;
            if (lo < Xb) lo = Xb, hi = Xb + 1.0f;
            if (hi > Xe) lo = Xe - 1.0f, hi = Xe;
            t3d_fill_time(p, T, Xb, Xe, lo, hi);
            // The arrays are reset to bad for each slot. A null BN array is skipped.
            for (float* a : {k.out.BR3DHR, k.out.BT3DHR, k.out.BN3DHR})
                if (a != nullptr) arrr4bad(static_cast<int>(field), a);
            // D is incremented before use, so the first daily slot is day 1; 0 tells fill_slot not
            // to write the daily series.
            if (daily(j)) ++D;
            fill_slot(k, g, j, n, T, times, daily(j) ? D : 0);
            // Bit 0 of flags selects file output. Without it, only the arrays and the kept data
            // are filled.
            if ((k.flags & 1) == 0) continue;
            // The name buffer is preset to kPathLength blanks and handed to the writer.
            std::string name(kPathLength, ' ');
            const Array3<float> BN(k.out.BN3DHR, g.nLng, g.nLat, g.nRad);
            k.w.write(k.w.prefixes[static_cast<std::size_t>(s - 1)], Array3<float>(k.out.BR3DHR, g.nLng, g.nLat, g.nRad),
                      Array3<float>(k.out.BT3DHR, g.nLng, g.nLat, g.nRad), BN, name);
        }
        // Without the uneven grid, the map arrays keep this source's scaled maps.
        if (k.uneven == nullptr) continue;
        // The maps become the field at level 2, brought back to level 1.
        const float q = k.uneven->q;
        // For example, q = 2 gives factors 4, 4, 2 and 2^1.34. After this step the map arrays hold
        // the level-2 values brought back to level 1.
        const float back[kMaxComponents] = {q * q, q * q, q, std::pow(q, 1.34f)};
        for (int c = 1; c <= kMaxComponents; ++c) {
            float* m = map_of(k.maps, c).data();
            arrr4copy(static_cast<int>(cells), map_of(k.uneven->keep.level2, c).data(), m);
            arrr4timesconstant(-static_cast<int>(cells), m, back[c - 1], m);
        }
    }
}

}  // namespace

void Write3D_bbtm_3(int flags, const FieldSlots& slots, const std::array<float, 4>& f, float FALLOFFBN,
                    const SlotFlow& flow, BField& bf, const FieldMaps& maps, const FieldMatrices& out) {
    // The third power is the fall-off power, and field_scale supplies the four multipliers.
    write_slot_fields(SlotCall{kBbtm3, flags, slots, flow, bf, maps, out}, {2.0f, 1.0f, FALLOFFBN},
                      [&](float r0) { return field_scale(r0, FALLOFFBN, f).multiplier; });
}

void write3d_bbtm(int flags, const FieldSlots& slots, float f, const SlotFlow& flow, BField& bf, Array3<float> map,
                  const FieldMatrices& out) {
    // Only the first view is used, because this flavour has a single component.
    const FieldMaps maps{map, {}, {}, {}};
    // A null BN array means the bad reset skips it and no normal field is stored.
    const FieldMatrices two{out.BR3DHR, out.BT3DHR, nullptr, out.cells};
    // Only the radial map is scaled, by r0^2 f.
    write_slot_fields(SlotCall{kBbtm, flags, slots, flow, bf, maps, two}, {2.0f, 1.0f, 0.0f},
                      [&](float r0) { return MapValues{r0 * r0 * f, 0.0f, 0.0f, 0.0f}; });
}

void Write3D_bbtm4d_3(int flags, const FieldSlots& slots, const std::array<float, 4>& f, UnevenRadii& radii,
                      float RADMS, float RAD1, float& dRR, const SlotFlow& flow, const LevelTwoField& keep,
                      BField& bf, const FieldMaps& maps, const FieldMatrices& out) {
    constexpr std::string_view F = "Write3D_bbtm4d_3";
    std::int32_t nTim = 0;
    // Word 5 is read here only for the console line; the slot writer overwrites it.
    t3d_iget(5, 1, &nTim);
    console_line();
    static const RecordFormat entry("(A,3F10.5,I4)");
    write_records(stdout, entry, {"Inside write3d_bbtm4D_M RADMS,RAD1,dRR,nTim", RADMS, RAD1, dRR, nTim});
    // The record has to be set before RRhght is tested and before fill_slot compares level heights
    // with RAD1.
    radii = UnevenRadii{RADMS, RAD1, dRR};
    console_line("Test of internal functions RRhght(I) and RRindx(R)");
    for (int I = 1; I <= 3; ++I) {
        console_line("I, RRvalue, RRindx");
        const float r = RRhght(radii, I);
        console_line(I, r, r + 0.01f, RRindx(radii, r + 0.01f));
    }
    console_line();
    // Both distances divide: level 1 in the scaling, level 2 in the ratio q.
    if (!(RADMS > 0.0f && RAD1 > 0.0f) || !std::isfinite(RADMS) || !std::isfinite(RAD1))
        say(F, "E", "Radii", "the distances of levels 1 and 2 must be above 0");

    // For example, RADMS = 0.5 gives a2 = 2^0.66 ≈ 1.58 and a3 = 2^-0.34 ≈ 0.79.
    const float a2 = std::pow(1.0f / RADMS, 0.66f), a3 = std::pow(1.0f / RADMS, -0.34f);
    const UnevenKeep uneven{radii, keep, RADMS / RAD1};
    write_slot_fields(SlotCall{kBbtm4d, flags, slots, flow, bf, maps, out, &uneven}, {2.0f, 1.0f, 0.0f},
                      [&](float r0) {
                          // Unlike field_scale in Write3D_bbtm_3, the fourth multiplier is -r0
                          // f(4).
                          return MapValues{r0 * r0 * f[0], r0 * r0 * a2 * f[1], r0 * a3 * f[2], -r0 * f[3]};
                      });
    // dRR is returned from word 19 after the slot writer has run.
    t3d_get(19, 1, &dRR);
}
