// Tests of Brent's root finder against known roots.
#include "science/roots.hpp"

#include "numerics_test_support.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using numerics_test::expect_stop;
using numerics_test::refv;

namespace {

// A plain function pointer with the root sqrt(2) in [1, 2], where f(1) = -1 and f(2) = 2 differ in
// sign as the bracket requires.
float square_minus_two(float x) { return x * x - 2.0f; }

TEST(NrZBrent, SquareRootOfTwoFromAPlainFunction) {
    const float root = nrZBrent(square_minus_two, 1.0f, 2.0f, 1.0E-6f);
    EXPECT_NEAR(root, refv("roots")[0], 1.0E-6);
}

TEST(NrZBrent, KnownRootsWithinTheTolerance) {
    const auto& want = refv("roots");
    struct Case {
        float (*f)(float);
        float x1, x2;
        double root;
    };
    // The first case gives the bracket in reverse order (2, 1) with a decreasing function, so
    // neither the order of the ends nor the slope's sign may matter; the allowed error is the
    // requested tolerance plus 1e-6 of float rounding.
    const Case cases[] = {
        {[](float x) { return 2.0f - x * x; }, 2.0f, 1.0f, want[0]},
        {[](float x) { return std::cos(x) - x; }, 0.0f, 1.0f, want[1]},
        {[](float x) { return x * x * x - 2.0f * x - 5.0f; }, 2.0f, 3.0f, want[2]},
    };
    for (const auto& c : cases)
        for (const float tol : {1.0E-3f, 1.0E-5f}) {
            const float root = nrZBrent(c.f, c.x1, c.x2, tol);
            EXPECT_NEAR(root, c.root, tol + 1.0E-6) << "tol " << tol;
        }
}

// The calls are recorded: the two ends come first, in the order x1 then x2, and fewer than 30
// evaluations must reach 1e-6 on Kepler's equation.
TEST(NrZBrent, EvaluatesTheEndsFirstAndTakesCapturingCallables) {
    std::vector<float> calls;
    const float e = 0.3f, mean_anomaly = 1.2f;  // Kepler's equation E - e sin E = M
    auto kepler = [&](float x) {
        calls.push_back(x);
        return x - e * std::sin(x) - mean_anomaly;
    };
    const float root = nrZBrent(kepler, 0.0f, 3.0f, 1.0E-6f);
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0], 0.0f);
    EXPECT_EQ(calls[1], 3.0f);
    EXPECT_NEAR(root - e * std::sin(root), mean_anomaly, 2.0E-6);
    EXPECT_LT(calls.size(), 30u);
}

// f(1) = 0 at the upper end, and that end is returned exactly.
TEST(NrZBrent, RootOnTheBracketEnd) {
    EXPECT_EQ(nrZBrent([](float x) { return x - 1.0f; }, 0.0f, 1.0f, 1.0E-6f), 1.0f);
}

// On [2, 3], f(2) = 2 and f(3) = 7 share a sign, so the run stops with exit code 2 and the
// message.
TEST(NrZBrentDeathTest, RootNotBracketedStops) {
    expect_stop([] { nrZBrent(square_minus_two, 2.0f, 3.0f, 1.0E-6f); }, 2,
                "%nrZBrent-E-Stop, root is not bracketed\n");
}

}  // namespace
