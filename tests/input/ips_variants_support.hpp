// ips_variants_support.hpp - helpers of the tests of the older IPS layouts
// (fixtures/ips_variants/, written by make_fixtures.py there with the
// independent geometry of fixtures/ips/make_ips_fixtures.py and its
// Carrington table).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <span>
#include <string>

#include "ips_test_support.hpp"

namespace ips_variants {

inline constexpr const char* kDir = "fixtures/ips_variants/";

inline double expected(const std::string& label, const std::string& field) {
    return ips_test::expected_in(kDir, label, field);
}

// Everything one processor call returns (the forms with the driver's step
// time and with speed and g-level errors).
struct Result : ips_test::Processed {
    double TSTEP = 0;
    float dV = 0, dG = 0;
    std::string name_string() const { return std::string(name, sizeof name); }
};

template <typename P>
Result process_step(P p, float XCend = 74.0f) {
    using namespace ips_test;
    Result r;
    r.answer = p(r.iRec, table().nCar(), table().JDCar.data(), table().NCoff, XCend, kRRS, std::span<char>(r.text),
                 std::span<char>(r.name), r.iYrS, r.DoyS, r.TSTEP, r.XCE, r.XC, r.YL, r.V, r.G, r.dRA, r.XLS, r.Dist,
                 r.XLL, r.XDL, r.XE);
    return r;
}

template <typename P>
Result process_err(P p, float XCend = 74.0f) {
    using namespace ips_test;
    Result r;
    r.answer = p(r.iRec, table().nCar(), table().JDCar.data(), table().NCoff, XCend, kRRS, std::span<char>(r.text),
                 std::span<char>(r.name), r.iYrS, r.DoyS, r.XCE, r.XC, r.YL, r.V, r.dV, r.G, r.dG, r.dRA, r.XLS,
                 r.Dist, r.XLL, r.XDL, r.XE);
    return r;
}

// The geometry fields of a result against the expected ones of `label`.
inline void expect_geometry(const Result& r, const std::string& label) {
    SCOPED_TRACE(label);
    EXPECT_EQ(r.answer, 1);
    EXPECT_EQ(r.iYrS, static_cast<int>(expected(label, "IYRS")));
    const std::map<std::string, double> got = {{"XLS", r.XLS}, {"DIST", r.Dist}, {"XCE", r.XCE}, {"XC", r.XC},
                                               {"YL", r.YL},   {"XLL", r.XLL},   {"XDL", r.XDL}, {"XE", r.XE},
                                               {"dRA", r.dRA}, {"DOYS", r.DoyS}, {"VOBS", r.V},  {"GOBS", r.G}};
    for (const auto& t : ips_test::kTolerances) {
        const auto it = got.find(t.field);
        if (it == got.end()) continue;
        const double e = expected(label, t.field);
        EXPECT_NEAR(it->second, e, t.tol + 1e-6 * std::fabs(e)) << t.field;
    }
}

// A position of date (h, m, s; d, m, s) against the expected one within two
// seconds of each.
inline void expect_position(const int ra[3], const int dec[3], const std::string& label) {
    SCOPED_TRACE(label);
    const double ra_s = ra[0] * 3600.0 + ra[1] * 60.0 + ra[2];
    const double era = expected(label, "RAH") * 3600 + expected(label, "RAM") * 60 + expected(label, "RAS");
    EXPECT_NEAR(ra_s, era, 2.0);
    const auto dec_s = [](double d, double m, double s) {
        const double sign = (d < 0 || (d == 0 && m < 0) || (d == 0 && m == 0 && s < 0)) ? -1.0 : 1.0;
        return sign * (std::fabs(d) * 3600 + std::fabs(m) * 60 + std::fabs(s));
    };
    EXPECT_NEAR(dec_s(dec[0], dec[1], dec[2]),
                dec_s(expected(label, "DECD"), expected(label, "DECM"), expected(label, "DECS")), 2.0);
}

// Reads integer fields of a record text (1-based columns, width 3 unless
// given), for the positions the texts hold.
inline int text_int(const std::string& text, int column, int width = 3) {
    return std::stoi(text.substr(static_cast<std::size_t>(column - 1), static_cast<std::size_t>(width)));
}

}  // namespace ips_variants
