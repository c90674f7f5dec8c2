// uneven_radii.cpp - the uneven radial grid and interpolation on it.
#include "output/uneven_radii.hpp"

#include <cmath>
#include <cstddef>

#include "science/table_interpolation.hpp"
#include "support/bad_values.hpp"

// Level 1 is RADMS and every higher level is linear from RAD1: with RAD1 = 1.1 and dRR = 0.1,
// level 3 is 1.2. A k below 1 is not special-cased and falls on the linear branch.
float RRhght(const UnevenRadii& g, int k) {
    return k == 1 ? g.RADMS : g.RAD1 + static_cast<float>(k - 2) * g.dRR;
}

float RRindx(const UnevenRadii& g, float r) {
    // Below RAD1 the distance is scaled over the first interval. With RADMS = 0.1, RAD1 = 0.2 and
    // r = 0.15, the level is 0.05/0.1 + 1 = 1.5.
    const float level = r < g.RAD1 ? (r - g.RADMS) / (g.RAD1 - g.RADMS) + 1.0f : (r - g.RAD1) / g.dRR + 2.0f;
    return std::isfinite(level) ? level : badr4();
}

float rrindxx(const UnevenRadii& g, float r) { return RRindx(g, r); }

void get4dval_3(const UnevenRadii& g, int nS, const float* XCBE, double T0, double T1, int nLng, int nLat, int nRad,
                int nT, const float* F, int M, const double* T, const float* XC, const float* LAT, const float* R,
                float* OUT) {
    for (int i = 0; i < M; ++i) {
        // Each point is interpolated on its own with a count of one, and its nS values go to
        // column i of OUT.
        const float level = RRindx(g, R[i]);
        get4dval_levels(nS, XCBE, T0, T1, nLng, nLat, nRad, nT, F, 1, &T[i], &XC[i], &LAT[i], &level,
                        OUT + static_cast<std::ptrdiff_t>(nS) * i);
    }
}
