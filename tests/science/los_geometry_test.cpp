// Tests of point_on_los against plain vector geometry and hand-worked cases.
#include "science/los_geometry.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

namespace {

constexpr double kRad = std::numbers::pi / 180.0;

struct Expected {
    double lng, lat, s, elo, angle;
    int iside;
};

// Straightforward vectors: observer at the origin, Sun at (1, 0, 0); the
// output frame has its x axis from the Sun toward the observer and z unchanged.
Expected by_vectors(double l, double b, double s) {
    const double dx = std::cos(b * kRad) * std::cos(l * kRad);
    const double dy = std::cos(b * kRad) * std::sin(l * kRad);
    const double dz = std::sin(b * kRad);
    const double qx = s * dx - 1.0, qy = s * dy, qz = s * dz;  // Sun -> point
    const double r = std::sqrt(qx * qx + qy * qy + qz * qz);
    Expected e;
    e.s = r;
    e.lat = std::asin(qz / r) / kRad;
    e.lng = std::atan2(-qy, -qx) / kRad;
    if (e.lng < 0) e.lng += 360.0;
    e.angle = std::acos(-qx / r) / kRad;
    // The elongation belongs to the line of sight actually used (s >= 0 form).
    const double sg = s < 0 ? -1.0 : 1.0;
    e.elo = std::acos(std::clamp(sg * dx, -1.0, 1.0)) / kRad;
    double lw = std::remainder(s < 0 ? l + 180.0 : l, 360.0);
    if (lw == -180.0) lw = 180.0;
    e.iside = lw < 0 ? -1 : 1;
    return e;
}

double lng_diff(double a, double b) { return std::remainder(a - b, 360.0); }

}  // namespace

TEST(PointOnLos, MatchesVectorGeometryOnRandomPoints) {
    std::mt19937 gen(12345);
    std::uniform_real_distribution<double> ul(-360.0, 360.0), ub(-89.0, 89.0), us(-3.0, 3.0);
    for (int i = 0; i < 2000; ++i) {
        const float l = static_cast<float>(ul(gen)), b = static_cast<float>(ub(gen)),
                    s = static_cast<float>(us(gen));
        const Expected e = by_vectors(l, b, s);
        if (e.s < 1e-3) continue;  // too close to the Sun for a single-precision comparison
        float lng = l, lat = b, ss = s, elo = -1, angle = -1;
        std::int32_t iside = 0;
        point_on_los(lng, lat, ss, elo, angle, iside);
        SCOPED_TRACE(testing::Message() << "L=" << l << " B=" << b << " s=" << s);
        EXPECT_NEAR(ss, e.s, 2e-6 * (1 + e.s));
        EXPECT_NEAR(lat, e.lat, 2e-3);
        if (std::abs(e.lat) < 89.9) {
            EXPECT_NEAR(lng_diff(lng, e.lng), 0.0, 2e-3);
        }
        EXPECT_GE(lng, 0.0f);
        EXPECT_LT(lng, 360.0f);
        EXPECT_NEAR(angle, e.angle, 2e-3);
        EXPECT_NEAR(elo, e.elo, 2e-3);
        EXPECT_EQ(iside, e.iside);
    }
}

TEST(PointOnLos, PerpendicularPointAtUnitDistance) {
    float lng = 90, lat = 0, s = 1, elo, angle;
    std::int32_t iside = 0;
    point_on_los(lng, lat, s, elo, angle, iside);
    EXPECT_NEAR(s, std::sqrt(2.0), 1e-6);
    EXPECT_FLOAT_EQ(elo, 90.0f);
    EXPECT_NEAR(angle, 45.0, 1e-5);
    EXPECT_FLOAT_EQ(lat, 0.0f);
    EXPECT_NEAR(lng, 315.0, 1e-4);
    EXPECT_EQ(iside, 1);
}

TEST(PointOnLos, ClosestPointToTheSun) {
    for (float e : {5.0f, 20.0f, 47.5f, 80.0f}) {
        float lng = e, lat = 0, s = static_cast<float>(std::cos(e * kRad)), elo, angle;
        std::int32_t iside = 0;
        point_on_los(lng, lat, s, elo, angle, iside);
        EXPECT_NEAR(s, std::sin(e * kRad), 2e-6);
        EXPECT_NEAR(elo, e, 1e-4);
        EXPECT_NEAR(angle, 90.0 - e, 2e-3);
    }
}

TEST(PointOnLos, PointAtTheSunGivesZeros) {
    float lng = 0, lat = 0, s = 1, elo = 7, angle = 7;
    std::int32_t iside = 0;
    point_on_los(lng, lat, s, elo, angle, iside);
    EXPECT_EQ(lng, 0.0f);
    EXPECT_EQ(lat, 0.0f);
    EXPECT_EQ(s, 0.0f);
    EXPECT_EQ(elo, 0.0f);
    EXPECT_EQ(angle, 0.0f);
    EXPECT_EQ(iside, 1);
}

TEST(PointOnLos, NegativeDistanceIsTheOppositeDirection) {
    const float cases[][3] = {{30, 10, -0.7f}, {-120, -40, -2.5f}, {250, 5, -1.0f}};
    for (const auto& c : cases) {
        float a[5] = {c[0], c[1], c[2], 0, 0};
        float b[5] = {c[0] + 180, -c[1], -c[2], 0, 0};
        std::int32_t ia = 0, ib = 0;
        point_on_los(a[0], a[1], a[2], a[3], a[4], ia);
        point_on_los(b[0], b[1], b[2], b[3], b[4], ib);
        for (int k = 0; k < 5; ++k) EXPECT_FLOAT_EQ(a[k], b[k]) << k;
        EXPECT_EQ(ia, ib);
    }
}

TEST(PointOnLos, SideOfTheSun) {
    const std::pair<float, int> cases[] = {{200, -1}, {-90, -1}, {0, 1}, {90, 1}, {180, 1}, {-200, 1}};
    for (auto [l, side] : cases) {
        float lng = l, lat = 0, s = 0.5f, elo, angle;
        std::int32_t iside = 0;
        point_on_los(lng, lat, s, elo, angle, iside);
        EXPECT_EQ(iside, side) << l;
    }
}

// The single-precision twin gives point_on_los's results to single precision
// (hand cases of the tests above and the sign of the side exactly); close to
// the Sun it differs: at 0.01 degrees from the Sun, one observer distance out,
// the double-precision distance is 2 sin(0.005 deg) = 1.7453e-4, while in
// single precision 1 - 2 cos(0.01 deg) + 1 rounds to 0 and the point is taken
// as the Sun itself.
TEST(PointOnLos, SinglePrecisionTwin) {
    struct Case {
        float lng, lat, s;
    };
    const Case agree[] = {{90, 0, 1}, {30, 10, 0.7f}, {-120, -40, -2.5f}, {250, 5, 1.3f}, {5, 0, 0.996f}, {0, 0, 1}};
    for (const Case& c : agree) {
        float a[5] = {c.lng, c.lat, c.s, -1, -1}, b[5] = {c.lng, c.lat, c.s, -1, -1};
        std::int32_t ia = 0, ib = 0;
        point_on_los(a[0], a[1], a[2], a[3], a[4], ia);
        pointonlos(b[0], b[1], b[2], b[3], b[4], ib);
        SCOPED_TRACE(testing::Message() << "L=" << c.lng << " B=" << c.lat << " s=" << c.s);
        EXPECT_NEAR(b[0], a[0], 5e-4);  // longitude, degrees
        EXPECT_NEAR(b[1], a[1], 5e-4);  // latitude
        EXPECT_NEAR(b[2], a[2], 2e-6 * (1 + a[2]));
        EXPECT_NEAR(b[3], a[3], 5e-4);  // elongation
        EXPECT_NEAR(b[4], a[4], 5e-3);  // angle at the Sun
        EXPECT_EQ(ib, ia);
    }

    float a[5] = {0.01f, 0, 1, -1, -1}, b[5] = {0.01f, 0, 1, -1, -1};
    std::int32_t ia = 0, ib = 0;
    point_on_los(a[0], a[1], a[2], a[3], a[4], ia);
    pointonlos(b[0], b[1], b[2], b[3], b[4], ib);
    EXPECT_NEAR(a[2], 2.0 * std::sin(0.005 * kRad), 1e-8);
    EXPECT_NEAR(a[3], 0.01, 1e-4);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(b[k], 0.0f) << k;
    EXPECT_EQ(ib, ia);
}
