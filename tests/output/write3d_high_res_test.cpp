// Tests of the refined-grid writer on the small run of write3d_fixture.hpp,
// with one intermediate point per base interval (f = 1): the refined points
// halfway between base points read the linear maps, factors and shifts
// halfway, so every value is worked out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "output/t3d_record.hpp"
#include "output/write3d_high_res.hpp"
#include "science/carrington.hpp"
#include "support/bad_values.hpp"
#include "tests/output/t3d_test_reader.hpp"
#include "tests/output/write3d_fixture.hpp"
#include "tests/support/exit_capture.hpp"
#include "tests/support/scratch_dir.hpp"

namespace {

using F = Write3DFixture;
constexpr int HL = 9, HB = 7;  // refined longitudes and latitudes for f = 1
constexpr double kFlag = -9999.999;

struct HROutputs {
    std::vector<float> v = std::vector<float>(HL * HB * 25, 7.0f), d = v, vm = std::vector<float>(HL * HB, 7.0f), dm = vm;
    HighResMatrices matrices() {
        HighResMatrices h;
        h.V3DHR = v.data(), h.D3DHR = d.data(), h.cells = v.size();
        h.VMHR = vm.data(), h.DMHR = dm.data(), h.map_cells = vm.size();
        return h;
    }
};

// The fixture without its holes; crossing counts of `counts` everywhere.
struct HRRun {
    F f;
    std::vector<float> anmapd = std::vector<float>(F::L * F::B * F::NT, 5.0f), anmapv = anmapd;
    HRRun() {
        f.traceback().DVFACT(2, 2, 2, 1) = 1.1f;
        for (int t = 1; t <= F::NT; ++t) {
            f.traceback().DVFACT(2, 2, 2, t) = 1.1f;
            f.DMAP()(3, 3, t) = 8.0f + (t - 1);
        }
    }
    void run(int mode, int kmin, int kmax, const OutputPeriod& period, const CrossingLimits& lim, HROutputs& o) {
        const Refinement r{1, 1, 1};
        write3d_infotd3dM_HR_3(mode, "nv3h", 19, 18, r, 1, f.block(), kmin, kmax, period, T3DSettings{}, lim,
                               Array3<float>(anmapd.data(), F::L, F::B, F::NT),
                               Array3<float>(anmapv.data(), F::L, F::B, F::NT), f.VMAP(), f.DMAP(), f.traceback(),
                               o.matrices());
    }
    // run with its console lines captured; returns them.
    std::string quiet(int mode, int kmin, int kmax, const OutputPeriod& period, const CrossingLimits& lim, HROutputs& o) {
        testing::internal::CaptureStdout();
        run(mode, kmin, kmax, period, lim, o);
        return testing::internal::GetCapturedStdout();
    }
    // The "nv3h" file of time t.
    T3DTestFile file_at(double t) const { return read_t3d_test_file("nv3h" + cxcvarformat(f.NCoff, f.E(t)), HL); }
    // The period whose lower limit lies halfway between the slots at 101 and
    // 101.5 days: S + c = E(101.5), lower = E(101.5) - 0.25 day of rotation.
    OutputPeriod period(int NC) const { return OutputPeriod{false, f.E(101.5) - 0.5f, 0.5f, NC}; }
};

// Worked out by hand: refined point (M, L, K) with K counted from level
// kmin; a = position in longitude cells, kk = position in levels.
float hr_velocity(int M, int K, int kmin) {
    const double kk = kmin + (K - 1) / 2.0;
    const double a = std::min(1 + (M - 1) / 2.0 + (kk - 1), 5.0);
    return static_cast<float>((300.0 + 20.0 * a) * (1.0 + 0.1 * (kk - 1)));
}
float hr_density(int K, int kmin, double t) {
    const double kk = kmin + (K - 1) / 2.0;
    const double tb = std::min(std::max(t - 0.5, 100.0), 102.0);
    return static_cast<float>(0.5 * kk * (8.0 + (tb - 100.0)));
}

void check_file(const T3DTestFile& file, int rows, int kmin, double t, bool density_bad) {
    ASSERT_TRUE(file.ok);
    ASSERT_EQ(file.sections.size(), 2u);
    ASSERT_EQ(file.sections[0].size(), static_cast<std::size_t>(2 * HB * rows));
    for (int K = 1; K <= rows; ++K)
        for (int L = 1; L <= HB; ++L)
            for (int M = 1; M <= HL; ++M) {
                const std::size_t rec = static_cast<std::size_t>((K - 1) * HB + L - 1), col = static_cast<std::size_t>(M - 1);
                EXPECT_NEAR(file.sections[0][rec][col], hr_velocity(M, K, kmin), 1e-3) << M << "," << L << "," << K;
                const double d = density_bad ? kFlag : hr_density(K, kmin, t);
                EXPECT_NEAR(file.sections[0][rec + static_cast<std::size_t>(HB * rows)][col], d, 1e-4) << M << "," << L << "," << K;
            }
}

int count_files(const std::string& dir) {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) (void)e, ++n;
    return n;
}

TEST(Write3DHighRes, RefinedFilesHoldTheValuesWorkedOutByHand) {
    ScratchDir dir;
    InDirectory here(dir.path());
    HRRun run;
    HROutputs o;
    const std::string console = run.quiet(0, 1, 3, run.period(0), CrossingLimits{}, o);
    // NC = 0: the upper limit is the window's end; the lower one takes the
    // slots from 101.5 days on: 101.5, 102, 102.5.
    EXPECT_EQ(count_files(dir.path()), 3);
    EXPECT_NE(console.find("Calculating 3D file  2 at XCtim = 101.500 or TT ="), std::string::npos) << console;
    EXPECT_EQ(console.find("XCtim = 101.000"), std::string::npos) << console;

    const double t = 102.0;
    const T3DTestFile file = run.file_at(t);
    EXPECT_EQ(file.value_of("Dimensions (nLng,nLat,nRad,nTim):"), "9 7 5 3");
    EXPECT_EQ(file.value_of("Radial reference distance (AU):"), "0.1");
    EXPECT_EQ(file.value_of("Radial resolution (AU):"), "5E-2");
    EXPECT_EQ(file.value_of("Carrington time resolution:"), "0.5");  // (102 - 100) / ((3 - 1) 2)
    EXPECT_EQ(file.value_of("Time index:"), "3/ 3");
    check_file(file, 5, 1, t, false);
    // The source-surface maps: refined level 1.
    for (int L = 1; L <= HB; ++L)
        for (int M = 1; M <= HL; ++M) {
            EXPECT_NEAR(file.sections[1][static_cast<std::size_t>(L - 1)][static_cast<std::size_t>(M - 1)], hr_velocity(M, 1, 1), 1e-3);
            EXPECT_NEAR(file.sections[1][static_cast<std::size_t>(HB + L - 1)][static_cast<std::size_t>(M - 1)], hr_density(1, 1, t), 1e-4);
        }
}

TEST(Write3DHighRes, FirstLevelAboveTheReferenceDistance) {
    ScratchDir dir;
    InDirectory here(dir.path());
    HRRun run;
    HROutputs o;
    run.quiet(0, 2, 3, run.period(0), CrossingLimits{}, o);
    const double t = 101.5;
    const T3DTestFile file = run.file_at(t);
    // Rows of levels 2, 2.5 and 3 only, and a header that says so.
    EXPECT_EQ(file.value_of("Dimensions (nLng,nLat,nRad,nTim):"), "9 7 3 3");
    EXPECT_EQ(file.value_of("Radial reference distance (AU):"), "0.2");
    check_file(file, 3, 2, t, false);
    // No source-surface level computed: the maps are bad, not stale.
    for (const auto& rec : file.sections[1])
        for (const double v : rec) EXPECT_NEAR(v, kFlag, 1e-6);
}

TEST(Write3DHighRes, CrossingLimitsBlankOnlyWhatTheirFlagsSay) {
    struct Case {
        CrossingLimits lim;
        bool density_bad;
    };
    // Crossing counts 0.5 (density kind) and 5 (velocity kind) everywhere.
    const Case cases[] = {
        {CrossingLimits{false, false, false, false, 1.0f, 1.0f}, false},  // no flag: nothing blanked
        {CrossingLimits{true, false, false, false, 1.0f, 1.0f}, true},    // density below its limit
        {CrossingLimits{false, false, true, false, 1.0f, 1.0f}, false},   // velocity counts above the limit
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        InDirectory here(dir.path());
        HRRun run;
        std::fill(run.anmapd.begin(), run.anmapd.end(), 0.5f);
        HROutputs o;
        run.quiet(0, 1, 2, run.period(0), c.lim, o);
        check_file(run.file_at(101.5), 3, 1, 101.5, c.density_bad);
    }
}

TEST(Write3DHighRes, OutOfRangeDensityAndEmptyPeriod) {
    ScratchDir dir;
    InDirectory here(dir.path());
    HRRun run;
    for (int t = 1; t <= F::NT; ++t)
        for (int l = 1; l <= F::B; ++l)
            for (int m = 1; m <= F::L; ++m) run.f.DMAP()(m, l, t) = 1.0e6f;
    HROutputs o;
    const std::string console = run.quiet(-2, 1, 2, run.period(0), CrossingLimits{}, o);  // no files
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    EXPECT_NE(console.find(" Bad write3d Density "), std::string::npos);
    const Array3<float> D(o.d.data(), HL, HB, 3);
    EXPECT_EQ(D(1, 1, 1), badr4());
    EXPECT_EQ(o.dm[0], badr4());

    // NC < 0: the period ends at 0; no time falls in it and nothing changes.
    HROutputs untouched;
    run.quiet(0, 1, 2, run.period(-1), CrossingLimits{}, untouched);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    EXPECT_TRUE(std::all_of(untouched.v.begin(), untouched.v.end(), [](float v) { return v == 7.0f; }));
}

TEST(Write3DHighRes, FewerThanTwoStepsStopBeforeDividing) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string out = stdout_of_exit(
        [] {
            HRRun run;
            run.f.grid.NT = 1;
            HROutputs o;
            run.run(0, 1, 2, run.period(0), CrossingLimits{}, o);
        },
        2);
    EXPECT_NE(out.find("%write3d_infotd3dM_HR_3-E-NT, fewer than two time steps"), std::string::npos) << out;
}

}  // namespace
