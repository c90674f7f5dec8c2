// sorting.cpp - heapsorts of array sections (Sort2R4, indexr4).
#include "science/sorting.hpp"

#include "support/say.hpp"

namespace {

// Heapsort of n items at positions 1 ... n. less(a, b) compares the items at
// positions a and b; take(p) lifts the item at p out into a holding place,
// move(to, from) copies item from -> to, put(p) stores the held item at p, and
// held_less(p) tells whether the held item is smaller than the item at p.
template <typename Ops>
void heapsort(int n, Ops& ops) {
    if (n < 2) return;
    int l = n / 2 + 1;
    int ir = n;
    for (;;) {
        if (l > 1) {
            --l;
            ops.take(l);
        } else {
            ops.take(ir);
            ops.move(ir, 1);
            if (--ir == 1) {
                ops.put(1);
                return;
            }
        }
        // Sift the held item down from position l.
        int i = l;
        int j = l + l;
        while (j <= ir) {
            if (j < ir && ops.less(j, j + 1)) ++j;
            if (ops.held_less(j)) {
                ops.move(i, j);
                i = j;
                j += j;
            } else {
                break;
            }
        }
        ops.put(i);
    }
}

// Sorting the keys themselves, with a companion array; position p of the heap
// is a[p - 1].
struct PairOps {
    float* a;
    float* b;
    float ha = 0, hb = 0;
    bool less(int p, int q) const { return a[p - 1] < a[q - 1]; }
    bool held_less(int p) const { return ha < a[p - 1]; }
    void take(int p) { ha = a[p - 1]; hb = b[p - 1]; }
    void move(int to, int from) { a[to - 1] = a[from - 1]; b[to - 1] = b[from - 1]; }
    void put(int p) { a[p - 1] = ha; b[p - 1] = hb; }
};

// Sorting element numbers by the keys they point at; element k of the caller's
// numbering is key[k - nlo], position p of the heap is idx[p - 1].
struct IndexOps {
    const float* key;
    int nlo;
    int* idx;
    int held = 0;
    float hkey = 0;
    float at(int k) const { return key[k - nlo]; }
    bool less(int p, int q) const { return at(idx[p - 1]) < at(idx[q - 1]); }
    bool held_less(int p) const { return hkey < at(idx[p - 1]); }
    void take(int p) { held = idx[p - 1]; hkey = at(held); }
    void move(int to, int from) { idx[to - 1] = idx[from - 1]; }
    void put(int p) { idx[p - 1] = held; }
};

}  // namespace

void Sort2R4(int i1, int i2, int nlo, int nhi, float* RA, float* RB) {
    if (i1 < nlo || i2 > nhi) stop_here("Sort2R4: error in array dimensions");
    if (i2 <= i1) return;
    PairOps ops{RA + (i1 - nlo), RB + (i1 - nlo)};
    heapsort(i2 - i1 + 1, ops);
}

void indexr4(int i1, int i2, int nlo, int /*nhi*/, const float* RA, int* INDX) {
    if (i2 < i1) return;
    int* section = INDX + (i1 - nlo);
    for (int j = i1; j <= i2; ++j) section[j - i1] = j;
    IndexOps ops{RA, nlo, section};
    heapsort(i2 - i1 + 1, ops);
}
