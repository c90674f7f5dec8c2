// Tests of the Newcomb solar ephemeris against an independent modern ephemeris
// (reference/sun_position.txt, made by reference/make_sky_reference.mjs).
#include "science/sun_ephemeris.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "support/calendar.hpp"
#include "sky_test_support.hpp"

namespace {
double arcsec_diff(double a, double b) { return std::remainder(a - b, 360.0) * 3600.0; }
}  // namespace

TEST(SunNewcomb, AgreesWithReferenceOver1900To2100) {
    const auto rows = read_reference("sun_position.txt");
    ASSERT_GE(rows.size(), 200u);
    double worst_l = 0, worst_r = 0;
    for (const auto& r : rows) {
        double lng, lat, dist;
        sunnewcomb8(0, static_cast<int>(r[0]), r[1], lng, lat, dist);
        EXPECT_EQ(lat, 0.0);
        EXPECT_GE(lng, 0.0);
        EXPECT_LT(lng, 360.0);
        worst_l = std::max(worst_l, std::abs(arcsec_diff(lng, r[2])));
        worst_r = std::max(worst_r, std::abs(dist - r[3]));
        EXPECT_LE(std::abs(arcsec_diff(lng, r[2])), 35.0) << r[0] << " " << r[1];
        EXPECT_LE(std::abs(dist - r[3]), 1e-4) << r[0] << " " << r[1];
    }
    RecordProperty("worst_longitude_arcsec", std::to_string(worst_l));
    RecordProperty("worst_distance_au", std::to_string(worst_r));
}

TEST(SunNewcomb, PerturbationsBringTheSunCloser) {
    // The perturbed theory (flag 1) must be nearer the reference than the
    // unperturbed one, and its latitude stays below an arcsecond.
    const auto rows = read_reference("sun_position.txt");
    double s0 = 0, s1 = 0, r0 = 0, r1 = 0, worst1 = 0;
    for (const auto& r : rows) {
        double l0, b0, d0, l1, b1, d1;
        sunnewcomb8(0, static_cast<int>(r[0]), r[1], l0, b0, d0);
        sunnewcomb8(1, static_cast<int>(r[0]), r[1], l1, b1, d1);
        EXPECT_LT(std::abs(b1), 1.0);
        s0 += std::pow(arcsec_diff(l0, r[2]), 2);
        s1 += std::pow(arcsec_diff(l1, r[2]), 2);
        r0 += std::pow(d0 - r[3], 2);
        r1 += std::pow(d1 - r[3], 2);
        worst1 = std::max(worst1, std::abs(arcsec_diff(l1, r[2])));
    }
    const double n = static_cast<double>(rows.size());
    EXPECT_LT(std::sqrt(s1 / n), 0.5 * std::sqrt(s0 / n));
    EXPECT_LT(std::sqrt(r1 / n), 0.5 * std::sqrt(r0 / n));
    EXPECT_LT(worst1, 6.0);
}

TEST(SunNewcomb, J2000) {
    double lng, lat, dist;
    sunnewcomb8(0, 2000, 1.5, lng, lat, dist);
    EXPECT_NEAR(lng, 280.3796, 0.00005);
    EXPECT_NEAR(dist, 0.98331, 0.000005);
    EXPECT_EQ(lat, 0.0);
}

TEST(SunNewcomb, PerihelionAndAphelion) {
    double lng, lat, r_jan, r_jul;
    sunnewcomb8(0, 2010, 3.0, lng, lat, r_jan);
    sunnewcomb8(0, 2010, 185.0, lng, lat, r_jul);
    EXPECT_NEAR(r_jan, 0.9833, 0.0002);
    EXPECT_NEAR(r_jul, 1.0167, 0.0002);
}

TEST(SunNewcomb, ThreeFormsAgree) {
    const struct {
        int year;
        double doy;
    } cases[] = {{1985, 1.0}, {1999, 200.25}, {2004, 65.5}, {2031, 364.75}};
    for (const auto& c : cases) {
        double l8, b8, r8, l4, b4, r4, lt, bt, rt;
        sunnewcomb8(0, c.year, c.doy, l8, b8, r8);
        sunnewcomb(0, c.year, static_cast<float>(c.doy), l4, b4, r4);
        Time2 T, TD{static_cast<std::int32_t>(c.doy),
                    static_cast<std::int32_t>(std::lround((c.doy - std::trunc(c.doy)) * 86400000.0))};
        std::int32_t y = c.year;
        time2ydoy(1, T, y, TD);
        time2sunnewcomb(0, T, lt, bt, rt);
        // Single precision in the day of year: a few tenths of a second of time.
        EXPECT_NEAR(arcsec_diff(l4, l8), 0.0, 0.05);
        EXPECT_NEAR(arcsec_diff(lt, l8), 0.0, 1e-3);
        EXPECT_NEAR(r4, r8, 1e-9);
        EXPECT_NEAR(rt, r8, 1e-12);
    }
}

TEST(SunNewcomb, PerturbedLatitudeAgreesWithVsop87) {
    // The Sun's latitude is minus Earth's heliocentric latitude. The largest
    // terms of Earth's latitude in VSOP87 (ecliptic of date; Meeus,
    // Astronomical Algorithms, appendix III), in 1e-8 radian, t in Julian
    // millennia from J2000.0. The theory carries the first three; the other
    // two stay below 0.1 arcsecond each.
    auto vsop_sun_latitude = [](double jd) {
        const double t = (jd - 2451545.0) / 365250.0;
        const double b0 = 280 * std::cos(3.199 + 84334.662 * t) + 102 * std::cos(5.422 + 5507.553 * t) +
                          80 * std::cos(3.88 + 5223.69 * t) + 44 * std::cos(3.70 + 2352.87 * t) +
                          32 * std::cos(4.00 + 1577.34 * t);
        const double b1 = 9 * std::cos(3.90 + 5507.55 * t) + 6 * std::cos(1.73 + 5223.69 * t);
        return -(b0 + b1 * t) * 1e-8 * 206264.806;  // arcseconds
    };
    double worst = 0.0;
    for (int k = 0; k < 400; ++k) {
        const int year = 1900 + k / 2;
        const double doy = 1.0 + std::fmod(k * 37.77, 365.0);
        const double jd = julian_date(year, doy);
        double lng, lat, dist;
        sunnewcomb8(1, year, doy, lng, lat, dist);
        worst = std::max(worst, std::abs(lat - vsop_sun_latitude(jd)));
        EXPECT_NEAR(lat, vsop_sun_latitude(jd), 0.2) << year << " " << doy;
    }
    RecordProperty("worst_latitude_arcsec", std::to_string(worst));
}
