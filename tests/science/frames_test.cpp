// Tests of the frame rotations, sidereal time and precession. Reference values
// (reference/*.txt) come from an independent ephemeris library, made by
// reference/make_sky_reference.mjs.
#include "science/frames.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>

#include "support/bad_values.hpp"
#include "support/calendar.hpp"
#include "tests/support/exit_capture.hpp"
#include "sky_test_support.hpp"

namespace {

// Degrees to radians.
constexpr double kRad = std::numbers::pi / 180.0;

// Angle between two directions, arcseconds.
double separation_arcsec(double l1, double b1, double l2, double b2) {
    // The angle comes from the chord between the two unit vectors, angle = 2 asin(chord/2), which
    // keeps precision at tiny separations where an arccosine of a dot product would not.
    const double x = std::cos(b1 * kRad) * std::cos(l1 * kRad) - std::cos(b2 * kRad) * std::cos(l2 * kRad);
    const double y = std::cos(b1 * kRad) * std::sin(l1 * kRad) - std::cos(b2 * kRad) * std::sin(l2 * kRad);
    const double z = std::sin(b1 * kRad) - std::sin(b2 * kRad);
    return 2.0 * std::asin(0.5 * std::sqrt(x * x + y * y + z * z)) / kRad * 3600.0;
}

}  // namespace

TEST(Rotate, ZeroTiltKeepsThePosition) {
    // Each case: first angle, longitude, latitude. Zero tilt with the third angle set to minus the
    // first changes nothing, and the longitude comes back in [0, 360): 370 returns as 10 and -20
    // as 340.
    const float cases[][3] = {{30, 370, 12.5f}, {-75, -20, -45}, {200, 90, 0}, {10, 0, 90}};
    for (const auto& c : cases) {
        float lng = c[1], lat = c[2];
        rotate(c[0], 0.0f, -c[0], lng, lat);
        EXPECT_NEAR(std::remainder(lng - c[1], 360.0f), 0.0f, 1e-4f);
        EXPECT_GE(lng, 0.0f);
        EXPECT_LT(lng, 360.0f);
        // Latitude is compared exactly, with no tolerance.
        EXPECT_FLOAT_EQ(lat, c[2]);
    }
}

TEST(Rotate, PointAtTheNewPoleNeverGivesNaN) {
    // The old position (A, 90 - B) is the new pole. In floating point the cosine
    // of its new colatitude, cos^2 B + sin^2 B, can come out just above 1.
    int above_one = 0;
    for (int i = 1; i < 400; ++i) {
        // Steps of 0.4457 degrees sample many tilts, so some hit the rounding past 1 described
        // above.
        const double B = 0.3 + i * 0.4457;
        const double A = i * 0.9;
        const double s = std::sin(B * kRad), c = std::cos(B * kRad);
        if (c * c + s * s > 1.0) ++above_one;
        double lng = A, lat = 90.0 - B;
        // Both precisions are checked; the single-precision pole must land within 1e-3 degree.
        rotated(A, B, 15.0, lng, lat);
        ASSERT_FALSE(std::isnan(lat)) << B;
        EXPECT_NEAR(lat, 90.0, 1e-5) << B;
        float lngf = static_cast<float>(A), latf = static_cast<float>(90.0 - B);
        rotate(static_cast<float>(A), static_cast<float>(B), 15.0f, lngf, latf);
        ASSERT_FALSE(std::isnan(latf)) << B;
        EXPECT_NEAR(latf, 90.0f, 1e-3f) << B;
    }
    EXPECT_GT(above_one, 0);  // the sample does exercise the rounding past 1
}

TEST(Rotate, PoleLongitudeIsPhiMinusG) {
    // The point sits on the pole and, with zero tilt, stays there; its longitude becomes (50 - 20)
    // - 5 = 25.
    float lng = 50, lat = 90;
    rotate(20.0f, 0.0f, 5.0f, lng, lat);  // phi = 30
    EXPECT_FLOAT_EQ(lat, 90.0f);
    EXPECT_NEAR(lng, 25.0f, 1e-4f);
}

TEST(Rotate, InvalidLatitudeEndsTheRun) {
    // 90.5 and -90.001 lie past the poles; each form prints its own message and exits with status
    // 2.
    float lng = 0, lat = 90.5f;
    double lng8 = 0, lat8 = -90.001;
    std::string out = stdout_of_exit([&] { rotate(0, 10, 0, lng, lat); }, 2);
    EXPECT_NE(out.find("%rotate-E-invalid, latitude"), std::string::npos) << out;
    out = stdout_of_exit([&] { rotated(0, 10, 0, lng8, lat8); }, 2);
    EXPECT_NE(out.find("%rotated-E-invalid, latitude"), std::string::npos) << out;
}

TEST(EclipticEquator, SolsticePointAtJ2000) {
    // At 2000 day 1.5, ID 0 turns ecliptic into equatorial coordinates: ecliptic longitude 90 goes
    // to right ascension 90 with declination equal to the obliquity, about 23.4393; ID 1 turns it
    // back.
    float lng = 90, lat = 0;
    ecliptic_equator(0, 2000, 1.5f, lng, lat);
    EXPECT_NEAR(lng, 90.0f, 1e-4f);
    EXPECT_NEAR(lat, 23.439291f, 1e-5f);
    ecliptic_equator(1, 2000, 1.5f, lng, lat);
    EXPECT_NEAR(lng, 90.0f, 1e-4f);
    EXPECT_NEAR(lat, 0.0f, 1e-5f);
}

TEST(EclipticEquator, AgreesWithReferenceWithinATenthOfAnArcsecond) {
    // Each row: year, day, ecliptic longitude and latitude, then right ascension and declination;
    // each direction is checked against the other pair.
    const auto rows = read_reference("ecliptic_equator.txt");
    ASSERT_GE(rows.size(), 100u);
    for (const auto& r : rows) {
        const int year = static_cast<int>(r[0]);
        float lng = static_cast<float>(r[2]), lat = static_cast<float>(r[3]);
        ecliptic_equator8(0, year, r[1], lng, lat);
        EXPECT_LE(separation_arcsec(lng, lat, r[4], r[5]), 0.1) << r[0] << " " << r[1];
        float ra = static_cast<float>(r[4]), dec = static_cast<float>(r[5]);
        ecliptic_equator(1, year, static_cast<float>(r[1]), ra, dec);
        EXPECT_LE(separation_arcsec(ra, dec, r[2], r[3]), 0.1) << r[0] << " " << r[1];
    }
}

TEST(EclipticHeliographic, ForwardThenBackReturnsTheInput) {
    const float cases[][2] = {{0, 0}, {123.4f, 45.6f}, {300, -80}, {75, 7}};
    for (const auto& c : cases) {
        float lng = c[0], lat = c[1];
        // ID 0 then ID 1 at the same date must return the input.
        ecliptic_heliographic(0, 1996, 123.25f, lng, lat);
        ecliptic_heliographic(1, 1996, 123.25f, lng, lat);
        EXPECT_NEAR(std::remainder(lng - c[0], 360.0f), 0.0f, 2e-4f);
        EXPECT_NEAR(lat, c[1], 2e-4f);
        double l8 = c[0], b8 = c[1];
        // Day 123 plus 21600000 ms, six hours: the same instant as day 123.25.
        Time2 T, TD{123, 21600000};
        std::int32_t y = 1996;
        time2ydoy(1, T, y, TD);
        time2eclipticheliographic(0, T, l8, b8);
        float l4 = c[0], b4 = c[1];
        ecliptic_heliographic8(0, 1996, 123.25, l4, b4);
        // The Time2 form and the double-date form must agree to 2e-4 degree.
        EXPECT_NEAR(std::remainder(l8 - l4, 360.0), 0.0, 2e-4);
        EXPECT_NEAR(b8, b4, 2e-4);
        time2eclipticheliographic(1, T, l8, b8);
        // The double-precision Time2 round trip holds to 1e-9 degree.
        EXPECT_NEAR(std::remainder(l8 - c[0], 360.0), 0.0, 1e-9);
        EXPECT_NEAR(b8, c[1], 1e-9);
    }
}

TEST(EclipticHeliographic, InvalidIdStops) {
    float lng = 0, lat = 0;
    // Only IDs 0 and 1 are accepted; 2 and -1 print this line and exit with status 0.
    const std::string stop = " STOP: ECLIPTIC_HELIOGRAPHIC: invalid ID\n";
    EXPECT_EQ(stdout_of_exit([&] { ecliptic_heliographic8(2, 2000, 1.0, lng, lat); }, 0), stop);
    EXPECT_EQ(stdout_of_exit([&] { ecliptic_heliographic(-1, 2000, 1.0f, lng, lat); }, 0), stop);
}

// Noon of 2000 day 1, given as 43200 seconds; the sidereal time is in degrees.
TEST(SiderealTime, J2000Noon) { EXPECT_NEAR(t_gst(2000, 1, 43200.0f), 280.46, 0.005); }

TEST(SiderealTime, AgreesWithReference) {
    const auto rows = read_reference("sidereal_time.txt");
    ASSERT_GE(rows.size(), 100u);
    for (const auto& r : rows) {
        // Each row: year, day, seconds of day, sidereal time in degrees; 0.015 degree is 3.6
        // seconds of time.
        const float g = t_gst(static_cast<int>(r[0]), static_cast<int>(r[1]), static_cast<float>(r[2]));
        EXPECT_GE(g, 0.0f);
        EXPECT_LT(g, 360.0f);
        EXPECT_NEAR(std::remainder(g - r[3], 360.0), 0.0, 0.015) << r[0] << " " << r[1] << " " << r[2];
    }
}

TEST(SiderealTime, YearOutsideRangeStops) {
    for (int year : {1900, 2100}) {
        // 1900 and 2100 fall just outside [1901, 2099] and exit with status 0.
        EXPECT_EQ(stdout_of_exit([&] { t_gst(year, 1, 0.0f); }, 0), " STOP: T_GST: Year must be in [1901,2099]\n");
    }
}

TEST(Precession, SameEpochIsIdentity) {
    float lng = 123.456f, lat = -33.3f;
    precession_rot(1987.3, 1987.3, lng, lat);
    EXPECT_NEAR(lng, 123.456f, 1e-4f);
    EXPECT_NEAR(lat, -33.3f, 1e-4f);
}

TEST(Precession, AgreesWithReferenceWithinHalfAnArcsecondPerCentury) {
    // Each row: start epoch, end epoch, longitude, latitude, expected longitude and latitude.
    const auto rows = read_reference("precession.txt");
    ASSERT_GE(rows.size(), 100u);
    for (const auto& r : rows) {
        float lng = static_cast<float>(r[2]), lat = static_cast<float>(r[3]);
        precession_rot(r[0], r[1], lng, lat);
        // Single-precision positions carry about 0.05" of rounding per step.
        const double tol = 0.5 * std::abs(r[1] - r[0]) / 100.0 + 0.2;
        EXPECT_LE(separation_arcsec(lng, lat, r[4], r[5]), tol) << r[0] << " " << r[1];
    }
}

namespace {
struct DriveOut {
    std::int32_t ra[3], dec[3];
    // Filled with 'x' so characters the call leaves unwritten show in the nine-character texts.
    char cra[10] = "xxxxxxxxx", cdec[10] = "xxxxxxxxx";
};
// From 1990 day 100 to 2010 day doy2.
DriveOut drive(double doy2, std::int32_t h, std::int32_t m, std::int32_t s, std::int32_t dd) {
    DriveOut o;
    const std::int32_t ra[3] = {h, m, s}, dec[3] = {dd, 0, 0};
    precession_drive(0, 1990, 100.0, 2010, doy2, 0, 0, 0.0f, ra, dec, o.ra, o.dec, std::span<char>(o.cra, 9),
                     std::span<char>(o.cdec, 9));
    return o;
}
// Right ascension (hours) that precession_drive's own steps give, unrounded.
double drive_ra_hours(double doy2, double ra_deg, double dec_deg) {
    // Follows precession_drive's steps: equatorial to ecliptic at the start date (ID 1),
    // precession between the two Julian epochs, ecliptic to equatorial at the end date (ID 0);
    // degrees divided by 15 give hours.
    float lng = static_cast<float>(ra_deg), lat = static_cast<float>(dec_deg);
    ecliptic_equator8(1, 1990, 100.0, lng, lat);
    precession_rot(julian_epoch(1990, 100.0), julian_epoch(2010, doy2), lng, lat);
    ecliptic_equator8(0, 2010, doy2, lng, lat);
    return lng / 15.0;
}
}  // namespace

TEST(PrecessionDrive, SecondsRoundingCarriesIntoMinutesAndHours) {
    // Find a position and end date whose precessed right ascension lies less
    // than half a second below 6h, or below 24h: the output must carry to
    // 6 0 0, or to 0 0 0.
    for (const double target_h : {6.0, 24.0}) {
        bool found = false;
        for (int k = 0; k < 300 && !found; ++k) {
            // Starts k seconds of right ascension below the target hour.
            const double in_h = target_h - k / 3600.0;
            // How many seconds the position still falls short of the target after precession to
            // 2010 day 100; only starts between 0 and 3 s short are tried.
            const double base = (target_h - drive_ra_hours(100.0, in_h * 15.0, 10.0)) * 3600.0;
            if (base <= 0.0 || base >= 3.0) continue;
            for (double doy2 = 100.0; doy2 < 365.0 && !found; doy2 += 0.25) {
                const double short_s = (target_h - drive_ra_hours(doy2, in_h * 15.0, 10.0)) * 3600.0;
                // An end date is kept when the shortfall is 0.05 to 0.45 s, so rounding to whole
                // seconds must carry, with margin from both 0 and the half second.
                if (short_s <= 0.05 || short_s >= 0.45) continue;
                found = true;
                // k = 10 gives 3590 s, that is 59 m 50 s into hour 5 or hour 23.
                const std::int32_t rem = 3600 - k;  // seconds of the last hour before the target
                const DriveOut o = drive(doy2, static_cast<std::int32_t>(target_h) - 1, rem / 60, rem % 60, 10);
                // A carry past 24h wraps to 0.
                EXPECT_EQ(o.ra[0], target_h == 24.0 ? 0 : 6);
                EXPECT_EQ(o.ra[1], 0);
                EXPECT_EQ(o.ra[2], 0);
                EXPECT_EQ(std::string(o.cra, 9), target_h == 24.0 ? "  0  0  0" : "  6  0  0");
            }
        }
        EXPECT_TRUE(found) << target_h;
    }
}

TEST(PrecessionDrive, SmallNegativeDeclination) {
    // Same date on both sides: the position comes back as it went in.
    std::int32_t ra[3] = {3, 20, 0}, dec[3] = {0, -30, 0}, rao[3], deco[3];
    char cra[10] = {}, cdec[10] = {};
    precession_drive(0, 2001, 50.0, 2001, 50.0, 0, 0, 0.0f, ra, dec, rao, deco, std::span<char>(cra, 9),
                     std::span<char>(cdec, 9));
    EXPECT_EQ(rao[0], 3);
    EXPECT_EQ(rao[1], 20);
    EXPECT_EQ(rao[2], 0);
    EXPECT_EQ(deco[0], 0);
    EXPECT_EQ(deco[1], -30);
    EXPECT_EQ(deco[2], 0);
    EXPECT_EQ(std::string(cdec, 9), "   -30  0");
    EXPECT_EQ(std::string(cra, 9), "  3 20  0");
}

TEST(PrecessionDrive, DeclinationSignForms) {
    // Degrees negative, only seconds negative, positive: each comes back unchanged.
    const std::int32_t cases[][3] = {{-12, 30, 15}, {0, 0, -40}, {45, 1, 2}};
    const char* texts[] = {"-12 30 15", "      -40", " 45  1  2"};
    for (int i = 0; i < 3; ++i) {
        std::int32_t ra[3] = {10, 0, 0}, rao[3], deco[3];
        char cra[10] = {}, cdec[10] = {};
        precession_drive(0, 2001, 50.0, 2001, 50.0, 0, 0, 0.0f, ra, cases[i], rao, deco, std::span<char>(cra, 9),
                         std::span<char>(cdec, 9));
        for (int k = 0; k < 3; ++k) EXPECT_EQ(deco[k], cases[i][k]) << i;
        EXPECT_EQ(std::string(cdec, 9), texts[i]);
    }
}

TEST(PrecessionDrive, B1950ToJ2000MovesAKnownStar) {
    // ID 1: from B1950 to (one day before) J2000. A star at 0h, +0 in B1950
    // moves to about 0h 2m 33.7s, +0d 16' 42" (precession only).
    std::int32_t ra[3] = {0, 0, 0}, dec[3] = {0, 0, 0}, rao[3], deco[3];
    char cra[10] = {}, cdec[10] = {};
    // ID 1 fixes both epochs, so the dates passed are all zero.
    precession_drive(1, 0, 0.0, 0, 0.0, 0, 0, 0.0f, ra, dec, rao, deco, std::span<char>(cra, 9),
                     std::span<char>(cdec, 9));
    EXPECT_EQ(rao[0], 0);
    EXPECT_EQ(rao[1], 2);
    // Seconds are allowed one unit either way for rounding.
    EXPECT_NEAR(rao[2], 34, 1);
    EXPECT_EQ(deco[0], 0);
    EXPECT_EQ(deco[1], 16);
    EXPECT_NEAR(deco[2], 42, 1);
}

TEST(PrecessionDrive, AHugeTimeOfDayGivesBadPartsAndAsterisks) {
    // UT 2e23 hours puts the date 8e21 days away: the precession angles are
    // no longer numbers, and the position has no parts to give.
    std::int32_t ra[3] = {5, 31, 0}, dec[3] = {21, 59, 0}, rao[3], deco[3];
    char cra[10] = {}, cdec[10] = {};
    testing::internal::CaptureStdout();
    precession_drive(2, 0, 0.0, 2004, 0.0, 3, 1, 2e23f, ra, dec, rao, deco, std::span<char>(cra, 9),
                     std::span<char>(cdec, 9));
    testing::internal::GetCapturedStdout();
    for (int k = 0; k < 3; ++k) {
        // Every part comes back as badi4() and both texts as nine asterisks.
        EXPECT_EQ(rao[k], badi4()) << k;
        EXPECT_EQ(deco[k], badi4()) << k;
    }
    EXPECT_EQ(std::string(cra, 9), "*********");
    EXPECT_EQ(std::string(cdec, 9), "*********");
}
