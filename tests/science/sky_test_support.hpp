// sky_test_support.hpp - the reference tables of the sky tests, in
// tests/science/reference/ (rows of numbers; "#" lines are comments).
#pragma once

#include "reference_lines.hpp"

#include <sstream>
#include <string>
#include <vector>

inline std::vector<std::vector<double>> read_reference(const std::string& name) {
    std::vector<std::vector<double>> rows;
    for (const std::string& line : reference_lines(name)) {
        std::istringstream ss(line);
        std::vector<double> row;
        double v;
        while (ss >> v) row.push_back(v);
        rows.push_back(row);
    }
    return rows;
}
