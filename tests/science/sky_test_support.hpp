// sky_test_support.hpp - helpers of the sky tests: the reference tables in
// tests/science/reference/ (rows of numbers; "#" lines are comments) and the
// standard output of a statement that ends the process.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

inline std::vector<std::vector<double>> read_reference(const std::string& name) {
    std::vector<std::vector<double>> rows;
    std::ifstream in(std::string(HT_TEST_DIR) + "/reference/" + name);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream ss(line);
        std::vector<double> row;
        double v;
        while (ss >> v) row.push_back(v);
        rows.push_back(row);
    }
    return rows;
}

// Path of a scratch file that receives the standard output of a death test.
inline std::string exit_output_path(const std::string& tag) { return testing::TempDir() + "sky_" + tag + ".txt"; }

// Inside a death-test statement: send standard output to that file.
inline void redirect_stdout(const std::string& tag) {
    if (!std::freopen(exit_output_path(tag).c_str(), "w", stdout)) std::abort();
}

// After the death test: what the statement wrote.
inline std::string exit_output(const std::string& tag) {
    std::ifstream in(exit_output_path(tag));
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(exit_output_path(tag).c_str());
    return text;
}
