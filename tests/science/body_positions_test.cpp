// Tests of the body-code dispatch of positions and of the spacecraft
// pseudo-source parameters. Planet and Earth reference positions come from
// an independent planetary theory (reference/planet_reference.txt, made by
// reference/make_planet_reference.mjs).
#include "science/body_positions.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "orbit_test_support.hpp"
#include "science/carrington.hpp"
#include "science/frames.hpp"
#include "science/planets.hpp"
#include "science/spacecraft_orbits.hpp"
#include "science/sun_ephemeris.hpp"

namespace {

// Degrees-to-radians factor for the independent geometry in these tests.
constexpr double kRad = std::numbers::pi / 180.0;

// A spacecraft, the routine that gives its ecliptic position, and a time.
struct Case {
    int body;
    // Returns ecliptic position and velocity for (year, day as float); a null pointer marks bodies
    // 11 and 12, whose positions come from hosorbit instead.
    void (*orbit)(int, float, float*, float*);
    int iYr;
    double doy;
};

}  // namespace

// Earth is reference key "103"; its heliographic longitude and latitude (columns 5 and 6) must
// match within 0.02 degrees of arc, and its distance within 1e-4 AU.
TEST(ExtractPosition, EarthAgreesWithAnIndependentEphemeris) {
    int n = 0;
    for (const auto& line : read_orbit_reference("planet_reference.txt")) {
        if (line.key != "103") continue;
        const auto& r = line.v;  // iYr Doy lon lat dist hglon hglat
        SCOPED_TRACE("year " + std::to_string(r[0]) + " day " + std::to_string(r[1]));
        float pos[3];
        extractpositionn8(3, static_cast<int>(r[0]), r[1], pos);
        EXPECT_LT(angular_separation(pos[0], pos[1], r[5], r[6]), 0.02);
        EXPECT_NEAR(pos[2], r[4], 1e-4);
        ++n;
    }
    // Exactly 12 Earth epochs must be read, so a missing or truncated reference file fails here
    // rather than passing with no checks.
    EXPECT_EQ(n, 12);
}

TEST(ExtractPosition, EarthStaysNearOneAUAndWithinTheSolarTilt) {
    // A 7.25-day step walks the whole year through varying day fractions; every distance must stay
    // within 0.983 to 1.017 AU, latitude within the 7.25-degree solar tilt, and longitude in [0,
    // 360).
    for (double doy = 1.0; doy < 366.0; doy += 7.25) {
        float pos[3];
        extractpositionn8(3, 2011, doy, pos);
        EXPECT_GT(pos[2], 0.983f);
        EXPECT_LT(pos[2], 1.017f);
        EXPECT_LE(std::fabs(pos[1]), 7.25f);
        EXPECT_GE(pos[0], 0.0f);
        EXPECT_LT(pos[0], 360.0f);
    }
}

TEST(ExtractPosition, PlanetsInTheHeliographicFrame) {
    // The planets' J2000 ecliptic positions are converted as if referred to
    // the ecliptic of date; the reference applies the same frame.
    constexpr double tolerance[9] = {0.05, 0.05, 0.05, 0.05, 0.3, 0.3, 0.1, 0.1, 0.1};
    int n = 0;
    for (const auto& line : read_orbit_reference("planet_reference.txt")) {
        const int body = std::stoi(line.key);
        // Keys above 9 and Earth (3) are skipped, leaving eight planets.
        if (body > 9 || body == 3) continue;
        const auto& r = line.v;
        SCOPED_TRACE("body " + line.key + " year " + std::to_string(r[0]) + " day " + std::to_string(r[1]));
        float pos[3];
        extractpositionn8(body, static_cast<int>(r[0]), r[1], pos);
        EXPECT_LT(angular_separation(pos[0], pos[1], r[5], r[6]), tolerance[body - 1]);
        // The true heliographic longitude is larger by the general precession
        // in longitude since J2000, 5029.0966" per century.
        const double years = r[0] - 2000.0 + (r[1] - 1.5) / 365.25;
        const double precession = 5029.0966 / 3600.0 * years / 100.0;
        // Column 7 is the reference's true heliographic longitude, which should exceed pos[0] by
        // that precession.
        EXPECT_NEAR(longitude_difference(r[7], pos[0]), precession, tolerance[body - 1] + 0.01);
        ++n;
    }
    EXPECT_EQ(n, 8 * 12);
}

TEST(ExtractPosition, SpacecraftFromTheirOrbitRoutines) {
    // Bodies 11 and 12 are passed to hosorbit as 1 and 2 (body - 10).
    const Case cases[] = {{10, ulyssesorbit, 1995, 60.5},   {13, stereoaorbit, 2009, 100.25},
                          {14, stereoborbit, 2010, 33.0},   {15, messengerorbit, 2008, 14.75},
                          {16, comet67pcgorbit, 2014, 250.0}, {11, nullptr, 1976, 100.0},
                          {12, nullptr, 1977, 200.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE("body " + std::to_string(c.body));
        float expected[3], vel[5];
        if (c.orbit != nullptr) {
            c.orbit(c.iYr, static_cast<float>(c.doy), expected, vel);
        } else {
            float vr, vt;
            hosorbit(c.body - 10, c.iYr, static_cast<float>(c.doy), expected[2], expected[0], vr, vt);
            // hosorbit gives no latitude, so it is taken as zero before conversion.
            expected[1] = 0.0f;
        }
        // Converted in place with the same frame call, so the dispatch must reproduce these floats
        // exactly, hence EXPECT_EQ rather than a tolerance.
        ecliptic_heliographic8(0, c.iYr, c.doy, expected[0], expected[1]);
        float pos[3];
        extractpositionn8(c.body, c.iYr, c.doy, pos);
        EXPECT_EQ(pos[0], expected[0]);
        EXPECT_EQ(pos[1], expected[1]);
        EXPECT_EQ(pos[2], expected[2]);
    }
}

// With index 2, get_scparams fills the second element of each output array; the check below
// requires the others to keep their zeros.
TEST(GetScParams, LineOfSightGeometryFromEarth) {
    const Case cases[] = {{13, stereoaorbit, 2009, 100.25},
                          {14, stereoborbit, 2010, 33.0},
                          {10, ulyssesorbit, 1995, 60.5},
                          {15, messengerorbit, 2008, 14.75},
                          {13, stereoaorbit, 2013, 300.0}};
    const float XCE = 123.375f, RR = 0.2f, V = 400.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE("body " + std::to_string(c.body) + " year " + std::to_string(c.iYr));
        float DIST[3] = {}, XLS[3] = {}, XLL[3] = {}, XDL[3] = {}, XCEo[3] = {}, XE[3] = {}, XC[3] = {},
              YL[3] = {};
        float RA = 0.0f, DEC = 0.0f;
        get_scparams(c.body, 2, c.iYr, c.doy, XCE, RR, V, DIST, XLS, XLL, XDL, XCEo, XE, XC, YL, RA, DEC);
        // Only element 2 is written.
        EXPECT_EQ(DIST[0], 0.0f);
        EXPECT_EQ(XE[2], 0.0f);

        // Independent geometry: ecliptic vectors of the spacecraft and Earth.
        float eclip[3], vel[5];
        c.orbit(c.iYr, static_cast<float>(c.doy), eclip, vel);
        double sun_lng, sun_lat, R;
        sunnewcomb8(0, c.iYr, c.doy, sun_lng, sun_lat, R);
        const double ls = eclip[0] * kRad, bs = eclip[1] * kRad, r = eclip[2];
        const double S[3] = {r * std::cos(bs) * std::cos(ls), r * std::cos(bs) * std::sin(ls), r * std::sin(bs)};
        const double le = (sun_lng + 180.0) * kRad;
        // Earth lies opposite the Sun's geocentric longitude, at distance R in the ecliptic plane.
        const double E[3] = {R * std::cos(le), R * std::sin(le), 0.0};
        const double d[3] = {S[0] - E[0], S[1] - E[1], S[2] - E[2]};
        const double dn = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        // Elongation is the angle between the Earth-to-spacecraft vector d and the Earth-to-Sun
        // direction -E; the z term drops because E has none.
        const double elo = std::acos(-(d[0] * E[0] + d[1] * E[1]) / (dn * R)) / kRad;
        const double geo_lng = std::atan2(d[1], d[0]) / kRad;
        // The sign is +1 when the spacecraft's geocentric longitude is less than 180 degrees east
        // of the Sun.
        const double east = std::sin((geo_lng - sun_lng) * kRad) > 0.0 ? 1.0 : -1.0;

        EXPECT_FLOAT_EQ(DIST[1], eclip[2]);
        EXPECT_NEAR(longitude_difference(XLS[1], eclip[0] + 180.0), 0.0, 1e-3);
        EXPECT_NEAR(longitude_difference(XLL[1], eclip[0] + 180.0 - sun_lng), 0.0, 1e-3);
        EXPECT_NEAR(XDL[1], -eclip[1], 1e-3);
        EXPECT_NEAR(XE[1], east * elo, 1e-3);

        // Carrington variables: of the heliographic longitude seen from XCE,
        // and traced back to RR.
        float hel[3];
        extractpositionn8(c.body, c.iYr, c.doy, hel);
        EXPECT_FLOAT_EQ(XCEo[1], xmap_obs_pos(XCE, hel[0]));
        // For hel[2] = 1.0 AU the expected XC is XCEo + (0.2 - 1.0) / 400 × 68.2134744988644 ≈
        // XCEo - 0.136.
        EXPECT_NEAR(XC[1], XCEo[1] + (RR - hel[2]) / V * 68.2134744988644, 1e-5);
        EXPECT_EQ(YL[1], hel[1]);

        // Right ascension and declination of the direction (XLS, XDL) at the
        // obliquity of the date.
        const double epoch = 2000.0 + (c.iYr - 2000) + (c.doy - 1.0) / 365.25;  // to a day
        // Obliquity of the date from a linear term in years since 2000.
        const double eps = (23.439291 - 1.3004e-4 * (epoch - 2000.0)) * kRad;
        const double l = (eclip[0] + 180.0) * kRad, b = -eclip[1] * kRad;
        const double dec = std::asin(std::sin(b) * std::cos(eps) + std::cos(b) * std::sin(eps) * std::sin(l));
        // Standard ecliptic-to-equatorial rotation of the direction (l, b) about the x axis by
        // eps.
        const double ra = std::atan2(std::sin(l) * std::cos(eps) - std::tan(b) * std::sin(eps), std::cos(l));
        EXPECT_NEAR(longitude_difference(RA, ra / kRad), 0.0, 1e-3);
        EXPECT_NEAR(DEC, dec / kRad, 1e-3);
    }
}

// The plain call and the reader's longer argument list must write the same index-3 entry bit for
// bit.
TEST(GetScParams, ReaderArgumentListWritesTheSameEntry) {
    float a[8][4] = {}, b[8][4] = {};
    float ra1, dec1, ra2, dec2;
    const double jdcar[2] = {2454000.0, 2454027.0};
    get_scparams(14, 3, 2011, 77.5, 50.25f, 0.1f, 350.0f, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], ra1,
                 dec1);
    get_scparams(14, 2, jdcar, 1757, 4, 3, 2011, 77.5, 50.25f, 0.1f, 350.0f, b[0], b[1], b[2], b[3], b[4], b[5],
                 b[6], b[7], ra2, dec2);
    for (int k = 0; k < 8; ++k) {
        for (int i = 0; i < 4; ++i) EXPECT_EQ(a[k][i], b[k][i]);
        // A nonzero third entry shows the entry was really written, so the equality is not between
        // two untouched zero arrays.
        EXPECT_NE(a[k][2], 0.0f);
    }
    EXPECT_EQ(ra1, ra2);
    EXPECT_EQ(dec1, dec2);
}
