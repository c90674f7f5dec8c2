// Tests of the sine and exponential kernels against the C library's
// double-precision sin and exp.
#include "science/sine_exp.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Arguments from `low` to `high` (both > 0) spaced by the factor 1 + 1/n,
// each with its negative, and the single-precision values next to each.
std::vector<float> arguments(double low, double high, int n) {
    std::vector<float> xs;
    for (double x = low; x < high; x *= 1.0 + 1.0 / n)
        for (float f : {static_cast<float>(x), std::nextafter(static_cast<float>(x), 0.0f)}) {
            xs.push_back(f);
            xs.push_back(-f);
        }
    return xs;
}

// Relative difference of a from the reference b.
double relative(double a, double b) { return b == 0.0 ? std::fabs(a) : std::fabs(a - b) / std::fabs(b); }

TEST(SineExp, SineKernelHasDoublePrecision) {
    std::vector<float> xs = arguments(1e-30, 1e5, 2000);
    // The floats nearest the multiples of pi/2, where the reduction cancels.
    for (int n = 1; n < 63000; n += 7) {
        const float x = static_cast<float>(n * 1.5707963267948966);
        for (float f : {x, std::nextafter(x, 0.0f), std::nextafter(x, 1e6f)}) xs.push_back(f);
    }
    double worst = 0.0;
    for (float x : xs) worst = std::max(worst, relative(sine_exp::sin_kernel(x), std::sin(static_cast<double>(x))));
    EXPECT_LT(worst, 2e-15) << xs.size() << " arguments";
}

TEST(SineExp, ExpKernelHasDoublePrecision) {
    std::vector<float> as = arguments(1e-30, 700.0, 20000);
    double worst = 0.0;
    for (float a : as) worst = std::max(worst, relative(sine_exp::exp_kernel(a), std::exp(static_cast<double>(a))));
    EXPECT_LT(worst, 1e-15);
    EXPECT_EQ(sine_exp::exp_kernel(0.0), 1.0);
}

TEST(SineExp, SinglePrecisionResultsAreTheDoubleValuesRounded) {
    // The double value rounded to single precision: the correctly rounded
    // result but where the exact value lies within about 1e-16 of half-way.
    int sines = 0, exps = 0, total = 0;
    for (float x : arguments(1e-6, 7000.0, 50000)) {
        ++total;
        sines += sine_exp::sine(x) != static_cast<float>(std::sin(static_cast<double>(x)));
        const float a = -std::fabs(x) / 700.0f;  // the size factors' range (-10, 0]
        exps += sine_exp::exponential(a) != static_cast<float>(std::exp(static_cast<double>(a)));
    }
    EXPECT_LE(sines, total / 100000) << total;
    EXPECT_LE(exps, total / 100000) << total;
}

TEST(SineExp, ArgumentsBeyondTheKernelsGoToTheLibrary) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(std::isnan(sine_exp::sine(nan)));
    EXPECT_TRUE(std::isnan(sine_exp::sine(inf)));
    EXPECT_EQ(sine_exp::sine(3.0e7f), std::sin(3.0e7f));
    EXPECT_EQ(sine_exp::exponential(-800.0f), 0.0f);
    EXPECT_EQ(sine_exp::exponential(800.0f), inf);
    EXPECT_TRUE(std::isnan(sine_exp::exponential(nan)));
    EXPECT_EQ(sine_exp::sine(0.0f), 0.0f);
    EXPECT_EQ(sine_exp::exponential(0.0f), 1.0f);
}

}  // namespace
