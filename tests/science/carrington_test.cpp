// Tests of the Carrington clock. Rotation starts and Earth's heliographic
// position are checked against reference/carrington_starts.txt and
// reference/earth_heliographic.txt, made by reference/make_sky_reference.mjs
// from an independent ephemeris library.
#include "science/carrington.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "support/calendar.hpp"
#include "science/frames.hpp"
#include "science/sun_ephemeris.hpp"
#include "support/bad_values.hpp"
#include "support/text.hpp"
#include "tests/support/exit_capture.hpp"
#include "sky_test_support.hpp"

namespace {

// Length of the shared rotation-start table; OutsideTheTable also passes -kN, with which an
// out-of-range time returns badr4() quietly instead of ending the run.
constexpr int kN = 2000;
// One minute in days; start times are compared within 15 of these.
constexpr double kMinute = 1.0 / 1440.0;

// The table the main program builds: 2000 rotations from 1985 day 1.0.
const std::vector<double>& table_1985() {
    // Built once, on first use, and shared by every test that reads it; the AdjustJdcar tests copy
    // it before changing it.
    static std::vector<double> t = [] {
        std::vector<double> v(kN);
        // map_tzero prints a range report for a 12-entry table but not for a 10-entry one, so this
        // 2000-entry build prints one; it is captured and dropped.
        testing::internal::CaptureStdout();
        // Entry i is the start, as a Julian day, of rotation 1758 + i: the first test pairs jd[i]
        // with reference rotation 1758 + i.
        map_tzero(earth, 1985, 1.0f, 0.01f, kN, v.data());
        testing::internal::GetCapturedStdout();
        return v;
    }();
    return t;
}

// Independent rotation starts by rotation number.
const std::map<int, double>& reference_starts() {
    static std::map<int, double> m = [] {
        std::map<int, double> r;
        // Column 0 is the rotation number and column 1 its start as a Julian day; a repeated
        // number keeps its last row.
        for (const auto& row : read_reference("carrington_starts.txt")) r[static_cast<int>(row[0])] = row[1];
        return r;
    }();
    return m;
}

// A body 200 degrees of heliographic longitude away from Earth.
float far_body(std::int32_t iYr, double Doy8) { return std::fmod(earth8(iYr, Doy8) + 200.0f, 360.0f); }

// A longitude that falls steadily from 360 to 0 in 27.2753 days, wrapping at
// days 100000 + 27.2753 k of the year given.
float sawtooth(std::int32_t, float Doy) {
    // f counts periods since day 100000, so its fractional part runs from 0 to 1 and the longitude
    // from 360 to 0; Doy = 100013.63765 gives f = 0.5 and 180 degrees.
    const double f = (static_cast<double>(Doy) - 100000.0) / 27.2753;
    return static_cast<float>(360.0 * (1.0 - (f - std::floor(f))));
}

}  // namespace

// Entries are paired with reference rotations while they start before 2031 day 1; 1985 to 2031 is
// about 16800 days, some 616 rotations, so more than 600 comparisons shows the loop did not stop
// early.
TEST(MapTzero, RotationStartsAgreeWithReferenceThrough2030) {
    const auto& jd = table_1985();
    const auto& ref = reference_starts();
    const double end_2030 = julian_date(2031, 1.0);
    int compared = 0;
    for (int i = 0; i < kN && jd[i] < end_2030; ++i) {
        const auto it = ref.find(1758 + i);
        ASSERT_NE(it, ref.end()) << i;
        EXPECT_NEAR(jd[i], it->second, 15 * kMinute) << "rotation " << 1758 + i;
        ++compared;
    }
    EXPECT_GT(compared, 600);
    // The spacing check covers all 2000 entries, including rotations far past the reference's
    // span.
    for (int i = 1; i < kN; ++i) EXPECT_NEAR(jd[i] - jd[i - 1], 27.2753, 0.3) << i;
}

TEST(MapTzero, ReportsTheRangeOfALongTable) {
    std::vector<double> jd(12);
    testing::internal::CaptureStdout();
    map_tzero(earth, 1985, 1.0f, 0.01f, 12, jd.data());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("MAP_TZERO"), std::string::npos) << out;
    EXPECT_NE(out.find("JDCar"), std::string::npos) << out;
    // Day 24.6 of 1985 is the first entry, the start of rotation 1758.
    EXPECT_NE(out.find("Start yr 1985, doy 24.6"), std::string::npos) << out;
    EXPECT_NE(out.find("(JD 2446090.1)"), std::string::npos) << out;
    // A prefix: the twelfth entry starts near day 24.6 + 11 × 27.2753 ≈ 324.6, which reads "doy
    // 32...".
    EXPECT_NE(out.find("  End yr 1985, doy 32"), std::string::npos) << out;

    testing::internal::CaptureStdout();
    // Tables of 10 entries and of none print nothing.
    map_tzero(earth, 1985, 1.0f, 0.01f, 10, jd.data());
    map_tzero(earth, 1985, 1.0f, 0.01f, 0, jd.data());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(MapTzero, EndsWhereDaysAreTooCoarseForTheTolerance) {
    // Beyond day 131072 of the start year a single-precision day steps by
    // 1/64 day, more than the tolerance: the bisection stops at a one-step
    // bracket instead of halving it forever.
    std::vector<double> jd(40);
    map_tzero(sawtooth, 2000, 140000.0f, 0.01f, 40, jd.data());
    const double jan1 = julian_date(2000, 1.0);
    for (int i = 0; i < 40; ++i) {
        // jd - jan1 + 1 turns the Julian day into a day of the year 2000, and ceil(x - 0.5) rounds
        // to the nearest period count k, matching each start to its nearest sawtooth wrap.
        const double k = std::ceil((jd[i] - jan1 + 1.0 - 100000.0) / 27.2753 - 0.5);
        // The allowed error is one single-precision day step at this size, 1/64 day.
        EXPECT_NEAR(jd[i], jan1 - 1.0 + 100000.0 + 27.2753 * k, 1.0 / 64.0) << i;
        if (i > 0) {
            // Two neighbouring starts may each be off by 1/64 day, so their spacing is allowed
            // 0.04 day, a little above two steps.
            EXPECT_NEAR(jd[i] - jd[i - 1], 27.2753, 0.04) << i;
        }
    }
}

TEST(NCarrington, From1985Day1) {
    std::int32_t year = 1985;
    float doy = 1.0f;
    // n_carrington returns the rotation holding the date and overwrites year and day with its
    // start; rotation 1758 starts on 1985 day 24.6, so day 1 lies in 1757, which began in 1984.
    EXPECT_EQ(n_carrington(year, doy), 1757);
    // Overwritten with the start of rotation 1757.
    const double ref = reference_starts().at(1757);
    EXPECT_EQ(year, 1984);
    EXPECT_NEAR(julian_date(year, doy), ref, 15 * kMinute);
}

TEST(NCarrington, AgreesWithReferenceOverManyDates) {
    const auto& ref = reference_starts();
    for (int k = 0; k < 40; ++k) {
        const int year = 1986 + k;
        // The day grows by 9.1 a year, spreading the 40 dates from day 3 to day 357.9 of
        // successive years.
        const float doy = 3.0f + 9.1f * k;
        const double jd = julian_date(year, doy);
        int expect = 0;
        // The expected rotation is the last reference rotation starting at or before the date.
        for (const auto& [c, start] : ref)
            if (start <= jd) expect = c;
        // Dates within 0.02 day of either boundary are skipped, since the clock and the reference
        // may differ there by up to the 15 minutes allowed above.
        if (std::abs(jd - ref.at(expect)) < 0.02 || std::abs(jd - ref.at(expect + 1)) < 0.02) continue;
        // Copies, because n_carrington overwrites its arguments.
        std::int32_t y = year;
        float d = doy;
        EXPECT_EQ(n_carrington(y, d), expect) << year << " " << doy;
    }
}

TEST(NCarrington, PrehistoricDateStops) {
    std::int32_t y = 1800;
    float d = 1.0f;
    // 1800 is rejected: the call prints this line and exits with status 0.
    EXPECT_EQ(stdout_of_exit([&] { n_carrington(y, d); }, 0),
              " STOP: N_CARRINGTON: sorry, prehistoric dates not permitted\n");
}

TEST(EarthHeliographic, AgreesWithReference1985To2040) {
    // Each row: year, day of year, Earth's heliographic longitude, its heliographic latitude.
    const auto rows = read_reference("earth_heliographic.txt");
    ASSERT_GE(rows.size(), 300u);
    for (const auto& r : rows) {
        const std::int32_t year = static_cast<std::int32_t>(r[0]);
        const double doy = r[1];
        const float l8 = earth8(year, doy);
        const float l4 = earth(year, static_cast<float>(doy));
        // std::remainder brings the difference into [-180, 180], so 359.95 against 0.02 counts as
        // 0.07 degrees apart.
        EXPECT_NEAR(std::remainder(l8 - r[2], 360.0), 0.0, 0.1) << year << " " << doy;
        EXPECT_NEAR(std::remainder(l4 - r[2], 360.0), 0.0, 0.1) << year << " " << doy;
        // The latitude: Earth's ecliptic position turned into the heliographic frame.
        double lng, lat, dist;
        // sunnewcomb8 gives the Sun's ecliptic longitude seen from Earth; adding 180 degrees gives
        // Earth's seen from the Sun, and Earth's latitude is taken as zero.
        sunnewcomb8(0, year, doy, lng, lat, dist);
        float el = static_cast<float>(std::fmod(lng + 180.0, 360.0)), eb = 0.0f;
        // ID 0 turns the ecliptic position into heliographic; only the latitude is checked.
        ecliptic_heliographic8(0, year, doy, el, eb);
        EXPECT_NEAR(eb, r[3], 0.01) << year << " " << doy;
        // The Time2 form.
        Time2 T, TD{static_cast<std::int32_t>(doy),
                    static_cast<std::int32_t>(std::lround((doy - std::trunc(doy)) * 86400000.0))};
        std::int32_t y = year;
        // ID 1 fills T from the year and TD, whose parts are the whole day and the milliseconds of
        // the day: day 77.5 gives {77, 43200000}.
        time2ydoy(1, T, y, TD);
        EXPECT_NEAR(std::remainder(hlngearth(T) - r[2], 360.0), 0.0, 0.1) << year << " " << doy;
    }
}

TEST(EarthHeliographic, NegativeYearGivesEclipticLongitude) {
    double lng, lat, dist;
    sunnewcomb8(0, 2001, 77.5, lng, lat, dist);
    // A negative year makes both forms return Earth's ecliptic longitude instead of the
    // heliographic one; the single-precision form gets ten times the tolerance.
    EXPECT_NEAR(earth8(-2001, 77.5), std::fmod(lng + 180.0, 360.0), 1e-4);
    EXPECT_NEAR(earth(-2001, 77.5f), std::fmod(lng + 180.0, 360.0), 1e-3);
}

TEST(XmapScPos, EarthCarringtonVariableMatchesReference) {
    // XC + NCoff = C + 1 - L/360 during rotation C.
    const auto& jd = table_1985();
    const auto& ref = reference_starts();
    for (const auto& r : read_reference("earth_heliographic.txt")) {
        // Only rows through 2030 are used, the span over which the first test compares reference
        // starts.
        if (r[0] > 2030) continue;
        const double t = julian_date(static_cast<int>(r[0]), r[1]);
        int c = 0;
        for (const auto& [n, start] : ref)
            if (start <= t) c = n;
        // With NCoff 1757: at the start of rotation 1758, L is about 360 and the expected value is
        // 1758 + 1 - 1 - 1757 = 1; it rises toward 2 as L falls to 0.
        const double expect = c + 1 - r[2] / 360.0 - 1757;
        const float xc = xmap_sc_pos8(earth8, static_cast<std::int32_t>(r[0]), r[1], kN, jd.data());
        // The tolerance is the reference's 0.1 degree of longitude expressed in rotations, plus
        // 2e-4 for single precision.
        EXPECT_NEAR(xc, expect, 0.1 / 360.0 + 2e-4) << r[0] << " " << r[1];
        const float xc4 = xmap_sc_pos(earth, static_cast<std::int32_t>(r[0]), static_cast<float>(r[1]), kN, jd.data());
        EXPECT_NEAR(xc4, expect, 0.1 / 360.0 + 2e-4) << r[0] << " " << r[1];
    }
}

TEST(XmapScPos, AtTheFirstEntry) {
    const auto& jd = table_1985();
    std::int32_t y = 0;
    double d = 0, day = jd[0], epoch = 0;
    // ID 1 turns the Julian day in day into year y and day of year d.
    julian8(1, y, d, day, epoch);
    testing::internal::CaptureStdout();
    const float xc = xmap_sc_pos8(earth8, y, d, kN, jd.data());
    testing::internal::GetCapturedStdout();
    // The first entry starts rotation 1758, where XC is 1 by the formula in the previous test.
    EXPECT_NEAR(xc, 1.0f, 5e-4f);
}

TEST(XmapScPos, OutsideTheTable) {
    const auto& jd = table_1985();
    std::int32_t y = 0;
    // One second after the last entry's start.
    double d = 0, day = jd[kN - 1] + 1.0 / 86400.0, epoch = 0;
    julian8(1, y, d, day, epoch);
    testing::internal::CaptureStdout();
    // A negative count turns the out-of-range stop into a quiet badr4() return; 1984 day 300 lies
    // before the first entry, on 1985 day 24.6.
    EXPECT_EQ(xmap_sc_pos8(earth8, y, d, -kN, jd.data()), badr4());
    EXPECT_EQ(xmap_sc_pos(earth, 1984, 300.0f, -kN, jd.data()), badr4());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    // With a positive count each form prints a stop message and exits with status 2.
    const std::string out = stdout_of_exit([&] { xmap_sc_pos8(earth8, y, d, kN, jd.data()); }, 2);
    EXPECT_NE(out.find("XMAP_SC_POS8-E-Stop"), std::string::npos) << out;
    EXPECT_NE(out.find("input time outside range covered by JDCar array"), std::string::npos) << out;
    EXPECT_NE(stdout_of_exit([&] { xmap_sc_pos(earth, 1984, 300.0f, kN, jd.data()); }, 2)
                  .find("%XMAP_SC_POS-E-Stop, input time outside range covered by JDCar array"),
              std::string::npos);
}

TEST(XmapScPos, BodyFarFromEarthIsFixedByWholeRotations) {
    const auto& jd = table_1985();
    testing::internal::CaptureStdout();
    // The body is 200 degrees from Earth; the routine prints a Fix notice naming the longitude
    // inconsistency.
    const float xc = xmap_sc_pos8(far_body, 1995, 100.25, kN, jd.data());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("XMAP_SC_POS8"), std::string::npos) << out;
    EXPECT_NE(out.find("Fix"), std::string::npos) << out;
    EXPECT_NE(out.find("inconsistency: dHLng ="), std::string::npos) << out;
    // The body's longitude seen from the Earth's XC gives the same value.
    const float xe = xmap_sc_pos8(earth8, 1995, 100.25, kN, jd.data());
    // xmap_obs_pos gives the body's XC from Earth's XC and the body's longitude, so both routes
    // must agree.
    EXPECT_NEAR(xc, xmap_obs_pos(xe, far_body(1995, 100.25)), 2e-3);
}

TEST(XmapObsPos, Cases) {
    // The observer's longitude comes from the fraction of XC: 5.25 gives 360 × (1 - 0.25) = 270.
    // The offset is (270 - L)/360 with the difference brought into (-180, 180]: L = 90 gives +0.5,
    // L = 89 gives 181, wrapped to -179.
    EXPECT_FLOAT_EQ(xmap_obs_pos(5.25f, 270.0f), 5.25f);        // the observer's own longitude
    EXPECT_FLOAT_EQ(xmap_obs_pos(5.25f, 90.0f), 5.75f);         // exactly 180 degrees: not wrapped
    EXPECT_NEAR(xmap_obs_pos(5.25f, 89.0f), 5.25f - 179.0f / 360.0f, 1e-6);
    EXPECT_NEAR(xmap_obs_pos(5.25f, 300.0f), 5.25f - 30.0f / 360.0f, 1e-6);  // faced the observer earlier
}

TEST(AdjustJdcar, RebasesTableAndOffsetTogether) {
    // A copy, since adjustjdcar rewrites the table and the shared one must stay as built.
    std::vector<double> jd = table_1985();
    std::int32_t ncoff = 1757;
    float xc = xmap_sc_pos8(earth8, 2003, 150.5, kN, jd.data());
    // The rotation count XC + NCoff must not change when table and offset are rebased together.
    const float before = xc + static_cast<float>(ncoff);
    testing::internal::CaptureStdout();
    adjustjdcar(xc, kN, jd.data(), ncoff);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Start yr 2003"), std::string::npos) << out;
    EXPECT_NEAR(xc + static_cast<float>(ncoff), before, 5e-4);
    // The new table starts with the first rotation after the date 120 days
    // earlier, and NCoff is the rotation before it.
    const double t = julian_date(2003, 150.5) - 120.0;
    const auto& ref = reference_starts();
    int c = 0;
    for (const auto& [n, start] : ref)
        if (start <= t) c = n;
    EXPECT_EQ(ncoff, c);
    // The new first entry is the start of rotation NCoff + 1.
    EXPECT_NEAR(jd[0], ref.at(c + 1), 15 * kMinute);
    // The rebased table gives the rebased XC for the same date.
    EXPECT_NEAR(xmap_sc_pos8(earth8, 2003, 150.5, kN, jd.data()), xc, 5e-4);
}

TEST(AdjustJdcar, XcBeyondTheTableStops) {
    std::vector<double> jd = table_1985();
    // -0.5 lies before the table's first entry and 2001.5 beyond its 2000 entries; both end the
    // run with status 2.
    for (float xc : {-0.5f, 2001.5f}) {
        std::int32_t ncoff = 1757;
        const std::string out = stdout_of_exit([&] { adjustjdcar(xc, kN, jd.data(), ncoff); }, 2);
        EXPECT_NE(out.find("ADJUSTJDCAR-E-Stop"), std::string::npos) << out;
        EXPECT_NE(out.find("XC outside range covered by JDCar array"), std::string::npos) << out;
    }
}

TEST(Time2CarringtonTest, RoundTripAndReference) {
    const std::int32_t units = time2units();
    for (const auto& [rot, frac] : std::vector<std::pair<int, double>>{{2056, 0.3456}, {1900, 0.999}, {2300, 0.01}}) {
        Time2 T;
        std::int32_t icar = rot;
        double xcar = frac;
        // ID 1 turns rotation and fraction into T; ID 0 below turns T back; the time units must be
        // left as they were.
        Time2Carrington(1, T, icar, xcar);
        EXPECT_EQ(time2units(), units);
        std::int32_t icar2 = 0;
        double xcar2 = 0;
        Time2Carrington(0, T, icar2, xcar2);
        EXPECT_EQ(icar2, rot);
        EXPECT_NEAR(xcar2, frac, 1e-6);
        EXPECT_EQ(time2units(), units);
    }
    // Fraction 1.0 of rotation C - 1 is the start of rotation C.
    for (int c : {1800, 2000, 2250}) {
        Time2 T, TJ;
        std::int32_t icar = c - 1;
        double xcar = 1.0;
        Time2Carrington(1, T, icar, xcar);
        // time2jd with ID 0 gives the Julian day as a whole day plus a part in the current units,
        // summed below.
        time2jd(0, T, TJ);
        EXPECT_NEAR(TJ.day + TJ.part / static_cast<double>(units), reference_starts().at(c), 15 * kMinute) << c;
    }
}

TEST(Time2CarringtonTest, OtherUnitsAreRestored) {
    Time2Origin saved;
    time2getorigin(saved);
    // Seconds for this test only; the saved origin is put back at the end so later tests see the
    // earlier units.
    time2changeunits(86400);  // seconds
    Time2 T;
    std::int32_t icar = 2100;
    double xcar = 0.5;
    Time2Carrington(1, T, icar, xcar);
    EXPECT_EQ(time2units(), 86400);
    std::int32_t icar2 = 0;
    double xcar2 = 0;
    Time2Carrington(0, T, icar2, xcar2);
    EXPECT_EQ(icar2, 2100);
    EXPECT_NEAR(xcar2, 0.5, 1e-5);
    time2putorigin(saved);
}

TEST(XcvarFormat, Texts) {
    // Offset plus XC to four decimals: 1757 + 12.99999 = 1769.99999 rounds to 1770.0000.
    EXPECT_EQ(cxcvarformat(1757, 12.99999f), "1770.0000");
    EXPECT_EQ(cxcvarformat(1757, 12.5f), "1769.5000");
    // A non-zero offset always gives four digits; a zero offset follows the
    // caller's integer fill mode, which is left as it was.
    EXPECT_EQ(cxcvarformat(1, 5.5f), "0006.5000");
    // With the default fill mode the text is left-aligned and padded with blanks to nine
    // characters.
    EXPECT_EQ(cxcvarformat(0, 5.5f), "5.5000   ");
    // int2strset sets the fill mode and returns the previous one; the second call restores it and
    // confirms the mode stayed 5.
    const int old = int2strset(5);
    EXPECT_EQ(cxcvarformat(0, 5.5f), "0005.5000");
    EXPECT_EQ(int2strset(old), 5);
    char name[20] = "nv3d               ";
    // The text is appended after the name's non-blank part and the new length returned: "nv3d"
    // plus 1757 + 299.34562 as "2056.3456" gives 13.
    EXPECT_EQ(xcvarformat(1757, 299.34562f, std::span<char>(name, 19)), 13);
    EXPECT_EQ(std::string(name, 13), "nv3d2056.3456");
    char plain[12] = "X          ";
    EXPECT_EQ(xcvarformat(0, 299.34562f, std::span<char>(plain, 11)), 9);
    EXPECT_EQ(std::string(plain, 9), "X299.3456");
}
