// Tests of the table search and of polynomial, rational and mode-chosen
// interpolation. Reference values come from reference/make_numerics_reference.py
// (Lagrange formula, null space of the rational system, dense spline solve, all
// in exact arithmetic).
#include "science/interpolation_variants.hpp"

#include "numerics_test_support.hpp"
#include "support/bad_values.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using numerics_test::expect_stop;
using numerics_test::StopCase;
using numerics_test::stop_case_name;
using numerics_test::ref_float;
using numerics_test::refv;

namespace {

// Holds one search case: the table, the point x, the starting index passed in through jlo, and the
// index expected back in jlo.
struct HuntCase {
    std::vector<float> table;
    float x;
    int guess;
    int want;
};

class NrHunt : public ::testing::TestWithParam<HuntCase> {};

TEST_P(NrHunt, FindsTheInterval) {
    const auto c = GetParam();
    int jlo = c.guess;
    // jlo is both the starting guess and the result. In these cases 0 means below the table and n
    // means at or beyond its end.
    nrhunt(static_cast<int>(c.table.size()), c.table.data(), c.x, jlo);
    EXPECT_EQ(jlo, c.want) << "x " << c.x << " guess " << c.guess;
}

const std::vector<float> kUp = {1, 2, 3, 4, 5};
const std::vector<float> kDown = {5, 4, 3, 2, 1};
const std::vector<float> kLong = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};

// For ties and for points below the table the result depends on the guess. For example, x 3.0 in
// kUp gives 2 from guess 1 but 3 from guess 3, and 0.5 gives 0 only from guess 0. The empty table
// gives 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, NrHunt,
    ::testing::Values(HuntCase{kUp, 3.5f, 1, 3}, HuntCase{kUp, 3.0f, 1, 2}, HuntCase{kUp, 0.5f, 1, 1},
                      HuntCase{kUp, 6.0f, 1, 5}, HuntCase{kUp, 3.0f, 3, 3}, HuntCase{kUp, 0.5f, 0, 0},
                      HuntCase{kUp, 3.0f, 0, 2}, HuntCase{kUp, 0.5f, 4, 1}, HuntCase{kUp, 5.0f, 4, 5},
                      HuntCase{kUp, 6.0f, 9, 5}, HuntCase{kDown, 3.5f, 1, 2}, HuntCase{kDown, 0.5f, 2, 5},
                      HuntCase{kDown, 9.0f, 4, 1}, HuntCase{kLong, 13.5f, 2, 13},
                      HuntCase{kLong, 2.5f, 16, 2}, HuntCase{kLong, 16.9f, 1, 16},
                      HuntCase{{}, 1.0f, 1, 0}));

TEST(NrPolInt, AgreesWithLagrange) {
    const auto x = ref_float("poly.x");
    const auto y = ref_float("poly.y");
    const auto at = ref_float("poly.at");
    const auto& want = refv("poly.value");
    for (std::size_t k = 0; k < at.size(); ++k) {
        float v = 0, dv = 0;
        nrPolInt(static_cast<int>(x.size()), x.data(), y.data(), at[k], v, dv);
        // The tolerance is relative to the wanted value, with a floor of 1 so that values near
        // zero get an absolute bound.
        EXPECT_NEAR(v, want[k], 2e-5 * std::max(1.0, std::fabs(want[k]))) << "at " << at[k];
        // dv is taken as an error estimate and only bounded, not compared with a reference.
        EXPECT_LT(std::fabs(dv), 0.5) << "at " << at[k];
    }
}

TEST(NrRatInt, AgreesWithTheRationalSystem) {
    const auto x = ref_float("poly.x");
    const auto y = ref_float("poly.y");
    const auto at = ref_float("poly.at");
    const auto& want = refv("rat.value");
    for (std::size_t k = 0; k < at.size(); ++k) {
        float v = 0, dv = 0;
        nrRatInt(static_cast<int>(x.size()), x.data(), y.data(), at[k], v, dv);
        EXPECT_NEAR(v, want[k], 2e-5 * std::max(1.0, std::fabs(want[k]))) << "at " << at[k];
    }
}

TEST(NrRatInt, ReproducesARationalFunctionOfItsDegree) {
    // (x + 2) / (x^2 + 1) through five points is its own diagonal interpolant.
    const auto x = ref_float("ratexact.x");
    std::vector<float> y;
    for (float v : x) y.push_back((v + 2.0f) / (v * v + 1.0f));
    const auto at = ref_float("ratexact.at");
    const auto& want = refv("ratexact.value");
    for (std::size_t k = 0; k < at.size(); ++k) {
        float v = 0, dv = 0;
        // Five points fix a rational function with a linear numerator and a quadratic denominator,
        // so the interpolant should match the formula itself, not only the reference.
        nrRatInt(5, x.data(), y.data(), at[k], v, dv);
        EXPECT_NEAR(v, want[k], 1e-5) << "at " << at[k];
    }
}

TEST(NrRatInt, AbscissaGivesItsValueExactly) {
    const float x[] = {0.5f, 1.0f, 2.0f, 3.5f};
    const float y[] = {0.3f, 7.25f, -1.5f, 2.0f};
    float v = 0, dv = 1;
    // Asking at an abscissa must return its y exactly and set dv to 0, overwriting the 1 it held
    // before.
    nrRatInt(4, x, y, 2.0f, v, dv);
    EXPECT_EQ(v, -1.5f);
    EXPECT_EQ(dv, 0.0f);
}

TEST(NrRatInt, PoleIsAWarningWithALargeValue) {
    // Through (1, 1) and (2, 0.5) the rational function is 1/x; through
    // (0.75, 1) and (1.75, 0.5) it is 1/(x + 0.25).
    struct Case {
        float x[2], y[2], at;
        const char* text;
    };
    const Case cases[] = {{{1.0f, 2.0f}, {1.0f, 0.5f}, 0.0f, "function has pole at 0"},
                          {{0.75f, 1.75f}, {1.0f, 0.5f}, -0.25f, "function has pole at -0.25"}};
    for (const auto& c : cases) {
        float v = 0, dv = 0;
        // A pole prints a warning on standard output instead of stopping, so the output is
        // captured and compared.
        testing::internal::CaptureStdout();
        nrRatInt(2, c.x, c.y, c.at, v, dv);
        const std::string out = testing::internal::GetCapturedStdout();
        // The pole is reported through the fixed large value 1.0E30.
        EXPECT_EQ(v, 1.0E30f);
        EXPECT_EQ(out, std::string("%nrRatInt-W-Pole, ") + c.text + "\n");
    }
}

// ------------------------------------------------------------ nrinterpol

class NrInterpolModes : public ::testing::TestWithParam<int> {};

TEST_P(NrInterpolModes, AgreeWithReference) {
    const int mode = GetParam();
    auto x = ref_float("interp.x");
    auto y = ref_float("interp.y");
    const auto at = ref_float("interp.at");
    const auto& want = refv("interp.mode" + std::to_string(mode));
    const int n = static_cast<int>(x.size());
    const int m = static_cast<int>(at.size());
    std::vector<float> yi(m), y2(n);
    // y2 is passed in as a work or output array sized like the table.
    nrinterpol(n, x.data(), y.data(), m, at.data(), yi.data(), y2.data(), mode);
    for (int k = 0; k < m; ++k)
        EXPECT_NEAR(yi[k], want[k], 3e-5 * std::max(1.0, std::fabs(want[k]))) << "at " << at[k];
    // The table itself is left in place for positive modes.
    EXPECT_EQ(x, ref_float("interp.x"));
}

// Covers modes 0 through 10; Range excludes its end.
INSTANTIATE_TEST_SUITE_P(Modes, NrInterpolModes, ::testing::Range(0, 11));

TEST(NrInterpol, LinearModeInsideAndOutside) {
    float x[] = {1, 2, 3};
    float y[] = {10, 20, 40};
    const float at[] = {2.5f, 4.0f, 0.0f};
    float yi[3], y2[3];
    // Mode 0 is linear, and points outside the table extend the end segments. 2.5 lies halfway
    // between 20 and 40, giving 30; 4.0 continues the slope of 20 to give 60; 0.0 continues the
    // slope of 10 down from 10 to give 0.
    nrinterpol(3, x, y, 3, at, yi, y2, 0);
    EXPECT_FLOAT_EQ(yi[0], 30.0f);
    EXPECT_FLOAT_EQ(yi[1], 60.0f);
    EXPECT_FLOAT_EQ(yi[2], 0.0f);
}

TEST(NrInterpol, NegativeModeSortsTheCallersTable) {
    float x[] = {3, 1, 2};
    float y[] = {9, 1, 4};
    const float at[] = {2.5f, 4.0f, 0.5f};
    float yi[3], y2[3];
    // The negative mode sorts x and y together in the caller's arrays. The three points lie on x
    // squared, and the results match it exactly: 6.25, 16 and 0.25.
    nrinterpol(3, x, y, 3, at, yi, y2, -5);
    EXPECT_EQ(std::vector<float>(x, x + 3), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(std::vector<float>(y, y + 3), (std::vector<float>{1, 4, 9}));
    EXPECT_FLOAT_EQ(yi[0], 6.25f);
    EXPECT_FLOAT_EQ(yi[1], 16.0f);
    EXPECT_FLOAT_EQ(yi[2], 0.25f);
}

TEST(NrInterpol, ShortTables) {
    // Two points: the three- and four-point modes use both points.
    float x[] = {1, 3};
    float y[] = {2, 6};
    const float at[] = {2.0f};
    float yi[1], y2[2];
    for (const int mode : {2, 3}) {
        nrinterpol(2, x, y, 1, at, yi, y2, mode);
        EXPECT_FLOAT_EQ(yi[0], 4.0f) << "mode " << mode;
    }
    float want_rational = 0, dv = 0;
    // The expected value for modes 7 and 8 is taken from nrRatInt on the same two points.
    nrRatInt(2, x, y, 2.0f, want_rational, dv);
    for (const int mode : {7, 8}) {
        nrinterpol(2, x, y, 1, at, yi, y2, mode);
        EXPECT_FLOAT_EQ(yi[0], want_rational) << "mode " << mode;
    }
    // One point gives its value everywhere, none the bad value.
    for (const int mode : {0, 4, 5, 9}) {
        nrinterpol(1, x, y, 1, at, yi, y2, mode);
        EXPECT_EQ(yi[0], 2.0f) << "mode " << mode;
        nrinterpol(0, x, y, 1, at, yi, y2, mode);
        // An empty table yields badr4(). The other modes loop over the same cases.
        EXPECT_EQ(yi[0], badr4()) << "mode " << mode;
    }
}

// ------------------------------------------------------------ stops

std::vector<float>& axis(int n) {
    // One shared buffer is resized and refilled on each call. Both axis(101).data() arguments in
    // one call therefore point at the same array, and the vector cases copy it.
    static std::vector<float> a;
    a.resize(n);
    for (int i = 0; i < n; ++i) a[i] = static_cast<float>(i) * 0.01f;
    return a;
}

// Each case overruns a capacity named in its message by one point (101 against 100, 21 against
// 20), or repeats an abscissa.
const StopCase kStops[] = {
    {"PolIntCapacity",
     [] {
         float v, dv;
         nrPolInt(101, axis(101).data(), axis(101).data(), 0.5f, v, dv);
     },
     "%nrPolInt-E-Stop, maximum dimension XA,YA is NMAX=100\n"},
    {"PolIntEqualAbscissae",
     [] {
         const float x[] = {0, 1, 1, 2}, y[] = {0, 1, 2, 3};
         float v, dv;
         nrPolInt(4, x, y, 0.4f, v, dv);
     },
     "%nrPolInt-E-Stop, identical input XA values\n"},
    {"RatIntCapacity",
     [] {
         float v, dv;
         nrRatInt(21, axis(21).data(), axis(21).data(), 0.5f, v, dv);
     },
     "%nrRatInt-E-Stop, Dimension XA must be less/equal NMAX\n"},
    {"InterpolFullPolynomialCapacity",
     [] {
         std::vector<float> x = axis(101), y = axis(101), y2(101);
         const float at[] = {0.5f};
         float yi[1];
         // Modes 5 and 9 of nrinterpol are expected to stop with the nrPolInt and nrRatInt
         // messages respectively.
         nrinterpol(101, x.data(), y.data(), 1, at, yi, y2.data(), 5);
     },
     "%nrPolInt-E-Stop, maximum dimension XA,YA is NMAX=100\n"},
    {"InterpolFullRationalCapacity",
     [] {
         std::vector<float> x = axis(21), y = axis(21), y2(21);
         const float at[] = {0.05f};
         float yi[1];
         nrinterpol(21, x.data(), y.data(), 1, at, yi, y2.data(), 9);
     },
     "%nrRatInt-E-Stop, Dimension XA must be less/equal NMAX\n"},
};

class InterpolationStopsDeathTest : public ::testing::TestWithParam<StopCase> {};

TEST_P(InterpolationStopsDeathTest, EndTheRunWithTheirMessage) {
    // Each stop must end the run with exit status 2 and exactly the given text.
    expect_stop(GetParam().call, 2, GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cases, InterpolationStopsDeathTest, ::testing::ValuesIn(kStops),
                         stop_case_name);

}  // namespace
