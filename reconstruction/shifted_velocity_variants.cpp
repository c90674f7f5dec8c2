// shifted_velocity_variants.cpp - a map series times a 4D series at the
// longitude moved by whole rotations of the traceback shift (MkVeltd).
// The program's run does not call it; only tests do.
#include "reconstruction/shifted_velocity_variants.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>

#include "reconstruction/capacities.hpp"
#include "support/bad_values.hpp"
#include "support/console_line.hpp"
#include "support/say.hpp"

namespace {

// Returns only when all four sizes are at least 1, their product fits the shift matrix capacity
// and F, G and R contain the sizes; otherwise say with severity E ends the run.
void check_sizes(int nLng, int nLat, int nRad, int nT, const ShiftMatrix& shift, const MapSeries& F,
                 const Array4<float>& G, const Array4<float>& R) {
    // The sizes are checked positive first so that the product, converted to size_t, cannot wrap
    // from a negative size.
    const bool positive = nLng >= 1 && nLat >= 1 && nRad >= 1 && nT >= 1;
    if (positive && static_cast<std::size_t>(nLng) * nLat * nRad * nT <= shift.cells &&
        F.contains(nLng, nLat, nT) && G.contains(nLng, nLat, nRad, nT) && R.contains(nLng, nLat, nRad, nT))
        return;
    char text[120];
    std::snprintf(text, sizeof text, "%d x %d x %d x %d cells: beyond the shift matrix or series", nLng,
                  nLat, nRad, nT);
    say("MkVeltd", "E", "Capacity", text);
}

}  // namespace

void MkVeltd(int nLng, int nLat, int nRad, int nT, const ShiftMatrix& shift, const MapSeries& F,
             const Array4<float>& G, Array4<float> R) {
    check_sizes(nLng, nLat, nRad, nT, shift, F, G, R);
    const float bad = badr4();
    console_line("Bad is", bad);

    const Array5<float> XCSHIFT = shift.XCSHIFT(nLng, nLat, nRad, nT);
    // nLng - 1 longitude steps span XCwidth rotations, so one whole rotation moves (nLng - 1) /
    // XCwidth cells.
    const float cells = static_cast<float>(nLng - 1);  // longitudes over the XCwidth rotations
    for (int t = 1; t <= nT; ++t)
        for (int k = 1; k <= nRad; ++k)
            for (int j = 1; j <= nLat; ++j)
                for (int i = 1; i <= nLng; ++i) {
                    // trunc(x) <= -1 exactly when x <= -1, so no conversion is needed to tell.
                    const float s1 = XCSHIFT(i, j, k, t, 1);
                    if (s1 <= -1.0f) console_line("big problem w/ XCshift1 in MkVeltd");
                    if (XCSHIFT(i, j, k, t, 3) <= -1.0f) console_line("big problem w/ XCshift3 in MkVeltd");
                    // The shift is screened before trunc, since a bad or non-finite value has no
                    // whole rotation count.
                    if (s1 == bad || !std::isfinite(s1)) {
                        R(i, j, k, t) = bad;
                        continue;
                    }
                    // For example, s1 = -1.7 truncates to m = -1, giving x = i - (nLng - 1) /
                    // XCwidth.
                    float x = std::trunc(s1) * cells / cap::XCwidth + static_cast<float>(i);
                    // A non-positive x is wrapped by one map width, only once.
                    if (x <= 0.0f) x += static_cast<float>(nLng);
                    // Clamping before the int conversion keeps ii in 1..nLng, so G is never read
                    // outside its columns.
                    const int ii = static_cast<int>(std::clamp(x, 1.0f, static_cast<float>(nLng)));
                    const float f = F(i, j, t);
                    const float g = G(ii, j, k, t);
                    R(i, j, k, t) = f == bad || g == bad ? bad : f * g;
                }
}
