// time_test_helpers.hpp - shared pieces of the time-library tests.
#pragma once

#include "support/time_values.hpp"
#include "exit_capture.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>

// Readable values in test failures.
inline void PrintTo(const Time2& t, std::ostream* os) { *os << "(" << t.day << "," << t.part << ")"; }
inline void PrintTo(const Time2Origin& o, std::ostream* os) {
    *os << "(" << o.day << "," << o.part << "," << o.units << ")";
}

namespace time_test {

// Every test starts from the initial origin: 2000 January 1, milliseconds.
class TimeTest : public ::testing::Test {
protected:
    void SetUp() override { time2putorigin(Time2Origin{0, 0, 86400000}); }
    void TearDown() override { time2putorigin(Time2Origin{0, 0, 86400000}); }
};

using ::stdout_of_exit;

// Time2 of a calendar date and time, counted from 2000 January 1 in
// milliseconds; the day count comes from the standard library's calendar.
inline Time2 at(int y, unsigned mo, unsigned d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    using namespace std::chrono;
    const auto days = (sys_days{year{y} / month{mo} / day{d}} - sys_days{year{2000} / January / 1}).count();
    return Time2{static_cast<std::int32_t>(days), ((h * 60 + mi) * 60 + s) * 1000 + ms};
}

// The console line of a plain stop.
inline std::string plain_stop_line(const std::string& text) { return " STOP: " + text + "\n"; }

}  // namespace time_test
