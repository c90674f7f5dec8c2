/*
 * Fills, reduces, copies, combines and rearranges flat arrays of floats, 32-bit integers and
 * doubles. In most routines the sign of the count n chooses the mode: positive handles every
 * element, negative handles |n| elements but leaves bad ones (badr4, badi4 or badr8) alone or
 * passes them through. Routines whose source and destination may share storage ask arrayloc2 or
 * ArrayLoc3 for a loop direction and walk it with run, which turns the 1-based loop index into a
 * 0-based offset. flipflop and cvswap reorder 4-byte cells and byte groups in place.
 */
#include "support/arrays.hpp"

#include <cstdlib>
#include <cstring>

#include "support/bad_values.hpp"
#include "support/say.hpp"

namespace {

std::uintptr_t address(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

// Calls body(i) for i = start, start + step, ..., end (indices counted from 1).
template <typename Body>
void run(int start, int end, int step, Body body) {
    // The loop stops only when i equals end, so start, end and step must come from arrayloc2 or
    // ArrayLoc3 with n of at least 1.
    for (int i = start;; i += step) {
        body(i - 1);
        if (i == end) break;
    }
}

// Sets every element (n > 0), or every element that is not bad (n < 0), to value.
template <typename T>
void fill(int n, T* a, T value, T bad) {
    // n of 0 touches nothing. With n negative, cells equal to the bad value keep it.
    if (n > 0) {
        for (int i = 0; i < n; ++i) a[i] = value;
    } else {
        for (int i = 0; i < -n; ++i)
            if (a[i] != bad) a[i] = value;
    }
}

// The copy shared by the 4-byte real, integer and 8-byte real twins.
template <typename T>
void copy(int n, const T* a, T* b, T bad) {
    // Nothing is copied for n of 0 or identical storage. With n negative, a bad source cell leaves
    // the destination cell as it was. The direction from arrayloc2 lets each overlapping source
    // cell be read before it is overwritten.
    if (n == 0 || address(a) == address(b)) return;
    const int m = std::abs(n);
    int start, end, step;
    arrayloc2(a, b, m, sizeof(T), start, end, step);
    if (n > 0)
        run(start, end, step, [&](int i) { b[i] = a[i]; });
    else
        run(start, end, step, [&](int i) {
            if (a[i] != bad) b[i] = a[i];
        });
}

// Swaps the `size`-byte blocks at p and q.
void swap_bytes(unsigned char* p, unsigned char* q, int size) {
    // Swaps through a 16-byte buffer, in chunks, so any block size works without allocation.
    unsigned char t[16];
    while (size > 0) {
        const int k = size < 16 ? size : 16;
        std::memcpy(t, p, k);
        std::memcpy(p, q, k);
        std::memcpy(q, t, k);
        p += k;
        q += k;
        size -= k;
    }
}

}  // namespace

// ---- Filling -------------------------------------------------------------

void arrr4bad(int n, float* a) {
    // Negative n does nothing here, since skipping bad cells while setting cells to bad would
    // change nothing.
    if (n > 0) fill(n, a, badr4(), badr4());
}

void arri4bad(int n, std::int32_t* a) {
    if (n > 0) fill(n, a, badi4(), badi4());
}

void arrr4zero(int n, float* a) { fill(n, a, 0.0f, badr4()); }

void arri4zero(int n, std::int32_t* a) { fill(n, a, std::int32_t{0}, badi4()); }

void arrr4constant(int n, float value, float* a) { fill(n, a, value, badr4()); }

void arri4constant(int n, std::int32_t value, std::int32_t* a) { fill(n, a, value, badi4()); }

void arrr4step(float start, float step, int n, float* a) {
    const float bad = badr4();
    // Cell i gets start + i * step, counted from 0; start 1 and step 0.5 give 1, 1.5, 2. With n
    // negative, bad cells are skipped but keep their place in the sequence.
    for (int i = 0; i < std::abs(n); ++i)
        if (n > 0 || a[i] != bad) a[i] = start + static_cast<float>(i) * step;
}

void arrr4setminmax(int n, float* a, float low, float high) {
    const float bad = badr4();
    for (int i = 0; i < std::abs(n); ++i) {
        if (n < 0 && a[i] == bad) continue;
        // Clamps to [low, high]: with low 0 and high 10, 12 becomes 10 and -3 becomes 0. If low
        // exceeds high, every cell becomes low.
        const float v = high < a[i] ? high : a[i];
        a[i] = low > v ? low : v;
    }
}

// ---- Reducing --------------------------------------------------------------

void arrr4getminmax(int n, const float* a, float& amin, float& amax) {
    const float bad = badr4();
    // Both results stay bad when nothing is scanned (n of 0, or n negative and every cell bad).
    // With n positive, bad cells take part like any value.
    amin = bad;
    amax = bad;
    bool started = false;
    for (int i = 0; i < std::abs(n); ++i) {
        if (n < 0 && a[i] == bad) continue;
        if (!started) {
            amin = a[i];
            amax = a[i];
            started = true;
        } else {
            if (a[i] < amin) amin = a[i];
            if (a[i] > amax) amax = a[i];
        }
    }
}

float arrr4total(int n, const float* a, int& count) {
    const float bad = badr4();
    float sum = 0.0f;
    count = 0;
    for (int i = 0; i < std::abs(n); ++i) {
        if (n < 0 && a[i] == bad) continue;
        sum += a[i];
        ++count;
    }
    return sum;
}

// Counts exact matches. A count of 0 or less scans nothing and gives 0.
int iarrr4valuepresent(int n, const float* a, float value) {
    int count = 0;
    for (int i = 0; i < n; ++i)
        if (a[i] == value) ++count;
    return count;
}

float arrr4interpolate(int n, const float* a, float value) {
    // Gives the 1-based fractional position of value in ascending a. With a = {10, 20, 40} and
    // value 30, k stops at 3 and the result is 3 - (40 - 30) / (40 - 20) = 2.5. Values outside
    // [a[0], a[n-1]] give bad.
    if (n < 1 || value < a[0] || value > a[n - 1]) return badr4();
    if (value == a[0]) return 1.0f;
    int k = 2;
    while (value > a[k - 1]) ++k;
    // a(k-1) < value <= a(k), so the divisor is positive.
    return static_cast<float>(k) - (a[k - 1] - value) / (a[k - 1] - a[k - 2]);
}

// ---- Copying and element-wise operations ---------------------------------

void arrr4copy(int n, const float* a, float* b) { copy(n, a, b, badr4()); }

void arri4copy(int n, const std::int32_t* a, std::int32_t* b) { copy(n, a, b, badi4()); }

void arrr8copy(int n, const double* a, double* b) { copy(n, a, b, badr8()); }

void arrr4copy2(int n, const float* a1, const float* a2, float* b1, float* b2) {
    arrr4copy(n, a1, b1);
    arrr4copy(n, a2, b2);
}

void arrr4timesconstant(int n, const float* a, float factor, float* b) {
    // Scaling an array in place by 1 would change nothing, so it returns early.
    if (n == 0 || (address(a) == address(b) && factor == 1.0f)) return;
    const float bad = badr4();
    int start, end, step;
    arrayloc2(a, b, std::abs(n), sizeof(float), start, end, step);
    run(start, end, step, [&](int i) { b[i] = (n < 0 && a[i] == bad) ? bad : a[i] * factor; });
}

void arrr4dividebyarrr4(int n, const float* a, const float* b, float* r) {
    if (n == 0) return;
    const float bad = badr4();
    int start, end, step;
    ArrayLoc3(a, b, r, std::abs(n), sizeof(float), start, end, step);
    run(start, end, step, [&](int i) {
        const float x = a[i];
        const float y = b[i];
        // A zero divisor gives bad whatever the sign of n. Bad operands count as bad only when n
        // is negative.
        if (y == 0.0f || (n < 0 && (x == bad || y == bad)))
            r[i] = bad;
        else
            r[i] = x / y;
    });
}

void arrr4mask(int n, const float* a, float value, float addEq, float mulEq, float addNe,
               float mulNe, float* b) {
    if (n == 0) return;
    const float bad = badr4();
    int start, end, step;
    arrayloc2(a, b, std::abs(n), sizeof(float), start, end, step);
    run(start, end, step, [&](int i) {
        // The bad test looks at b, the array being changed, not at the selector a.
        if (n < 0 && b[i] == bad) return;
        const bool equal = a[i] == value;
        const float add = equal ? addEq : addNe;
        const float mul = equal ? mulEq : mulNe;
        if (add == 0.0f && mul == 1.0f) return;
        // Each cell of b becomes mul * b + add, with the pair chosen by whether a equals value. An
        // add equal to bad sets the cell bad instead.
        b[i] = add == bad ? bad : mul * b[i] + add;
    });
}

void arrr4reverse(int n, const float* a, float* b) {
    if (n <= 0) return;
    const std::uintptr_t lo_a = address(a), lo_b = address(b);
    const std::uintptr_t len = static_cast<std::uintptr_t>(n) * sizeof(float);
    // Disjoint storage is filled directly from the far end. For overlap, the direct loop would
    // read cells it has already overwritten.
    if (lo_a + len <= lo_b || lo_b + len <= lo_a) {
        for (int i = 0; i < n; ++i) b[i] = a[n - 1 - i];
        return;
    }
    // Same or overlapping storage: bring the data into place, then reverse there.
    arrr4copy(n, a, b);
    for (int i = 0, j = n - 1; i < j; ++i, --j) {
        const float t = b[i];
        b[i] = b[j];
        b[j] = t;
    }
}

// ---- Rearranging -------------------------------------------------------------

void flipflop(int mode, int nx, int ny, void* a) {
    // Cells are 4-byte words, first index fastest. Mode 1 reverses the first index, mode 2 the
    // second, and mode 3 both (a half turn). Any other mode changes nothing.
    if (nx <= 0 || ny <= 0) return;
    auto* base = static_cast<unsigned char*>(a);
    auto word = [&](int i, int j) {  // address of a(i, j)
        return base + 4 * ((static_cast<std::size_t>(j) - 1) * nx + (i - 1));
    };
    switch (mode) {
        case 1:
            for (int j = 1; j <= ny; ++j)
                for (int i = 1; i <= nx / 2; ++i) swap_bytes(word(i, j), word(nx + 1 - i, j), 4);
            break;
        case 2:
            for (int j = 1; j <= ny / 2; ++j)
                for (int i = 1; i <= nx; ++i) swap_bytes(word(i, j), word(i, ny + 1 - j), 4);
            break;
        case 3:
            for (int j = 1; j <= ny / 2; ++j)
                for (int i = 1; i <= nx; ++i)
                    swap_bytes(word(i, j), word(nx + 1 - i, ny + 1 - j), 4);
            // For odd ny the middle row swaps with itself, so only its first index still needs
            // reversing: for nx = 3 and ny = 3, row 2 swaps cells 1 and 3.
            if (ny % 2 == 1) {
                const int j = ny / 2 + 1;
                for (int i = 1; i <= nx / 2; ++i) swap_bytes(word(i, j), word(nx + 1 - i, j), 4);
            }
            break;
        default:
            break;
    }
}

void cvswap(int size, int group, int ngroups, void* buffer) {
    if (size <= 0 || group < size || ngroups <= 0) return;
    // Reverses the order of the size-byte elements within each group of group bytes; size 1 and
    // group 4 swap the byte order of 4-byte values. Bytes beyond the last whole element of a group
    // stay put.
    const int m = group / size;  // elements per group
    auto* p = static_cast<unsigned char*>(buffer);
    for (int g = 0; g < ngroups; ++g, p += group)
        for (int e = 0, f = m - 1; e < f; ++e, --f) swap_bytes(p + e * size, p + f * size, size);
}

// ---- Loop direction for overlapping arrays ----------------------------------

void arrayloc2(const void* source, const void* destination, int n, [[maybe_unused]] int elsize, int& start,
               int& end, int& step) {
    // When the destination lies above the source, a forward loop would overwrite source cells
    // before reading them, so the copy runs backward. elsize does not enter the choice.
    if (address(source) < address(destination)) {
        start = n;
        end = 1;
        step = -1;
    } else {
        start = 1;
        end = n;
        step = 1;
    }
}

void ArrayLoc3(const void* a, const void* b, const void* r, int n, int elsize, int& start,
               int& end, int& step) {
    const std::uintptr_t pa = address(a), pb = address(b), pr = address(r);
    const std::uintptr_t len =
        static_cast<std::uintptr_t>(std::abs(n)) * static_cast<std::uintptr_t>(std::abs(elsize));
    bool forward;
    bool warn = false;
    // The result must not overwrite any cell of a or b before it is read. When a lies below an
    // overlapping r and b above it, the two needs conflict: the loop runs backward with a warning.
    if (pa < pr) {
        if (pb <= pr)
            forward = false;
        else if (pr >= pa + len)  // A ends before R
            forward = true;
        else if (pb >= pr + len)  // B starts after R
            forward = false;
        else {
            warn = true;
            forward = false;
        }
    } else if (pa == pr) {
        // With a sharing r, each a cell is read before it is written at the same index, so only b
        // decides the direction.
        forward = pb >= pr;
    } else {
        if (pb >= pr)
            forward = true;
        else if (pr >= pb + len)  // B ends before R
            forward = true;
        else if (pa >= pr + len)  // A starts after R
            forward = false;
        else {
            warn = true;
            forward = true;
        }
    }
    if (warn) say("ArrayLoc3", "W", "!!!!", "array operation may give wrong results");
    if (forward) {
        start = 1;
        end = n;
        step = 1;
    } else {
        start = n;
        end = 1;
        step = -1;
    }
}
