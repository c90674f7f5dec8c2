// sleeping_count.cpp - a count that threads wait on, asleep.
#include "support/sleeping_count.hpp"

#if defined(__linux__)
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>
#endif

namespace {

#if defined(__linux__)
// The kernel's wait queue on the count's word: sleep while the word still
// holds `seen`; wake every sleeper. The count is a lock-free std::atomic<int>,
// a plain int in memory.
void sleep_while(std::atomic<int>& word, int seen) {
    syscall(SYS_futex, reinterpret_cast<int*>(&word), FUTEX_WAIT_PRIVATE, seen, nullptr, nullptr, 0);
}
void wake_all(std::atomic<int>& word) {
    syscall(SYS_futex, reinterpret_cast<int*>(&word), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}
#else
void sleep_while(std::atomic<int>& word, int seen) { word.wait(seen, std::memory_order_seq_cst); }
void wake_all(std::atomic<int>& word) { word.notify_all(); }
#endif

}  // namespace

static_assert(std::atomic<int>::is_always_lock_free && sizeof(std::atomic<int>) == sizeof(int));

void SleepingCount::add(int n) {
    // Sequentially consistent on both sides: either this thread sees the
    // sleeper announced, or the sleeper sees the new value before it sleeps.
    value_.fetch_add(n, std::memory_order_seq_cst);
    if (sleepers_.load(std::memory_order_seq_cst) > 0) wake_all(value_);
}

int SleepingCount::wait_for(int level) {
    int v = value_.load(std::memory_order_acquire);
    if (v >= level) return v;
    sleepers_.fetch_add(1, std::memory_order_seq_cst);
    // A wake-up, spurious or not, or a value changed before the sleep began
    // returns from the sleep; the loop looks again.
    for (v = value_.load(std::memory_order_seq_cst); v < level; v = value_.load(std::memory_order_seq_cst))
        sleep_while(value_, v);
    sleepers_.fetch_sub(1, std::memory_order_relaxed);
    return v;
}
