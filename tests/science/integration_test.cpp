// Tests of Simpson integration against exact integrals and the composite
// Simpson formula (reference/make_numerics_reference.py).
#include "science/integration.hpp"

#include "numerics_test_support.hpp"

#include <gtest/gtest.h>

#include <cmath>

using numerics_test::refv;

namespace {

// Integrating x squared over 0 to 3 gives 9. The test expects an eps of zero to come back as
// 1.0E-4, and nstep to report 4 halvings when the limit is 10.
TEST(Simpson, CubicIsExactAfterTheFirstHalving) {
    int calls = 0;
    auto square = [&](float x) {
        ++calls;
        return x * x;
    };
    float eps = 0.0f;
    int nstep = -1;
    EXPECT_FLOAT_EQ(simpson(square, 0.0f, 3.0f, eps, 10, nstep), 9.0f);
    EXPECT_EQ(eps, 1.0E-4f);
    EXPECT_EQ(nstep, 4);
    // The expected count is written as three values for the first estimate plus two for a single
    // halving.
    EXPECT_EQ(calls, 3 + 2);

    calls = 0;
    EXPECT_FLOAT_EQ(simpson(square, 0.0f, 3.0f, eps, 2, nstep), 9.0f);
    // A halving limit of 2 reports nstep 0 but keeps the same result and the same five calls, so
    // nstep does not count evaluations.
    EXPECT_EQ(nstep, 0);
    EXPECT_EQ(calls, 3 + 2);
}

TEST(Simpson, EqualLimitsAndZeroFirstEstimate) {
    int calls = 0;
    auto odd = [&](float x) {
        ++calls;
        return std::sin(x);
    };
    float eps = 1.0E-5f;
    int nstep = -1;
    // Equal limits return 0 and set nstep to 1 without calling the integrand.
    EXPECT_EQ(simpson(odd, 0.7f, 0.7f, eps, 10, nstep), 0.0f);
    EXPECT_EQ(nstep, 1);
    EXPECT_EQ(calls, 0);
    // The integral of sin over -1 to 1 is 0. The test expects a return after only the three first
    // calls, with nstep 2 and eps left unchanged.
    EXPECT_EQ(simpson(odd, -1.0f, 1.0f, eps, 10, nstep), 0.0f);
    EXPECT_EQ(nstep, 2);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(eps, 1.0E-5f);
}

TEST(Simpson, MatchesTheCompositeRuleOfItsStepCount) {
    const auto& composite = refv("simpson.exp01");  // 2, 4, ..., 1024 intervals
    for (const float tol : {1.0E-3f, 1.0E-4f, 1.0E-6f}) {
        float eps = tol;
        int nstep = 0;
        const float s = simpson([](float x) { return std::exp(x); }, 0.0f, 1.0f, eps, 13, nstep);
        ASSERT_GT(nstep, 2);
        // nstep must be a power of two, and k indexes the reference list that starts at 2
        // intervals. For example, nstep 16 gives log2 of 4, so k is 3; 2 << 3 is 16, and
        // composite[3] is the 16-interval value.
        const int k = static_cast<int>(std::lround(std::log2(nstep))) - 1;
        ASSERT_EQ(2 << k, nstep);
        EXPECT_NEAR(s, composite[k], 2.0E-6) << "eps " << tol;
        // The allowed gap to the exact integral grows with the requested tolerance.
        EXPECT_NEAR(s, refv("integral.exact")[1], 1.0E-5 + 2.0 * tol);
    }
}

TEST(Simpson, KnownIntegrals) {
    const auto& exact = refv("integral.exact");
    struct Case {
        float (*f)(float);
        float a, b;
        double want;
    };
    // The third case has reversed limits, so it expects the negated integral.
    const Case cases[] = {
        {[](float x) { return std::sin(x); }, 0.0f, 3.14159265f, exact[0]},
        {[](float x) { return 1.0f / (1.0f + x * x); }, 0.0f, 1.0f, exact[2]},
        {[](float x) { return std::exp(x); }, 1.0f, 0.0f, -exact[1]},
    };
    for (const auto& c : cases) {
        float eps = 1.0E-5f;
        int nstep = 0;
        const float s = simpson(c.f, c.a, c.b, eps, 13, nstep);
        EXPECT_GT(nstep, 0);
        EXPECT_NEAR(s, c.want, 5.0E-5 * std::fabs(c.want));
    }
}

TEST(Simpson, GivesUpAfterTheHalvingLimit) {
    int calls = 0;
    auto root = [&](float x) {
        ++calls;
        return std::sqrt(x);
    };
    float eps = 1.0E-7f;
    int nstep = -1;
    // The square root converges slowly near 0, so a limit of 4 halvings runs out. That gives nstep
    // 0 and calls of 3 + 2 + 4 + 8, each halving doubling the new points.
    const float s = simpson(root, 0.0f, 1.0f, eps, 4, nstep);
    EXPECT_EQ(nstep, 0);
    EXPECT_EQ(calls, 3 + 2 + 4 + 8);
    EXPECT_NEAR(s, 2.0 / 3.0, 1.0E-2);
}

}  // namespace
