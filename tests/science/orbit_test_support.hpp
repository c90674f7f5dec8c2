// orbit_test_support.hpp - helpers of the orbit and body-position tests.
#pragma once

#include "reference_lines.hpp"

#include <cmath>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

// One line of a reference table in tests/science/reference/: a first word
// (a table name or a body code) and the numbers after it. Lines starting
// with "#" are comments.
struct OrbitReferenceLine {
    std::string key;
    std::vector<double> v;
};

inline std::vector<OrbitReferenceLine> read_orbit_reference(const std::string& name) {
    std::vector<OrbitReferenceLine> lines;
    for (const std::string& text : reference_lines(name)) {
        std::istringstream ss(text);
        OrbitReferenceLine line;
        ss >> line.key;
        double x;
        while (ss >> x) line.v.push_back(x);
        lines.push_back(line);
    }
    return lines;
}

// Angle between two directions given as longitude and latitude, degrees.
inline double angular_separation(double l1, double b1, double l2, double b2) {
    constexpr double rad = std::numbers::pi / 180.0;
    const double x = std::cos(b1 * rad) * std::cos(l1 * rad) - std::cos(b2 * rad) * std::cos(l2 * rad);
    const double y = std::cos(b1 * rad) * std::sin(l1 * rad) - std::cos(b2 * rad) * std::sin(l2 * rad);
    const double z = std::sin(b1 * rad) - std::sin(b2 * rad);
    return 2.0 * std::asin(0.5 * std::sqrt(x * x + y * y + z * z)) / rad;
}

// Difference of two longitudes brought into [-180, 180].
inline double longitude_difference(double a, double b) { return std::remainder(a - b, 360.0); }
