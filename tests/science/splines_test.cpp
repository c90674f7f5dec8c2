// Tests of the cubic splines and the spline resampling of 2D arrays. Reference
// values come from reference/make_numerics_reference.py (dense exact solve of
// the spline system).
#include "science/splines.hpp"

#include "numerics_test_support.hpp"
#include "support/bad_values.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using numerics_test::expect_stop;
using numerics_test::StopCase;
using numerics_test::stop_case_name;
using numerics_test::kBadEntry;
using numerics_test::refv;
using numerics_test::ref_float;

namespace {

// A slope of 1.0E30 passed as yp1 or ypn marks a natural end, where the second derivative is 0, as
// the hand case below confirms.
constexpr float kNatural = 1.0E30f;

TEST(NrSpline, HandCaseNaturalEnds) {
    const float x[] = {0, 1, 2};
    const float y[] = {0, 1, 0};
    float y2[3];
    nrSpline(3, x, y, kNatural, kNatural, y2);
    EXPECT_FLOAT_EQ(y2[0], 0.0f);
    // For the points (0, 0), (1, 1), (2, 0) with natural ends, the single interior equation 4
    // y2[1] / 6 = -2 gives y2[1] = -3.
    EXPECT_FLOAT_EQ(y2[1], -3.0f);
    EXPECT_FLOAT_EQ(y2[2], 0.0f);
    float v = 0;
    nrSplInt(3, x, y, y2, 0.5f, v);
    // At 0.5 the linear part is 0.5. The curvature term (0.125 - 0.5) * (-3) / 6 adds 0.1875,
    // giving 0.6875.
    EXPECT_FLOAT_EQ(v, 0.6875f);
}

struct SplineCase {
    const char* name;
    bool clamped;
    bool old_version;
};

class NrSplineReference : public ::testing::TestWithParam<SplineCase> {};

TEST_P(NrSplineReference, AgreesWithDenseSolve) {
    const auto c = GetParam();
    const auto x = ref_float("spline.x");
    const auto y = ref_float("spline.y");
    const auto at = ref_float("spline.at");
    const auto slopes = ref_float("spline.slopes");
    const std::string kind = c.clamped ? "spline.clamped" : "spline.natural";
    const auto& want_y2 = refv(kind + ".y2");
    const auto& want = refv(kind);
    const int n = static_cast<int>(x.size());
    ASSERT_EQ(at.size(), want.size());

    // Clamped cases take both end slopes from the reference file; natural cases pass kNatural at
    // both ends.
    const float yp1 = c.clamped ? slopes[0] : kNatural;
    const float ypn = c.clamped ? slopes[1] : kNatural;
    std::vector<float> y2(n);
    if (c.old_version)
        nrspline_old(n, x.data(), y.data(), yp1, ypn, y2.data());
    else
        nrSpline(n, x.data(), y.data(), yp1, ypn, y2.data());
    // Second derivatives must match to 2e-5 and interpolated values to 2e-6 absolute, for the
    // current and the old version alike.
    for (int i = 0; i < n; ++i) EXPECT_NEAR(y2[i], want_y2[i], 2e-5) << "point " << i;
    for (std::size_t k = 0; k < at.size(); ++k) {
        float v = 0;
        if (c.old_version)
            nrsplint_old(n, x.data(), y.data(), y2.data(), at[k], v);
        else
            nrSplInt(n, x.data(), y.data(), y2.data(), at[k], v);
        EXPECT_NEAR(v, want[k], 2e-6) << "at " << at[k];
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, NrSplineReference,
                         ::testing::Values(SplineCase{"natural", false, false},
                                           SplineCase{"clamped", true, false},
                                           SplineCase{"natural_old", false, true},
                                           SplineCase{"clamped_old", true, true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(NrSplineOld, CoincidentAbscissaeGiveFiniteDerivatives) {
    const float x[] = {0, 1, 1, 2};
    const float y[] = {0, 1, 1, 0};
    float y2[4];
    // Repeated abscissae in the old setup must still give finite second derivatives.
    nrspline_old(4, x, y, kNatural, kNatural, y2);
    for (float v : y2) EXPECT_TRUE(std::isfinite(v));
}

TEST(NrSplintOld, IdenticalAbscissaeWarnAndReturnLargeValue) {
    const float x[] = {1, 1};
    const float y[] = {2, 3};
    const float y2[] = {0, 0};
    float v = 0;
    testing::internal::CaptureStdout();
    nrsplint_old(2, x, y, y2, 1.0f, v);
    const std::string out = testing::internal::GetCapturedStdout();
    // The old evaluator warns once and returns 1.0E10 instead of stopping.
    EXPECT_EQ(v, 1.0E10f);
    EXPECT_EQ(out,
              "%nrSplInt-W-This Time, Identical elements in array XA\n"
              " Y = 1e+10\n");
}

TEST(NrSplIntDeathTest, IdenticalAbscissaeStop) {
    const float x[] = {0, 1, 1};
    const float y[] = {0, 1, 2};
    const float y2[] = {0, 0, 0};
    float v = 0;
    // The current evaluator stops with exit code 2 on an interval of zero width.
    expect_stop([&] { nrSplInt(3, x, y, y2, 1.0f, v); }, 2,
                "%nrSplInt-E-Stop, Identical elements in array XA\n");
    // A single point has no interval either.
    expect_stop([&] { nrSplInt(1, x, y, y2, 0.5f, v); }, 2,
                "%nrSplInt-E-Stop, Identical elements in array XA\n");
}

TEST(NrSplineDeathTest, MoreThan1000PointsStop) {
    std::vector<float> x(1001), y(1001, 0.0f), y2(1001);
    for (int i = 0; i < 1001; ++i) x[i] = static_cast<float>(i);
    // 1000 points, the largest size accepted, runs without stopping.
    nrSpline(1000, x.data(), y.data(), kNatural, kNatural, y2.data());  // the limit itself is fine
    // Both setups stop with code 2 on 1001 points.
    for (const auto setup : {nrSpline, nrspline_old})
        expect_stop([&] { setup(1001, x.data(), y.data(), kNatural, kNatural, y2.data()); }, 2,
                    "%nrSpline-E-Stop, Too small parameter NMAX\n");
}

// ---------------------------------------------------------------- resampling

// The resampling case of the reference file: 3 rows of 9 points given in
// scrambled order over 0 ... 360, with bad cells where "grid.valid" is 0.
struct GridCase {
    // z holds rows of n points, first index fastest; the reference file gives 9 points in 3 rows.
    std::vector<float> x, at, z;  // z(9, 3), first index fastest
    int n = 0, m = 0, rows = 3;
};

GridCase grid_case() {
    GridCase g;
    g.x = ref_float("grid.x");
    g.at = ref_float("grid.at");
    g.z = ref_float("grid.z");
    const auto& valid = refv("grid.valid");
    g.n = static_cast<int>(g.x.size());
    g.m = static_cast<int>(g.at.size());
    for (std::size_t i = 0; i < g.z.size(); ++i)
        if (valid[i] == 0) g.z[i] = badr4();
    return g;
}

void expect_matches(float got, double want, const std::string& where) {
    // kBadEntry in the reference means the output cell must be exactly badr4(); any other entry
    // must match to 2e-4.
    if (want == kBadEntry)
        EXPECT_EQ(got, badr4()) << where;
    else
        EXPECT_NEAR(got, want, 2e-4) << where;
}

class SplineResampleModes : public ::testing::TestWithParam<int> {};

TEST_P(SplineResampleModes, RowsAgreeWithReference) {
    const int mode = GetParam();
    const auto g = grid_case();
    const auto& want = refv("grid.mode" + std::to_string(mode));
    std::vector<float> zm(g.m * g.rows, 0.0f);
    // SplineX resamples each of the rows along the first index onto the m abscissae in at.
    SplineX(mode, g.n, g.x.data(), g.m, g.at.data(), g.rows, g.z.data(), zm.data());
    for (int j = 0; j < g.rows; ++j)
        for (int k = 0; k < g.m; ++k)
            expect_matches(zm[k + j * g.m], want[k + j * g.m],
                           "row " + std::to_string(j + 1) + " at " + std::to_string(g.at[k]));
}

TEST_P(SplineResampleModes, ColumnsAgreeWithReference) {
    const int mode = GetParam();
    const auto g = grid_case();
    const auto& want = refv("grid.mode" + std::to_string(mode));
    // The same lines as columns: zt(3, 9) and the result zmt(3, M).
    std::vector<float> zt(g.rows * g.n), zmt(g.rows * g.m, 0.0f);
    for (int j = 0; j < g.rows; ++j)
        for (int i = 0; i < g.n; ++i) zt[j + i * g.rows] = g.z[i + j * g.n];
    SplineY(mode, g.n, g.x.data(), g.m, g.at.data(), g.rows, zt.data(), zmt.data());
    for (int j = 0; j < g.rows; ++j)
        for (int k = 0; k < g.m; ++k)
            expect_matches(zmt[j + k * g.rows], want[k + j * g.m],
                           "column " + std::to_string(j + 1) + " at " + std::to_string(g.at[k]));
}

INSTANTIATE_TEST_SUITE_P(Modes, SplineResampleModes, ::testing::Values(0, 1, 2, 3));

TEST(SplineX, PeriodicFoldEvaluatesInsideTheInputRange) {
    const auto g = grid_case();
    const float at[] = {370.0f, 10.0f, -10.0f, 350.0f};
    float zm[4];
    // Mode 2 folds abscissae into the input range: 370 evaluates like 10, and -10 like 350.
    SplineX(2, g.n, g.x.data(), 4, at, 1, g.z.data(), zm);
    EXPECT_EQ(zm[0], zm[1]);
    EXPECT_EQ(zm[2], zm[3]);
}

TEST(SplineX, ResamplesInPlace) {
    const auto g = grid_case();
    std::vector<float> want(g.n * g.rows), z = g.z;
    SplineX(0, g.n, g.x.data(), g.n, g.x.data(), g.rows, g.z.data(), want.data());
    // Passing z as both input and output must give the same values as a separate output array.
    SplineX(0, g.n, g.x.data(), g.n, g.x.data(), g.rows, z.data(), z.data());
    EXPECT_EQ(z, want);
}

// The rows of the reference case on the regular grid 0, 45, ..., 360, in
// ascending (or, reversed, descending) order.
std::vector<float> sorted_rows(const GridCase& g, bool descending) {
    std::vector<float> z(g.n * g.rows);
    for (int j = 0; j < g.rows; ++j)
        for (int i = 0; i < g.n; ++i) {
            // The reference abscissae are multiples of 45, so x / 45 gives each point's slot on
            // the regular grid. Descending order mirrors the slot.
            int k = static_cast<int>(std::lround(g.x[i] / 45.0f));
            if (descending) k = g.n - 1 - k;
            z[k + j * g.n] = g.z[i + j * g.n];
        }
    return z;
}

TEST(SplineGrid, RegularGridsAgreeWithReference) {
    const auto g = grid_case();
    // Output grid -30, -20, ..., 400 holds most of the reference abscissae.
    constexpr int m = 44;
    for (const int mode : {0, 1}) {
        const auto& want = refv("grid.mode" + std::to_string(mode));
        for (const bool descending : {false, true}) {
            const auto z = sorted_rows(g, descending);
            std::vector<float> zm(m * g.rows), zt(g.rows * g.n), zmt(g.rows * m);
            const float beg = descending ? 360.0f : 0.0f;
            const float end = descending ? 0.0f : 360.0f;
            SplineGridX(mode, beg, end, -30.0f, 400.0f, g.n, g.rows, z.data(), m, zm.data());
            for (int j = 0; j < g.rows; ++j)
                for (int i = 0; i < g.n; ++i) zt[j + i * g.rows] = z[i + j * g.n];
            SplineGridY(mode, beg, end, -30.0f, 400.0f, g.rows, g.n, zt.data(), m, zmt.data());
            int compared = 0;
            for (int k = 0; k < g.m; ++k) {
                const float a = g.at[k];
                // Only reference abscissae on the 10-degree output grid can be compared. For
                // example, a = 0 maps to output index (0 + 30) / 10 = 3.
                if (std::fmod(a, 10.0f) != 0.0f) continue;
                const int out = static_cast<int>(std::lround((a + 30.0f) / 10.0f));
                for (int j = 0; j < g.rows; ++j) {
                    const std::string where = "mode " + std::to_string(mode) + " row " +
                                              std::to_string(j + 1) + " at " + std::to_string(a);
                    expect_matches(zm[out + j * m], want[k + j * g.m], "X " + where);
                    expect_matches(zmt[j + out * g.rows], want[k + j * g.m], "Y " + where);
                }
                ++compared;
            }
            // Exactly 10 reference abscissae must fall on the output grid, so a change in the
            // reference file cannot silently shrink the test.
            EXPECT_EQ(compared, 10);
        }
    }
}

// ------------------------------------------------------------ stops

std::vector<float>& big_array() {
    // Built on first use and then shared by every stop case that needs a 1001-point line.
    static std::vector<float> a(1001 * 1001, 1.0f);
    return a;
}
std::vector<float>& big_axis() {
    static std::vector<float> a = [] {
        std::vector<float> v(1001);
        for (int i = 0; i < 1001; ++i) v[i] = static_cast<float>(i);
        return v;
    }();
    return a;
}

// Each case gives a test name, a call that must end the run with exit code 2, and the exact text
// it must print first.
const StopCase kStops[] = {
    {"SplineXCapacity",
     [] { SplineX(0, 1001, big_axis().data(), 2, big_axis().data(), 1, big_array().data(), big_array().data()); },
     "%SplineX-E-Not enough, scratch space. Increase parameter NMAX\n"},
    {"SplineYOutputCapacity",
     [] { SplineY(0, 2, big_axis().data(), 1001, big_axis().data(), 1, big_array().data(), big_array().data()); },
     "%SplineY-E-Not enough, scratch space. Increase parameter NMAX\n"},
    {"SplineXZeroInputRange",
     [] {
         const float x[] = {5, 5, 5}, xm[] = {1, 2}, z[] = {1, 2, 3};
         float zm[2];
         SplineX(0, 3, x, 2, xm, 1, z, zm);
     },
     "%SplineX-E-zero range, in- and output range must be non-zero\n"},
    {"SplineYZeroOutputRange",
     [] {
         const float y[] = {1, 2, 3}, ym[] = {2, 2}, z[] = {1, 2, 3};
         float zm[2];
         SplineY(0, 3, y, 2, ym, 1, z, zm);
     },
     "%SplineY-E-zero range, in- and output range must be non-zero\n"},
    {"SplineGridXCapacity",
     [] { SplineGridX(0, 0, 1, 0, 1, 1001, 1, big_array().data(), 5, big_array().data()); },
     "%SplineGridX-E-Not enough, scratch space. Increase parameter NMAX\n"},
    {"SplineGridYCapacity",
     [] { SplineGridY(0, 0, 1, 0, 1, 1, 5, big_array().data(), 1001, big_array().data()); },
     "%SplineGridY-E-Not enough, scratch space. Increase parameter NMAX\n"},
    {"SplineGridXEqualEnds",
     [] {
         const float z[] = {1, 2, 3};
         float zm[4];
         // Equal input ends give SplineGridX a zero input range, and the message it prints names
         // SplineX.
         SplineGridX(0, 2, 2, 0, 1, 3, 1, z, 4, zm);
     },
     "%SplineX-E-zero range, in- and output range must be non-zero\n"},
    {"SplineGridXOneInputPoint",
     [] {
         const float z[] = {1};
         float zm[4];
         SplineGridX(0, 0, 1, 0, 1, 1, 1, z, 4, zm);
     },
     "%SplineX-E-zero range, in- and output range must be non-zero\n"},
    {"SplineGridXOneOutputPoint",
     [] {
         const float z[] = {1, 2, 3};
         float zm[1];
         SplineGridX(0, 0, 1, 0, 1, 3, 1, z, 1, zm);
     },
     "%SplineX-E-zero range, in- and output range must be non-zero\n"},
    {"SplineGridYOneInputPoint",
     [] {
         const float z[] = {1, 2};
         float zm[8];
         SplineGridY(0, 0, 1, 0, 1, 2, 1, z, 4, zm);
     },
     "%SplineY-E-zero range, in- and output range must be non-zero\n"},
    {"SplineGridYNoOutputPoints",
     [] {
         const float z[] = {1, 2, 3};
         float zm[1];
         // An output count of 0 also counts as a zero range.
         SplineGridY(0, 0, 1, 0, 1, 1, 3, z, 0, zm);
     },
     "%SplineY-E-zero range, in- and output range must be non-zero\n"},
};

class SplineStopsDeathTest : public ::testing::TestWithParam<StopCase> {};

TEST_P(SplineStopsDeathTest, EndTheRunWithTheirMessage) {
    // expect_stop runs the call and checks both the exit code 2 and the printed text.
    expect_stop(GetParam().call, 2, GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cases, SplineStopsDeathTest, ::testing::ValuesIn(kStops),
                         stop_case_name);

}  // namespace
