// Spacecraft pseudo-sources among IPS sources: the step clock, new years,
// naming, the entry fields and the capacity. The pseudo-sources stand for
// planets (Venus 2, Mars 4), whose positions are known at every date.
#include "input/pseudo_sources_variants.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "input/nagoya_records.hpp"
#include "input/ooty_111_records_variants.hpp"
#include "ips_test_support.hpp"
#include "science/body_positions.hpp"
#include "science/carrington.hpp"
#include "tests/support/exit_capture.hpp"

namespace {

using ips_test::table;
using ips_test::text_of;

// kRRS goes into the frame and into get_scparams, and kV is stored as each pseudo-source's VOBS.
constexpr float kRRS = 0.1f;
constexpr float kV = 400.0f;

// The frame shares the Carrington table used by the helper tests, so batches and reference values
// are computed on the same rotations.
PseudoSourceFrame frame() { return {table().nCar(), table().JDCar.data(), table().NCoff, kRRS}; }

struct BatchRun {
    bool ok;
    std::string console;
};

// The helper runs one call and returns its result together with everything it printed.
BatchRun batches(const std::int32_t* codes, int n, double dt, PseudoSourceClock& clock, int year, double doy, int& NL,
            const SrcList& l) {
    testing::internal::CaptureStdout();
    const bool ok = pseudo_source_batches({codes, n, dt, kV}, frame(), clock, year, doy, NL, l);
    return {ok, testing::internal::GetCapturedStdout()};
}

// A default clock steps from the first source: day 200.5 gives a batch at day 200.0 and sets the
// next boundary at 210.0.
TEST(PseudoSources, StepClockWithOneSpacecraft) {
    SrcListStorage s(20, false, true);
    const SrcList& l = s.list();
    const std::int32_t codes[] = {2};
    PseudoSourceClock clock;
    int NL = 0;

    // A first source at day 200.5: one pseudo-source at day 200.0 before it.
    BatchRun r = batches(codes, 1, 10.0, clock, 2004, 200.5, NL, l);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.console, "");
    ASSERT_EQ(NL, 1);
    EXPECT_DOUBLE_EQ(l.DOYS(1), 200.0);
    // Entry 2, where the caller stores the source, already reads body code 1, the code of an IPS
    // source.
    EXPECT_EQ(l.IBODYS(2), 1);  // the source's entry, stored next
    EXPECT_DOUBLE_EQ(clock.TSTEP, 210.0);
    // The test advances NL itself to stand for the source entry that the driver would store.
    NL = 2;  // the source

    // The next source at 215.2: one batch at 210.0; the clock then at 220.0.
    r = batches(codes, 1, 10.0, clock, 2004, 215.2, NL, l);
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(NL, 3);
    EXPECT_DOUBLE_EQ(l.DOYS(3), 210.0);
    EXPECT_DOUBLE_EQ(clock.TSTEP, 220.0);
    NL = 4;

    // A source exactly on the boundary gets no batch at it.
    r = batches(codes, 1, 10.0, clock, 2004, 220.0, NL, l);
    EXPECT_EQ(NL, 4);
    EXPECT_DOUBLE_EQ(clock.TSTEP, 220.0);
    NL = 5;

    // A later source gets one batch for every boundary passed.
    r = batches(codes, 1, 10.0, clock, 2004, 245.0, NL, l);
    ASSERT_EQ(NL, 8);
    EXPECT_DOUBLE_EQ(l.DOYS(6), 220.0);
    EXPECT_DOUBLE_EQ(l.DOYS(7), 230.0);
    EXPECT_DOUBLE_EQ(l.DOYS(8), 240.0);
    EXPECT_DOUBLE_EQ(clock.TSTEP, 250.0);
}

TEST(PseudoSources, FieldsOfAPseudoSource) {
    SrcListStorage s(5, false, true);
    const SrcList& l = s.list();
    // Only the third code is flagged, so the name carries the list index 3 while IBODYS stores the
    // code 4.
    const std::int32_t codes[] = {0, 0, 4};  // J = 3, whatever its body code
    PseudoSourceClock clock;
    int NL = 0;
    ASSERT_TRUE(batches(codes, 3, 10.0, clock, 2004, 200.5, NL, l).ok);
    ASSERT_EQ(NL, 1);
    EXPECT_EQ(text_of(l.CSRC, 1), "SPCFT_#03");
    EXPECT_EQ(l.IREC(1), 2);
    EXPECT_EQ(l.IYRF(1), 2004);
    EXPECT_EQ(l.IYRS(1), 2004);
    EXPECT_FLOAT_EQ(l.VOBS(1), kV);
    EXPECT_FLOAT_EQ(l.GOBS(1), 1.0f);
    EXPECT_EQ(l.IBODYS(1), 4);

    float f[8], ra = 0, dec = 0;
    // Reference values are recomputed with the same helpers at the batch day 200.0 and compared
    // field by field, including the RA/DEC text in CSRCVG.
    const float xce = xmap_sc_pos8(earth8, 2004, 200.0, -table().nCar(), table().JDCar.data());
    get_scparams(4, 1, 2004, 200.0, xce, kRRS, kV, &f[0], &f[1], &f[2], &f[3], &f[4], &f[5], &f[6], &f[7], ra, dec);
    const float got[8] = {l.DIST(1), l.XLS(1), l.XLL(1), l.XDL(1), l.XCE(1), l.XE(1), l.XC(1), l.YL(1)};
    for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(got[i], f[i]) << i;
    char text[64];
    std::snprintf(text, sizeof text, "SPCFT_#03 RA =%10.5f DEC =%10.5f", ra, dec);
    EXPECT_EQ(text_of(l.CSRCVG, 1), text);
}

TEST(PseudoSources, BatchOrderFollowsTheList) {
    SrcListStorage s(10, false, true);
    // With codes {2, 0, 4}, each batch holds one entry for each flagged code, in list order: index
    // 1, then index 3.
    const std::int32_t codes[] = {2, 0, 4};
    PseudoSourceClock clock;
    int NL = 0;
    ASSERT_TRUE(batches(codes, 3, 10.0, clock, 2004, 200.5, NL, s.list()).ok);
    ASSERT_EQ(NL, 2);
    EXPECT_EQ(text_of(s.list().CSRC, 1), "SPCFT_#01");
    EXPECT_EQ(text_of(s.list().CSRC, 2), "SPCFT_#03");
}

TEST(PseudoSources, NewYearBatchesOnDayOneOfTheSourcesYear) {
    SrcListStorage s(10, false, true);
    const SrcList& l = s.list();
    const std::int32_t codes[] = {2};
    // The clock starts in 2004 at day 360.0, and the source falls in 2006 on day 3.5.
    PseudoSourceClock clock{360.0, 2004, true};
    int NL = 0;
    // Two years ahead: one new-year batch for each year, on 2006 day 1.0.
    const BatchRun r = batches(codes, 1, 10.0, clock, 2006, 3.5, NL, l);
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(NL, 2);
    for (int i = 1; i <= 2; ++i) {
        EXPECT_EQ(l.IYRS(i), 2006);
        EXPECT_DOUBLE_EQ(l.DOYS(i), 1.0);
    }
    EXPECT_EQ(l.IYRF(1), 2005);
    EXPECT_EQ(l.IYRF(2), 2006);
    EXPECT_EQ(clock.IYRSTEP, 2006);
    EXPECT_DOUBLE_EQ(clock.TSTEP, 11.0);
    // Each new-year batch prints the pair of "to here C - 6" and "C - 7" lines.
    EXPECT_EQ(r.console, " to here C - 6\n to here C - 7\n to here C - 6\n to here C - 7\n");

    // A source early in the clock's own year is not a new year again.
    NL = 3;
    // Day 5.0 is before TSTEP 11.0 in the clock's own year, so no batch is added and nothing is
    // printed.
    const BatchRun again = batches(codes, 1, 10.0, clock, 2006, 5.0, NL, l);
    EXPECT_TRUE(again.ok);
    EXPECT_EQ(NL, 3);
    EXPECT_EQ(again.console, "");
}

TEST(PseudoSources, WithoutFlaggedSpacecraftNothingIsAdded) {
    SrcListStorage s(3, false, true);
    const std::int32_t zeros[] = {0, 0};
    PseudoSourceClock clock;
    int NL = 1;
    // With no code flagged, nothing is added, and a zero step is accepted. A count of 0 codes is
    // accepted as well.
    const BatchRun r = batches(zeros, 2, 0.0, clock, 2004, 200.5, NL, s.list());
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(NL, 1);
    EXPECT_EQ(s.list().IBODYS(2), 1);
    EXPECT_EQ(r.console, "");
    EXPECT_TRUE(batches(zeros, 0, 0.0, clock, 2004, 201.5, NL, s.list()).ok);
}

// A failing batch run is all or nothing: NL and the clock both stay as they were.
TEST(PseudoSources, ABatchThatDoesNotFitChangesNothing) {
    SrcListStorage s(4, false, true);
    const std::int32_t codes[] = {2, 4};
    PseudoSourceClock clock{200.0, 2004, true};
    int NL = 1;
    // Two batches of two are due (200, 210) but only two entries and the
    // source's would be free.
    const BatchRun r = batches(codes, 2, 10.0, clock, 2004, 215.0, NL, s.list());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(NL, 1);
    EXPECT_DOUBLE_EQ(clock.TSTEP, 200.0);
    // One batch fits exactly: entries 2 and 3, the source at 4.
    EXPECT_TRUE(batches(codes, 2, 10.0, clock, 2004, 205.0, NL, s.list()).ok);
    EXPECT_EQ(NL, 3);
    // A full list: not even the source fits.
    NL = 4;
    // With NL at capacity, the call fails even when no code is flagged, because the source itself
    // has no room.
    EXPECT_FALSE(batches(codes, 2, 10.0, clock, 2004, 205.5, NL, s.list()).ok);
    const std::int32_t none[] = {0};
    EXPECT_FALSE(batches(none, 1, 10.0, clock, 2004, 205.5, NL, s.list()).ok);
}

// A flagged spacecraft with a zero step makes the call print the message and exit with status 0.
TEST(PseudoSourcesDeathTest, StepMustBePositive) {
    SrcListStorage s(4, false, true);
    const std::int32_t codes[] = {2};
    PseudoSourceClock clock;
    int NL = 0;
    const std::string out = stdout_of_exit(
        [&] { pseudo_source_batches({codes, 1, 0.0, kV}, frame(), clock, 2004, 200.5, NL, s.list()); }, 0);
    EXPECT_EQ(out, " readvipsn8_ins: the time step DTSPCFT between pseudo-sources must be positive\n");
}

}  // namespace

// ---- the driver --------------------------------------------------------------

namespace {

// The driver is run with fixed settings. NL starts at -1 and is overwritten by the driver, and the
// helper returns the final count along with the console text.
int read_ins(IpsReadFn r, IpsProcessStepFn p, const std::string& tmpl, const std::int32_t* codes, int n,
             const SrcList& l, std::string& out) {
    int NL = -1;
    testing::internal::CaptureStdout();
    readvipsn8_ins(r, p, tmpl, codes, n, 10.0, kV, table().nCar(), table().JDCar.data(), false, 2.0f, 74.0f,
                   table().NCoff, 0.0, kRRS, 0.0f, 180.0f, 0, 180.0f, NL, l, ips_test::no_save_list());
    out = testing::internal::GetCapturedStdout();
    return NL;
}

const std::string kNagoya = std::string(ips_test::kDir) + "nagoya/nagoya.????";

// With no code flagged, the pseudo-source driver must build the same list as the plain driver,
// every entry with body code 1, and print no new-year lines.
TEST(PseudoSourceDriver, WithoutSpacecraftTheListOfThePlainDriver) {
    SrcListStorage plain(20), s(20, false, true);
    testing::internal::CaptureStdout();
    const int n_plain = ips_test::read_basic(ireadnagoyan8, iprocessnagoyan8, kNagoya, plain.list());
    testing::internal::GetCapturedStdout();
    const std::int32_t none[] = {0};
    std::string out;
    const int NL = read_ins(ireadnagoyan8_ins, iprocessnagoyan8_ins, kNagoya, none, 1, s.list(), out);
    ASSERT_EQ(NL, n_plain);
    for (int i = 1; i <= NL; ++i) {
        EXPECT_EQ(text_of(s.list().CSRC, i), text_of(plain.list().CSRC, i));
        EXPECT_FLOAT_EQ(s.list().XC(i), plain.list().XC(i));
        EXPECT_EQ(s.list().IREC(i), plain.list().IREC(i));
        EXPECT_EQ(s.list().IBODYS(i), 1);
    }
    EXPECT_EQ(out.find("to here"), std::string::npos);
}

TEST(PseudoSourceDriver, BatchesBeforeTheSources) {
    SrcListStorage plain(20), s(20, false, true);
    testing::internal::CaptureStdout();
    const int n_plain = ips_test::read_basic(ireadnagoyan8, iprocessnagoyan8, kNagoya, plain.list());
    testing::internal::GetCapturedStdout();
    const std::int32_t venus[] = {2};
    std::string out;
    const int NL = read_ins(ireadnagoyan8_ins, iprocessnagoyan8_ins, kNagoya, venus, 1, s.list(), out);
    const SrcList& l = s.list();

    // The IPS sources in their order, each after the batches due before it.
    int k = 0;
    // Walking the list, the IPS sources must match the plain list in order, and each pseudo-source
    // must be followed by a later source.
    for (int i = 1; i <= NL; ++i) {
        if (l.IBODYS(i) == 1) {
            ++k;
            ASSERT_LE(k, n_plain);
            EXPECT_EQ(text_of(l.CSRC, i), text_of(plain.list().CSRC, k));
            EXPECT_FLOAT_EQ(l.XC(i), plain.list().XC(k));
            continue;
        }
        EXPECT_EQ(l.IBODYS(i), 2);
        EXPECT_EQ(text_of(l.CSRC, i), "SPCFT_#01");
        int next = i + 1;
        while (next <= NL && l.IBODYS(next) != 1) ++next;
        ASSERT_LE(next, NL) << "a batch after the last source";
        // Days of the year can only be compared within one year, so a batch that falls before a
        // year change is not checked.
        if (l.IYRS(i) == l.IYRS(next)) {
            EXPECT_LT(l.DOYS(i), l.DOYS(next));
        }
    }
    EXPECT_EQ(k, n_plain);
    // The first source (2003 day 354.04) has its batch at day 350.0; the first
    // source of 2004 is preceded by the new-year batch on day 1.0.
    EXPECT_EQ(l.IYRS(1), 2003);
    EXPECT_DOUBLE_EQ(l.DOYS(1), 350.0);
    int first2004 = 0;
    for (int i = 1; i <= NL && first2004 == 0; ++i)
        if (l.IYRS(i) == 2004) first2004 = i;
    ASSERT_GT(first2004, 0);
    EXPECT_EQ(l.IBODYS(first2004), 2);
    EXPECT_DOUBLE_EQ(l.DOYS(first2004), 1.0);
    EXPECT_NE(out.find(" to here C - 6\n to here C - 7\n"), std::string::npos) << out;
    EXPECT_NE(out.find("%ReadVIPSn-I- obs, " + std::to_string(NL) + " sources in"), std::string::npos) << out;
}

// Capacity 3 holds one batch and the first source. The next source needs its batch and itself, two
// entries with only one free, so reading stops with the NLmax message.
TEST(PseudoSourceDriver, NeverPastTheCapacity) {
    SrcListStorage s(3, false, true);
    const std::int32_t venus[] = {2};
    std::string out;
    const int NL = read_ins(ireadnagoyan8_ins, iprocessnagoyan8_ins, kNagoya, venus, 1, s.list(), out);
    // A pseudo-source and the first source; the second source's batch and
    // the source itself would need two more entries.
    EXPECT_EQ(NL, 2);
    EXPECT_EQ(s.list().IBODYS(1), 2);
    EXPECT_EQ(s.list().IBODYS(2), 1);
    EXPECT_NE(out.find("%ReadVIPSn-I-NLmax, Data arrays full: not all data processed"), std::string::npos) << out;
}

// The Ooty 111-column reader works through the same driver, and with no code flagged it yields its
// single source.
TEST(PseudoSourceDriver, OotyElevenOneColumnFiles) {
    SrcListStorage s(10, false, true);
    const std::int32_t none[] = {0};
    std::string out;
    const int NL = read_ins(ireadootyn8_ins, iprocessootyn8_ins,
                            std::string("fixtures/ips_variants/") + "ooty111/ooty_????.dat", none, 1, s.list(), out);
    ASSERT_EQ(NL, 1);
    EXPECT_EQ(text_of(s.list().CSRC, 1), "0318+164");
    EXPECT_EQ(s.list().IREC(1), 1);
}

TEST(PseudoSourceDriver, LineOfSightWindowOfItsOwn) {
    // Rejected sources get no batches: the list stays empty.
    SrcListStorage s(20, false, true);
    const std::int32_t venus[] = {2};
    std::string out;
    // This line-of-sight window rejects every source, and the second call restores zeros after the
    // read so later tests do not inherit the window.
    readvipsloscheckn_ins(500.0f, 501.0f, 4, 1, 0.25f);
    const int NL = read_ins(ireadnagoyan8_ins, iprocessnagoyan8_ins, kNagoya, venus, 1, s.list(), out);
    readvipsloscheckn_ins(0.0f, 0.0f, 0, 0, 0.0f);
    EXPECT_EQ(NL, 0);
    EXPECT_NE(out.find("%ReadVIPSn-I- obs, 0 sources in 1986-2058  5 ; sources rejected\n"), std::string::npos)
        << out;
    // With the extra 1.0 argument, the pseudo-source check must agree with the plain check on the
    // same inputs.
    EXPECT_EQ(bloschecklocn8_ins(0.0f, 100.0f, 4, 4, 0.25f, 2004, 10.5, 1.0, 30.0f, 5.0f, 40.0f, 280.0f, 0.98f),
              bloschecklocn8(0.0f, 100.0f, 4, 4, 0.25f, 2004, 10.5, 30.0f, 5.0f, 40.0f, 280.0f, 0.98f));
}

}  // namespace
