// cambridge_test_support.hpp - shared pieces of the Cambridge map tests.
#pragma once

#include <string>
#include <vector>

#include "science/carrington.hpp"

// Carrington rotation starts from late 1990 into 1991 (10 entries).
inline const double* cambridge_table() {
    static std::vector<double> jd = [] {
        std::vector<double> t(10);
        map_tzero(earth, 1990, 300.0f, 0.01f, 10, t.data());
        return t;
    }();
    return jd.data();
}

// Console output with long message lines joined again (the message facility
// writes records of at most 80 characters).
inline std::string unwrap(const std::string& out) {
    std::string joined;
    std::size_t start = 0;
    while (start < out.size()) {
        std::size_t end = out.find('\n', start);
        if (end == std::string::npos) end = out.size();
        joined.append(out, start, end - start);
        if (end - start != 80) joined += '\n';
        start = end + 1;
    }
    return joined;
}
