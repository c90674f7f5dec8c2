#include "reconstruction/make_times.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../support/exit_capture.hpp"
#include "science/carrington.hpp"

namespace {

// Rotation starts from January 2023 on: about three years, enough for every
// grid below.
constexpr int kCar = 40;
const double* jdcar() {
    static double jd[kCar];
    static const bool done = [] {
        map_tzero(earth, 2023, 1.0f, 0.01f, kCar, jd);
        return true;
    }();
    (void)done;
    return jd;
}

struct Edge {
    int i;
    float doy;
    int year;
};

struct Case {
    const char* name;
    bool forecast;
    double mjd;
    int nmidhr;
    float anday;
    int request, fixed;
    // expected
    int nT, iyrb, idaybeg;
    double tbeg, tend;
    bool message;
    std::vector<Edge> edges;
};

// Calendar: MJD 60310 is 2024 January 1 0h (Doy 1.0 of 2024, a leap year) and
// MJD 60676 is 2025 January 1 (60310 + 366).
// Centre c = NINT(Doy) + (NMIDHR/24 + 0.5); N27 = NINT(27.2753/ANDAY);
// cap = N27 + NINT(F/ANDAY) + 1; start s = c - N27 ANDAY; XCtend = s + (nT-1) ANDAY;
// edge i at s - ANDAY/2 + (i-1) ANDAY, wrapped when above the start year's days.
const std::vector<Case>& cases() {
    static const std::vector<Case> c = {
        // MJD 60400.25 = 2024 Doy 91.25: c = 91 + 0.5 = 91.5; N27 = 27, cap 27 + 20 + 1 = 48;
        // s = 91.5 - 27 = 64.5, XCtend = 64.5 + 43 = 107.5; edges 64.0 ... 108.0.
        {"request 44", false, 60400.25, 0, 1.0f, 44, 0, 44, 2024, 366, 64.5, 107.5, false,
         {{1, 64.0f, 2024}, {2, 65.0f, 2024}, {45, 108.0f, 2024}}},
        // 43 is odd: 44.
        {"request 43", false, 60400.25, 0, 1.0f, 43, 0, 44, 2024, 366, 64.5, 107.5, false, {{45, 108.0f, 2024}}},
        // 53 >= cap 48: 48; XCtend = 64.5 + 47 = 111.5.
        {"cap", false, 60400.25, 0, 1.0f, 53, 0, 48, 2024, 366, 64.5, 111.5, false, {{49, 112.0f, 2024}}},
        // Forecast: cap 27 + 5 + 1 = 33, odd: 34; XCtend = 64.5 + 33 = 97.5.
        {"forecast", true, 60400.25, 0, 1.0f, 44, 0, 34, 2024, 366, 64.5, 97.5, false, {{35, 98.0f, 2024}}},
        // ANDAY 0.5: NINT(88) = 88; N27 = NINT(54.5506) = 55, cap 55 + 40 + 1 = 96; 88 >= 55:
        // the message and nT 54; s = 91.5 - 27.5 = 64.0, XCtend = 64 + 53 x 0.5 = 90.5;
        // edges 63.75 + 0.5 (i-1): edge 55 at 90.75.
        {"capacity", false, 60400.25, 0, 0.5f, 44, 0, 54, 2024, 366, 64.0, 90.5, true,
         {{1, 63.75f, 2024}, {2, 64.25f, 2024}, {55, 90.75f, 2024}}},
        // ANDAY 2: NINT(22) = 22; N27 = NINT(13.63765) = 14, cap 14 + 10 + 1 = 25; s = 91.5 - 28 = 63.5,
        // XCtend = 63.5 + 21 x 2 = 105.5; edge 1 at 62.5.
        {"two days", false, 60400.25, 0, 2.0f, 44, 0, 22, 2024, 366, 63.5, 105.5, false,
         {{1, 62.5f, 2024}, {23, 106.5f, 2024}}},
        // NMIDHR -9: -9/24 + 0.5 = 0.125, c = 91.125, s = 64.125, XCtend = 107.125.
        {"hour -9", false, 60400.25, -9, 1.0f, 44, 0, 44, 2024, 366, 64.125, 107.125, false,
         {{1, 63.625f, 2024}}},
        // Fixed count 20: 19, odd: 20; XCtend = 64.5 + 19 = 83.5.
        {"fixed", false, 60400.25, 0, 1.0f, 44, 20, 20, 2024, 366, 64.5, 83.5, false, {{21, 84.0f, 2024}}},
        // MJD 60680 = 2025 Doy 5.0: c = 5.5, s = -21.5 < 1: start year 2024 (366 days),
        // s = 344.5, XCtend = 387.5; edges 344 + (i-1): edge 23 at 366 stays in 2024 (only
        // days above 366 wrap), edge 24 at 367 is 2025 day 1, edge 45 at 388 day 22.
        {"year wrap after leap year", false, 60680.0, 0, 1.0f, 44, 0, 44, 2024, 366, 344.5, 387.5, false,
         {{1, 344.0f, 2024}, {23, 366.0f, 2024}, {24, 1.0f, 2025}, {45, 22.0f, 2025}}},
        // MJD 60312 = 2024 Doy 3.0: c = 3.5, s = -23.5: start year 2023 (365 days), s = 341.5,
        // XCtend = 384.5; edge 25 at 365 is 2023 day 365, edge 26 at 366 wraps to 2024 day 1.
        {"year wrap after common year", false, 60312.0, 0, 1.0f, 44, 0, 44, 2023, 365, 341.5, 384.5, false,
         {{25, 365.0f, 2023}, {26, 1.0f, 2024}}},
        // MJD 60337 = 2024 Doy 28.0, NMIDHR -6: c = 28 + 0.25 = 28.25, s = 1.25 (not below 1):
        // start year 2024; edge 1 at 0.75, before January 1, passed on as it is.
        {"edge before January 1", false, 60337.0, -6, 1.0f, 44, 0, 44, 2024, 366, 1.25, 44.25, false,
         {{1, 0.75f, 2024}, {2, 1.75f, 2024}}},
    };
    return c;
}

}  // namespace

TEST(MkTimes, GridsWorkedByHand) {
    const double* jd = jdcar();
    for (const Case& k : cases()) {
        SCOPED_TRACE(k.name);
        TimeGrid g;
        g.NT = k.request;
        g.XCint_.fill(7.0f);  // leftovers that must be cleared
        g.XCbe_.fill(7.0f);
        g.IYR_.fill(7);
        testing::internal::CaptureStdout();
        MkTimes(k.forecast, k.mjd, k.nmidhr, k.anday, 55, 3.0f, 55, kCar, jd, k.fixed, g);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.find(" Errror! nT = 88   is greater than NTmax-1 = 54") != std::string::npos, k.message)
            << out;

        ASSERT_EQ(g.NT, k.nT);
        EXPECT_EQ(g.IYRB, k.iyrb);
        EXPECT_EQ(g.Idaybeg, k.idaybeg);
        EXPECT_DOUBLE_EQ(g.XCtbeg, k.tbeg);
        EXPECT_DOUBLE_EQ(g.XCtend, k.tend);
        const double step = (k.tend - k.tbeg) / (k.nT - 1);
        for (int i = 1; i <= k.nT + 1; ++i) EXPECT_DOUBLE_EQ(g.XCintD(i), k.tbeg + (i - 1) * step) << i;
        for (const Edge& e : k.edges) {
            EXPECT_EQ(g.DOY(e.i), e.doy) << "edge " << e.i;
            EXPECT_EQ(g.IYR(e.i), e.year) << "edge " << e.i;
        }

        // Earth's XC at each edge, rising by about one rotation per 27.2753 days.
        for (int i = 1; i <= k.nT + 1; ++i)
            EXPECT_EQ(g.XCint(i), xmap_sc_pos8(earth8, g.IYR(i), g.DOY(i), kCar, jd)) << i;
        for (int i = 1; i <= k.nT; ++i)
            EXPECT_NEAR(g.XCint(i + 1) - g.XCint(i), step / 27.2753, 0.1 * step / 27.2753) << i;

        // Window: X0 on a multiple of 1/18 rotation within 1/36 of Earth's XC at the
        // centre (the centre year and day c), 3 rotations wide, the same for every step.
        const int year = static_cast<int>(k.mjd >= 60676.0 ? 2025 : 2024);
        const double c = std::lround(k.mjd - (year == 2025 ? 60675.0 : 60309.0)) + k.nmidhr / 24.0 + 0.5;
        const float E = xmap_sc_pos8(earth8, year, c, kCar, jd);
        const float X0 = g.XCbe(1, 1) + 1.5f;
        EXPECT_NEAR(X0 * 18.0f, std::round(X0 * 18.0f), 1e-3f);
        EXPECT_LE(std::fabs(X0 - E), 1.0f / 36.0f + 1e-5f);
        for (int i = 1; i <= k.nT; ++i) {
            EXPECT_EQ(g.XCbe(1, i), g.XCbe(1, 1));
            EXPECT_FLOAT_EQ(g.XCbe(2, i) - g.XCbe(1, i), 3.0f);
        }

        // Entries past nT+1 (past nT for the windows) are zero.
        for (int i = k.nT + 2; i <= 55; ++i) {
            EXPECT_EQ(g.XCint(i), 0.0f);
            EXPECT_EQ(g.IYR(i), 0);
            EXPECT_EQ(g.XCintD(i), 0.0);
        }
        for (int i = k.nT + 1; i <= 55; ++i) EXPECT_EQ(g.XCbe(2, i), 0.0f);
    }
}

// Days per step of 0 or less (or not a number), and counts below 2, end the run
// with an error (status 2) instead of building an empty or negative grid.
TEST(MkTimesDeathTest, NoGridWithoutTwoSteps) {
    const double* jd = jdcar();
    struct Bad {
        float anday;
        int request, fixed;
        const char* text;
    };
    for (const Bad& b : {Bad{0.0f, 44, 0, "days per time step must be above 0, not 0"},
                         Bad{-1.0f, 44, 0, "days per time step must be above 0, not -1"},
                         Bad{std::nanf(""), 44, 0, "days per time step must be above 0, not NaN"},
                         Bad{1.0f, 0, 0, "time grid of 0 steps; at least 2 are needed"},
                         Bad{1.0f, -3, 0, "time grid of -2 steps; at least 2 are needed"},
                         Bad{1.0f, 44, 1, "time grid of 0 steps; at least 2 are needed"}}) {
        const std::string out = stdout_of_exit(
            [&] {
                TimeGrid g;
                g.NT = b.request;
                MkTimes(false, 60400.25, 0, b.anday, 55, 3.0f, 55, kCar, jd, b.fixed, g);
            },
            2);
        EXPECT_NE(out.find("%MkTimes-E-Invalid, "), std::string::npos) << out;
        EXPECT_NE(out.find(b.text), std::string::npos) << out;
    }
}
