// source_sort.cpp - chronological order of a source list.
#include "input/source_sort.hpp"

#include <algorithm>
#include <vector>

#include "input/run_stop.hpp"

void sortr8(int i1, int i2, int nlo, int /*nhi*/, double* A) {
    if (i2 <= i1) return;
    // a(k) is element i1 - 1 + k of the section, k = 1 .. n.
    double* a = A + (i1 - nlo) - 1;
    const int n = i2 - i1 + 1;

    // Sift the value v down from position k in a heap of m elements.
    auto sift = [a](int k, int m, double v) {
        int j = 2 * k;
        while (j <= m) {
            if (j < m && a[j] < a[j + 1]) ++j;
            if (v < a[j]) {
                a[k] = a[j];
                k = j;
                j = 2 * k;
            } else {
                break;
            }
        }
        a[k] = v;
    };
    for (int k = n / 2; k >= 1; --k) sift(k, n, a[k]);
    for (int m = n; m >= 2; --m) {
        const double largest = a[1];
        const double v = a[m];
        a[m] = largest;
        sift(1, m - 1, v);
    }
}

namespace {

double entry_key(const SrcList& list, int i) { return list.IYRS(i) + list.DOYS(i) / 400.0; }

}  // namespace

void sort_ips_data(int N, int NMAX, Array1<double> KEY, const SrcList& list) {
    if (NMAX < 2 * N)
        input_plain_stop("The input arrays are not double the length of the data set. The sorting must stop.");
    if (N <= 0) return;

    for (int i = 1; i <= N; ++i) KEY(i) = entry_key(list, i);
    sortr8(1, N, 1, N, KEY.data());

    // Rank of each entry: the number of smaller keys plus the number of equal
    // keys met earlier in the input, so that ties keep their input order.
    // taken[p] counts the entries already ranked at the first position p of
    // their key in the sorted keys.
    std::vector<int> taken(static_cast<std::size_t>(N), 0);
    const double* sorted = KEY.data();
    const int base = NMAX - N;
    for (int i = 1; i <= N; ++i) {
        const double key = entry_key(list, i);
        const int first = static_cast<int>(std::lower_bound(sorted, sorted + N, key) - sorted);
        const int rank = first + 1 + taken[static_cast<std::size_t>(first)]++;
        srclist_copy_entry(list, i, list, base + rank);
    }
    for (int rank = 1; rank <= N; ++rank) srclist_copy_entry(list, base + rank, list, rank);
}
