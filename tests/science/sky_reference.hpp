// sky_reference.hpp - reads the reference tables in tests/science/reference/
// (rows of numbers; lines starting with "#" are comments).
#pragma once

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include <fstream>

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
