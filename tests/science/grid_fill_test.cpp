/*
 * Checks GridFill, which replaces badr4() holes in an nx × ny grid by the mean of their valid
 * neighbours, diagonals included, and igridscan, which records each cell's 3 × 3 neighbourhood in
 * a byte buffer of nine slots per cell. In the cases shown, a mode's last digit is how many valid
 * neighbours a hole needs, and mode 0 kept passing until the row was full; adding 10 appends a
 * mask grid after the values, and adding 100 silences the report. A pass reads only values from
 * before it, and neighbours do not wrap across an edge.
 */
#include "science/grid_fill.hpp"

#include "support/bad_values.hpp"
#include "tests/support/exit_capture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Filled {
    std::vector<float> z;
    float zmin = 0, zmax = 0;
    std::string out;
};

Filled run_fill(int mode, int nx, int ny, std::vector<float> z) {
    // Nine bytes per cell, preset to 77 so unwritten slots can be seen.
    std::vector<unsigned char> b(9 * nx * ny, 77);
    Filled r;
    testing::internal::CaptureStdout();
    GridFill(mode, nx, ny, z.data(), b.data(), r.zmin, r.zmax);
    r.out = testing::internal::GetCapturedStdout();
    // Copied after the call, since GridFill changes z in place.
    r.z = z;
    return r;
}

TEST(GridFill, NoHoles) {
    const Filled r = run_fill(2, 3, 2, {5, 1, 2, 3, 9, 4});
    EXPECT_EQ(r.z, (std::vector<float>{5, 1, 2, 3, 9, 4}));
    EXPECT_EQ(r.zmin, 1.0f);
    EXPECT_EQ(r.zmax, 9.0f);
    EXPECT_EQ(r.out, "");
}

TEST(GridFill, CentreTakesMeanOfItsNeighbours) {
    const float X = badr4();
    for (int mode : {0, 1, 8, 108}) {
        const Filled r = run_fill(mode, 3, 3, {1, 2, 3, 4, X, 5, 6, 7, 8});
        // The eight neighbours sum to 36, so the mean is 4.5.
        EXPECT_EQ(r.z[4], 4.5f) << mode;
        EXPECT_EQ(r.zmin, 1.0f);
        EXPECT_EQ(r.zmax, 8.0f);
    }
    // Fewer valid neighbours than the mode asks for: left alone.
    const Filled r = run_fill(9, 3, 3, {1, 2, 3, 4, X, 5, 6, 7, 8});
    EXPECT_EQ(r.z[4], X);
    EXPECT_EQ(r.out, "%GridFill-I-filled, 0/1 invalid function values\n");
}

TEST(GridFill, RowFilledFromTheRimInward) {
    const float X = badr4();
    // The first pass fills the two inner ends from 2 and 4; the middle then takes their mean, 3.
    const Filled r = run_fill(0, 5, 1, {2, X, X, X, 4});
    EXPECT_EQ(r.z, (std::vector<float>{2, 2, 3, 4, 4}));
    EXPECT_EQ(r.out, "");  // mode 0 does not report
}

TEST(GridFill, OnePassModesReportAndMask) {
    const float X = badr4();
    const Filled two = run_fill(2, 5, 1, {2, X, X, X, 4});
    EXPECT_EQ(two.z, (std::vector<float>{2, X, X, X, 4}));
    EXPECT_EQ(two.out, "%GridFill-I-filled, 0/3 invalid function values\n");

    const Filled quiet = run_fill(102, 5, 1, {2, X, X, X, 4});
    EXPECT_EQ(quiet.out, "");
    EXPECT_EQ(quiet.z, two.z);

    std::vector<float> with_mask = {2, X, X, X, 4, 9, 9, 9, 9, 9};
    const Filled masked = run_fill(12, 5, 1, with_mask);
    // Mask entries: -1 for a cell valid at the start, 1 for a filled hole, 0 for a hole left open.
    EXPECT_EQ(masked.z, (std::vector<float>{2, X, X, X, 4, -1, 0, 0, 0, -1}));

    const Filled one = run_fill(11, 5, 1, {2, X, X, X, 4, 9, 9, 9, 9, 9});
    EXPECT_EQ(one.z, (std::vector<float>{2, 2, X, 4, 4, -1, 1, 0, 1, -1}));
    EXPECT_EQ(one.out, "%GridFill-I-filled, 2/3 invalid function values\n");
}

TEST(GridFill, NoWrapAroundAtTheEdges) {
    const float X = badr4();
    // 4 x 2: holes in column 1; column 4 holds 100s that must not be seen.
    const Filled r = run_fill(1, 4, 2, {X, 1, 3, 100, X, 5, 7, 100});
    EXPECT_EQ(r.z[0], 3.0f);  // neighbours (2,1)=1 and (2,2)=5
    EXPECT_EQ(r.z[4], 3.0f);
}

TEST(GridFill, FilledHolesAreNotUsedInTheSamePass) {
    const float X = badr4();
    // 3 x 1: both holes have one valid neighbour; the right one must not see
    // the left one's new value.
    const Filled r = run_fill(1, 3, 1, {X, 6, X});
    EXPECT_EQ(r.z, (std::vector<float>{6, 6, 6}));
    const Filled s = run_fill(1, 4, 1, {X, 6, X, X});
    EXPECT_EQ(s.z, (std::vector<float>{6, 6, 6, X}));
}

TEST(GridScan, FlagsAndCounts) {
    const float X = badr4();
    const std::vector<float> z = {X, 1, X, 2};  // 2 x 2
    std::vector<unsigned char> b(36, 77);
    EXPECT_EQ(igridscan(2, 2, z.data(), X, b.data()), 2);
    // Slot (l, k) of cell (j, i), with l and k running 1 to 3 and 2 meaning the cell itself.
    auto at = [&](int j, int i, int l, int k) { return b[(j - 1) + 2 * ((i - 1) + 2 * ((l - 1) + 3 * (k - 1)))]; };
    // A valid cell's own slot holds 255; a hole's holds its count of valid neighbours, 2 for
    // (1,1).
    EXPECT_EQ(at(2, 1, 2, 2), 255);
    EXPECT_EQ(at(1, 1, 2, 2), 2);
    EXPECT_EQ(at(1, 1, 3, 2), 1);  // (2,1) valid
    EXPECT_EQ(at(1, 1, 2, 3), 0);  // (1,2) hole
    EXPECT_EQ(at(1, 1, 3, 3), 1);  // (2,2) valid
    EXPECT_EQ(at(1, 1, 1, 1), 77); // outside: not written
    const std::vector<float> full = {1, 2};
    // No holes gives -1; no valid cell gives 0.
    EXPECT_EQ(igridscan(2, 1, full.data(), X, b.data()), -1);
    const std::vector<float> empty = {X, X};
    EXPECT_EQ(igridscan(2, 1, empty.data(), X, b.data()), 0);
    EXPECT_EQ(gridfillweight(1, 2, 3, 4, 5.0f), 1.0f);
}

TEST(GridFillDeathTest, EmptyGridEndsTheRun) {
    const std::string text = stdout_of_exit(
        [] {
            std::vector<float> z(4, badr4());
            std::vector<unsigned char> b(36);
            float lo;
            float hi;
            GridFill(0, 2, 2, z.data(), b.data(), lo, hi);
        },
        2);
    EXPECT_EQ(text, "%GridFill-E-Empty, grid; no valid function values\n");
}

}  // namespace
