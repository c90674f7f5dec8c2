/*
 * Bins scattered values given at an XC coordinate and latitude into an nLng by nLat grid with
 * mapgrid. The grid holds per-cell mean, standard deviation and count or weight sum, plus the
 * ranges of the filled means and deviations. Binned owns the output arrays and the in-out
 * arguments, prefilled with -7 so that untouched outputs show. run passes them all to one mapgrid
 * call, and at and reached read cells by one-based column and row. The cases cover box binning on
 * and between cell centres, the XC window and repeated rotations, clamping of arguments, signed
 * counts with bad values, and Gaussian weights on the sphere.
 */
#include "science/map_binning.hpp"

#include "support/bad_values.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

namespace {

// Window of 3.375 rotations over 55 columns: dX = 1/16 exactly, so cell
// centres and half-way points are exact. Rows 20 degrees apart from -90.
constexpr int nLng = 55, nLat = 10;
constexpr float XCbeg = 100.0f, XCend = 103.375f;

// Columns run downward from XCend. Column 1 sits at 100 + 54/16 = 103.375, and column 20 at 100 +
// 35/16 = 102.1875.
float centre_xc(int k) { return XCbeg + (nLng - k) * 0.0625f; }
// Row 1 is at -90 and row 10 at +90.
float centre_lat(int m) { return -90.0f + (m - 1) * 20.0f; }

struct Binned {
    // The -7 fill marks values mapgrid never wrote.
    std::vector<float> mean = std::vector<float>(nLng * nLat, -7.0f);
    std::vector<float> sdev = std::vector<float>(nLng * nLat, -7.0f);
    std::vector<float> count = std::vector<float>(nLng * nLat, -7.0f);
    float mmin = -7, mmax = -7, smin = -7, smax = -7;
    float latbeg = -90.0f, latend = 90.0f;
    int nrot = 1;

    void run(int M, const std::vector<float>& xc, const std::vector<float>& lat, const std::vector<float>& v,
             int type = 0, float width = 1.0f) {
        mapgrid(XCbeg, XCend, latbeg, latend, nrot, M, xc.data(), lat.data(), v.data(), type, width, nLng, nLat,
                mean.data(), sdev.data(), count.data(), mmin, mmax, smin, smax);
    }
    // Columns vary fastest: cell (k, m) is at (k - 1) + 55 (m - 1).
    float& at(std::vector<float>& a, int k, int m) { return a[(k - 1) + nLng * (m - 1)]; }
    // The cells with a non-zero count.
    std::set<std::pair<int, int>> reached() {
        std::set<std::pair<int, int>> s;
        for (int m = 1; m <= nLat; ++m)
            for (int k = 1; k <= nLng; ++k)
                if (at(count, k, m) != 0.0f) s.insert({k, m});
        return s;
    }
};

using Cells = std::set<std::pair<int, int>>;

TEST(Mapgrid, BoxCellsReachedBySourcePosition) {
    struct Case {
        float xc, lat;
        Cells cells;
    };
    // Half of the 1/16 column spacing puts a source exactly between two columns.
    const float half = 0.03125f;
    const Case cases[] = {
        {centre_xc(20), centre_lat(5), {{20, 5}}},                                      // on a centre
        {centre_xc(20) + half, centre_lat(5), {{19, 5}, {20, 5}}},                      // between two columns
        {centre_xc(20) + half, centre_lat(5) + 10.0f, {{19, 5}, {20, 5}, {19, 6}, {20, 6}}},  // between four
        {XCend + 0.07f, centre_lat(5), {}},                                             // beyond the window
    };
    for (const Case& c : cases) {
        Binned b;
        b.run(1, {c.xc}, {c.lat}, {450.0f});
        EXPECT_EQ(b.reached(), c.cells) << c.xc << " " << c.lat;
        for (auto [k, m] : c.cells) {
            EXPECT_EQ(b.at(b.mean, k, m), 450.0f);
            EXPECT_EQ(b.at(b.sdev, k, m), 0.0f);
            EXPECT_EQ(b.at(b.count, k, m), 1.0f);
        }
        if (c.cells.empty()) {
            EXPECT_EQ(b.mmin, badr4());
            EXPECT_EQ(b.smax, badr4());
        }
        // Cells that receive nothing get badr4() in mean and sdev instead of keeping -7.
        EXPECT_EQ(b.at(b.mean, 1, 1), badr4());
        EXPECT_EQ(b.at(b.sdev, 1, 1), badr4());
    }
}

TEST(Mapgrid, MeanDeviationCountAndRanges) {
    Binned b;
    b.run(3, {centre_xc(10), centre_xc(10), centre_xc(30)}, {centre_lat(2), centre_lat(2), centre_lat(8)},
          {400.0f, 600.0f, 300.0f});
    EXPECT_EQ(b.at(b.mean, 10, 2), 500.0f);
    // The deviation is the population one: 400 and 600 about 500 give 100, not the sample value of
    // about 141.
    EXPECT_EQ(b.at(b.sdev, 10, 2), 100.0f);
    EXPECT_EQ(b.at(b.count, 10, 2), 2.0f);
    EXPECT_EQ(b.at(b.mean, 30, 8), 300.0f);
    EXPECT_EQ(b.at(b.sdev, 30, 8), 0.0f);
    // An empty cell has count 0 written.
    EXPECT_EQ(b.at(b.count, 11, 2), 0.0f);
    EXPECT_EQ(b.mmin, 300.0f);
    EXPECT_EQ(b.mmax, 500.0f);
    EXPECT_EQ(b.smin, 0.0f);
    EXPECT_EQ(b.smax, 100.0f);
}

TEST(Mapgrid, RepeatedRotations) {
    // XC 104 lies beyond the window; XC - 1 = 103 is the centre of column 7.
    Binned one;
    one.run(1, {104.0f}, {centre_lat(4)}, {5.0f});
    EXPECT_TRUE(one.reached().empty());
    Binned two;
    two.nrot = 2;
    two.run(1, {104.0f}, {centre_lat(4)}, {5.0f});
    // 104 - 1 = 103 = 100 + 48/16, the centre of column 7.
    EXPECT_EQ(two.reached(), (Cells{{7, 4}}));
}

TEST(Mapgrid, ArgumentsClampedAndWrittenBack) {
    Binned b;
    b.latbeg = -100.0f;
    b.latend = 95.0f;
    b.nrot = 0;
    b.run(1, {centre_xc(3)}, {0.0f}, {1.0f});
    // Latitudes outside ±90 and a non-positive nrot are corrected and written back to the caller.
    EXPECT_EQ(b.latbeg, -90.0f);
    EXPECT_EQ(b.latend, 90.0f);
    EXPECT_EQ(b.nrot, 1);
}

TEST(Mapgrid, SignedCountAndBadValues) {
    const std::vector<float> xc(3, centre_xc(5)), lat(3, centre_lat(5));
    const std::vector<float> v = {1.0f, badr4(), 3.0f};
    Binned skip;
    skip.run(-3, xc, lat, v);
    // A negative count skips bad values, so only 1 and 3 are averaged.
    EXPECT_EQ(skip.at(skip.count, 5, 5), 2.0f);
    EXPECT_EQ(skip.at(skip.mean, 5, 5), 2.0f);
    Binned all;
    all.run(3, xc, lat, v);
    EXPECT_EQ(all.at(all.count, 5, 5), 3.0f);
    // A positive count averages the bad value as an ordinary number.
    EXPECT_FLOAT_EQ(all.at(all.mean, 5, 5), (1.0f + badr4() + 3.0f) / 3.0f);

    Binned none;
    none.nrot = 0;
    none.latbeg = -100.0f;
    // A count of 0 changes nothing: the outputs keep -7, and the arguments are neither clamped nor
    // written back.
    none.run(0, xc, lat, v);
    EXPECT_EQ(none.mean, std::vector<float>(nLng * nLat, -7.0f));
    EXPECT_EQ(none.count, std::vector<float>(nLng * nLat, -7.0f));
    EXPECT_EQ(none.mmin, -7.0f);
    EXPECT_EQ(none.nrot, 0);
    EXPECT_EQ(none.latbeg, -100.0f);
}

// Gaussian profile of width one cell spacing (22.5 degrees of longitude):
// weights exp(-(angle / 22.5)^2) from unit vectors; cells whose weight sum
// reaches e^-1 get the value.
TEST(Mapgrid, SphericalWeights) {
    Binned b;
    const int k0 = 20, m0 = 5;
    // Type 3 uses the spherical Gaussian weights with a width factor of 1.
    b.run(1, {centre_xc(k0)}, {centre_lat(m0)}, {8.0f}, 3, 1.0f);
    const double rad = 3.14159265358979323846 / 180.0;
    auto weight = [&](int k, int m) {
        const double l1 = 0.0, l2 = (k0 - k) * 22.5 * rad;  // columns 1/16 rotation apart
        const double a1 = centre_lat(m0) * rad, a2 = centre_lat(m) * rad;
        const double x1 = std::cos(a1) * std::cos(l1), y1 = std::cos(a1) * std::sin(l1), z1 = std::sin(a1);
        const double x2 = std::cos(a2) * std::cos(l2), y2 = std::cos(a2) * std::sin(l2), z2 = std::sin(a2);
        const double cx = y1 * z2 - z1 * y2, cy = z1 * x2 - x1 * z2, cz = x1 * y2 - y1 * x2;
        const double angle = std::atan2(std::sqrt(cx * cx + cy * cy + cz * cz), x1 * x2 + y1 * y2 + z1 * z2) / rad;
        const double x = angle / 22.5;
        return x <= 3.0 ? std::exp(-x * x) : 0.0;
    };
    for (int m = 1; m <= nLat; ++m) {
        for (int k = 1; k <= nLng; ++k) {
            const double w = std::abs(k - k0) < 8 ? weight(k, m) : 0.0;  // within half a rotation
            EXPECT_NEAR(b.at(b.count, k, m), w, 2e-5) << k << " " << m;
            // 0.36787945 is e^-1. Cells within 1e-4 of it are left unchecked, since rounding could
            // put them on either side.
            if (w >= 0.36787945 + 1e-4) {
                EXPECT_FLOAT_EQ(b.at(b.mean, k, m), 8.0f) << k << " " << m;
            } else if (w < 0.36787945 - 1e-4) {
                EXPECT_EQ(b.at(b.mean, k, m), badr4()) << k << " " << m;
            }
        }
    }
    EXPECT_NEAR(b.at(b.sdev, k0, m0), 0.0f, 1e-3);
    EXPECT_FLOAT_EQ(b.at(b.mean, k0 - 1, m0), 8.0f);  // 22.2 degrees away at -10 latitude
}

}  // namespace
