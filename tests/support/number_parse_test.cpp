/*
 * Exercises the number scanner in its float, double and int forms (Str2Flt, str2dbl, str2int),
 * plus the checked forms bstr2flt and bstr2dbl. After each parse the test reads back two things:
 * the layout of the text as edit descriptors, through str2flt_format, and the non-number pieces,
 * or crumbs, through str2flt_crumbs. Switches and a position mask are set just before a parse and
 * are used by that parse alone. Str2Flt clears all of them, while str2int clears only the X switch
 * and the mask, so the order of set and parse calls matters.
 */
#include "support/number_parse.hpp"

#include "support/text.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Printed on standard output when the caller's array holds fewer slots than the text has numbers.
// In that case the returned count is negated.
const std::string kArrayWarning = "%Str2Flt-W-Array, too small to contain all numbers\n";

// n is the layout's length, so the string stops there and any padding in buf is left out.
std::string layout() {
    char buf[120];
    const int n = str2flt_format(buf);
    return std::string(buf, n);
}

struct Crumbs {
    int total;
    std::vector<std::string> pieces;  // trailing blanks of the 20-character slots dropped
};

// Asks for up to 20 crumbs. str2flt_crumbs lowers n to the number it stored, each in a
// blank-padded 20-character slot. It sets total to the full length of all crumbs, counting past
// the cut of long ones; the -1 start shows that the call really set it.
Crumbs crumbs() {
    char c[20][20];
    int total = -1, n = 20;
    str2flt_crumbs(total, n, c);
    Crumbs out{total, {}};
    for (int i = 0; i < n; ++i) {
        std::string s(c[i], 20);
        // Trailing blanks are dropped, so a one-blank crumb appears as "", as in the "1 - 2" case.
        s.erase(s.find_last_not_of(' ') + 1);
        out.pieces.push_back(s);
    }
    return out;
}

enum class Entry { Flt, Dbl, Int };

struct Case {
    const char* text;
    Entry entry;
    const char* switches;  // e: exponents, f: Fw.0 for integers, x: nX for crumbs
    const char* mask;      // nullptr: no mask
    int capacity;
    // The count the parse returns: the number of values stored, negated when capacity was too
    // small (-2 for "1 2 3" with 2 slots).
    int count;
    std::vector<double> values;  // the stored values (as the entry's type)
    const char* layout;
    std::vector<std::string> crumbs;
    int crumb_total;
    std::string output;  // what the parse writes on standard output
};

TEST(NumberParse, LayoutsCrumbsAndValues) {
    const std::vector<Case> cases = {
        // The worked layouts.
        {"1.5, 2.5", Entry::Flt, "", nullptr, 10, 2, {1.5, 2.5}, "(F3.1,A1,F4.1)", {","}, 1, ""},
        {"1 2 3", Entry::Flt, "", nullptr, 10, 3, {1, 2, 3}, "(I1,2I2)", {}, 0, ""},
        {"1-2", Entry::Flt, "", nullptr, 10, 2, {1, -2}, "(I1,I2)", {}, 0, ""},
        {"1.2.3", Entry::Flt, "", nullptr, 10, 2, {1.2f, 0.3f}, "(F3.1,F2.1)", {}, 0, ""},
        {"2.5D-3", Entry::Flt, "e", nullptr, 10, 1, {0.0025f}, "(D6.1)", {}, 0, ""},
        {"1e5", Entry::Flt, "e", nullptr, 10, 1, {100000}, "(E3.0)", {}, 0, ""},
        {"1.5E3", Entry::Flt, "", nullptr, 10, 2, {1.5, 3}, "(F3.1,A1,I1)", {"E"}, 1, ""},
        {"  12  1.25 -3.50 0.5e+02", Entry::Flt, "e", nullptr, 10, 4, {12, 1.25, -3.5, 50},
         "(I4,2F6.2,E8.1)", {}, 0, ""},
        // Blank text, and texts without numbers.
        {"        ", Entry::Flt, "", nullptr, 10, 0, {}, "()", {}, 0, ""},
        {"", Entry::Flt, "", nullptr, 10, 0, {}, "()", {}, 0, ""},
        {"a - b", Entry::Flt, "", nullptr, 10, 0, {}, "(A5)", {"a - b"}, 5, ""},
        {"x . y +", Entry::Flt, "", nullptr, 10, 0, {}, "(A7)", {"x . y +"}, 7, ""},
        // Signs, points and leading blanks belong to the field.
        {"+.5", Entry::Flt, "", nullptr, 10, 1, {0.5}, "(F3.1)", {}, 0, ""},
        {"-.25", Entry::Flt, "", nullptr, 10, 1, {-0.25}, "(F4.2)", {}, 0, ""},
        {"x  -5", Entry::Flt, "", nullptr, 10, 1, {-5}, "(A1,I4)", {"x"}, 1, ""},
        {"12 km", Entry::Flt, "", nullptr, 10, 1, {12}, "(I2,A3)", {" km"}, 3, ""},
        {"V=450,N=7.5;", Entry::Flt, "", nullptr, 10, 2, {450, 7.5}, "(A2,I3,A3,F3.1,A1)",
         {"V=", ",N=", ";"}, 6, ""},
        // A stray sign keeps the blank count going: its field takes it in (the
        // one-blank crumb shows trimmed here).
        {"1 - 2", Entry::Flt, "", nullptr, 10, 2, {1, -2}, "(I1,A1,I3)", {""}, 1, ""},
        // A field that does not read as a whole ("+ -5") is read from the number itself.
        {"1 + -5", Entry::Flt, "", nullptr, 10, 2, {1, -5}, "(I1,A1,I4)", {""}, 1, ""},
        {"x . 2.5", Entry::Flt, "", nullptr, 10, 1, {2.5}, "(A2,F5.1)", {"x"}, 2, ""},
        // Digit strings beyond 32 bits are read as reals.
        {"99999999999", Entry::Flt, "", nullptr, 10, 1, {99999999999.0}, "(I11)", {}, 0, ""},
        // Exponents: only with the switch, only when digits follow the letter.
        {"3e", Entry::Flt, "e", nullptr, 10, 1, {3}, "(I1,A1)", {"e"}, 1, ""},
        {"3e+ 4", Entry::Flt, "e", nullptr, 10, 2, {3, 4}, "(I1,A2,I2)", {"e+"}, 2, ""},
        {"-1.5d2 4E-1", Entry::Flt, "e", nullptr, 10, 2, {-150, 0.4f}, "(D6.1,E5.0)", {}, 0, ""},
        // Capacity.
        {"1 2 3", Entry::Flt, "", nullptr, 2, -2, {1, 2}, "(I1,I2,A2)", {" 3"}, 2, kArrayWarning},
        {"1,2,3", Entry::Flt, "", nullptr, 2, -2, {1, 2}, "(I1,A1,I1,A1,A1)", {",", ",", "3"}, 3,
         kArrayWarning},
        // Long crumbs are stored cut to 20 characters but counted in full.
        {"abcdefghijklmnopqrstuvwxyz 7", Entry::Flt, "", nullptr, 10, 1, {7}, "(A26,I2)",
         {"abcdefghijklmnopqrst"}, 26, ""},
        // The mask: masked digits are never numbers, a number touching one ends there.
        {"12345", Entry::Flt, "", "11011", 10, 2, {12, 45}, "(I2,A1,I2)", {"3"}, 1, ""},
        {"-5", Entry::Flt, "", "01", 10, 1, {5}, "(A1,I1)", {"-"}, 1, ""},
        {" 1.5", Entry::Flt, "", "1110", 10, 1, {1}, "(F3.0,A1)", {"5"}, 1, ""},
        {"7 8", Entry::Flt, "", "011", 10, 1, {8}, "(A1,I2)", {"7"}, 1, ""},
        // Switches describing the layout.
        {"ab 12", Entry::Flt, "x", nullptr, 10, 1, {12}, "(2X,I3)", {"ab"}, 2, ""},
        {"7 8 9 9.5", Entry::Flt, "f", nullptr, 10, 4, {7, 8, 9, 9.5}, "(F1.0,2F2.0,F4.1)", {}, 0, ""},
        // 8-byte reals.
        {"0.1 2.5D-3", Entry::Dbl, "e", nullptr, 10, 2, {0.1, 0.0025}, "(F3.1,D7.1)", {}, 0, ""},
        {"123456789012", Entry::Dbl, "", nullptr, 10, 1, {123456789012.0}, "(I12)", {}, 0, ""},
        {"1 2", Entry::Dbl, "", nullptr, 1, -1, {1}, "(I1,A2)", {" 2"}, 2, kArrayWarning},
        // Integers: "." and exponents are not part of numbers.
        {"1.5 -7", Entry::Int, "", nullptr, 10, 3, {1, 5, -7}, "(I1,A1,I1,I3)", {"."}, 1, ""},
        {"1e5", Entry::Int, "e", nullptr, 10, 2, {1, 5}, "(I1,A1,I1)", {"e"}, 1, ""},
        {"7 8", Entry::Int, "f", nullptr, 10, 2, {7, 8}, "(I1,I2)", {}, 0, ""},
        {"99999999999", Entry::Int, "", nullptr, 10, 1, {2147483647}, "(I11)", {}, 0, ""},
        {"-99999999999999999999999", Entry::Int, "", nullptr, 10, 1, {-2147483648.0}, "(I24)", {}, 0, ""},
    };
    // Every slot is prefilled with -1, so a slot the parser did not write stays visible. Only the
    // first |count| slots are compared.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("text \"") + c.text + "\"");
        if (std::strchr(c.switches, 'e')) str2flt_exp(true);
        if (std::strchr(c.switches, 'f')) str2flt_ffori(true);
        if (std::strchr(c.switches, 'x')) str2flt_xfora(true);
        if (c.mask) str2flt_mask(c.mask);
        // count goes in as the array capacity and comes back as the result. The return value must
        // equal it.
        int count = c.capacity;
        std::vector<double> got;
        testing::internal::CaptureStdout();
        if (c.entry == Entry::Flt) {
            std::vector<float> v(c.capacity, -1.0f);
            EXPECT_EQ(Str2Flt(c.text, count, v.data()), count);
            for (int i = 0; i < std::abs(count); ++i) got.push_back(v[i]);
            std::vector<double> expected;
            // Expected values are narrowed to float first, so 1.2 is compared with 1.2f, which is
            // what Str2Flt stores, and not with the double.
            for (double x : c.values) expected.push_back(static_cast<float>(x));
            EXPECT_EQ(got, expected);
        } else if (c.entry == Entry::Dbl) {
            std::vector<double> v(c.capacity, -1.0);
            EXPECT_EQ(str2dbl(c.text, count, v.data()), count);
            got.assign(v.begin(), v.begin() + std::abs(count));
            EXPECT_EQ(got, c.values);
        } else {
            // Integer results convert exactly to double, so got can be compared with the double
            // table. -99999999999999999999999 must come back as -2147483648.
            std::vector<std::int32_t> v(c.capacity, -1);
            EXPECT_EQ(str2int(c.text, count, v.data()), count);
            for (int i = 0; i < std::abs(count); ++i) got.push_back(v[i]);
            EXPECT_EQ(got, c.values);
        }
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.output);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(layout(), c.layout);
        const Crumbs k = crumbs();
        EXPECT_EQ(k.pieces, c.crumbs);
        EXPECT_EQ(k.total, c.crumb_total);
        // Every switch and the mask are gone after the parse (str2int keeps the
        // exponent and Fw.0 switches: clear them here).
        str2flt_exp(false);
        str2flt_ffori(false);
    }
}

// The mask "0000" masks every position, so "1e5" gives no numbers and, with the X switch, the
// layout (3X). The next bare Str2Flt reads 1 and 5 with "e" as a crumb, which shows that every
// switch and the mask were cleared.
TEST(NumberParse, SwitchesAndMaskLastOneParse) {
    float v[4];
    int n = 4;
    str2flt_exp(true);
    str2flt_mask("0000");
    str2flt_xfora(true);
    str2flt_ffori(true);
    Str2Flt("1e5", n, v);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(layout(), "(3X)");
    n = 4;
    Str2Flt("1e5", n, v);  // everything back to its initial state
    EXPECT_EQ(n, 2);
    EXPECT_EQ(layout(), "(I1,A1,I1)");

    // str2int resets the "X" switch and the mask, and leaves the others set.
    std::int32_t k[4];
    str2flt_exp(true);
    str2flt_xfora(true);
    str2flt_mask("0");
    n = 4;
    str2int("1e5", n, k);
    EXPECT_EQ(n, 1);
    // The mask "0" covers only the first position, so "1" is masked and "1e" becomes the 2X crumb,
    // leaving 5 as the one number.
    EXPECT_EQ(layout(), "(2X,I1)");
    n = 4;
    // The exponent switch survived str2int, so "1e5" is read as one E3.0 field. This Str2Flt then
    // clears the switch, so the following "1e5" gives 2 numbers again.
    Str2Flt("1e5 6", n, v);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(layout(), "(E3.0,I2)");
    n = 4;
    Str2Flt("1e5", n, v);
    EXPECT_EQ(n, 2);
}

// With str2flt_int set, whole numbers are stored as the 32-bit int bit pattern in the float slot,
// read back here with memcpy. Reals such as 1.5 stay floats. The switch lasts one parse.
// -3000000000 is beyond the int range, so it is stored as a float.
TEST(NumberParse, IntegerSwitchStoresTheIntegerPattern) {
    float v[3];
    int n = 3;
    str2flt_int(true);
    Str2Flt("42 1.5 -7", n, v);
    ASSERT_EQ(n, 3);
    std::int32_t k0, k2;
    std::memcpy(&k0, &v[0], 4);
    std::memcpy(&k2, &v[2], 4);
    EXPECT_EQ(k0, 42);
    EXPECT_EQ(v[1], 1.5f);
    EXPECT_EQ(k2, -7);
    n = 3;
    Str2Flt("42", n, v);  // switch gone
    EXPECT_EQ(v[0], 42.0f);
    // A number beyond the 32-bit range stays a real.
    n = 3;
    str2flt_int(true);
    Str2Flt("-3000000000 7", n, v);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(v[0], -3.0e9f);
    std::memcpy(&k0, &v[1], 4);
    EXPECT_EQ(k0, 7);
}

// A mask of exactly 100 positions is taken silently, while a longer one warns that it was not
// completely used. The parse after the warning shows that positions past 100 are never masked: the
// masked 9s form one A100 crumb, and the 5 is read.
TEST(NumberParse, MaskLongerThanItsHundredPositions) {
    testing::internal::CaptureStdout();
    str2flt_mask(std::string(100, '1'));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    testing::internal::CaptureStdout();
    str2flt_mask(std::string(101, '0'));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "%Str2Flt-W-Mask, not completely used\n");
    // Positions beyond 100 may always hold numbers.
    float v[2];
    int n = 2;
    Str2Flt(std::string(100, '9') + "  5", n, v);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(v[0], 5.0f);
    EXPECT_EQ(layout(), "(A100,I3)");
}

// The checked parses succeed only when the text holds exactly n numbers and nothing else. Blank
// text with n = 1 fails, and empty text with n = 0 succeeds. The first value is stored even on
// failure, as "12," and "1 2" show. Their warnings on standard output are captured and dropped.
TEST(NumberParse, CheckedParsesAcceptOnlyTheNumbers) {
    struct Check {
        const char* text;
        int n;
        bool ok;
        double first;
    };
    const std::vector<Check> checks = {
        {"  12", 1, true, 12}, {"12,", 1, false, 12}, {"   ", 1, false, 0}, {"", 0, true, 0},
        {"1e3", 1, true, 1000}, {"1.5 2.5", 2, true, 1.5}, {"1 2", 1, false, 1}, {"x", 1, false, 0},
    };
    for (const auto& c : checks) {
        SCOPED_TRACE(c.text);
        float f[2] = {0, 0};
        double d[2] = {0, 0};
        testing::internal::CaptureStdout();
        EXPECT_EQ(bstr2flt(c.text, c.n, f), c.ok);
        EXPECT_EQ(bstr2dbl(c.text, c.n, d), c.ok);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(f[0], static_cast<float>(c.first));
        EXPECT_EQ(d[0], c.first);
    }
}

// "a 1, b 2 c" gives three crumbs, "a", ", b" and " c", with a total of 6. str2flt_format fills a
// 5-character buffer with the leading characters and returns 5. A 30-character buffer gets the
// whole 16-character layout, padded with blanks.
TEST(NumberParse, FormatAndCrumbsFitTheCallersBuffers) {
    float v[4];
    int n = 4;
    Str2Flt("a 1, b 2 c", n, v);
    char small[5];
    EXPECT_EQ(str2flt_format(small), 5);
    EXPECT_EQ(std::string(small, 5), "(A1,I");
    char wide[30];
    EXPECT_EQ(str2flt_format(wide), 16);
    EXPECT_EQ(std::string(wide, 30), "(A1,I2,A3,I2,A2)" + std::string(14, ' '));
    char c[20][20];
    int total = 0, k = 2;
    // With room for only 2 crumbs, k stays 2, but total still counts every crumb.
    str2flt_crumbs(total, k, c);
    EXPECT_EQ(total, 6);
    EXPECT_EQ(k, 2);
    EXPECT_EQ(std::string(c[0], 20), "a" + std::string(19, ' '));
    EXPECT_EQ(std::string(c[1], 20), ", b" + std::string(17, ' '));
    k = 20;
    str2flt_crumbs(total, k, c);
    EXPECT_EQ(k, 3);
    EXPECT_EQ(std::string(c[2], 3), " c ");
}

// str2strset and int2strset return the mode they replace. Odd modes are set here, and the layout
// must come out as usual. Restoring the old modes must return 3 and 5, which proves the parse left
// both modes unchanged.
TEST(NumberParse, CallersFillModesNeitherMatterNorChange) {
    const int old_str = str2strset(3);
    const int old_int = int2strset(5);
    float v[4];
    int n = 4;
    Str2Flt("  12  1.25 -3.50 x", n, v);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(layout(), "(I4,2F6.2,A2)");
    EXPECT_EQ(int2strset(old_int), 5);
    EXPECT_EQ(str2strset(old_str), 3);
}

}  // namespace
