// magnetic_test_support.hpp - text maps in the map-file layout and the T3D
// words of the magnetic-map tests.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "output/t3d_record.hpp"

namespace magnetic_test {


// Latitude (degrees) of value k (1..30, north first) of a 30-value group.
inline double sine_latitude_north_first(int k) {
    return std::asin(29.0 / 30.0 - (k - 1) / 15.0) * 180.0 / 3.14159265358979323846;
}

// Latitude of map row r (1..37).
inline double row_latitude(int r) { return -90.0 + 5.0 * (r - 1); }

// v in a field of `width` characters with as many decimals (at most 4) as
// leave a blank before it.
inline std::string field(double v, int width) {
    char buf[64];
    int n = 0;
    for (int p = 4; p >= 0; --p) {
        n = std::snprintf(buf, sizeof buf, "%.*f", p, v);
        if (n < width) break;
    }
    return std::string(static_cast<std::size_t>(std::max(width - n, 1)), ' ') + buf;
}

// A text map: groups g = 0 .. groups - 1 starting at rotation R0, longitude
// L0, 5 degrees apart (a longitude below 0 continues in the next rotation
// from 355); each group holds `values` numbers value(g, k), k = 1 .. values,
// north first, 8 to a record (the first record after "CT", rotation and
// longitude), so that a group is always four records. `head` and `tail` are
// written before the first and after the last group.
inline std::string text_map(int R0, int L0, int groups, int values, const std::function<double(int, int)>& value,
                            const std::string& head = "", const std::string& tail = "") {
    std::string out = head;
    char buf[64];
    for (int g = 0; g < groups; ++g) {
        int R = R0, L = L0 - 5 * g;
        while (L < 0) {
            L += 360;
            ++R;
        }
        std::snprintf(buf, sizeof buf, "CT%4d:%03d", R, L);
        out += buf;
        int k = 1;
        for (int rec = 1; rec <= 4; ++rec) {
            for (int m = 0; m < 8 && k <= values; ++m, ++k) {
                out += field(value(g, k), rec == 1 ? 8 : 10);
            }
            out += "\n";
        }
    }
    return out + tail;
}

// The T3D words the map readers take: grid, times, offset, reference
// distance and the time-dependent bit.
inline void set_t3d(int nLng, int nLat, int nTim, int NCoff, float RRS, bool timedep) {
    const std::int32_t grid[4] = {nLng, nLat, 1, nTim};
    t3d_iset(T3D_NLNG, 4, grid);
    t3d_iset(T3D_NCOFF, 1, &NCoff);
    t3d_set(18, 1, &RRS);
    t3d_set_mode(T3D_BIT_TIMEDEP, timedep ? 1 : 0);
}

// Carrington rotation (with fraction) of a Julian date from the mean
// synodic rotation of 27.2753 days, rotation 1690 beginning at JD
// 2444235.34: good to about 0.005 rotation.
inline double mean_rotation(double jd) { return 1690.0 + (jd - 2444235.34) / 27.2753; }

}  // namespace magnetic_test

namespace magnetic_test {

// A WSO text map of rotation R0 from longitude L0 (name and first group
// agree), 30 values per group on the sine-latitude grid: value(XC, latitude)
// with XC = R0 + 1 - L0/360 - NCoff + g/72 the Carrington variable of group g.
inline std::string series_map(int R0, int L0, int NCoff, const std::function<double(double, double)>& value) {
    const double begin = R0 + 1 - L0 / 360.0 - NCoff;
    return text_map(R0, L0, 73, 30, [&](int g, int k) { return value(begin + g / 72.0, sine_latitude_north_first(k)); });
}

}  // namespace magnetic_test

namespace magnetic_test {

// 27 command-line words of 256 characters, the given ones first.
inline std::vector<std::string> words_of(const std::vector<std::string>& given) {
    std::vector<std::string> w(27, std::string(256, ' '));
    for (std::size_t i = 0; i < given.size(); ++i) w[i] = given[i] + std::string(256 - given[i].size(), ' ');
    return w;
}

}  // namespace magnetic_test
