// time_smoothing.cpp - Gaussian smoothing of a map series along its time axis.
#include "reconstruction/time_smoothing.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "reconstruction/capacities.hpp"
#include "support/bad_values.hpp"
#include "support/say.hpp"

namespace {

constexpr float kLeastCut = 0.11f;  // smallest cut: the range ends near 9.1 widths
constexpr int kTabledSteps = 64;    // neighbour distances whose weights are taken once per call

// Cells of one step whose sums a pass holds at once (on the stack): a whole map.
constexpr std::ptrdiff_t kPassCells = cap::nMap;

// a where take holds, else b, chosen with a mask on the bits. Both are worked
// out whichever is chosen, and the chosen one is returned bit for bit. GCC
// leaves a loop that chooses between reals with ?: or if as branches; with
// the mask it runs the loop on whole vectors of cells.
float pick(bool take, float a, float b) {
    const std::uint32_t mask = take ? ~std::uint32_t{0} : 0u;
    return std::bit_cast<float>((std::bit_cast<std::uint32_t>(a) & mask) | (std::bit_cast<std::uint32_t>(b) & ~mask));
}

// The valid values of n cells of one step added into the sums with weight w
// (the sums are formed for every cell and kept for the valid ones).
void add_step(const float* v, std::ptrdiff_t n, float w, float bad, float* sw, float* sv) {
    for (std::ptrdiff_t c = 0; c < n; ++c) {
        const bool valid = v[c] != bad;
        sw[c] = pick(valid, sw[c] + w, sw[c]);
        sv[c] = pick(valid, sv[c] + w * v[c], sv[c]);
    }
}

}  // namespace

void timesmooth(Array3<float> A, int mode, float width, float cut, Array3<float> scratch) {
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

    // 3. The weight of a neighbour m steps away is the same for every cell:
    // worked out once (within the table) instead of for every cell.
    const auto weight = [width](int m) {
        const float q = static_cast<float>(m) / width;
        return std::exp(-(q * q));
    };
    std::array<float, kTabledSteps> tabled{};
    for (int m = 1; m <= std::min(mmax, kTabledSteps); ++m) tabled[static_cast<std::size_t>(m - 1)] = weight(m);

    // 4. The cells of a step are contiguous (first index fastest): a pass
    // takes a run of them at once, step by step, and adds each neighbour step
    // into the run's sums in the order m = 1, 2, ..., the earlier step before
    // the later one, as the sums of a single cell would take them. Every
    // cell is computed on the calling thread: the program's idle threads
    // sleep, and waking them for a call costs more than the call.
    const float bad = badr4();
    const std::ptrdiff_t nCells = A.extent(1) * A.extent(2);
    const float* S = scratch.data();
    std::array<float, kPassCells> sw, sv;
    for (std::ptrdiff_t b = 0; b < nCells; b += kPassCells) {
        const std::ptrdiff_t n = std::min(kPassCells, nCells - b);
        for (int t = 1; t <= nT; ++t) {
            std::fill_n(sw.data(), n, 0.0f);
            std::fill_n(sv.data(), n, 0.0f);
            for (int m = 1; m <= mmax; ++m) {
                const float w = m <= kTabledSteps ? tabled[static_cast<std::size_t>(m - 1)] : weight(m);
                if (t - m >= 1) add_step(S + (t - m - 1) * nCells + b, n, w, bad, sw.data(), sv.data());
                if (t + m <= nT) add_step(S + (t + m - 1) * nCells + b, n, w, bad, sw.data(), sv.data());
            }
            // Stored as the mode allows (judged on the value before the call);
            // a cell not stored is given back its own value, which the copy
            // holds.
            const float* centre = S + (t - 1) * nCells + b;
            float* out = A.data() + (t - 1) * nCells + b;
            for (std::ptrdiff_t c = 0; c < n; ++c) {
                const float x = centre[c];
                const bool valid = x != bad;
                const float kept = (sv[c] + x) / (sw[c] + 1.0f);
                const float filled = pick(sw[c] != 0.0f, sv[c] / sw[c], bad);
                const bool store = mode == 1 || (mode == 0 && valid) || (mode == 2 && !valid);
                out[c] = pick(store, pick(valid, kept, filled), x);
            }
        }
    }
}
