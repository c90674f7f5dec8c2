// time_smoothing.cpp - Gaussian smoothing of a map series along its time axis.
#include "reconstruction/time_smoothing.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "support/bad_values.hpp"
#include "support/say.hpp"

namespace {

constexpr float kLeastCut = 0.11f;  // smallest cut: the range ends near 9.1 widths
constexpr int kTabledSteps = 64;    // neighbour distances whose weights are taken once per call

}  // namespace

void timesmooth(Array3<float> A, int mode, float width, float cut, Array3<float> scratch) {
    const int nLng = static_cast<int>(A.extent(1));
    const int nLat = static_cast<int>(A.extent(2));
    const int nT = static_cast<int>(A.extent(3));
    const std::ptrdiff_t cells = A.size();
    if (cells <= 0) return;
    if (scratch.size() < cells) saytoosmall("timesmooth", "E", "scratch", static_cast<int>(scratch.size()));

    // 1. The copy that every cell is computed from.
    std::copy(A.data(), A.data() + cells, scratch.data());
    if (mode < 0 || mode > 2) return;

    // 2. Neighbour range: m <= |w| / g, compared in single precision so that
    // no huge or bad width is converted to an integer.
    const float g = std::max(cut, kLeastCut);
    const float reach = std::fabs(width) / g;
    int mmax = 0;
    while (mmax < nT - 1 && static_cast<float>(mmax + 1) <= reach) ++mmax;

    const float bad = badr4();
    const Array3<const float> S(scratch.data(), nLng, nLat, nT);

    // 3. The weight of a neighbour m steps away is the same for every cell:
    // worked out once (within the table) instead of for every cell.
    const auto weight = [width](int m) {
        const float q = static_cast<float>(m) / width;
        return std::exp(-(q * q));
    };
    std::array<float, kTabledSteps> tabled{};
    for (int m = 1; m <= std::min(mmax, kTabledSteps); ++m) tabled[static_cast<std::size_t>(m - 1)] = weight(m);

    // 4. Every cell, on the calling thread: with the weights taken once, a
    // call costs less than the threads would take to meet for it.
    for (int i = 1; i <= nLng; ++i) {
        for (int j = 1; j <= nLat; ++j) {
            for (int t = 1; t <= nT; ++t) {
                const float centre = S(i, j, t);
                if (mode == 0 && centre == bad) continue;
                if (mode == 2 && centre != bad) continue;
                float sw = 0.0f, sv = 0.0f;
                for (int m = 1; m <= mmax; ++m) {
                    const float w = m <= kTabledSteps ? tabled[static_cast<std::size_t>(m - 1)] : weight(m);
                    if (t - m >= 1) {
                        const float v = S(i, j, t - m);
                        if (v != bad) {
                            sw += w;
                            sv += w * v;
                        }
                    }
                    if (t + m <= nT) {
                        const float v = S(i, j, t + m);
                        if (v != bad) {
                            sw += w;
                            sv += w * v;
                        }
                    }
                }
                float result;
                if (centre != bad)
                    result = (sv + centre) / (sw + 1.0f);
                else
                    result = sw != 0.0f ? sv / sw : bad;
                // Stored as the mode allows (judged on the value before the call).
                A(i, j, t) = result;
            }
        }
    }
}
