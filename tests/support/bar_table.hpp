// bar_table.hpp - reads the reference tables of the support tests: one row a
// line, each field followed by "|" (so a field may hold blanks at either end).
#pragma once

#include <fstream>
#include <string>
#include <vector>

inline std::vector<std::vector<std::string>> read_bar_table(const char* path) {
    std::vector<std::vector<std::string>> rows;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        for (std::size_t at = 0, bar; (bar = line.find('|', at)) != std::string::npos; at = bar + 1)
            fields.push_back(line.substr(at, bar - at));
        rows.push_back(std::move(fields));
    }
    return rows;
}
