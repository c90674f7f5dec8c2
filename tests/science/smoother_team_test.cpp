#include "science/smoother_team.hpp"

#include "science/sphere_smooth.hpp"
#include "support/bad_values.hpp"
#include "tests/support/exit_capture.hpp"

#include <gtest/gtest.h>
#include <omp.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

const std::string kInvalid = "%GridSphere3D-W-Invalid, no valid array elements\n";
const std::string kRefreshing =
    "%GridSphere3D-I-Refreshing, cosLng array\n"
    "%GridSphere3D-I-Refreshing, cosLat and sinLat array\n";

// A series of nT maps of nLng x nLat cells, about a share `holes` of them bad;
// the steps listed in `empty` wholly bad.
std::vector<float> random_series(int nLng, int nLat, int nT, unsigned seed, double holes,
                                 const std::vector<int>& empty) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::vector<float> z(static_cast<std::size_t>(nLng) * nLat * nT);
    for (auto& v : z) v = u(gen) < holes ? badr4() : static_cast<float>(300.0 + 500.0 * u(gen));
    for (const int t : empty)
        std::fill(z.begin() + static_cast<std::ptrdiff_t>(t - 1) * nLng * nLat,
                  z.begin() + static_cast<std::ptrdiff_t>(t) * nLng * nLat, badr4());
    return z;
}

// Sets the thread count for the life of the object.
class Threads {
public:
    explicit Threads(int n) : before_(omp_get_max_threads()) { omp_set_num_threads(n); }
    ~Threads() { omp_set_num_threads(before_); }

private:
    int before_;
};

struct Series {
    int nLng, nLat, nT;
    float span;
    int mode_a, mode_b;  // the two maps of each step: a, then b
    std::vector<float> a, b;
    float* step(std::vector<float>& z, int t) const { return z.data() + static_cast<std::ptrdiff_t>(t - 1) * nLng * nLat; }
};

// Step by step with one smoother, as the callers did it; returns the console.
std::string serially(SphereSmoother& s, Series& x) {
    testing::internal::CaptureStdout();
    for (int t = 1; t <= x.nT; ++t) {
        s.gridsphere2d(x.span, x.nLng, x.nLat, 1, x.step(x.a, t), 14.0f, x.mode_a, 0.0f, 0.0f);
        s.gridsphere2d(x.span, x.nLng, x.nLat, 1, x.step(x.b, t), 14.0f, x.mode_b, 0.0f, 0.0f);
    }
    return testing::internal::GetCapturedStdout();
}

// The same steps side by side; returns the console.
std::string side_by_side(SmootherTeam& team, SphereSmoother& s, Series& x) {
    testing::internal::CaptureStdout();
    team.each(s, x.nLng, x.nLat, x.nT, 2, [&](SphereSmoother& member, int t, SmoothStatus* calls) {
        calls[0] = member.gridsphere2d_quietly(x.span, x.nLng, x.nLat, 1, x.step(x.a, t), 14.0f, x.mode_a, 0.0f, 0.0f);
        calls[1] = member.gridsphere2d_quietly(x.span, x.nLng, x.nLat, 1, x.step(x.b, t), 14.0f, x.mode_b, 0.0f, 0.0f);
    });
    return testing::internal::GetCapturedStdout();
}

bool same_bits(const std::vector<float>& x, const std::vector<float>& y) {
    return x.size() == y.size() && std::memcmp(x.data(), y.data(), x.size() * sizeof(float)) == 0;
}

}  // namespace

// Every step smoothed side by side gives the bits and the messages of the
// serial loop, whatever the thread count; the team is used twice on each
// grid, so its smoothers also work with tables and work areas kept from the
// call before.
TEST(SmootherTeam, SeriesMatchesTheStepByStepLoopAtAnyThreadCount) {
    const Series cases[] = {
        {55, 10, 9, 3.0f, 1, 4, {}, {}},    // every cell; fill the holes, then the rest
        {55, 10, 9, 3.0f, 0, 2, {}, {}},    // the valid cells; the holes only
        {36, 18, 7, 1.0f, 13, 14, {}, {}},  // cell grid
    };
    for (int threads : {1, 3, 8}) {
        const Threads use(threads);
        SmootherTeam team;
        SphereSmoother serial_run, team_run;
        for (const Series& c : cases) {
            for (unsigned round = 0; round < 2; ++round) {
                Series x = c;
                x.a = random_series(x.nLng, x.nLat, x.nT, 11 + round, 0.3, {2});
                x.b = random_series(x.nLng, x.nLat, x.nT, 21 + round, 0.5, {x.nT});
                Series y = x;
                const std::string want = serially(serial_run, x);
                const std::string got = side_by_side(team, team_run, y);
                EXPECT_TRUE(same_bits(y.a, x.a)) << threads << " threads, mode " << c.mode_a << ", round " << round;
                EXPECT_TRUE(same_bits(y.b, x.b)) << threads << " threads, mode " << c.mode_b << ", round " << round;
                EXPECT_EQ(got, want) << threads << " threads, mode " << c.mode_a << ", round " << round;
                Series z = c;
                z.a = random_series(x.nLng, x.nLat, x.nT, 11 + round, 0.3, {2});
                EXPECT_FALSE(same_bits(z.a, x.a));  // the smoothing did something
            }
        }
    }
}

// A wholly bad step, a valid one, another wholly bad one: the warnings in step
// order, the notices of the new grid where the valid step reaches the tables.
// The run's smoother then holds the grid's tables: a second call says only the
// warnings, and the run's smoother used alone rebuilds nothing.
TEST(SmootherTeam, MessagesComeInStepOrder) {
    for (int threads : {1, 3, 8}) {
        const Threads use(threads);
        SmootherTeam team;
        SphereSmoother run;
        const int nLng = 55, nLat = 10, nT = 3;
        for (const std::string& want : {kInvalid + kRefreshing + kInvalid, kInvalid + kInvalid}) {
            std::vector<float> z = random_series(nLng, nLat, nT, 5, 0.2, {1, 3});
            testing::internal::CaptureStdout();
            team.each(run, nLng, nLat, nT, 1, [&](SphereSmoother& member, int t, SmoothStatus* calls) {
                calls[0] = member.gridsphere2d_quietly(3.0f, nLng, nLat, 1, z.data() + (t - 1) * nLng * nLat, 14.0f, 3,
                                                       0.0f, 0.0f);
            });
            EXPECT_EQ(testing::internal::GetCapturedStdout(), want) << threads << " threads";
        }
        std::vector<float> one = random_series(nLng, nLat, 1, 6, 0.2, {});
        testing::internal::CaptureStdout();
        run.gridsphere2d(3.0f, nLng, nLat, 1, one.data(), 14.0f, 3, 0.0f, 0.0f);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << threads << " threads";
    }
}

// A grid beyond the capacities: the steps before the first that would be
// smoothed say their warnings, then the run ends with "Parameter".
TEST(SmootherTeamDeathTest, TooLargeGridEndsTheRunAfterTheEarlierWarnings) {
    const std::string text = stdout_of_exit(
        [] {
            const int nLng = 1801, nLat = 1, nT = 3;
            std::vector<float> z = random_series(nLng, nLat, nT, 7, 0.0, {1});
            SmootherTeam team;
            SphereSmoother run;
            team.each(run, nLng, nLat, nT, 1, [&](SphereSmoother& member, int t, SmoothStatus* calls) {
                calls[0] = member.gridsphere2d_quietly(3.0f, nLng, nLat, 1, z.data() + (t - 1) * nLng * nLat, 14.0f, 1,
                                                       0.0f, 0.0f);
            });
        },
        2);
    EXPECT_EQ(text, kInvalid + "%GridSphere3D-E-Parameter, too small: LAT, LNG or LNR\n");
}
