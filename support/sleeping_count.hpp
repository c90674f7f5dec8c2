// sleeping_count.hpp - a count that threads wait on, asleep.
//
// A SleepingCount only grows. Threads wait until it reaches a value; a waiting
// thread goes to sleep in the kernel at once, without spinning or yielding
// first: on a machine loaded with other work a spinning or yielding waiter
// takes, or waits out, time slices that the threads doing the work need. The
// thread that adds to the count wakes the sleepers, and makes no system call
// when there are none.
//
// add() publishes what its thread wrote before it (release); a wait that sees
// the value reached sees those writes (acquire).
#pragma once

#include <atomic>

class SleepingCount {
public:
    SleepingCount() = default;
    SleepingCount(const SleepingCount&) = delete;
    SleepingCount& operator=(const SleepingCount&) = delete;

    int value() const { return value_.load(std::memory_order_acquire); }
    void set(int v) { value_.store(v, std::memory_order_release); }
    // Adds n and wakes the threads waiting on the count.
    void add(int n);
    // Returns once the count is at least `level`: its value then.
    int wait_for(int level);

private:
    std::atomic<int> value_{0};
    std::atomic<int> sleepers_{0};
};
