#include "science/table_interpolation.hpp"

#include "support/bad_values.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// Reference: reduce the table one dimension at a time (the last one first) by
// linear interpolation along that dimension, in double precision.
double reference(std::vector<int> nd, std::vector<double> f, const std::vector<double>& p) {
    while (!nd.empty()) {
        const int n = nd.back();
        const double q = p[nd.size() - 1];
        int lo = static_cast<int>(std::floor(q));
        lo = std::max(1, std::min(n - 1, lo));
        const double w = q - lo;
        const std::size_t slab = f.size() / n;
        std::vector<double> g(slab);
        for (std::size_t s = 0; s < slab; ++s)
            g[s] = (1 - w) * f[s + slab * (lo - 1)] + w * f[s + slab * lo];
        f.swap(g);
        nd.pop_back();
    }
    return f[0];
}

TEST(Flint, MatchesMultilinearInterpolationOnRandomTables) {
    std::mt19937 gen(12345);
    std::uniform_real_distribution<double> value(-10.0, 10.0);
    for (int rank = 1; rank <= 4; ++rank) {
        for (int trial = 0; trial < 50; ++trial) {
            std::vector<int> nd(rank);
            std::size_t total = 1;
            for (auto& n : nd) {
                n = 2 + static_cast<int>(gen() % 5);
                total *= n;
            }
            std::vector<float> f(total);
            std::vector<double> f8(total);
            for (std::size_t i = 0; i < total; ++i) f8[i] = f[i] = static_cast<float>(value(gen));
            std::vector<float> p(rank);
            std::vector<double> p8(rank);
            for (int k = 0; k < rank; ++k) {
                std::uniform_real_distribution<double> idx(0.0, nd[k] + 1.0);
                p8[k] = p[k] = static_cast<float>(idx(gen));
            }
            const double expect = reference(nd, f8, p8);
            EXPECT_NEAR(flint(rank, nd.data(), f.data(), p.data(), 0.0f), expect, 1e-4) << rank;
            EXPECT_NEAR(flint(-rank, nd.data(), f.data(), p.data(), 0.0f), expect, 1e-4) << rank;
            EXPECT_NEAR(flint8(rank, nd.data(), f8.data(), p8.data(), 0.0), expect, 1e-4) << rank;
        }
    }
}

TEST(Flint, TwoByTwoTable) {
    const int nd[2] = {2, 2};
    const float f[4] = {1, 2, 3, 4};
    struct Case {
        float x, y, expect;
    };
    for (const Case& c : {Case{1.5f, 1.5f, 2.5f}, Case{1, 1, 1}, Case{0.5f, 1, 0.5f}, Case{3, 1, 3},
                          Case{0, 1, 0}, Case{1, 0, -1}, Case{2, 2, 4}}) {
        const float p[2] = {c.x, c.y};
        EXPECT_EQ(flint(2, nd, f, p, 2.0e-5f), c.expect) << c.x << " " << c.y;
    }
    for (float out : {3.0001f, -0.0001f}) {
        const float p[2] = {out, 1};
        EXPECT_EQ(flint(2, nd, f, p, 2.0e-5f), badr4());
        EXPECT_EQ(flint(-2, nd, f, p, 2.0e-5f), badr4());
    }
}

TEST(Flint, NanIndexIsOutside) {
    const int nd[2] = {2, 2};
    const float f[4] = {1, 2, 3, 4};
    const float p[2] = {std::numeric_limits<float>::quiet_NaN(), 1.5f};
    EXPECT_EQ(flint(2, nd, f, p, 0.0f), badr4());
    const double f8[4] = {1, 2, 3, 4};
    const double p8[2] = {1.5, std::numeric_limits<double>::quiet_NaN()};
    EXPECT_EQ(flint8(-2, nd, f8, p8, 0.0), badr8());
}

TEST(Flint, BadCornersWithAndWithoutWeight) {
    const int nd[2] = {2, 2};
    const float bad = badr4();
    const float f[4] = {1, bad, 3, 4};  // corner (2, 1) bad
    const float on_node[2] = {1, 1}, snapped[2] = {1.00001f, 1}, inside[2] = {1.1f, 1};
    EXPECT_EQ(flint(-2, nd, f, on_node, 2.0e-5f), 1.0f);
    EXPECT_EQ(flint(-2, nd, f, snapped, 2.0e-5f), 1.0f);
    EXPECT_EQ(flint(-2, nd, f, inside, 2.0e-5f), bad);
    // With N > 0 the bad value takes part in the sum like a number.
    const float w = 1.1f - 1.0f;
    EXPECT_EQ(flint(2, nd, f, inside, 2.0e-5f), (1.0f - w) * 1.0f + w * bad);
    // Snapping to 1 at the far node.
    const float f2[4] = {bad, 2, 3, 4};
    const float near_far[2] = {1.99999f, 1};
    EXPECT_EQ(flint(-2, nd, f2, near_far, 2.0e-5f), 2.0f);

    const double bad8 = badr8();
    const double g[4] = {1, bad8, 3, 4};
    const double p1[2] = {1.0, 1.0}, p2[2] = {1.1, 1.0};
    EXPECT_EQ(flint8(-2, nd, g, p1, 2.0e-5), 1.0);
    EXPECT_EQ(flint8(-2, nd, g, p2, 2.0e-5), bad8);
}

TEST(Flint, UnitDimensionsAreIgnored) {
    const int nd[3] = {5, 1, 4};
    std::vector<float> f(20);
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 5; ++i) f[i + 5 * k] = static_cast<float>(10 * (k + 1) + (i + 1));
    const float p[3] = {2.5f, 99.0f, 1.0f};
    EXPECT_FLOAT_EQ(flint(-3, nd, f.data(), p, 2.0e-5f), 12.5f);
    const float q[3] = {2.5f, -7.0f, 3.25f};
    EXPECT_FLOAT_EQ(flint(-3, nd, f.data(), q, 2.0e-5f), 35.0f);

    // All sizes 1: F(1) as it stands, even bad with N < 0; N = 0 likewise.
    const int ones[2] = {1, 1};
    const float b[1] = {badr4()};
    const float any[2] = {-5, 7};
    EXPECT_EQ(flint(-2, ones, b, any, 0.0f), badr4());
    const float v[1] = {42};
    EXPECT_EQ(flint(0, ones, v, any, 0.0f), 42.0f);

    // Eleven unit dimensions are too many.
    std::vector<int> many(12, 1);
    many[0] = 2;
    std::vector<float> pts(12, 1.5f);
    const float two[2] = {1, 2};
    EXPECT_EQ(flint(12, many.data(), two, pts.data(), 0.0f), badr4());
    many.pop_back();
    EXPECT_FLOAT_EQ(flint(11, many.data(), two, pts.data(), 0.0f), 1.5f);
}

// Tables of 1 to 4 dimensions, all of size above 1, are interpolated by a
// path of their own; a unit dimension added in front sends the same table
// through the general path. The two agree to the last bit, with bad corners
// (weighted and unweighted), indices on nodes, within the snapping tolerance
// and outside the table.
TEST(Flint, FullTablesAgreeBitwiseWithTheGeneralPath) {
    std::mt19937 gen(7);
    std::uniform_real_distribution<float> value(-50.0f, 50.0f);
    for (int n = 1; n <= 4; ++n) {
        std::vector<int> nd(static_cast<std::size_t>(n)), nd1{1};
        std::size_t cells = 1;
        for (int k = 0; k < n; ++k) {
            nd[static_cast<std::size_t>(k)] = 3 + k;
            cells *= static_cast<std::size_t>(3 + k);
        }
        nd1.insert(nd1.end(), nd.begin(), nd.end());
        std::vector<float> f(cells);
        for (float& v : f) v = value(gen);
        f[1] = badr4();
        f[cells / 2] = badr4();
        std::uniform_real_distribution<float> index(-0.5f, 7.5f);
        for (int trial = 0; trial < 2000; ++trial) {
            std::vector<float> p(static_cast<std::size_t>(n)), p1{1.0f};
            for (int k = 0; k < n; ++k) {
                float x = index(gen);
                if (trial % 3 == 0) x = std::round(x);                 // on a node
                if (trial % 5 == 0) x = std::round(x) + 1.0e-5f;       // snapped to it
                p[static_cast<std::size_t>(k)] = x;
            }
            p1.insert(p1.end(), p.begin(), p.end());
            for (const int sign : {1, -1}) {
                const float fast = flint(sign * n, nd.data(), f.data(), p.data(), 2.0e-5f);
                const float general = flint(sign * (n + 1), nd1.data(), f.data(), p1.data(), 2.0e-5f);
                EXPECT_EQ(std::memcmp(&fast, &general, sizeof fast), 0) << n << " " << trial << " " << sign;
            }
        }
    }
}

TEST(Flint, CallerArraysUnchanged) {
    const int nd[3] = {3, 1, 2};
    int ndc[3] = {3, 1, 2};
    float p[3] = {1.5f, 4.0f, 1.00001f};
    const float pc[3] = {1.5f, 4.0f, 1.00001f};
    const float f[6] = {1, 2, 3, 4, 5, 6};
    flint(-3, ndc, f, p, 2.0e-5f);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(ndc[k], nd[k]);
        EXPECT_EQ(p[k], pc[k]);
    }
}

TEST(Flint8, RoundsWeightFactorsToSinglePrecision) {
    // The offset 1/3 is held in single precision, so the result is the double
    // sum of single-precision weights.
    const int nd[1] = {2};
    const double f[2] = {0.0, 3.0};
    const double p[1] = {1.0 + 1.0 / 3.0};
    const double expect = static_cast<double>(1.0f - static_cast<float>(1.0 / 3.0)) * 0.0 +
                          static_cast<double>(static_cast<float>(1.0 / 3.0)) * 3.0;
    EXPECT_EQ(flint8(1, nd, f, p, 0.0), expect);
    EXPECT_NE(flint8(1, nd, f, p, 0.0), 1.0);
}

// Time series of maps: value = 100 step + 10 latitude index + longitude index.
TEST(Get3dtval, NearestWindowAndTimeInterpolation) {
    const int nLng = 5, nLat = 3, nT = 4;
    std::vector<float> f(nLng * nLat * nT);
    for (int k = 1; k <= nT; ++k)
        for (int j = 1; j <= nLat; ++j)
            for (int i = 1; i <= nLng; ++i) f[(i - 1) + nLng * ((j - 1) + nLat * (k - 1))] = 100.0f * k + 10.0f * j + i;
    // Windows shift by one rotation per step: step k spans [k, k + 4].
    std::vector<float> xcbe(2 * nT);
    for (int k = 1; k <= nT; ++k) {
        xcbe[2 * (k - 1)] = static_cast<float>(k);
        xcbe[2 * (k - 1) + 1] = static_cast<float>(k + 4);
    }
    // Halfway between steps 2 and 3 (T0 = 0, T1 = 3): the window of step 3.
    const float xc[2] = {6.0f, 5.0f};  // column 2 of step 3's window; column 3
    const float lat[2] = {0.0f, 90.0f};
    const double t[2] = {1.5, 1.5};
    float out[2];
    get3dtval(xcbe.data(), 0.0, 3.0, nLng, nLat, nT, f.data(), 2, xc, lat, t, out);
    EXPECT_FLOAT_EQ(out[0], 250.0f + 20.0f + 2.0f);
    EXPECT_FLOAT_EQ(out[1], 250.0f + 30.0f + 3.0f);
    // More than one step beyond the series: bad; one step beyond: extrapolated.
    const double late[2] = {4.5, 3.5};
    get3dtval(xcbe.data(), 0.0, 3.0, nLng, nLat, nT, f.data(), 2, xc, lat, late, out);
    EXPECT_EQ(out[0], badr4());
    EXPECT_FLOAT_EQ(out[1], 450.0f + 30.0f + 5.0f - 1.0f);
    // M = 0 writes nothing.
    out[0] = 7.0f;
    get3dtval(xcbe.data(), 0.0, 3.0, nLng, nLat, nT, f.data(), 0, xc, lat, t, out);
    EXPECT_EQ(out[0], 7.0f);
}

TEST(Get4dval, SeriesFastestInOutput) {
    const int nS = 3, nLng = 3, nLat = 3, nRad = 2, nT = 2;
    const int per = nLng * nLat * nRad * nT;
    std::vector<float> f(per * nS);
    for (int s = 1; s <= nS; ++s)
        for (int c = 0; c < per; ++c) f[c + per * (s - 1)] = 1000.0f * s + c;
    const float xcbe[4] = {10.0f, 12.0f, 10.0f, 12.0f};
    const double t[2] = {0.0, 1.0};
    const float xc[2] = {12.0f, 11.0f};
    const float lat[2] = {-90.0f, 0.0f};
    const float r[2] = {1.0f, 1.5f};
    float out[6];
    get4dval(nS, xcbe, 0.0, 1.0, 1.0f, 0.5f, nLng, nLat, nRad, nT, f.data(), 2, t, xc, lat, r, out);
    // Point 1: cell (1,1,1,1) -> offset 0. Point 2: (2,2,2,2) -> 1 + 3 + 9 + 18.
    for (int s = 1; s <= nS; ++s) {
        EXPECT_FLOAT_EQ(out[s - 1], 1000.0f * s);
        EXPECT_FLOAT_EQ(out[nS + s - 1], 1000.0f * s + 31.0f);
    }
}

TEST(Get4dval, TestTwinPrintsPointsNearTheSun) {
    const int nLng = 2, nLat = 2, nRad = 2, nT = 2;
    std::vector<float> f(16, 5.0f);
    const float xcbe[4] = {1.0f, 2.0f, 1.0f, 2.0f};
    const double t[2] = {0.0, 0.0};
    const float xc[2] = {2.0f, 2.0f};
    const float lat[2] = {-90.0f, -90.0f};
    const float r[2] = {0.05f, 0.5f};
    float out[2];
    testing::internal::CaptureStdout();
    get4dvaltest(1, xcbe, 0.0, 1.0, 0.05f, 0.1f, nLng, nLat, nRad, nT, f.data(), 2, t, xc, lat, r, out);
    const std::string text = testing::internal::GetCapturedStdout();
    EXPECT_EQ(text, " 1 1 1\n");
    EXPECT_FLOAT_EQ(out[0], 5.0f);
    EXPECT_EQ(out[1], badr4());  // r index 5.5 is beyond the two levels
}

TEST(Get4dval, TestTwinListsThePointsOnceForEachSeries) {
    // Two series (5 and 7 everywhere), three points: the first and the last
    // close to the Sun. The list runs series by series, point by point.
    const int nS = 2, nLng = 2, nLat = 2, nRad = 2, nT = 2;
    std::vector<float> f(32, 5.0f);
    std::fill(f.begin() + 16, f.end(), 7.0f);
    const float xcbe[4] = {1.0f, 2.0f, 1.0f, 2.0f};
    const double t[3] = {0.0, 0.0, 1.0};
    const float xc[3] = {2.0f, 2.0f, 1.0f};
    const float lat[3] = {-90.0f, -90.0f, 90.0f};
    const float r[3] = {0.05f, 0.5f, 0.06f};
    float out[6];
    testing::internal::CaptureStdout();
    get4dvaltest(nS, xcbe, 0.0, 1.0, 0.05f, 0.01f, nLng, nLat, nRad, nT, f.data(), 3, t, xc, lat, r, out);
    const std::string text = testing::internal::GetCapturedStdout();
    EXPECT_EQ(text, " 1 1 1\n 2 2 2\n 1 1 1\n 2 2 2\n");
    const float want[6] = {5.0f, 7.0f, badr4(), badr4(), 5.0f, 7.0f};  // r index 46 of point 2 is out
    for (int k = 0; k < 6; ++k) EXPECT_FLOAT_EQ(out[k], want[k]) << k;
}

TEST(Get2dval, BilinearOnMapWindow) {
    const int nLng = 3, nLat = 3;
    const float map[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const float xc[3] = {20.0f, 19.5f, 18.0f};
    const float lat[3] = {-90.0f, -45.0f, 90.0f};
    float out[3];
    get2dval(18.0f, 20.0f, nLng, nLat, map, 3, xc, lat, out);
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    EXPECT_FLOAT_EQ(out[1], 1.5f + 1.5f);
    EXPECT_FLOAT_EQ(out[2], 9.0f);
}

}  // namespace

// A point's cell found once gives, for every table of the shape (one at a
// time or several together), the bits get4dval and get3dtval give: points inside, on nodes, one cell beyond the
// ends and further out, bad corners with and without weight, and a grid with
// a single radial level (the general path).
TEST(TableCell, SameBitsAsTheSeriesInterpolations) {
    std::mt19937 gen(7);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    for (const int nRad : {1, 4}) {
        const int nLng = 9, nLat = 7, nT = 5, nS = 3;
        const int per = nLng * nLat * nRad * nT;
        std::vector<float> f(static_cast<std::size_t>(per) * nS);
        for (float& v : f) v = u(gen) < 0.05f ? badr4() : 400.0f * u(gen) - 100.0f;
        std::vector<float> xcbe(2 * nT);
        for (int k = 0; k < nT; ++k) xcbe[2 * k] = 10.0f + 0.1f * k, xcbe[2 * k + 1] = 11.0f + 0.1f * k;
        const double T0 = 0.0, T1 = 4.0;
        const float R0 = 0.1f, dR = 0.1f;
        for (int i = 0; i < 3000; ++i) {
            // Indices up to two cells beyond each end; every tenth point on a node.
            double t = -2.0 + 8.0 * u(gen);
            float xc = 9.5f + 2.5f * u(gen), lat = -120.0f + 240.0f * u(gen), r = 0.0f + 0.6f * u(gen);
            if (i % 10 == 0) t = std::round(t), lat = std::round(lat / 30.0f) * 30.0f, r = R0 + dR * 2;
            float four[nS];
            get4dval(nS, xcbe.data(), T0, T1, R0, dR, nLng, nLat, nRad, nT, f.data(), 1, &t, &xc, &lat, &r, four);
            const TableCell cell4 = matrix_series_cell(xcbe.data(), T0, T1, R0, dR, nLng, nLat, nRad, nT, t, xc, lat, r);
            const float* tables[nS];
            float together[nS];
            for (int s = 0; s < nS; ++s) tables[s] = f.data() + static_cast<std::ptrdiff_t>(s) * per;
            cell4.values(tables, nS, together);
            for (int s = 0; s < nS; ++s) {
                const float v = cell4.value(tables[s]);
                ASSERT_EQ(std::memcmp(&v, &four[s], sizeof v), 0) << "series " << s << " point " << i;
                ASSERT_EQ(std::memcmp(&together[s], &four[s], sizeof v), 0) << "series " << s << " point " << i;
            }
            float three = 0.0f;
            get3dtval(xcbe.data(), T0, T1, nLng, nLat, nT, f.data(), 1, &xc, &lat, &t, &three);
            const float v = map_series_cell(xcbe.data(), T0, T1, nLng, nLat, nT, xc, lat, t).value(f.data());
            ASSERT_EQ(std::memcmp(&v, &three, sizeof v), 0) << "point " << i;
        }
    }
}

// With N > 0 a bad corner enters the sum as a number, with N < 0 it makes the
// value bad, as in flint: the same bits for several 2D tables at one point
// (inside, on nodes, out of range, and a shape with a dimension of size 1).
// TableCell for either sign of N, and flint2_tables for N = 2, give flint's
// bits: points inside, on nodes, within one cell beyond the ends and outside,
// in full tables and in tables with a dimension of size 1.
TEST(TableCell, SameBitsAsFlintForEitherSignOfN) {
    std::mt19937 gen(11);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    for (const int nd1 : {1, 6}) {
        const int nd[2] = {8, nd1};
        constexpr int nTables = 5;
        std::vector<float> f(static_cast<std::size_t>(nd[0] * nd[1]) * nTables);
        for (float& v : f) v = u(gen) < 0.1f ? badr4() : 50.0f * u(gen);
        const float* tables[nTables];
        for (int s = 0; s < nTables; ++s) tables[s] = f.data() + static_cast<std::ptrdiff_t>(s) * nd[0] * nd[1];
        for (int i = 0; i < 2000; ++i) {
            float p[2] = {-1.0f + 11.0f * u(gen), -1.0f + 9.0f * u(gen)};
            if (i % 10 == 0) p[0] = std::round(p[0]), p[1] = std::round(p[1]);
            float shared[nTables];
            flint2_tables(nd, tables, nTables, p, 2.0e-5f, shared);
            for (int s = 0; s < nTables; ++s) {
                const float want = flint(2, nd, tables[s], p, 2.0e-5f);
                ASSERT_EQ(std::memcmp(&shared[s], &want, sizeof want), 0) << "flint2_tables point " << i;
            }
            for (const int N : {2, -2}) {
                const TableCell cell(N, nd, p, 2.0e-5f);
                float together[nTables];
                cell.values(tables, nTables, together);
                for (int s = 0; s < nTables; ++s) {
                    const float want = flint(N, nd, tables[s], p, 2.0e-5f);
                    const float one = cell.value(tables[s]);
                    ASSERT_EQ(std::memcmp(&one, &want, sizeof want), 0) << "N " << N << " point " << i;
                    ASSERT_EQ(std::memcmp(&together[s], &want, sizeof want), 0) << "N " << N << " point " << i;
                }
            }
        }
    }
}
