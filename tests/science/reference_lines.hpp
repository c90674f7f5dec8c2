// reference_lines.hpp - the lines of a reference table in
// tests/science/reference/, comment lines (starting with "#") and empty lines
// left out.
#pragma once

#include <fstream>
#include <string>
#include <vector>

inline std::vector<std::string> reference_lines(const std::string& name) {
    std::vector<std::string> lines;
    std::ifstream in(std::string(HT_TEST_DIR) + "/reference/" + name);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        lines.push_back(line);
    }
    return lines;
}
