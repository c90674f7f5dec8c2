// parallel_region_counter.cpp - a preloaded library that counts the OpenMP
// parallel regions a process enters and the explicit barriers its first
// thread crosses, for the benchmark only.
//
//   LD_PRELOAD=<build>/bench/libparallel_region_counter.so
//   HT_REGION_COUNT_FILE=<file>
//
// The runtime entry points that start a team (GOMP_parallel and its loop and
// sections forms) and GOMP_barrier are taken over, counted (barriers of the
// team's thread 0 only) and passed on to the runtime's own. At the end of the process the line
//   <regions> <barriers>
// is written to the file named by HT_REGION_COUNT_FILE (nothing when unset).
// Barriers at the end of a parallel region lie inside the runtime and are not
// counted; the work-sharing loops' closing barriers are (GOMP_barrier).
#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

std::atomic<long> regions{0};
std::atomic<long> barriers{0};

template <typename F>
F next_symbol(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

struct Report {
    ~Report() {
        const char* file = std::getenv("HT_REGION_COUNT_FILE");
        if (file == nullptr || *file == '\0') return;
        if (std::FILE* f = std::fopen(file, "w")) {
            std::fprintf(f, "%ld %ld\n", regions.load(), barriers.load());
            std::fclose(f);
        }
    }
} report;

}  // namespace

extern "C" {

using ParallelFn = void (*)(void (*)(void*), void*, unsigned, unsigned);
void GOMP_parallel(void (*fn)(void*), void* data, unsigned num_threads, unsigned flags) {
    static const ParallelFn real = next_symbol<ParallelFn>("GOMP_parallel");
    regions.fetch_add(1, std::memory_order_relaxed);
    real(fn, data, num_threads, flags);
}

using LoopFn = void (*)(void (*)(void*), void*, unsigned, long, long, long, long, unsigned);
#define HT_COUNT_LOOP(name)                                                                              \
    void name(void (*fn)(void*), void* data, unsigned n, long start, long end, long incr, long chunk,    \
              unsigned flags) {                                                                          \
        static const LoopFn real = next_symbol<LoopFn>(#name);                                           \
        regions.fetch_add(1, std::memory_order_relaxed);                                                 \
        real(fn, data, n, start, end, incr, chunk, flags);                                               \
    }
HT_COUNT_LOOP(GOMP_parallel_loop_static)
HT_COUNT_LOOP(GOMP_parallel_loop_dynamic)
HT_COUNT_LOOP(GOMP_parallel_loop_guided)
#undef HT_COUNT_LOOP

using SectionsFn = void (*)(void (*)(void*), void*, unsigned, unsigned, unsigned);
void GOMP_parallel_sections(void (*fn)(void*), void* data, unsigned n, unsigned count, unsigned flags) {
    static const SectionsFn real = next_symbol<SectionsFn>("GOMP_parallel_sections");
    regions.fetch_add(1, std::memory_order_relaxed);
    real(fn, data, n, count, flags);
}

using BarrierFn = void (*)();
void GOMP_barrier() {
    static const BarrierFn real = next_symbol<BarrierFn>("GOMP_barrier");
    using ThreadNumFn = int (*)();
    static const ThreadNumFn thread_num = next_symbol<ThreadNumFn>("omp_get_thread_num");
    if (thread_num == nullptr || thread_num() == 0) barriers.fetch_add(1, std::memory_order_relaxed);
    real();
}

}  // extern "C"
