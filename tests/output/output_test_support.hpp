// output_test_support.hpp - small helpers of the output tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "input/source_list.hpp"
#include "science/carrington.hpp"
#include "support/array_view.hpp"
#include "tests/support/scratch_dir.hpp"

namespace output_test {

// The Carrington start-time table as the main program builds it (from 1985).
struct CarringtonTable {
    std::int32_t NCoff = 0;
    std::vector<double> JDCar;
    int nCar() const { return static_cast<int>(JDCar.size()); }
};

inline const CarringtonTable& carrington() {
    static const CarringtonTable t = [] {
        CarringtonTable c;
        c.JDCar.resize(2000);
        map_tzero(earth, 1985, 1.0f, 0.01f, 2000, c.JDCar.data());
        std::int32_t year = 1985;
        float doy = 1.0f;
        c.NCoff = n_carrington(year, doy);
        return c;
    }();
    return t;
}

// Puts text into entry i of a text array (blank-padded).
inline void set_text(const Array2<char>& texts, int i, const std::string& text) {
    const auto out = srclist_text(texts, i);
    for (std::size_t k = 0; k < out.size(); ++k) out[k] = k < text.size() ? text[k] : ' ';
}

// The lines of a text file (without their line ends).
inline std::vector<std::string> file_lines(const std::string& path) {
    std::vector<std::string> out;
    const std::string all = ScratchDir::read_file(path);
    std::size_t at = 0;
    while (at < all.size()) {
        const auto nl = all.find('\n', at);
        out.push_back(all.substr(at, nl == std::string::npos ? std::string::npos : nl - at));
        if (nl == std::string::npos) break;
        at = nl + 1;
    }
    return out;
}

// A flag array of n entries, all 1 (used).
struct Flags {
    explicit Flags(int n) : data(static_cast<std::size_t>(n), 1), view(data.data(), n) {}
    std::vector<std::int32_t> data;
    Array1<std::int32_t> view;
    std::int32_t& operator()(int i) { return view(i); }
};

}  // namespace output_test
