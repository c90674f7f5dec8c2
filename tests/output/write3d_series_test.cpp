// Tests of the velocity and density 3D writers on the small run of
// write3d_fixture.hpp: every value of the files and series against the
// values worked out by hand, read back by the test's own T3D reader.
#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "output/t3d_record.hpp"
#include "output/write3d_series.hpp"
#include "science/carrington.hpp"
#include "support/bad_values.hpp"
#include "tests/output/t3d_test_reader.hpp"
#include "tests/output/write3d_fixture.hpp"
#include "tests/output/write3d_series_fixture.hpp"
#include "tests/support/exit_capture.hpp"
#include "tests/support/scratch_dir.hpp"

namespace {

using F = Write3DFixture;
using namespace w3dt;
// The number a bad value reads back as from a T3D file.
constexpr double kFlag = -9999.999;

// Expected badr4() means the file must hold the flag; otherwise the tolerance grows by 1e-6 of the
// value, so 500 km/s passes within 6e-4.
void expect_value(double got, float expected, const std::string& where) {
    if (expected == badr4()) EXPECT_NEAR(got, kFlag, 1e-6) << where;
    else EXPECT_NEAR(got, expected, 1e-4 + 1e-6 * std::fabs(expected)) << where;
}

// Each slot lies half a day after the one before: slot 1 at 100, slot 4 at 101.5, slot 6 at 102.5.
double slot_time(int z) { return 100.0 + 0.5 * (z - 1); }

TEST(Write3DSeries, FilesHoldTheValuesWorkedOutByHand) {
    // Modes 0 and 1 both write files; they differ only in the density of levels 12 and 13, checked
    // below.
    for (const int mode : {0, 1}) {
        ScratchDir dir;
        InDirectory here(dir.path());
        F f;
        Outputs o;
        clear_record(false);
        SlotSeries s = o.series();
        // A stale last of 77 must be replaced by the writer.
        s.last = 77;
        const Block3D b = f.block();
        write3D_infotd3D_3(mode, "nv3d", 19, 18, 1, b, settings(), f.VMAP(), f.DMAP(), f.traceback(), o.matrices(), s);

        // E - XCb runs from 0.95 (slot 1) to 1.05 (slot 6) rotations: slots
        // 4-6 (t = 101.5, 102, 102.5) lie in the file window; all six in the
        // TT3D window.
        EXPECT_EQ(s.first, 4);
        EXPECT_EQ(s.last, 6);
        // TT3D holds Earth's Carrington variable at every slot, the three before the file window
        // included.
        for (int z = 1; z <= kSlots; ++z) EXPECT_EQ(o.tt3d[static_cast<std::size_t>(z - 1)], f.E(slot_time(z))) << z;

        int files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) (void)entry, ++files;
        EXPECT_EQ(files, 3);
        for (int z = 4; z <= 6; ++z) {
            const double t = slot_time(z);
            const float E = f.E(t);
            // Each file is named by the prefix and the Carrington variable of its time.
            const std::string name = "nv3d" + cxcvarformat(f.NCoff, E);
            const T3DTestFile file = read_t3d_test_file(name, F::L);
            ASSERT_TRUE(file.ok) << name;
            // Slots 4, 5 and 6 give (z - 1) / 2 + 1 = 2, 3 and 3, the step each slot falls in.
            EXPECT_EQ(file.value_of("Time index:"), std::to_string((z - 1) / 2 + 1) + "/ 3");
            EXPECT_EQ(file.value_of("Carrington time:"), trim_text(cxcvarformat(0, E)));
            EXPECT_EQ(file.value_of("Carrington limits of array (start/end):"),
                      trim_text(cxcvarformat(0, f.XCb)) + " " + trim_text(cxcvarformat(0, f.XCb + 3.0f)));
            EXPECT_EQ(file.value_of("Carrington start time:"), "100.0000");
            EXPECT_EQ(file.value_of("Carrington time resolution:"), "0.666667");  // (102 - 100) / 3
            EXPECT_EQ(file.value_of("Dimensions (nLng,nLat,nRad,nTim):"), "5 4 13 3");
            EXPECT_EQ(file.value_of("Iteration:"), "19 / 18");
            // Radial powers 0 for velocity and 2 for density, the ones the next test reads from
            // words 38 and 39.
            EXPECT_EQ(file.value_of("Power for radial normalization:"), "0 2");
            ASSERT_EQ(file.sections.size(), 2u);
            ASSERT_EQ(file.sections[0].size(), static_cast<std::size_t>(2 * F::B * F::R));
            for (int k = 1; k <= F::R; ++k)
                for (int l = 1; l <= F::B; ++l)
                    for (int m = 1; m <= F::L; ++m) {
                        const std::string where = name + " mode " + std::to_string(mode) + " cell " +
                                                  std::to_string(m) + "," + std::to_string(l) + "," + std::to_string(k);
                        const std::size_t rec = static_cast<std::size_t>((k - 1) * F::B + l - 1);
                        const float v = F::velocity(m, l, k);
                        const float dd = F::density(m, l, k, t);
                        // File density df d RRS^2; modes 1 and -1 from level 12 on x 10/(k-1).
                        float n = dd == badr4() ? badr4() : dd * 0.01f;
                        // Cell (1, 1, 12) at t = 101.5: tb = 101, d = 0.5 x 12 x 9 = 54, n = 0.54,
                        // and in mode 1 0.54 x 10 / 11 = 0.4909.
                        if (mode == 1 && k >= 12 && n != badr4()) n *= 10.0f / (k - 1);
                        expect_value(file.sections[0][rec][static_cast<std::size_t>(m - 1)], v, where);
                        expect_value(file.sections[0][rec + F::B * F::R][static_cast<std::size_t>(m - 1)], n, where);
                        // The source-surface maps of the second section repeat level 1.
                        if (k == 1) {
                            expect_value(file.sections[1][static_cast<std::size_t>(l - 1)][static_cast<std::size_t>(m - 1)], v, where);
                            expect_value(file.sections[1][static_cast<std::size_t>(F::B + l - 1)][static_cast<std::size_t>(m - 1)], n, where);
                        }
                    }
        }

        // The series: every file slot, with the density at r, df d (RRS/r)^2;
        // the other slots bad.
        const Array4<float> V3DT(o.v3dt.data(), F::L, F::B, F::R, kSlots), D3DT(o.d3dt.data(), F::L, F::B, F::R, kSlots);
        const Array5<float> XC3DT(o.xc3dt.data(), F::L, F::B, F::R, kSlots, 3);
        for (int z = 1; z <= kSlots; ++z)
            for (int k = 1; k <= F::R; ++k)
                for (int l = 1; l <= F::B; ++l)
                    for (int m = 1; m <= F::L; ++m) {
                        // Slots 1 to 3 lie before the file window and must hold badr4() rather
                        // than the zeros the fresh vectors start with.
                        if (z < 4) {
                            EXPECT_EQ(V3DT(m, l, k, z), badr4());
                            EXPECT_EQ(D3DT(m, l, k, z), badr4());
                            EXPECT_EQ(XC3DT(m, l, k, z, 1), badr4());
                            continue;
                        }
                        const float v = F::velocity(m, l, k);
                        const float dd = F::density(m, l, k, slot_time(z));
                        if (v == badr4()) EXPECT_EQ(V3DT(m, l, k, z), badr4());
                        else EXPECT_NEAR(V3DT(m, l, k, z), v, 1e-3);
                        if (dd == badr4()) EXPECT_EQ(D3DT(m, l, k, z), badr4());
                        else EXPECT_NEAR(D3DT(m, l, k, z), dd / (k * k), 1e-5);
                        // The shifts are the traceback's, unchanged.
                        EXPECT_NEAR(XC3DT(m, l, k, z, 1), -0.75f * (k - 1), 1e-6);
                        EXPECT_EQ(XC3DT(m, l, k, z, 2), 0.0f);
                        EXPECT_NEAR(XC3DT(m, l, k, z, 3), -0.5f, 1e-6);
                    }
    }
}

TEST(Write3DSeries, WithoutFilesOnlyTheRadialPowersAreStored) {
    ScratchDir dir;
    InDirectory here(dir.path());
    F f;
    Outputs a, c;
    clear_record(false);
    // Integer words 7 and 8 get markers that mode -2 must leave as they are.
    const std::int32_t marker_words[] = {99, 98};
    t3d_iset(7, 2, marker_words);
    SlotSeries sa = a.series(), sc = c.series();
    write3D_infotd3D_3(-2, "nv3d", 19, 18, 1, f.block(), settings(), f.VMAP(), f.DMAP(), f.traceback(), a.matrices(), sa);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    std::int32_t w[2];
    t3d_iget(7, 2, w);
    EXPECT_EQ(w[0], 99);
    EXPECT_EQ(w[1], 98);
    float p[2];
    // Float words 38 and 39 still receive the radial powers 0 and 2 although no file is written.
    t3d_get(38, 2, p);
    EXPECT_EQ(p[0], 0.0f);
    EXPECT_EQ(p[1], 2.0f);
    EXPECT_EQ(t3d_radial_power3(), badr4());
    EXPECT_EQ(sa.first, 4);
    EXPECT_EQ(sa.last, 6);
    // Mode 0 gives the same series and leaves the same matrices (those of
    // the last time), filled time by time between its files, where mode -2
    // fills every time in one loop.
    write3D_infotd3D_3(0, "nv3d", 19, 18, 1, f.block(), settings(), f.VMAP(), f.DMAP(), f.traceback(), c.matrices(), sc);
    // Exact equality: the two modes must give bit-identical series, times and matrices.
    EXPECT_EQ(a.v3dt, c.v3dt);
    EXPECT_EQ(a.d3dt, c.d3dt);
    EXPECT_EQ(a.xc3dt, c.xc3dt);
    EXPECT_EQ(a.tt3d, c.tt3d);
    EXPECT_EQ(a.v3d, c.v3d);
    EXPECT_EQ(a.d3d, c.d3d);
    EXPECT_EQ(a.vm, c.vm);
    EXPECT_EQ(a.dm, c.dm);
}

TEST(Write3DSeries, SeriesIdenticalForAnyThreadCount) {
    F f;
    Outputs one, eight;
    // Stale contents: the fill must set every slot.
    std::fill(one.v3dt.begin(), one.v3dt.end(), 1.0f);
    std::fill(eight.v3dt.begin(), eight.v3dt.end(), 2.0f);
    SlotSeries s1 = one.series(), s8 = eight.series();
    const int before = omp_get_max_threads();
    omp_set_num_threads(1);
    write3D_infotd3D_3(-2, "nv3d", 1, 1, 1, f.block(), settings(), f.VMAP(), f.DMAP(), f.traceback(), one.matrices(), s1);
    omp_set_num_threads(8);
    write3D_infotd3D_3(-2, "nv3d", 1, 1, 1, f.block(), settings(), f.VMAP(), f.DMAP(), f.traceback(), eight.matrices(), s8);
    omp_set_num_threads(before);
    EXPECT_EQ(one.v3dt, eight.v3dt);
    EXPECT_EQ(one.d3dt, eight.d3dt);
    EXPECT_EQ(one.xc3dt, eight.xc3dt);
    EXPECT_EQ(one.tt3d, eight.tt3d);
}

TEST(Write3DSeries, MoreSlotsThanTheSeriesHoldStopsFirst) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Made in the parent and captured by the child, so the parent can check after the exit that
    // nothing was written.
    SharedScratchDir dir("HT_W3D_SLOTS");
    const std::string out = stdout_of_exit(
        [&] {
            InDirectory here(dir.path());
            F f;
            Outputs o;
            // Five slots held against six needed: the writer exits with the status 2 that
            // stdout_of_exit is given, and prints NT3Dmax=5.
            SlotSeries s = o.series(kSlots - 1);  // 6 slots asked, 5 held
            write3D_infotd3D_3(0, "nv3d", 1, 1, 1, f.block(), settings(), f.VMAP(), f.DMAP(), f.traceback(),
                               o.matrices(), s);
        },
        2);
    EXPECT_NE(out.find("%write3D_infotd3D_3-E-NT3Dmax=5, parameter too small"), std::string::npos) << out;
    // The stop comes before any file is written.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(Write3DSeries, FilledMatricesAndErrorFilesWindowAndDensity) {
    ScratchDir dir;
    InDirectory here(dir.path());
    F f;
    Outputs o;
    clear_record(false);
    // Mode 2 with nInter 0 writes files with the prefix er1_, one for each step time inside the
    // window.
    write3d_infotd3dm_3(2, "er1_", 19, 18, 0, f.block(), settings(), f.VMAP(), f.DMAP(), f.traceback(), o.matrices());
    // nInter 0: one time per step, its centre: E - XCb = 0.95, 0.99, 1.03
    // for t = 100, 101, 102; the window XCb + 0.8 < E < XCb + 2 takes all three.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) (void)entry, ++files;
    EXPECT_EQ(files, 3);
    const double t = 101.0;
    const T3DTestFile file = read_t3d_test_file("er1_" + cxcvarformat(f.NCoff, f.E(t)), F::L);
    ASSERT_TRUE(file.ok);
    for (int k = 1; k <= F::R; ++k)
        for (int l = 1; l <= F::B; ++l)
            for (int m = 1; m <= F::L; ++m) {
                const std::size_t rec = static_cast<std::size_t>((k - 1) * F::B + l - 1);
                // Unlike the nv3d files the density is df d as it stands: cell (1, 1, 1) at t =
                // 101 has tb = 100.5 and gives 0.5 x 8.5 = 4.25.
                expect_value(file.sections[0][rec + F::B * F::R][static_cast<std::size_t>(m - 1)],
                             F::density(m, l, k, t), "density df d");  // no RRS^2 factor
                expect_value(file.sections[0][rec][static_cast<std::size_t>(m - 1)], F::velocity(m, l, k), "velocity");
            }
}

// One run of the "nv3d" writer in a child process (a run of its own).
void run_once(const std::string& dir) {
    // The threadsafe style runs the child in a fresh process, so each call is a separate run of
    // the writer.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    stdout_of_exit(
        [&] {
            InDirectory here(dir);
            F f;
            Outputs o;
            // With the time-dependent bit set the files carry the _00001 style run markers the
            // next test looks for.
            clear_record(true);
            SlotSeries s = o.series();
            write3D_infotd3D_3(0, "nv3d", 19, 18, 1, f.block(), settings(), f.VMAP(), f.DMAP(), f.traceback(),
                               o.matrices(), s);
        },
        98);
}

TEST(Write3DSeries, SecondRunTakesTheNextMarkerAndReplacesNothing) {
    SharedScratchDir dir("HT_W3D_RUNS");
    F f;
    std::vector<std::string> first, second;
    for (int z = 4; z <= 6; ++z) {
        // Expected names: the stem of each file time plus _00001 for the first run and _00002 for
        // the second.
        const std::string stem = dir.path() + "/nv3d" + cxcvarformat(f.NCoff, f.E(slot_time(z)));
        first.push_back(stem + "_00001");
        second.push_back(stem + "_00002");
    }
    run_once(dir.path());
    std::vector<std::string> contents;
    for (const std::string& p : first) {
        ASSERT_TRUE(std::filesystem::exists(p)) << p;
        contents.push_back(ScratchDir::read_file(p));
    }
    run_once(dir.path());
    for (std::size_t i = 0; i < first.size(); ++i) {
        // The second run must leave the first run's files byte for byte as they were and add its
        // own beside them.
        EXPECT_EQ(ScratchDir::read_file(first[i]), contents[i]) << first[i];
        EXPECT_TRUE(std::filesystem::exists(second[i])) << second[i];
    }
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) (void)entry, ++files;
    // Three times over two runs give six files.
    EXPECT_EQ(files, 6);
}

}  // namespace
