// shift_composition_variants.cpp - one-level shifts composed over the levels.
// The program's run does not call it; only tests do.
#include "reconstruction/shift_composition_variants.hpp"

#include <algorithm>
#include <string_view>

#include "reconstruction/shift_grid.hpp"
#include "science/table_interpolation.hpp"
#include "support/bad_values.hpp"
#include "support/console_line.hpp"
#include "support/fixed_format.hpp"
#include "support/say.hpp"

namespace {

// Turns the one-level shifts in XS (three components per cell, level and step) into shifts
// composed over the levels. Each level moves up one, level 2 becomes level 1 scaled by (R2 -
// R1)/dR, and each higher level adds that scaled shift, interpolated at the point its own shift
// reaches. The scaled shift is kept in work as the interpolation table, so work is overwritten.
// The checks come first; with fewer than 2 levels XS is left as it is.
constexpr std::string_view CSAY = "xc3dtshift";
constexpr float kTol = 2.0e-5f;  // node snapping of the interpolation

}  // namespace

void xc3dtshift(int nLng, int nLat, int nMap, int nT, float R1, float R2, float dR, Array2<const float> XCbe,
                double T1, double T2, Array5<float> XS, Array4<float> work) {
    static const RecordFormat line("(A,4I5)");
    console_line();
    write_records(stdout, line, {"Inside xc3dtshift, nLng, nLat, nMap, nT", nLng, nLat, nMap, nT});
    if (nLng < 2 || nLat < 2 || nT < 2) say(CSAY, "E", "Invalid", "fewer than 2 longitudes, latitudes or steps");
    if (!(T2 > T1)) say(CSAY, "E", "Invalid", "last step time not after the first");
    if (dR == 0.0f) say(CSAY, "E", "Invalid", "level step dR of 0");
    require_extents(CSAY, "XCbe", XCbe, {2, 1});
    if (!(XCbe(2, 1) > XCbe(1, 1))) say(CSAY, "E", "Invalid", "map window of zero or negative width");
    require_extents(CSAY, "XCSHIFT", XS, {nLng, nLat, nMap, nT, 3});
    require_extents(CSAY, "work", work, {nLng, nLat, nT, 3});
    if (nMap < 2) return;

    // The copy below runs from the top level down, so each level is read before it is overwritten;
    // level 1 keeps its values.
    const float bad = badr4();
    // Every level one up.
    for (int m = nMap; m >= 2; --m)
        for (int c = 1; c <= 3; ++c)
            for (int k = 1; k <= nT; ++k)
                for (int j = 1; j <= nLat; ++j)
                    for (int i = 1; i <= nLng; ++i) XS(i, j, m, k, c) = XS(i, j, m - 1, k, c);

    // The scaled one-level shifts.
    const float factor = (R2 - R1) / dR;
    for (int c = 1; c <= 3; ++c)
        for (int k = 1; k <= nT; ++k)
            for (int j = 1; j <= nLat; ++j)
                for (int i = 1; i <= nLng; ++i) {
                    const float s = XS(i, j, 2, k, c);
                    // A bad shift stays bad. For example, with R1 = 0.1, R2 = 0.2 and dR = 0.05
                    // the factor is 2, so 0.3 becomes 0.6.
                    work(i, j, k, c) = XS(i, j, 2, k, c) = s == bad ? bad : s * factor;
                }

    // Each level composed with them at its displaced points.
    const TimeAxis axis(T1, T2, nT - 1);
    const float lo = XCbe(1, 1), hi = XCbe(2, 1);
    const int nd[3] = {nLng, nLat, nT};
    for (int i = 1; i <= nLng; ++i) {
        const float xc = cell_xc(lo, hi, i, nLng);
        for (int j = 1; j <= nLat; ++j) {
            const float lat = row_latitude(j, nLat);
            for (int m = 3; m <= nMap; ++m)
                for (int k = 1; k <= nT; ++k) {
                    float S[3] = {XS(i, j, m, k, 1), XS(i, j, m, k, 2), XS(i, j, m, k, 3)};
                    if (S[0] != bad && S[1] != bad && S[2] != bad) {
                        // The displaced longitude and time are clamped into the map window and the
                        // step range before they become fractional indices; the latitude is not
                        // clamped.
                        const float p[3] = {xc_index(lo, hi, std::clamp(xc + S[0], lo, hi), nLng),
                                            latitude_row(lat + S[1], nLat),
                                            static_cast<float>(axis.index(std::clamp(axis.time(k) + S[2], T1, T2)))};
                        for (int c = 1; c <= 3; ++c) {
                            // p is fixed before this loop, so every component is read at the same
                            // displaced point; a bad interpolated value makes that component bad.
                            const float w = flint(-3, nd, &work(1, 1, 1, c), p, kTol);
                            S[c - 1] = w == bad ? bad : S[c - 1] + w;
                        }
                    } else {
                        // One bad component makes all three of the cell's components bad.
                        S[0] = S[1] = S[2] = bad;
                    }
                    for (int c = 1; c <= 3; ++c) XS(i, j, m, k, c) = S[c - 1];
                }
        }
    }
}
