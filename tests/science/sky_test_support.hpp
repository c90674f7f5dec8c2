// sky_test_support.hpp - the reference tables of the sky tests, in
// tests/science/reference/ (rows of numbers; "#" lines are comments).
#pragma once

#include <fstream>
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
