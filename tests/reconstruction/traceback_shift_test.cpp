#include "reconstruction/traceback_shift.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../support/exit_capture.hpp"
#include "support/bad_values.hpp"
#include "support/block_storage.hpp"
#include "thread_count.hpp"
#include "tests/reconstruction/shift_run.hpp"

namespace {

struct Cell {
    int i, j, t;
};
const Cell kCells[] = {{1, 1, 1}, {4, 2, 3}, {7, 4, 6}, {2, 3, 5}, {6, 1, 2}};

// Uniform wind of speed V0: level L (L - 1 levels of 0.1 AU above the reference)
// has component 1 = -(L-1) 68.22133 x 0.1 / V0, component 2 = 0,
// component 3 = -(L-1) 1731.4573 x 0.1 / V0, and both factors 1.
void expect_uniform(const ShiftRun& r, double perLevelXC, double perLevelT) {
    for (const Cell& c : kCells) {
        for (int L = 1; L <= r.nRad; ++L) {
            SCOPED_TRACE(testing::Message() << "cell " << c.i << "," << c.j << " step " << c.t << " level " << L);
            EXPECT_NEAR(r.xs(c.i, c.j, L, c.t, 1), -(L - 1) * perLevelXC, 2e-7);
            EXPECT_EQ(r.xs(c.i, c.j, L, c.t, 2), 0.0f);
            EXPECT_NEAR(r.xs(c.i, c.j, L, c.t, 3), -(L - 1) * perLevelT, 4e-6);
            EXPECT_NEAR(r.dv(c.i, c.j, L, c.t), 1.0, 1e-6);
            EXPECT_NEAR(r.dd(c.i, c.j, L, c.t), 1.0, 1e-6);
        }
    }
}

}  // namespace

// V0 = 400 km/s: per level 6.822133 / 400 = 0.0170553325 rotations and
// 173.14573 / 400 = 0.432864325 days; at level 4 that is -0.0511659975 and
// -1.298592975. One day per step and 2 cells per rotation: every destination
// cell is reached from its own cell and the next (index shift 0.034, time shift
// 0.43 steps), so no hole is left.
TEST(MkShiftd, UniformWindWorkedByHand) {
    ShiftRun r(7, 4, 4, 6, 5.0, 400.0f, 5.0f);
    const std::vector<float> v_in = r.v, d_in = r.d;
    r.build();
    expect_uniform(r, 0.0170553325, 0.432864325);
    EXPECT_NEAR(r.xs(4, 2, 4, 3, 1), -0.0511659975, 2e-7);
    EXPECT_NEAR(r.xs(4, 2, 4, 3, 3), -1.298592975, 4e-6);
    EXPECT_EQ(r.v, v_in);  // the input series are not changed
    EXPECT_EQ(r.d, d_in);
}

// Speeds above VUL are clamped to 1500 km/s before use: per level
// 6.822133 / 1500 = 0.00454808867 rotations and 173.14573 / 1500 = 0.115430487
// days. The input series keeps its 2000 km/s.
TEST(MkShiftd, SpeedsClampedToLimits) {
    ShiftRun r(7, 4, 4, 6, 5.0, 2000.0f, 5.0f);
    r.build();
    expect_uniform(r, 0.00454808867, 0.115430487);
    EXPECT_EQ(r.v[17], 2000.0f);
}

// Steps of 0.01 day: 400 km/s needs 0.4329 days = 43 steps per level, so no
// next-level cell is reached and every step is wholly bad. h = 2: the middle
// upper step 3 gets SPEED = 500, step 2 a copy of 3, then step 4 a copy of 3 and
// step 1 a copy of 2 (2 lower, 1 upper copies), at both next levels.
// Level 2, traced back to level 1 (shifts 0, speed 400, factors 1), V = 500:
//   component 1 = 0 - 6.822133 / 500 = -0.013644266
//   component 3 = 0 - 173.14573 / 500 = -0.34629146
//   DVFACT = 1 x 500/400 = 1.25, DDFACT = 1 / 1.25 = 0.8
// Level 3, traced back to level 2 (speed 500): component 1 = -0.027288532,
//   component 3 = -0.69258292, DVFACT = 1.25 x 1 = 1.25, DDFACT = 0.8.
TEST(MkShiftd, WhollyBadStepsAndFactorsWorkedByHand) {
    ShiftRun r(7, 4, 3, 4, 0.03, 400.0f, 5.0f);
    testing::internal::CaptureStdout();
    r.build(500.0f);
    const std::string out = testing::internal::GetCapturedStdout();
    for (int ht : {2, 3}) {
        const std::string s = std::to_string(ht);
        EXPECT_NE(out.find(" 2  of 2  bad Vtmp - maps in MkShift at Ht. = " + s + "\n"), std::string::npos) << out;
        EXPECT_NE(out.find(" 1  of 1  bad Vtmp + maps in MkShift at Ht. = " + s + "\n"), std::string::npos) << out;
    }
    EXPECT_NE(out.find(" Bad middle Vtmp map in MkShift replaced with constant velocity\n"), std::string::npos);
    EXPECT_EQ(out.find("Ht. = 1"), std::string::npos);
    EXPECT_EQ(out.find("timesmooth"), std::string::npos);
    for (const Cell& c : {Cell{1, 1, 1}, Cell{4, 2, 3}, Cell{7, 4, 4}, Cell{3, 3, 2}}) {
        SCOPED_TRACE(testing::Message() << "cell " << c.i << "," << c.j << " step " << c.t);
        EXPECT_NEAR(r.xs(c.i, c.j, 2, c.t, 1), -0.013644266, 2e-7);
        EXPECT_NEAR(r.xs(c.i, c.j, 2, c.t, 3), -0.34629146, 2e-6);
        EXPECT_NEAR(r.dv(c.i, c.j, 2, c.t), 1.25, 1e-6);
        EXPECT_NEAR(r.dd(c.i, c.j, 2, c.t), 0.8, 1e-6);
        EXPECT_NEAR(r.xs(c.i, c.j, 3, c.t, 1), -0.027288532, 2e-7);
        EXPECT_EQ(r.xs(c.i, c.j, 3, c.t, 2), 0.0f);
        EXPECT_NEAR(r.xs(c.i, c.j, 3, c.t, 3), -0.69258292, 2e-6);
        EXPECT_NEAR(r.dv(c.i, c.j, 3, c.t), 1.25, 1e-6);
        EXPECT_NEAR(r.dd(c.i, c.j, 3, c.t), 0.8, 1e-6);
    }
}

// A reference-level step without any speed is filled from its neighbour (a
// lower copy at height 1) instead of entering the arithmetic as a number; the
// matrix is then that of the uniform wind.
TEST(MkShiftd, ReferenceStepWithoutSpeeds) {
    ShiftRun r(7, 4, 4, 6, 5.0, 400.0f, 5.0f);
    const float bad = badr4();
    for (int j = 1; j <= 4; ++j)
        for (int i = 1; i <= 7; ++i) r.V()(i, j, 2) = bad;
    testing::internal::CaptureStdout();
    r.build();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(" 1  of 3  bad Vtmp - maps in MkShift at Ht. = 1\n"), std::string::npos) << out;
    expect_uniform(r, 0.0170553325, 0.432864325);
}

// One level: only level 1 is written (shifts 0, factors 1).
TEST(MkShiftd, OneLevel) {
    ShiftRun r(7, 4, 1, 6, 5.0, 400.0f, 5.0f);
    std::fill(r.shift.XCSHIFT_, r.shift.XCSHIFT_ + 3 * r.shift.cells, 9.0f);
    r.build();
    for (const Cell& c : kCells) {
        for (int k = 1; k <= 3; ++k) EXPECT_EQ(r.xs(c.i, c.j, 1, c.t, k), 0.0f);
        EXPECT_EQ(r.dv(c.i, c.j, 1, c.t), 1.0f);
        EXPECT_EQ(r.dd(c.i, c.j, 1, c.t), 1.0f);
    }
}

TEST(MkShiftdDeathTest, NoLevelsIsFatal) {
    const std::string out = stdout_of_exit(
        [] {
            ShiftRun r(7, 4, 0, 6, 5.0, 400.0f, 5.0f);
            r.build();
        },
        4);
    EXPECT_NE(out.find("%MkShiftd-F-Illegal, reference distance"), std::string::npos) << out;
}

// A full-width run with holes and varying speeds: one parallel region builds
// the levels side by side, each thread waiting only for the steps its work
// touches (with 8 threads the windows of Tmax + 1 = 2 steps reach across the
// threads' blocks), and gives the same matrix with 1, 2, 3 and 8 threads; one
// thread builds the levels in the order of the level-by-level build. No step
// is wholly bad, so the build is not abandoned; runs at 8 threads are repeated
// to give a missing wait room to show.
TEST(MkShiftd, ThreadCountDoesNotMatter) {
    auto run = [](int threads) {
        auto r = std::make_unique<ShiftRun>(55, 10, 6, 12, 11.0, 0.0f, 0.0f);
        const float bad = badr4();
        for (std::size_t c = 0; c < r->v.size(); ++c) {
            r->v[c] = c % 11 == 4 ? bad : 300.0f + static_cast<float>((c * 53) % 97) * 5.0f;
            r->d[c] = c % 13 == 6 ? bad : 2.0f + static_cast<float>((c * 31) % 17) * 0.5f;
        }
        testing::internal::CaptureStdout();
        with_threads(threads, [&] { r->build(); });
        EXPECT_EQ(testing::internal::GetCapturedStdout().find("Vtmp"), std::string::npos);
        return r;
    };
    const auto one = run(1);
    const std::size_t n = one->shift.cells;
    for (const int threads : {2, 3, 8, 8, 8, 8}) {
        const auto other = run(threads);
        EXPECT_EQ(std::memcmp(one->shift.XCSHIFT_, other->shift.XCSHIFT_, 3 * n * sizeof(float)), 0) << threads;
        EXPECT_EQ(std::memcmp(one->shift.DVFACT_, other->shift.DVFACT_, n * sizeof(float)), 0) << threads;
        EXPECT_EQ(std::memcmp(one->shift.DDFACT_, other->shift.DDFACT_, n * sizeof(float)), 0) << threads;
    }
}

// Steps of 0.13 day and a wholly bad reference step: the earliest steps of
// every next level are reached by no source, so each level's step repair acts.
// The build side by side abandons itself at the first wholly bad step and the
// matrix is built level by level from the reference level made again: the
// reference level's repair is reported once, every level's repair once and in
// order, and matrix and messages are the same with 1, 2, 3 and 8 threads.
TEST(MkShiftd, StepRepairsAtAnyThreadCount) {
    auto run = [](int threads, std::string& out) {
        auto r = std::make_unique<ShiftRun>(12, 4, 6, 14, 1.82, 0.0f, 0.0f);
        const float bad = badr4();
        const std::size_t layer = 12 * 4;
        for (std::size_t c = 0; c < r->v.size(); ++c) {
            r->v[c] = c % 7 == 3 ? bad : 250.0f + static_cast<float>((c * 53) % 97) * 4.0f;
            r->d[c] = 2.0f + static_cast<float>((c * 31) % 17) * 0.5f;
        }
        std::fill(r->v.begin() + 4 * layer, r->v.begin() + 5 * layer, bad);  // step 5
        testing::internal::CaptureStdout();
        with_threads(threads, [&] { r->build(); });
        out = testing::internal::GetCapturedStdout();
        return r;
    };
    std::string first;
    const auto one = run(1, first);
    const auto once = [&](const std::string& line) {
        const std::size_t at = first.find(line);
        EXPECT_NE(at, std::string::npos) << line << first;
        EXPECT_EQ(first.find(line, at + 1), std::string::npos) << line << first;
        return at;
    };
    std::size_t previous = once(" 1  of 7  bad Vtmp - maps in MkShift at Ht. = 1\n");
    for (int L = 2; L <= 6; ++L) {
        const std::size_t at = once("bad Vtmp - maps in MkShift at Ht. = " + std::to_string(L) + "\n");
        EXPECT_GT(at, previous) << L;
        previous = at;
    }
    const std::size_t n = one->shift.cells;
    for (const int threads : {2, 3, 8, 8}) {
        std::string out;
        const auto other = run(threads, out);
        EXPECT_EQ(out, first) << threads;
        EXPECT_EQ(std::memcmp(one->shift.XCSHIFT_, other->shift.XCSHIFT_, 3 * n * sizeof(float)), 0) << threads;
        EXPECT_EQ(std::memcmp(one->shift.DVFACT_, other->shift.DVFACT_, n * sizeof(float)), 0) << threads;
        EXPECT_EQ(std::memcmp(one->shift.DDFACT_, other->shift.DDFACT_, n * sizeof(float)), 0) << threads;
    }
}
