// Tests of xc3dtshift: the composition worked out by hand, the console line,
// points beyond the table and bad shifts, and the calls that end the run.
#include "reconstruction/shift_composition_variants.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/bad_values.hpp"
#include "tests/support/exit_capture.hpp"

namespace {

// 5 x 4 cells (rows at -90, -30, 30, 90), 3 steps from day 10 to 12 in a
// time capacity of 4, 4 levels composed in an array of 5; window [20, 23].
// Level m of the input holds m s, s = (-0.05, 0, -0.2) in every cell and
// step; level 5 and step 4 hold 9 and must stay.
struct Composition {
    static constexpr int L = 5, B = 4, M = 4, T = 3, Mcap = 5, Tcap = 4;
    std::vector<float> xcbe = {20.0f, 23.0f, 20.0f, 23.0f, 20.0f, 23.0f};
    std::vector<float> xs = std::vector<float>(L * B * Mcap * Tcap * 3, 9.0f);
    std::vector<float> work = std::vector<float>(L * B * T * 3);
    float s[3] = {-0.05f, 0.0f, -0.2f};

    Composition() {
        for (int c = 1; c <= 3; ++c)
            for (int k = 1; k <= T; ++k)
                for (int m = 1; m <= M; ++m)
                    for (int j = 1; j <= B; ++j)
                        for (int i = 1; i <= L; ++i) XS()(i, j, m, k, c) = static_cast<float>(m) * s[c - 1];
    }
    Array5<float> XS() { return {xs.data(), L, B, Mcap, Tcap, 3}; }
    // R2 - R1 = 0.2 over dR = 0.1: the one-level shifts count twice.
    void call(float dR = 0.1f, int work_steps = T) {
        xc3dtshift(L, B, M, T, 0.5f, 0.7f, dR, Array2<const float>(xcbe.data(), 2, T), 10.0, 12.0, XS(),
                   Array4<float>(work.data(), L, B, work_steps, 3));
    }
    // The call with its console lines captured.
    std::string run() {
        testing::internal::CaptureStdout();
        call();
        return testing::internal::GetCapturedStdout();
    }
};

}  // namespace

// After the move up, level m holds (m - 1) s; level 2 becomes the scaled
// one-level shift 2 s; levels 3 and 4 add 2 s, read at their displaced
// points, so level m holds (m + 1) s; level 1 keeps s. Level 5 and step 4,
// outside the counts, are not touched.
TEST(Xc3dtshift, CompositionWorkedByHand) {
    Composition c;
    const std::string out = c.run();
    EXPECT_EQ(out, " \nInside xc3dtshift, nLng, nLat, nMap, nT    5    4    4    3\n");
    const Array5<float> XS = c.XS();
    const float times[] = {1.0f, 2.0f, 3.0f + 1.0f, 4.0f + 1.0f};  // level m: its multiple of s
    for (int comp = 1; comp <= 3; ++comp)
        for (int k = 1; k <= 3; ++k)
            for (int m = 1; m <= 4; ++m)
                for (int j = 1; j <= 4; ++j)
                    for (int i = 1; i <= 5; ++i) {
                        SCOPED_TRACE(testing::Message() << "cell " << i << "," << j << " level " << m << " step " << k);
                        EXPECT_NEAR(XS(i, j, m, k, comp), times[m - 1] * c.s[comp - 1], 1e-6);
                        EXPECT_EQ(XS(i, j, 5, k, comp), 9.0f);
                        EXPECT_EQ(XS(i, j, m, 4, comp), 9.0f);
                    }
}

// A cell whose displaced latitude lies more than one row beyond the table
// (a latitude shift of 300 degrees: row index 6 of 4) gets three bad
// components; so does a cell whose own shift is bad. Other cells compose as
// above.
TEST(Xc3dtshift, PointsBeyondTheTableAndBadShiftsAreBad) {
    Composition c;
    Array5<float> XS = c.XS();
    const float bad = badr4();
    XS(2, 1, 2, 2, 2) = 300.0f;  // moves to level 3
    XS(4, 3, 3, 1, 1) = bad;     // moves to level 4
    c.run();
    for (int comp = 1; comp <= 3; ++comp) {
        EXPECT_EQ(XS(2, 1, 3, 2, comp), bad) << comp;
        EXPECT_EQ(XS(4, 3, 4, 1, comp), bad) << comp;
        EXPECT_NEAR(XS(3, 1, 3, 2, comp), 4.0f * c.s[comp - 1], 1e-6) << comp;
        EXPECT_NEAR(XS(4, 3, 4, 2, comp), 5.0f * c.s[comp - 1], 1e-6) << comp;
    }
}

// A level step of 0 or a scratch smaller than the counts ends the run before
// anything is changed.
TEST(Xc3dtshiftDeathTest, ImpossibleCallsEndTheRun) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string zero = stdout_of_exit([] { Composition().call(0.0f); }, 2);
    EXPECT_NE(zero.find("%xc3dtshift-E-Invalid, level step dR of 0"), std::string::npos) << zero;
    const std::string small = stdout_of_exit([] { Composition().call(0.1f, 2); }, 2);
    EXPECT_NE(small.find("%xc3dtshift-E-work=2, parameter too small"), std::string::npos) << small;
}
