// grid_fill.cpp - filling the holes of a 2D grid from their valid neighbours.
#include "science/grid_fill.hpp"

#include "support/array_view.hpp"
#include "support/arrays.hpp"
#include "support/bad_values.hpp"
#include "support/say.hpp"

#include <cstddef>
#include <cstdio>
#include <string_view>

namespace {

// Fills the holes of a grid (cells equal to badr4()) with the mean of their valid neighbours, pass
// by pass. igridscan records in B, for each hole, which of its in-grid neighbours are valid and
// how many, and returns the largest such count. GridFill runs a pass on those flags and then
// rescans, so cells filled in one pass are first used as neighbours in the next. An optional mask
// layer stored after the grid in Z records what each cell was and whether it got filled.
constexpr std::string_view CSAY = "GridFill";
// Marks a valid cell in the count entry (j, i, 2, 2); it cannot clash with a hole's count, which
// runs from 0 to 8.
constexpr unsigned char kValid = 255;

// Calls visit(jn, in, l, k) for each neighbour (jn, in) of cell (j, i) that lies
// inside the nx x ny grid, row by row; (l, k) is its place 1 ... 3 in the 3 x 3
// block around the cell.
template <typename Visit>
void for_each_neighbour(int j, int i, int nx, int ny, Visit visit) {
    for (int k = -1; k <= 1; ++k) {
        for (int l = -1; l <= 1; ++l) {
            if (k == 0 && l == 0) continue;
            const int jn = j + l, in = i + k;
            if (jn < 1 || jn > nx || in < 1 || in > ny) continue;
            visit(jn, in, l + 2, k + 2);
        }
    }
}

}  // namespace

float gridfillweight(int, int, int, int, float) { return 1.0f; }

int igridscan(int nx, int ny, const float* Z, float bad, unsigned char* B) {
    if (ny < 1 || nx < 1) return -1;
    const Array2<const float> z(Z, nx, ny);
    const Array4<unsigned char> b(B, nx, ny, 3, 3);
    int most = -1;
    for (int i = 1; i <= ny; ++i) {
        for (int j = 1; j <= nx; ++j) {
            if (z(j, i) != bad) {
                b(j, i, 2, 2) = kValid;
                continue;
            }
            int count = 0;
            for_each_neighbour(j, i, nx, ny, [&](int jn, int in, int l, int k) {
                const bool valid = z(jn, in) != bad;
                b(j, i, l, k) = valid ? 1 : 0;
                if (valid) ++count;
            });
            b(j, i, 2, 2) = static_cast<unsigned char>(count);
            if (count > most) most = count;
        }
    }
    return most;
}

void GridFill(int mode, int nx, int ny, float* Z, unsigned char* B, float& zmin, float& zmax) {
    char CSTR[81];

    // Example: mode 1113 becomes 113, so units = 3, the mask is on and the report is suppressed.
    mode %= 1000;
    const int units = mode % 10;
    const bool mask = (mode / 10) % 10 != 0;
    const bool quiet = mode / 100 != 0;

    const float bad = badr4();
    const std::ptrdiff_t cells = nx > 0 && ny > 0 ? static_cast<std::ptrdiff_t>(nx) * ny : 0;
    std::ptrdiff_t holes = 0;
    for (std::ptrdiff_t c = 0; c < cells; ++c)
        if (Z[c] == bad) ++holes;
    // Raised only when every cell is a hole; an empty grid (cells = 0) passes silently.
    if (cells > 0 && holes == cells) say(CSAY, "E", "Empty", "grid; no valid function values");

    const Array2<float> z(Z, nx, ny);
    const Array3<float> layers(Z, nx, ny, 2);
    if (mask)
        for (std::ptrdiff_t c = 0; c < cells; ++c) Z[cells + c] = Z[c] == bad ? 0.0f : -1.0f;

    const Array4<unsigned char> b(B, nx, ny, 3, 3);
    int filled = 0;
    int most = igridscan(nx, ny, Z, bad, B);
    // igridscan returns -1 when no hole is left and 0 when no hole touches a valid cell; either
    // ends the loop.
    while (most > 0) {
        for (int i = 1; i <= ny; ++i) {
            for (int j = 1; j <= nx; ++j) {
                const int n = b(j, i, 2, 2);
                if (n == kValid) continue;
                // Example: with units 0 and most = 5, a hole with 3 valid neighbours waits for a
                // later pass.
                if (units == 0 ? n != most : n < units) continue;
                float T = 0.0f, S = 0.0f;
                for_each_neighbour(j, i, nx, ny, [&](int jn, int in, int l, int k) {
                    if (b(j, i, l, k) != 1) return;
                    const float w = gridfillweight(j, i, jn, in, z(jn, in));
                    T += w;
                    S += w * z(jn, in);
                });
                // T is at least 1 here, because every chosen hole has n >= 1 flagged neighbours of
                // weight 1. Example: neighbours 2, 4 and 6 give 12 / 3 = 4.
                z(j, i) = S / T;
                if (mask) layers(j, i, 2) = 1.0f;
                ++filled;
            }
        }
        // One-pass mode stops here, so holes with fewer than units valid neighbours stay bad.
        if (units > 0) break;
        most = igridscan(nx, ny, Z, bad, B);
    }

    arrr4getminmax(-static_cast<int>(cells), Z, zmin, zmax);

    if (!quiet && holes > 0 && units > 0) {
        std::snprintf(CSTR, sizeof CSTR, "%d/%lld invalid function values", filled, static_cast<long long>(holes));
        say(CSAY, "I", "filled", CSTR);
    }
}
