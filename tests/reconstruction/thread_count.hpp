// thread_count.hpp - run a call with a given number of OpenMP threads, with
// flush-to-zero and denormals-are-zero set in every thread of the team (as the
// main program sets them at start-up).
#pragma once

#include <omp.h>
#include <xmmintrin.h>

#include <utility>

inline void set_ftz_daz_all_threads() {
#pragma omp parallel
    _mm_setcsr(_mm_getcsr() | 0x8040);  // FTZ (bit 15) and DAZ (bit 6)
}

// Calls f() with n threads, then restores the previous count.
template <class F>
void with_threads(int n, F&& f) {
    const int before = omp_get_max_threads();
    omp_set_num_threads(n);
    set_ftz_daz_all_threads();
    std::forward<F>(f)();
    omp_set_num_threads(before);
}
