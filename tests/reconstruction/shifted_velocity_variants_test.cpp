// Tests of the map series times a 4D series at the longitude moved by whole
// rotations of the traceback shift, on a matrix of 7 x 2 x 2 x 2 cells (two
// longitudes per rotation), against indices worked by hand.
#include "reconstruction/shifted_velocity_variants.hpp"

#include "support/bad_values.hpp"
#include "support/block_storage.hpp"

#include "../support/exit_capture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

const float BAD = badr4();
constexpr int kLng = 7, kLat = 2, kRad = 2, kT = 2;
constexpr int kCells = kLng * kLat * kRad * kT;

// F = 2 + t everywhere; G names its own longitude: G(i, j, k, t) = 100 i + 10 j
// + k + 1000 t. Shifts: component 1 half a rotation, component 3 a quarter of
// a day, so every cell reads its own longitude.
struct Matrix {
    Matrix() : shift(ShiftMatrix::allocate(store, kCells)), f(kLng * kLat * kT), g(kCells), r(kCells, -5.0f) {
        const Array5<float> s = shift.XCSHIFT(kLng, kLat, kRad, kT);
        for (int t = 1; t <= kT; ++t)
            for (int k = 1; k <= kRad; ++k)
                for (int j = 1; j <= kLat; ++j)
                    for (int i = 1; i <= kLng; ++i) {
                        s(i, j, k, t, 1) = 0.5f;
                        s(i, j, k, t, 2) = 0.0f;
                        s(i, j, k, t, 3) = 0.25f;
                        F(i, j, t) = 2.0f + static_cast<float>(t);
                        G(i, j, k, t) = static_cast<float>(100 * i + 10 * j + k + 1000 * t);
                    }
    }
    std::string run() {
        testing::internal::CaptureStdout();
        MkVeltd(kLng, kLat, kRad, kT, shift, F, G, R);
        return testing::internal::GetCapturedStdout();
    }
    // The product expected at (., j, k, t) when longitude ii is read.
    static float expected(int j, int k, int t, int ii) {
        return (2.0f + static_cast<float>(t)) * static_cast<float>(100 * ii + 10 * j + k + 1000 * t);
    }

    BlockStorage store;
    ShiftMatrix shift;
    std::vector<float> f, g, r;
    MapSeries F{f.data(), kLng, kLat, kT};
    Array4<float> G{g.data(), kLng, kLat, kRad, kT};
    Array4<float> R{r.data(), kLng, kLat, kRad, kT};
};

const std::string kBadLine = " Bad is -1.701412e+38\n";
const std::string kShift1 = " big problem w/ XCshift1 in MkVeltd\n";
const std::string kShift3 = " big problem w/ XCshift3 in MkVeltd\n";

TEST(ShiftedVelocity, WholeRotationsMoveTheLongitude) {
    struct Case {
        int i;
        float s1, s3;
        int ii;  // longitude read; 0: the result is bad
        std::string lines;
    };
    const Case cases[] = {
        {3, 0.7f, 0.0f, 3, ""},
        {3, 1.2f, 0.0f, 5, ""},                   // 1 x 6 / 3 + 3
        {1, -1.0f, 0.0f, 6, kShift1},             // -2 + 1 = -1, + 7
        {2, -0.5f, -0.9f, 2, ""},                 // whole parts 0
        {4, 0.0f, -1.0f, 4, kShift3},
        {1, -1.5f, -2.0f, 6, kShift1 + kShift3},  // both lines, component 1 first
        {6, 2.5f, 0.0f, 7, ""},                   // 4 + 6 = 10: clamped to the map
        {2, -5.0f, 0.0f, 1, kShift1},             // -10 + 2 + 7 = -1: clamped
        {5, 3.0e38f, 0.0f, 7, ""},                // huge: clamped, no overflow
        {4, BAD, 0.0f, 0, kShift1},               // a bad shift gives a bad cell
        {5, std::nanf(""), 0.0f, 0, ""},
    };
    for (const Case& c : cases) {
        Matrix m;
        const Array5<float> s = m.shift.XCSHIFT(kLng, kLat, kRad, kT);
        s(c.i, 2, 2, 2, 1) = c.s1;
        s(c.i, 2, 2, 2, 3) = c.s3;
        EXPECT_EQ(m.run(), kBadLine + c.lines) << c.s1;
        EXPECT_EQ(m.R(c.i, 2, 2, 2), c.ii == 0 ? BAD : Matrix::expected(2, 2, 2, c.ii)) << c.s1;
        // Every other cell reads its own longitude.
        for (int t = 1; t <= kT; ++t)
            for (int k = 1; k <= kRad; ++k)
                for (int j = 1; j <= kLat; ++j)
                    for (int i = 1; i <= kLng; ++i)
                        if (i != c.i || j != 2 || k != 2 || t != 2) {
                            EXPECT_EQ(m.R(i, j, k, t), Matrix::expected(j, k, t, i));
                        }
    }
}

TEST(ShiftedVelocity, BadFactorsGiveBadCells) {
    Matrix m;
    m.F(2, 1, 1) = BAD;      // both levels of cell (2, 1) at step 1
    m.G(6, 2, 1, 2) = BAD;   // read by (6, 2, 1, 2) itself and by (4, 2, 1, 2) a rotation on
    m.shift.XCSHIFT(kLng, kLat, kRad, kT)(4, 2, 1, 2, 1) = 1.0f;
    EXPECT_EQ(m.run(), kBadLine);
    EXPECT_EQ(m.R(2, 1, 1, 1), BAD);
    EXPECT_EQ(m.R(2, 1, 2, 1), BAD);
    EXPECT_EQ(m.R(6, 2, 1, 2), BAD);
    EXPECT_EQ(m.R(4, 2, 1, 2), BAD);
    EXPECT_EQ(m.R(6, 2, 2, 2), Matrix::expected(2, 2, 2, 6));
}

TEST(ShiftedVelocity, SizesBeyondTheMatrixAreRefused) {
    struct Case {
        int nLng, nT;
        const char* text;
    };
    const Case cases[] = {
        {kLng, kT + 1, "%MkVeltd-E-Capacity, 7 x 2 x 2 x 3 cells: beyond the shift matrix or series\n"},
        {kLng + 1, 1, "%MkVeltd-E-Capacity, 8 x 2 x 2 x 1 cells: beyond the shift matrix or series\n"},
        {0, kT, "%MkVeltd-E-Capacity, 0 x 2 x 2 x 2 cells: beyond the shift matrix or series\n"},
    };
    for (const Case& c : cases) {
        const std::string out = stdout_of_exit(
            [&] {
                Matrix m;
                MkVeltd(c.nLng, kLat, kRad, c.nT, m.shift, m.F, m.G, m.R);
            },
            2);
        EXPECT_EQ(out, c.text);
    }
}

}  // namespace
