#include "support/sleeping_count.hpp"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

// Waiters for every level from 1 to 40 sleep until a producer has added that
// far, one at a time, writing each level's value before its addition: every
// waiter returns at or beyond its level and sees the values written up to it.
// A count already at a level returns at once.
TEST(SleepingCount, WaitersWakeAtTheirLevelAndSeeWhatWasWritten) {
    constexpr int kLevels = 40;
    SleepingCount count;
    std::vector<int> written(kLevels + 1, 0);
    std::vector<int> seen(kLevels + 1, -1), returned(kLevels + 1, -1);
    std::vector<std::thread> waiters;
    for (int level = 1; level <= kLevels; ++level)
        waiters.emplace_back([&, level] {
            returned[level] = count.wait_for(level);
            seen[level] = written[level];
        });
    for (int level = 1; level <= kLevels; ++level) {
        written[level] = 100 + level;
        count.add(1);
        if (level % 8 == 0) std::this_thread::yield();
    }
    for (auto& w : waiters) w.join();
    for (int level = 1; level <= kLevels; ++level) {
        EXPECT_GE(returned[level], level) << level;
        EXPECT_EQ(seen[level], 100 + level) << level;
    }
    EXPECT_EQ(count.value(), kLevels);
    EXPECT_EQ(count.wait_for(3), kLevels);
    count.set(7);
    EXPECT_EQ(count.wait_for(7), 7);
}
