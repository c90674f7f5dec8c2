/*
 * Checks flt2str, dbl2str and cflt2str against worked strings for many values and codes. The flt
 * and dbl helpers format into a wide buffer and keep only the returned count of characters, so
 * each case compares exactly what was written. The cases show how the code works: non-negative
 * codes drop trailing zeros and the point, while negative codes keep zeros up to that many
 * decimals. Values that do not fit a plain layout switch to the exponent form.
 */
#include "support/number_format.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// The 40-character buffer is larger than any expected text. The returned n marks where the text
// ends, and bytes past it are ignored.
std::string flt(float value, int code) {
    char text[40];
    const int n = flt2str(value, code, text);
    return std::string(text, static_cast<std::size_t>(n));
}

std::string dbl(double value, int code) {
    char text[40];
    const int n = dbl2str(value, code, text);
    return std::string(text, static_cast<std::size_t>(n));
}

// value is stored as double and narrowed to float for flt2str rows, so a float case is checked
// against the float nearest its literal (123.456f, for example).
struct Case {
    bool single;  // flt2str, else dbl2str
    double value;
    int code;
    const char* text;
};

TEST(NumberFormat, WorkedResults) {
    const Case cases[] = {
        {true, 123.456, 3, "123.456"},
        {true, 123.456, 1, "123.5"},
        {true, 123.456, 0, "123"},
        {true, 123.456, -5, "123.45600"},
        {true, 0.5, 2, "0.5"},
        {true, 0.5, -2, "0.50"},
        {true, 1234567, 3, "1.235E6"},
        {true, 1234567, 0, "1E6"},
        {true, 0.001234, 3, "1.234E-3"},
        {true, -0.5, 2, "-0.5"},
        {true, 0, 0, "0"},
        {true, 0, 4, "0"},
        {true, 0, 203, "0"},
        {true, 0, -3, "0.000"},
        {true, 123.456, 203, "1.2E2"},
        {true, 123.0, 0, "123"},
        {true, 123.456, -9, "123.456000"},
        {false, 123.456, -9, "123.45600000"},
        {true, 123.456789, -6, "123.457000"},
        {true, 0.05, 2, "5E-2"},
        {true, 1000000, 0, "1E6"},
        {true, -0.0, 2, "0"},
        {true, -0.0, -2, "0.00"},
    };
    for (const auto& c : cases) {
        const std::string got = c.single ? flt(static_cast<float>(c.value), c.code) : dbl(c.value, c.code);
        EXPECT_EQ(got, c.text) << (c.single ? "flt2str(" : "dbl2str(") << c.value << ", " << c.code << ")";
    }
}

TEST(NumberFormat, MoreCases) {
    const Case cases[] = {
        {true, 600, 1, "600"},           // trailing zeros and the "." go for codes >= 0
        {true, 600, -1, "600.0"},
        {true, 11.5, 1, "11.5"},
        {true, -1234567, 3, "-1.235E6"},
        {true, 1000000, -2, "1.00E6"},
        {true, 0.125, 2, "0.13"},        // halves away from zero
        {true, 2.5, 0, "3"},
        {true, -2.5, 0, "-3"},
        {true, 999999.5, 0, "1E6"},      // rounds up to 10^6: exponent form
        {true, 99999.94, 1, "99999.9"},
        {true, 0.1, 4, "0.1"},
        {true, 0.099999994f, 805, "1E-1"},  // 9.9999994 does not fit F7.5: the mantissa stays 0.ddd
        {true, 1e-30f, 2, "1E-30"},
        {true, 3.0e38f, 0, "3E38"},
        {true, 1.0f / 3.0f, -10, "0.33333300"},  // 6 significant digits, then zeros up to the field
        {true, 12345678.0f, 800, "12345678"},
        {true, 123456789.0f, 800, "1E8"},          // D = 0: no decimals in the mantissa either
        {true, 123456789.0f, 807, "1.2345679E8"},
        {false, 1234567.0, 0, "1234567"},       // 8 significant digits by default
        {false, 123456789.0, 7, "1.2345679E8"},
        {false, 0.001234, -3, "1.234E-3"},
        {false, 1.0 / 3.0, -20, "0.3333333300"},
        {false, -1e-5, 0, "-1E-5"},
        {false, 1e-100, 0, "1E-100"},
    };
    for (const auto& c : cases) {
        const std::string got = c.single ? flt(static_cast<float>(c.value), c.code) : dbl(c.value, c.code);
        EXPECT_EQ(got, c.text) << (c.single ? "flt2str(" : "dbl2str(") << c.value << ", " << c.code << ")";
    }
}

// A buffer too short for the text gets its leading characters, 3 of "123.456", yet the full length
// 7 is returned. A wider buffer is padded with blanks, so -1.5 fills 6 characters as "-1.5  " and
// returns 4.
TEST(NumberFormat, ShortTextGetsLeadingCharactersAndFullLength) {
    char text[3] = {'?', '?', '?'};
    EXPECT_EQ(flt2str(123.456f, 3, text), 7);
    EXPECT_EQ(std::string(text, 3), "123");
    char wide[6];
    EXPECT_EQ(dbl2str(-1.5, 1, wide), 4);
    EXPECT_EQ(std::string(wide, 6), "-1.5  ");
}

// cflt2str returns a 14-character string made of the formatted text and trailing blanks. For
// example, -0.001234 with code 4 gives "-1.234E-3", 9 characters, plus 5 blanks.
TEST(NumberFormat, Cflt2str) {
    EXPECT_EQ(cflt2str(1.5f, 1), "1.5           ");
    EXPECT_EQ(cflt2str(-0.001234f, 4).size(), 14u);
    EXPECT_EQ(cflt2str(-0.001234f, 4), "-1.234E-3     ");
}

}  // namespace
