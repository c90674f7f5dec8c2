/*
 * Scales the source-surface magnetic field maps of a run. adjust_bf folds fixed per-component,
 * per-source and per-year factors into the four user factors. Get_bbtm_3 then tries each of four
 * map sources in turn and reads its four components (CSSS radial, closed radial, tangential and
 * normal) into one scratch series. Each successful read is copied into that component's BField
 * array and multiplied in place by the multiplier that field_scale derives from RRS and FALLOFFBN.
 * A later source that reads a component overwrites the earlier one, and iBFlag ends as the last
 * source whose radial maps were found.
 */
#include "output/bfield_scaling.hpp"

#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "output/bfield_maps.hpp"
#include "output/t3d_record.hpp"
#include "support/arrays.hpp"
#include "support/console_line.hpp"
#include "support/fixed_format.hpp"
#include "support/say.hpp"

namespace {

// Capacity of the per-time window arrays in Get_bbtm_3; a larger NTG + 1 is reported as an error
// before they are filled.
constexpr int nMaxT = 600;  // map times of one reading
constexpr int kSources = 4;
constexpr int kComponents = 4;

// Formats all values by the Fortran-style format into one string and writes it to standard output
// in a single call.
void put_record(const RecordFormat& format, std::initializer_list<WriteValue> values) {
    std::string out;
    append_records(format, out, values);
    std::fputs(out.c_str(), stdout);
}

}  // namespace

// Years before the table take 0.71, and years past it take 0.4 for m = 2 and 0.71 otherwise; e.g.
// year 2009 gives BFYRFACT[3] = 2.5.
float bf_year_factor(int m, int year) {
    if (year < BFYRFIRST) return 0.71f;
    if (year >= BFYRFIRST + 11) return m == 2 ? 0.4f : 0.71f;
    return BFYRFACT[year - BFYRFIRST];
}

// With RRS = 0.1 and p = 1.34: r = 10, a2 = 10^0.66 ≈ 4.571, a3 ≈ 0.4571, a4 ≈ -0.04571, so shown
// = {0.01, 4.571, 0.4571, -0.04571}. The three closed multipliers all reduce to ±RRS^p (≈ 0.0457)
// times their factor, so for components 2 and 3 the shown value differs from the one applied.
FieldScale field_scale(float RRS, float FALLOFFBN, const std::array<float, 4>& f) {
    const float r = 1.0f / RRS, p = FALLOFFBN;
    const float a2 = std::pow(r, 2.0f - p), a3 = std::pow(r, 1.0f - p), a4 = -std::pow(r, -p);
    return {{RRS * RRS * f[0], RRS * RRS * a2 * f[1], RRS * a3 * f[2], a4 * f[3]}, {RRS * RRS, a2, a3, a4}};
}

void adjust_bf(std::span<const bool> found, int nTypes, int year, float /*doy*/, float& BFACTRR, float& BFACTRC,
               float& BFACTTC, float& BFACTNC) {
    // Slot 0 is empty so that closed component m finds its factor at closed[m - 1], m = 2..4;
    // component 1 is handled apart.
    float* closed[4] = {nullptr, &BFACTRC, &BFACTTC, &BFACTNC};
    // found must hold at least nTypes entries, since map type 4 (s - 1) + c is read at index 4 (s
    // - 1) + c - 1. Factors compound over sources: closed radial given for sources 1 and 4 in 2009
    // ends as BFACTRC x 2.5 x 1.2 x 2.5 = 7.5 BFACTRC.
    for (int s = 1; s <= nTypes / 4; ++s) {
        auto given = [&](int c) { return found[static_cast<std::size_t>(4 * (s - 1) + c - 1)]; };
        if (given(1)) BFACTRR = BFACTRR * BFCOMPFACT[0] * BFMAGFACT[s - 1];
        for (int m = 2; m <= 4; ++m)
            if (given(m)) *closed[m - 1] = *closed[m - 1] * BFCOMPFACT[m - 1] * BFMAGFACT[s - 1] * bf_year_factor(m, year);
    }
    static const RecordFormat line("(A,4F9.5)");
    put_record(line, {"At end of adjust_bf: BRR, BCR, BCT, BCN =", BFACTRR, BFACTRC, BFACTTC, BFACTNC});
}

void Get_bbtm_3(Array2<const float> XCbeGG, int nLng, int nLat, int NTG, float RRS, float BFACTRR, float BFACTRC,
                float BFACTTC, float BFACTNC, float FALLOFFBN, std::span<const float> XCintG, BField& bf,
                int& iBFlag) {
    const int nT = NTG + 1;
    t3d_iset(5, 1, &nT);
    if (nT > nMaxT) say("Get_bbtm_3", "E", "nMaxT", "parameter too small");
    const int nMap = nLng * nLat;
    const int count = nMap * nT;
    // The scratch span below takes count = nLng nLat (NTG + 1) values of BTMP2DT, and XCintG must
    // supply one edge per map time.
    if (count > bf.BTMP2DT.size() || static_cast<int>(XCintG.size()) < nT)
        say("Get_bbtm_3", "E", "NTmax", "more map times than the field arrays hold");

    std::array<float, nMaxT> XCBEGMAT{}, XCENDMAT{};
    for (int i = 0; i < nT; ++i) {
        XCBEGMAT[i] = XCbeGG(1, 1);
        XCENDMAT[i] = XCbeGG(2, 1);
    }
    const std::span<const float> begins(XCBEGMAT.data(), static_cast<std::size_t>(nT));
    const std::span<const float> ends(XCENDMAT.data(), static_cast<std::size_t>(nT));
    const std::span<const float> times = XCintG.first(static_cast<std::size_t>(nT));

    const std::array<float, 4> factors = {BFACTRR, BFACTRC, BFACTTC, BFACTNC};
    const FieldScale scale = field_scale(RRS, FALLOFFBN, factors);
    struct Component {
        Array3<float>* maps;
        const char* text;
    };
    const Component comp[kComponents] = {
        {&bf.BRR2DT, "Get_bbtm 3 got CSSS regular fields     "},
        {&bf.BRC2DT, "Get_bbtm_3 got radial closed fields    "},
        {&bf.BTC2DT, "Get_bbtm_3 got tangential closed fields"},
        {&bf.BNC2DT, "Get_bbtm_3 got normal closed fields    "},
    };
    static const RecordFormat factor_line("(A,2I3,2F10.5)");

    const std::span<float> scratch(bf.BTMP2DT.data(), static_cast<std::size_t>(count));
    std::array<bool, kComponents> filled{};  // an earlier source's maps are in the array
    iBFlag = 0;
    for (int s = 1; s <= kSources; ++s) {
        std::array<int, kComponents> IBBFLAG{};
        bool left = false;
        for (int c = 1; c <= kComponents && !left; ++c) {
            const Component& k = comp[c - 1];
            float* maps = k.maps->data();
            const bool found = BField_Get_3(bf, s, c, times, begins, ends, scratch);
            if (!found) {
                // A failed read (the type has a template) leaves bad maps in
                // the scratch; they replace only maps no source has filled.
                if (!bf.CWILDMAG(4 * (s - 1) + c).empty() && !filled[c - 1]) arrr4copy(count, scratch.data(), maps);
                // No component of this source has been found yet, which in component order happens
                // only when c = 1 fails: the source is dropped, its closed maps are not read and
                // iBFlag keeps its earlier value.
                if (IBBFLAG == std::array<int, kComponents>{}) {
                    left = true;
                    // A source asked for on the command line but without
                    // its radial maps: none of its maps is used; say so.
                    bool asked = false;
                    for (int other = 1; other <= kComponents; ++other) asked = asked || bf.BWILDMAG(4 * (s - 1) + other);
                    if (asked)
                        say("Get_bbtm_3", "W", "NoRadial",
                            "map source " + std::to_string(s) + " without radial maps: its maps are not used");
                }
                continue;
            }
            IBBFLAG[c - 1] = 1;
            filled[c - 1] = true;
            arrr4copy(count, scratch.data(), maps);
            console_line("Out of BField_Get_3 iBB = ", c);
            put_record(factor_line, {std::string_view(k.text), c, s, scale.shown[c - 1], factors[c - 1]});
            // Scaling follows the copy and works in place, so each array holds its source's maps
            // times scale.multiplier[c - 1], while the printed line shows scale.shown.
            arrr4timesconstant(-count, maps, scale.multiplier[c - 1], maps);
            console_line();
            if (c == 1) {
                // "BRss  ", then i (I4) and element 40 i of BRR2DT (E12.5) per map time.
                std::string line = "BRss  ";
                char field[16];
                for (int i = 1; i <= nT; ++i) {
                    write_int_field(std::span<char>(field, 4), i);
                    line.append(field, 4);
                    // One-based element 40 i of the packed series, e.g. elements 40, 80 and 120
                    // for nT = 3, so BRR2DT must hold at least 40 nT values.
                    write_exp_field(std::span<char>(field, 12), bf.BRR2DT.data()[40 * i - 1], 5);
                    line.append(field, 12);
                }
                line += '\n';
                std::fputs(line.c_str(), stdout);
                console_line();
            }
        }
        if (left) continue;
        // Only a source whose radial maps were found gets here, so iBFlag ends as the last such
        // source, or 0 if none.
        iBFlag = s;
        console_line("In get_bbtm_3 iBB, iB, iBFlag", 5, s, s);
    }
}
