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

// A message text as the message facility writes it: every line in records of
// at most 80 characters. Search the console output for this, never for lines
// joined again (a line of exactly 80 characters would be ambiguous).
inline std::string as_records(const std::string& text) {
    std::string out;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        const bool last = end == std::string::npos;
        if (last) end = text.size();
        for (std::size_t at = start; at < end; at += 80) {
            if (at > start) out += '\n';
            out.append(text, at, std::min<std::size_t>(80, end - at));
        }
        if (last) break;
        out += '\n';
        start = end + 1;
    }
    return out;
}
