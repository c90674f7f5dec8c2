// numerics_test_support.hpp - helpers of the numerical-methods tests: the
// committed reference values and the check of what a stopping call prints.
#pragma once

#include "tests/support/exit_capture.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace numerics_test {

// Marks a reference entry that is the bad value.
constexpr double kBadEntry = -std::numeric_limits<double>::max();

// The reference file: lines "key v1 v2 ..."; "bad" stands for the bad value.
inline const std::map<std::string, std::vector<double>>& reference() {
    static const std::map<std::string, std::vector<double>> table = [] {
        std::map<std::string, std::vector<double>> t;
        std::ifstream in("reference/numerics_reference.txt");
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream words(line);
            std::string key, word;
            words >> key;
            auto& values = t[key];
            while (words >> word) values.push_back(word == "bad" ? kBadEntry : std::stod(word));
        }
        return t;
    }();
    return table;
}

inline const std::vector<double>& refv(const std::string& key) {
    const auto& t = reference();
    const auto it = t.find(key);
    if (it == t.end()) {
        ADD_FAILURE() << "reference entry missing: " << key;
        static const std::vector<double> none;
        return none;
    }
    return it->second;
}

// The reference values as 4-byte reals (tables are given exactly as such).
inline std::vector<float> ref_float(const std::string& key) {
    const auto& v = refv(key);
    return std::vector<float>(v.begin(), v.end());
}

// A call that ends the run, with the text it must print.
struct StopCase {
    const char* name;
    void (*call)();
    const char* text;
};

inline std::string stop_case_name(const ::testing::TestParamInfo<StopCase>& info) {
    return info.param.name;
}

// Runs the call in a death-test child and checks its exit status and the
// bytes it wrote to standard output.
template <typename Call>
void expect_stop(Call call, int status, const std::string& text) {
    EXPECT_EQ(stdout_of_exit(call, status), text);
}

}  // namespace numerics_test
