/*
 * Tests the flat array routines: fills, clamps, scaling, reductions, copies, division, masking,
 * reversal and two rearrangers. Most of them follow the signed-count rule the cases spell out.
 * With n > 0 the first n elements are treated alike, bad ones included; with n < 0 the first -n
 * are treated but bad cells are left alone; with n = 0 nothing happens. Routines that write one
 * array from others must give the same result when their storage overlaps, and arrayloc2 and
 * ArrayLoc3 choose the loop direction for this from the addresses.
 */
#include "support/arrays.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/bad_values.hpp"

namespace {

// Bad values for float, 32-bit integer and double arrays.
const float B = badr4();
const std::int32_t BI = badi4();
const double B8 = badr8();

// The exact console line expected from ArrayLoc3 and from arrr4dividebyarrr4 when the output
// overlaps both inputs.
const std::string kWarning = "%ArrayLoc3-W-!!!!, array operation may give wrong results\n";

// ---- In-place routines under the signed-count rule ------------------------

struct InPlaceCase {
    const char* what;
    // Each routine is wrapped so that the cases call it as op(n, a), working in place on a copy of
    // the input.
    std::function<void(int, float*)> op;
    int n;
    std::vector<float> expected;  // applied to {1, B, -3, B, 5}
};

TEST(Arrays, InPlaceRoutinesFollowTheSignedCount) {
    const std::vector<float> input = {1, B, -3, B, 5};
    auto bad = [](int n, float* a) { arrr4bad(n, a); };
    auto zero = [](int n, float* a) { arrr4zero(n, a); };
    auto seven = [](int n, float* a) { arrr4constant(n, 7.0f, a); };
    // Element i, counted from 0, becomes 10 + 0.5 i.
    auto step = [](int n, float* a) { arrr4step(10.0f, 0.5f, n, a); };
    auto clamp = [](int n, float* a) { arrr4setminmax(n, a, 0.0f, 2.0f); };
    auto clamp_reversed = [](int n, float* a) { arrr4setminmax(n, a, 3.0f, 2.0f); };
    auto twice = [](int n, float* a) { arrr4timesconstant(n, a, 2.0f, a); };
    // Bad cells sit at indices 1 and 3, so n = -5 shows which routines skip them, and n = 3 or -3
    // shows that only the first |n| elements are touched. Under n = 5, timesconstant multiplies
    // the bad value itself into 2 * B and setminmax clamps bad cells like any value. When low is
    // above high, every treated element becomes low.
    const std::vector<InPlaceCase> cases = {
        {"bad", bad, 5, {B, B, B, B, B}},
        {"bad", bad, 3, {B, B, B, B, 5}},
        {"bad", bad, -5, input},
        {"bad", bad, 0, input},
        {"zero", zero, 5, {0, 0, 0, 0, 0}},
        {"zero", zero, -5, {0, B, 0, B, 0}},
        {"zero", zero, -3, {0, B, 0, B, 5}},
        {"zero", zero, 0, input},
        {"constant", seven, 5, {7, 7, 7, 7, 7}},
        {"constant", seven, -5, {7, B, 7, B, 7}},
        {"constant", seven, 0, input},
        {"step", step, 5, {10, 10.5f, 11, 11.5f, 12}},
        {"step", step, -5, {10, B, 11, B, 12}},
        {"step", step, 0, input},
        {"setminmax", clamp, 5, {1, 0, 0, 0, 2}},
        {"setminmax", clamp, -5, {1, B, 0, B, 2}},
        {"setminmax", clamp, 0, input},
        {"setminmax low above high", clamp_reversed, 5, {3, 3, 3, 3, 3}},
        {"setminmax low above high", clamp_reversed, -5, {3, B, 3, B, 3}},
        {"timesconstant", twice, 5, {2, 2 * B, -6, 2 * B, 10}},
        {"timesconstant", twice, -5, {2, B, -6, B, 10}},
        {"timesconstant", twice, 0, input},
    };
    for (const auto& c : cases) {
        std::vector<float> a = input;
        c.op(c.n, a.data());
        EXPECT_EQ(a, c.expected) << c.what << " n=" << c.n;
    }
}

TEST(Arrays, IntegerFillsFollowTheSignedCount) {
    const std::vector<std::int32_t> input = {1, BI, -3, BI, 5};
    struct Case {
        const char* what;
        std::function<void(int, std::int32_t*)> op;
        int n;
        std::vector<std::int32_t> expected;
    };
    auto bad = [](int n, std::int32_t* a) { arri4bad(n, a); };
    auto zero = [](int n, std::int32_t* a) { arri4zero(n, a); };
    auto seven = [](int n, std::int32_t* a) { arri4constant(n, 7, a); };
    // The same rule for 32-bit integers with BI as the bad value; n = 4 stops before the last
    // element.
    const std::vector<Case> cases = {
        {"bad", bad, 5, {BI, BI, BI, BI, BI}},
        {"bad", bad, -5, input},
        {"bad", bad, 0, input},
        {"zero", zero, 5, {0, 0, 0, 0, 0}},
        {"zero", zero, -5, {0, BI, 0, BI, 0}},
        {"zero", zero, 0, input},
        {"constant", seven, 4, {7, 7, 7, 7, 5}},
        {"constant", seven, -5, {7, BI, 7, BI, 7}},
        {"constant", seven, 0, input},
    };
    for (const auto& c : cases) {
        std::vector<std::int32_t> a = input;
        c.op(c.n, a.data());
        EXPECT_EQ(a, c.expected) << c.what << " n=" << c.n;
    }
}

TEST(Arrays, StepComputesEachElementInSinglePrecision) {
    std::vector<float> a(4);
    // Each element is start + i * step computed directly, so b[999] equals the single multiply
    // exactly; adding 0.1f a thousand times would accumulate rounding error.
    arrr4step(1.5f, 0.25f, 4, a.data());
    EXPECT_EQ(a, (std::vector<float>{1.5f, 1.75f, 2.0f, 2.25f}));
    std::vector<float> b(1000);
    arrr4step(0.1f, 0.1f, 1000, b.data());
    EXPECT_EQ(b[999], 0.1f + 999.0f * 0.1f);  // not the running sum
}

// ---- Reductions ------------------------------------------------------------

TEST(Arrays, MinMaxTotalAndCountFollowTheSignedCount) {
    const std::vector<float> mixed = {1, B, -3, B, 5};
    const std::vector<float> clean = {1, 2.5f, -3, 4, 5};
    const std::vector<float> all_bad = {B, B};
    struct Case {
        const std::vector<float>* a;
        int n;
        float min, max;  // arrr4getminmax
        float sum;       // arrr4total
        int count;
    };
    // n = -2 sees only {1, B}, so min, max and sum all come from 1. With no good element, min and
    // max come back as B and both sum and count as 0. The clean array gives the same result for 5
    // and -5, since nothing is skipped.
    const std::vector<Case> cases = {
        {&mixed, 5, B, 5, 2 * B + 3, 5},  // bad cells take part when n > 0
        {&mixed, -5, -3, 5, 3, 3},
        {&mixed, -2, 1, 1, 1, 1},
        {&mixed, 0, B, B, 0, 0},
        {&clean, 5, -3, 5, 9.5f, 5},
        {&clean, -5, -3, 5, 9.5f, 5},
        {&clean, 1, 1, 1, 1, 1},
        {&all_bad, -2, B, B, 0, 0},
        {&all_bad, 2, B, B, 2 * B, 2},
    };
    for (const auto& c : cases) {
        // Start values that no case expects, so a routine that left lo or hi unset would fail.
        float lo = 123, hi = 456;
        arrr4getminmax(c.n, c.a->data(), lo, hi);
        EXPECT_EQ(lo, c.min) << "n=" << c.n;
        EXPECT_EQ(hi, c.max) << "n=" << c.n;
        int count = -1;
        EXPECT_EQ(arrr4total(c.n, c.a->data(), count), c.sum) << "n=" << c.n;
        EXPECT_EQ(count, c.count) << "n=" << c.n;
    }
}

TEST(Arrays, ValuePresentCountsOnlyForPositiveCounts) {
    const std::vector<float> a = {1, B, -3, B, 1};
    struct Case {
        int n;
        float value;
        int expected;
    };
    // A negative count gives 0 here even for a value that is present, and n = 4 misses the second
    // 1 at the end.
    for (const Case& c : std::vector<Case>{{5, B, 2}, {5, 1, 2}, {4, 1, 1}, {5, 7, 0}, {-5, 1, 0}, {-5, B, 0}, {0, 1, 0}})
        EXPECT_EQ(iarrr4valuepresent(c.n, a.data(), c.value), c.expected) << c.n << " " << c.value;
}

TEST(Arrays, InterpolateGivesTheFractionalIndex) {
    const std::vector<float> a = {1, 2, 4};
    struct Case {
        int n;
        float value;
        float expected;
    };
    // The table {1, 2, 4} is ascending; 3 lies between one-based elements 2 and 3, giving 2 + (3 -
    // 2) / (4 - 2) = 2.5. Values outside [1, 4] give B, a one-element table matches only its own
    // value, and n = 0 gives B.
    const std::vector<Case> cases = {
        {3, 1, 1.0f}, {3, 1.5f, 1.5f}, {3, 2, 2.0f}, {3, 3, 2.5f},  {3, 4, 3.0f},
        {3, 0.5f, B}, {3, 5, B},       {1, 1, 1.0f}, {1, 1.5f, B}, {0, 1, B},
    };
    for (const auto& c : cases) EXPECT_EQ(arrr4interpolate(c.n, a.data(), c.value), c.expected) << c.value;
}

// ---- Copies and element-wise operations ----------------------------------

TEST(Arrays, CopiesFollowTheSignedCount) {
    const std::vector<float> a = {1, B, -3, B, 5};
    const std::vector<std::int32_t> ai = {1, BI, -3, BI, 5};
    const std::vector<double> a8 = {1, B8, -3, B8, 5};
    struct Case {
        int n;
        std::vector<int> from_source;  // 1: element copied, 0: destination keeps 9
    };
    // n = -5 skips the bad cells at indices 1 and 3, where each destination keeps its 9; copy2
    // makes two such copies in one call, both from a here.
    const std::vector<Case> cases = {
        {5, {1, 1, 1, 1, 1}}, {3, {1, 1, 1, 0, 0}}, {-5, {1, 0, 1, 0, 1}}, {0, {0, 0, 0, 0, 0}}};
    for (const auto& c : cases) {
        std::vector<float> b(5, 9), b1(5, 9), b2(5, 9), e(5);
        std::vector<std::int32_t> bi(5, 9), ei(5);
        std::vector<double> b8(5, 9), e8(5);
        for (int i = 0; i < 5; ++i) {
            e[i] = c.from_source[i] ? a[i] : 9;
            ei[i] = c.from_source[i] ? ai[i] : 9;
            e8[i] = c.from_source[i] ? a8[i] : 9;
        }
        arrr4copy(c.n, a.data(), b.data());
        arri4copy(c.n, ai.data(), bi.data());
        arrr8copy(c.n, a8.data(), b8.data());
        arrr4copy2(c.n, a.data(), a.data(), b1.data(), b2.data());
        EXPECT_EQ(b, e) << "n=" << c.n;
        EXPECT_EQ(bi, ei) << "n=" << c.n;
        EXPECT_EQ(b8, e8) << "n=" << c.n;
        EXPECT_EQ(b1, e) << "n=" << c.n;
        EXPECT_EQ(b2, e) << "n=" << c.n;
    }
}

TEST(Arrays, TimesConstantMakesBadOutputFromBadInput) {
    const std::vector<float> a = {1, B, -3};
    std::vector<float> b = {9, 9, 9};
    // Unlike the in-place case, a bad source cell under a negative count writes B into the
    // destination instead of leaving its 9.
    arrr4timesconstant(-3, a.data(), 0.5f, b.data());
    EXPECT_EQ(b, (std::vector<float>{0.5f, B, -1.5f}));
}

// Copies onto a shifted self, one element up and one element down.
template <typename T>
void expect_shifted(const std::function<void(int, T*, T*)>& copy, const char* what) {
    std::vector<T> up = {1, 2, 3, 4, 5, 6};
    // With the destination one above the source, only a copy run last element first reads each
    // source element before it is overwritten, which gives {1, 1, 2, 3, 4, 5}.
    copy(5, up.data(), up.data() + 1);
    EXPECT_EQ(up, (std::vector<T>{1, 1, 2, 3, 4, 5})) << what << " up";
    std::vector<T> down = {1, 2, 3, 4, 5, 6};
    // With the destination below, the copy must run forward, and the last element 6 stays.
    copy(5, down.data() + 1, down.data());
    EXPECT_EQ(down, (std::vector<T>{2, 3, 4, 5, 6, 6})) << what << " down";
}

TEST(Arrays, CopyingOntoAShiftedSelfGivesTheShiftedData) {
    // Each routine is tried with a positive and a negative count; the inputs hold no bad values,
    // so both must shift the same way.
    for (int sign : {1, -1}) {
        expect_shifted<float>([sign](int n, float* a, float* b) { arrr4copy(sign * n, a, b); }, "arrr4copy");
        expect_shifted<std::int32_t>(
            [sign](int n, std::int32_t* a, std::int32_t* b) { arri4copy(sign * n, a, b); }, "arri4copy");
        expect_shifted<double>([sign](int n, double* a, double* b) { arrr8copy(sign * n, a, b); }, "arrr8copy");
        expect_shifted<float>(
            [sign](int n, float* a, float* b) {
                std::vector<float> other(n), same(n);
                // The second pair copies between two fresh vectors, so only the first pair
                // overlaps.
                arrr4copy2(sign * n, a, other.data(), b, same.data());
            },
            "arrr4copy2");
        expect_shifted<float>(
            [sign](int n, float* a, float* b) { arrr4timesconstant(sign * n, a, 1.0f, b); }, "timesconstant");
    }
    // A pair whose source and destination are the same array is left alone.
    std::vector<float> same = {1, 2, 3};
    arrr4copy2(3, same.data(), same.data(), same.data(), same.data());
    EXPECT_EQ(same, (std::vector<float>{1, 2, 3}));
}

TEST(Arrays, TimesConstantOnAShiftedSelf) {
    std::vector<float> up = {1, 2, 3, 4};
    // Running last element first, each output uses the original value: up[3] = 10 * 3 = 30, not 10
    // times an already written 20.
    arrr4timesconstant(3, up.data(), 10.0f, up.data() + 1);
    EXPECT_EQ(up, (std::vector<float>{1, 10, 20, 30}));
    std::vector<float> down = {1, 2, 3, 4};
    arrr4timesconstant(3, down.data() + 1, 10.0f, down.data());
    EXPECT_EQ(down, (std::vector<float>{20, 30, 40, 4}));
}

TEST(Arrays, DivideFollowsTheSignedCount) {
    const std::vector<float> a = {6, B, 1, 4, 0};
    const std::vector<float> b = {3, 2, 0, B, 5};
    struct Case {
        int n;
        std::vector<float> expected;
    };
    // With n = 5, bad operands are divided as plain numbers (B / 2, 4 / B), but a zero divisor
    // gives B. With n = -5, a bad operand on either side gives B as well.
    const std::vector<Case> cases = {
        {5, {2, B / 2, B, 4 / B, 0}},
        {-5, {2, B, B, B, 0}},
        {0, {9, 9, 9, 9, 9}},
    };
    for (const auto& c : cases) {
        std::vector<float> r(5, 9);
        arrr4dividebyarrr4(c.n, a.data(), b.data(), r.data());
        EXPECT_EQ(r, c.expected) << "n=" << c.n;
    }
}

TEST(Arrays, DivideOntoAShiftedInput) {
    std::vector<float> buf(20, 2.0f);
    for (int i = 0; i < 6; ++i) buf[i] = static_cast<float>(i + 1);
    // A = buf(1..5), R = buf(2..6), B = buf(11..15) all 2: runs last element first.
    testing::internal::CaptureStdout();
    // R(i) = A(i) / 2 uses A's original values: buf(6) = 5 / 2 = 2.5 down to buf(2) = 1 / 2 = 0.5.
    // No warning appears, since R overlaps only A.
    arrr4dividebyarrr4(5, buf.data(), buf.data() + 10, buf.data() + 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(std::vector<float>(buf.begin(), buf.begin() + 6), (std::vector<float>{1, 0.5f, 1, 1.5f, 2, 2.5f}));
}

TEST(Arrays, MaskAppliesThePairs) {
    struct Case {
        int n;
        float value, add_eq, mul_eq, add_ne, mul_ne;
        std::vector<float> expected;  // b = {1, 2, B, 4, 2}, a = {2, 0, 2, 2, 5}
    };
    // Where a equals value, b becomes b * mul_eq + add_eq, and elsewhere b * mul_ne + add_ne; the
    // second case gives 2 * 3 + 1 = 7 for the cells with a = 0 and a = 5. An add term equal to B
    // makes the cell B. Under add 10, a bad b becomes B + 10 with n = 5 but stays B with n = -5.
    const std::vector<Case> cases = {
        {5, 2, B, 1, 0, 1, {B, 2, B, B, 2}},
        {5, 2, 0, 1, 1, 3, {1, 7, B, 4, 7}},
        {-5, 2, 0, 1, 1, 3, {1, 7, B, 4, 7}},
        {5, 2, 10, 1, 0, 1, {11, 2, B + 10, 14, 2}},
        {-5, 2, 10, 1, 0, 1, {11, 2, B, 14, 2}},
        {-5, 2, B, 1, B, 1, {B, B, B, B, B}},
        {0, 2, B, 1, B, 1, {1, 2, B, 4, 2}},
    };
    const std::vector<float> a = {2, 0, 2, 2, 5};
    for (const auto& c : cases) {
        std::vector<float> b = {1, 2, B, 4, 2};
        arrr4mask(c.n, a.data(), c.value, c.add_eq, c.mul_eq, c.add_ne, c.mul_ne, b.data());
        EXPECT_EQ(b, c.expected) << "n=" << c.n << " add_eq=" << c.add_eq;
    }
    // The common use: the same array, every element equal to the value becomes bad.
    std::vector<float> s = {0, 3, 0, 4};
    arrr4mask(4, s.data(), 0, B, 1, 0, 1, s.data());
    EXPECT_EQ(s, (std::vector<float>{B, 3, B, 4}));
    // Shifted: A = buf(1..5), B = buf(2..6) is treated last element first.
    std::vector<float> buf = {1, 2, 3, 4, 5, 6};
    arrr4mask(5, buf.data(), 3, B, 1, 10, 1, buf.data() + 1);
    // Worked last first: a = 5 gives buf(6) = 6 + 10 = 16, then 15, then a = 3 sets buf(4) to B,
    // then 13 and 12; a forward pass would read values it had already updated.
    EXPECT_EQ(buf, (std::vector<float>{1, 12, 13, B, 15, 16}));
}

TEST(Arrays, ReverseInPlaceAndApart) {
    for (int n : {4, 5}) {
        std::vector<float> a = {1, 2, 3, 4, 5};
        std::vector<float> b(5, 9);
        arrr4reverse(n, a.data(), b.data());
        // Reversing onto itself swaps the ends in place; with n = 4 the fifth element is
        // untouched, as b keeps its 9 there.
        arrr4reverse(n, a.data(), a.data());
        std::vector<float> e = {5, 4, 3, 2, 1};
        if (n == 4) e = {4, 3, 2, 1, 9};
        EXPECT_EQ(b, e);
        if (n == 4) e[4] = 5;
        EXPECT_EQ(a, e);
    }
    // Overlapping storage still gives the reversed source.
    std::vector<float> s = {1, 2, 3, 4, 5};
    // The source {1, 2, 3, 4} lands in positions 2 to 5 as {4, 3, 2, 1}, even though every write
    // falls on a source element.
    arrr4reverse(4, s.data(), s.data() + 1);
    EXPECT_EQ(s, (std::vector<float>{1, 4, 3, 2, 1}));
    std::vector<float> t = {1, 2, 3};
    arrr4reverse(0, t.data(), t.data());
    // A zero or negative count leaves the array alone.
    arrr4reverse(-3, t.data(), t.data());
    EXPECT_EQ(t, (std::vector<float>{1, 2, 3}));
}

// ---- Loop directions -------------------------------------------------------

TEST(Arrays, ArrayLoc2RunsBackwardOnlyWhenTheSourceLiesBelow) {
    float buf[8] = {};
    int start, end, step;
    // The first array lying below the second gives the backward loop 5, 1, -1; lying above it or
    // at the same address gives the forward loop 1, 5, 1.
    arrayloc2(buf, buf + 1, 5, 4, start, end, step);
    EXPECT_EQ((std::vector<int>{start, end, step}), (std::vector<int>{5, 1, -1}));
    arrayloc2(buf + 1, buf, 5, 4, start, end, step);
    EXPECT_EQ((std::vector<int>{start, end, step}), (std::vector<int>{1, 5, 1}));
    arrayloc2(buf, buf, 5, 4, start, end, step);
    EXPECT_EQ((std::vector<int>{start, end, step}), (std::vector<int>{1, 5, 1}));
}

TEST(Arrays, ArrayLoc3ChoosesTheDirectionFromTheAddresses) {
    struct Case {
        int a, b, r;  // element offsets in one buffer; n = 4 elements of 4 bytes
        bool forward, warning;
    };
    // In {0, 3, 2}, A covers offsets 0..3, B covers 3..6 and R covers 2..5, so R overlaps both
    // inputs: the loop still runs backward but the warning is printed. Its mirror {3, 0, 2} runs
    // forward.
    const std::vector<Case> cases = {
        {0, 0, 2, false, false},   // a below r, b at r or below
        {0, 1, 2, false, false},
        {0, 10, 4, true, false},   // a below r, b above, A ends before R
        {0, 6, 2, false, false},   // B starts after R
        {0, 3, 2, false, true},    // R overlaps both inputs
        {2, 2, 2, true, false},    // a at r
        {2, 5, 2, true, false},
        {2, 0, 2, false, false},
        {4, 2, 2, true, false},    // a above r, b at or above r
        {10, 0, 4, true, false},   // a above r, b below, B ends before R
        {6, 0, 2, false, false},   // A starts after R
        {3, 0, 2, true, true},     // R overlaps both inputs
    };
    float buf[20] = {};
    for (const auto& c : cases) {
        int start = 0, end = 0, step = 0;
        testing::internal::CaptureStdout();
        ArrayLoc3(buf + c.a, buf + c.b, buf + c.r, 4, 4, start, end, step);
        const std::string out = testing::internal::GetCapturedStdout();
        const std::vector<int> expected = c.forward ? std::vector<int>{1, 4, 1} : std::vector<int>{4, 1, -1};
        EXPECT_EQ((std::vector<int>{start, end, step}), expected) << c.a << " " << c.b << " " << c.r;
        EXPECT_EQ(out, c.warning ? kWarning : "") << c.a << " " << c.b << " " << c.r;
    }
}

TEST(Arrays, DivideWarnsOncePerCallWhenTheOutputOverlapsBothInputs) {
    std::vector<float> buf = {1, 2, 3, 4, 5, 6, 7, 8};
    testing::internal::CaptureStdout();
    // A = buf(4..7), B = buf(1..4) and R = buf(3..6), so R overlaps both inputs, and the four
    // elements produce one warning line, not four.
    arrr4dividebyarrr4(4, buf.data() + 3, buf.data(), buf.data() + 2);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), kWarning);
}

// ---- Rearranging -------------------------------------------------------------

TEST(Arrays, FlipflopReversesRowsAndColumns) {
    // 3 by 3, first index fastest: row j holds elements 3(j-1)+1 .. 3j.
    const std::vector<std::int32_t> a = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    struct Case {
        int mode, nx, ny;
        std::vector<std::int32_t> expected;
    };
    // Mode 1 reverses each row, meaning the first index; mode 2 reverses the order of rows, and
    // mode 3 does both. Only the first nx * ny elements move, a single row gives mode 2 nothing to
    // reorder, and modes 0 and 4 change nothing. For 4 by 2, mode 3 reverses all eight elements.
    const std::vector<Case> cases = {
        {1, 3, 3, {3, 2, 1, 6, 5, 4, 9, 8, 7}},
        {2, 3, 3, {7, 8, 9, 4, 5, 6, 1, 2, 3}},
        {3, 3, 3, {9, 8, 7, 6, 5, 4, 3, 2, 1}},
        {1, 2, 2, {2, 1, 4, 3, 5, 6, 7, 8, 9}},
        {3, 2, 2, {4, 3, 2, 1, 5, 6, 7, 8, 9}},
        {3, 4, 2, {8, 7, 6, 5, 4, 3, 2, 1, 9}},
        {2, 9, 1, a},
        {0, 3, 3, a},
        {4, 3, 3, a},
    };
    for (const auto& c : cases) {
        std::vector<std::int32_t> b = a;
        flipflop(c.mode, c.nx, c.ny, b.data());
        EXPECT_EQ(b, c.expected) << "mode " << c.mode << " " << c.nx << "x" << c.ny;
    }
    std::vector<float> f = {1.5f, B, 3};
    // The routine also accepts float arrays and moves the bad value like any other.
    flipflop(1, 3, 1, f.data());
    EXPECT_EQ(f, (std::vector<float>{3, B, 1.5f}));
}

TEST(Arrays, CvswapReversesElementsInsideGroups) {
    struct Case {
        int size, group, ngroups;
        std::vector<unsigned char> expected;  // from bytes 1..8
    };
    // Within each of ngroups groups of group bytes, the elements of size bytes are reversed: {2,
    // 4, 2} turns (1 2)(3 4) into (3 4)(1 2). Bytes past ngroups * group stay put, a group of one
    // element changes nothing, and ngroups 0 does nothing.
    const std::vector<Case> cases = {
        {1, 4, 2, {4, 3, 2, 1, 8, 7, 6, 5}},
        {1, 2, 4, {2, 1, 4, 3, 6, 5, 8, 7}},
        {1, 2, 2, {2, 1, 4, 3, 5, 6, 7, 8}},
        {2, 4, 2, {3, 4, 1, 2, 7, 8, 5, 6}},
        {4, 8, 1, {5, 6, 7, 8, 1, 2, 3, 4}},
        {1, 8, 1, {8, 7, 6, 5, 4, 3, 2, 1}},
        {1, 1, 8, {1, 2, 3, 4, 5, 6, 7, 8}},
        {1, 4, 0, {1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const auto& c : cases) {
        std::vector<unsigned char> b = {1, 2, 3, 4, 5, 6, 7, 8};
        cvswap(c.size, c.group, c.ngroups, b.data());
        EXPECT_EQ(b, c.expected) << c.size << " " << c.group << " " << c.ngroups;
    }
}

}  // namespace
