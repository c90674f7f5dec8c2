// Tests of the map values at the last line-of-sight points, on a map that is
// linear in its indices (so that bilinear interpolation is exact by hand).
#include "reconstruction/map_observations_variants.hpp"

#include "support/bad_values.hpp"

#include "../support/exit_capture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

const float BAD = badr4();
constexpr int kLng = 5, kLat = 4, kPnt = 3, kN = 4;

// Map over XC 100 (column 5) to 104 (column 1): column x = 105 - XC, row
// y = (latitude + 90) / 60 + 1; value 10 x + y. Points 1 and 2 of every source
// lie at XC 100, latitude 90 (value 54); point 3 is the one that counts.
struct Observations {
    Observations() : m(kLng * kLat), xc(kPnt * kN, 100.0f), lat(kPnt * kN, 90.0f), o(kN, -1.0f) {
        for (int i = 1; i <= kLng; ++i)
            for (int j = 1; j <= kLat; ++j) map(i, j) = static_cast<float>(10 * i + j);
        for (int f = 0; f < kCarriedFields; ++f) {
            in[f].assign(kN, 0.0f);
            cp[f].assign(kN, -1.0f);
            for (int i = 1; i <= kN; ++i) in[f][i - 1] = static_cast<float>(100 * f + i);
            fields[f] = Array1<float>(in[f].data(), kN);
            copies[f] = Array1<float>(cp[f].data(), kN);
        }
    }
    int run(float XCbeg, float XCend, int N, int nLosPnt = kPnt) {
        int count = -7;
        mkvobstd(XCbeg, XCend, map, XC, LAT, N, count, nLosPnt, fields, Array1<float>(o.data(), kN), copies);
        return count;
    }

    std::vector<float> m, xc, lat, o;
    std::vector<float> in[kCarriedFields], cp[kCarriedFields];
    Array2<float> map{m.data(), kLng, kLat};
    Array2<float> XC{xc.data(), kPnt, kN};
    Array2<float> LAT{lat.data(), kPnt, kN};
    CarriedFields fields, copies;
};

TEST(MapObservations, MapAtTheLastPointAndFieldsCopied) {
    struct Point {
        float xc, lat, value;
    };
    const Point points[kN] = {
        {102.5f, 0.0f, 27.5f},    // x 2.5, y 2.5
        {104.0f, -90.0f, 11.0f},  // node (1, 1)
        {110.0f, 0.0f, BAD},      // six columns off the map
        {100.0f, 90.0f, 54.0f},   // node (5, 4)
    };
    Observations t;
    for (int i = 1; i <= kN; ++i) {
        t.XC(kPnt, i) = points[i - 1].xc;
        t.LAT(kPnt, i) = points[i - 1].lat;
    }
    EXPECT_EQ(t.run(100.0f, 104.0f, kN), kN);
    for (int i = 1; i <= kN; ++i) EXPECT_FLOAT_EQ(t.o[i - 1], points[i - 1].value) << i;
    for (int f = 0; f < kCarriedFields; ++f) EXPECT_EQ(t.cp[f], t.in[f]) << f;

    // A bad cell spoils the points whose corners use it.
    t.map(2, 2) = BAD;
    t.run(100.0f, 104.0f, kN);
    EXPECT_EQ(t.o[0], BAD);
    EXPECT_EQ(t.o[1], 11.0f);

    // A map without a Carrington range gives bad values, no NaN.
    t.run(102.0f, 102.0f, kN);
    for (int i = 1; i <= kN; ++i) EXPECT_EQ(t.o[i - 1], BAD) << i;
}

TEST(MapObservations, NoSourcesWriteOnlyTheCount) {
    Observations t;
    EXPECT_EQ(t.run(100.0f, 104.0f, 0), 0);
    EXPECT_EQ(t.o, std::vector<float>(kN, -1.0f));
    EXPECT_EQ(t.cp[0], std::vector<float>(kN, -1.0f));
}

TEST(MapObservations, PointsBeyondTheArraysAreRefused) {
    struct Case {
        int N, nLosPnt;
        const char* text;
    };
    const Case cases[] = {
        {kN, kPnt + 1, "%mkvobstd-E-Capacity, 4 sources of 4 points: beyond the point or field arrays\n"},
        {kN + 1, kPnt, "%mkvobstd-E-Capacity, 5 sources of 3 points: beyond the point or field arrays\n"},
        {kN, 0, "%mkvobstd-E-Capacity, 4 sources of 0 points: beyond the point or field arrays\n"},
    };
    for (const Case& c : cases) {
        const std::string out = stdout_of_exit(
            [&] {
                Observations t;
                t.run(100.0f, 104.0f, c.N, c.nLosPnt);
            },
            2);
        EXPECT_EQ(out, c.text);
    }
}

}  // namespace
