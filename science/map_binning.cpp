// map_binning.cpp - binning scattered values onto a longitude-latitude map.
#include "science/map_binning.hpp"

#include "science/sphere_smooth.hpp"
#include "support/array_view.hpp"
#include "support/arrays.hpp"
#include "support/bad_values.hpp"

#include <algorithm>
#include <cmath>

namespace {

// Nearest integer, halves away from zero, of a value that may lie far outside
// the map (kept within a range any map index fits in).
int nearest(float x) {
    // A NaN position maps to index 0; the clamp keeps lround within int range for sources far off
    // the map.
    if (std::isnan(x)) return 0;
    return static_cast<int>(std::lround(std::clamp(x, -1.0e9f, 1.0e9f)));
}

}  // namespace

void mapgrid(float XCbeg, float XCend, float& LATbeg, float& LATend, int& nRot, int M, const float* XC,
             const float* LAT, const float* V, int type, float width, int nLng, int nLat, float* MEAN, float* SDEV,
             float* COUNT, float& MEANmin, float& MEANmax, float& SDEVmin, float& SDEVmax) {
    // Returning here also skips the latitude and nRot clamps, so those in/out arguments stay as
    // given.
    if (M == 0) return;

    LATbeg = std::clamp(LATbeg, -90.0f, 90.0f);
    LATend = std::clamp(LATend, -90.0f, 90.0f);
    nRot = std::max(1, nRot);
    // The sign makes centre_xc(nLng) = XCbeg and centre_xc(1) = XCend; e.g. XCbeg 10, XCend 11,
    // nLng 11 give dX = -0.1 and centre_xc(1) = 10 + 10 x 0.1 = 11.
    const float dX = -(XCend - XCbeg) / static_cast<float>(nLng - 1);
    const float dY = (LATend - LATbeg) / static_cast<float>(nLat - 1);
    const int cells = nLng * nLat;
    // The three arrays are accumulated into below, so they start at zero; a cell no source reaches
    // ends with count 0 and gets badr4().
    arrr4zero(cells, MEAN);
    arrr4zero(cells, SDEV);
    arrr4zero(cells, COUNT);

    const Array2<float> mean(MEAN, nLng, nLat), sdev(SDEV, nLng, nLat), count(COUNT, nLng, nLat);
    auto centre_xc = [&](int k) { return XCbeg - static_cast<float>(nLng - k) * dX; };
    auto centre_lat = [&](int m) { return LATbeg + static_cast<float>(m - 1) * dY; };

    const int n = M < 0 ? -M : M;
    const float bad = badr4();
    float threshold = 1.0f;

    if (type == 0) {
        // Only cells within h rows and columns of the source's nearest cell are tested; the strict
        // distance test below decides.
        const int h = static_cast<int>(width + 0.5f);
        const float reach_x = std::fabs(dX * width), reach_y = std::fabs(dY * width);
        for (int s = 0; s < n; ++s) {
            const float v = V[s];
            if (M < 0 && v == bad) continue;
            // Inverse of centre_lat: LATbeg -90, dY 1, LAT 0.4 give 91.4, row 91.
            const int mS = nearest((LAT[s] - LATbeg) / dY + 1.0f);
            const int m_lo = std::max(1, mS - h), m_hi = std::min(nLat, mS + h);
            for (int r = 0; r < nRot; ++r) {
                const float xc = XC[s] - static_cast<float>(r);
                // Inverse of centre_xc for the source shifted back r rotations: xc = XCbeg - (nLng
                // - k) dX gives exactly k.
                const int kS = nearest((XC[s] - XCbeg - static_cast<float>(r)) / dX + static_cast<float>(nLng));
                const int k_lo = std::max(1, kS - h), k_hi = std::min(nLng, kS + h);
                for (int m = m_lo; m <= m_hi; ++m) {
                    for (int k = k_lo; k <= k_hi; ++k) {
                        if (std::fabs(xc - centre_xc(k)) < reach_x && std::fabs(LAT[s] - centre_lat(m)) < reach_y) {
                            mean(k, m) += v;
                            sdev(k, m) += v * v;
                            count(k, m) += 1.0f;
                        }
                    }
                }
            }
        }
    } else {
        float edge = type == 1 ? 1.0f : kExpMinusOne;
        // The Carrington variable counts rotations, so 360 |dX| is the cell width in degrees and
        // 360 d below is a longitude difference.
        const float profile = width * 360.0f * std::fabs(dX);
        for (int m = 1; m <= nLat; ++m) {
            for (int k = 1; k <= nLng; ++k) {
                for (int s = 0; s < n; ++s) {
                    const float v = V[s];
                    if (M < 0 && v == bad) continue;
                    for (int r = 0; r < nRot; ++r) {
                        const float d = XC[s] - static_cast<float>(r) - centre_xc(k);
                        if (!(std::fabs(d) < 0.5f)) continue;
                        const float w = SphereWeight(360.0f * d, centre_lat(m), LAT[s], profile, type, 3.0f, edge);
                        count(k, m) += w;
                        mean(k, m) += w * v;
                        sdev(k, m) += w * v * v;
                    }
                }
            }
        }
        // Weighted sums are accepted from the profile's edge value instead of one whole source.
        threshold = edge;
    }

    for (int m = 1; m <= nLat; ++m) {
        for (int k = 1; k <= nLng; ++k) {
            const float c = count(k, m);
            if (c >= threshold) {
                const float mu = mean(k, m) / c;
                mean(k, m) = mu;
                // Population variance as mean square less squared mean; rounding can make it
                // slightly negative, hence the floor at 0.
                sdev(k, m) = std::sqrt(std::max(0.0f, sdev(k, m) / c - mu * mu));
            } else {
                mean(k, m) = bad;
                sdev(k, m) = bad;
            }
        }
    }

    // The negative count, like a negative M, leaves the badr4() cells out of the ranges.
    arrr4getminmax(-cells, MEAN, MEANmin, MEANmax);
    arrr4getminmax(-cells, SDEV, SDEVmin, SDEVmax);
}
