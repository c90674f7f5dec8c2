// time_test_helpers.hpp - shared pieces of the time-library tests.
#pragma once

#include "science/time_values.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <unistd.h>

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

// Runs f in a child process with standard output sent to a file, expects the
// child to end with `status`, and returns what it wrote on standard output.
template <class F>
std::string stdout_of_exit(F f, int status) {
    char dir[] = "/tmp/time_test_XXXXXX";
    if (mkdtemp(dir) == nullptr) {
        ADD_FAILURE() << "mkdtemp failed";
        return {};
    }
    const std::string path = std::string(dir) + "/stdout.txt";
    EXPECT_EXIT(
        {
            if (std::freopen(path.c_str(), "w", stdout) == nullptr) std::_Exit(99);
            f();
            std::fflush(stdout);
            std::_Exit(98);
        },
        ::testing::ExitedWithCode(status), "");
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::remove(path.c_str());
    rmdir(dir);
    return ss.str();
}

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
