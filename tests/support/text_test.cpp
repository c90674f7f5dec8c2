/*
 * Tests the text helpers: lengths without trailing blanks, tabs and NULs, copies into fixed-width
 * destinations under process-wide fill modes, 1-based substring positions, digit extraction, case
 * changes and word repairs. `with_mode` sets a mode, runs one call and puts the old mode back. The
 * `_into` helpers prefill the destination so untouched bytes stay visible. `WorkedExamples` drives
 * any call through `Example` records holding a returned value and, optionally, the text.
 */
#include "support/text.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

namespace {

// Runs f with a fill mode set through `set` (str2strset or int2strset),
// restoring the previous mode afterwards.
template <typename F>
auto with_mode(int (*set)(int), int mode, F f) {
    // The setter returns the mode it replaces, which is kept for the restore.
    const int old = set(mode);
    auto r = f();
    set(old);
    // The mode is restored before returning, so later tests see the mode they found.
    return r;
}

using Result = std::pair<int, std::string>;  // returned value, text produced

Result str2str_into(int mode, std::string_view source, std::size_t length, char fill = '?') {
    std::string dest(length, fill);
    const int n = with_mode(str2strset, mode, [&] { return str2str(source, dest); });
    return {n, dest};
}

Result int2str_into(int mode, int value, std::size_t length) {
    std::string dest(length, '?');
    const int n = with_mode(int2strset, mode, [&] { return int2str(value, dest); });
    return {n, dest};
}

struct Example {
    const char* what;
    std::function<Result()> run;
    int result;
    // The returned value and the text are compared separately; with nullptr, only the value is
    // checked.
    const char* text;  // nullptr: only the result counts
};

TEST(Text, WorkedExamples) {
    const Example examples[] = {
        {"itrim of blanks, tabs and NULs mixed", [] { return Result{itrim(std::string_view("ab c \t\0 \t", 9)), ""}; }, 4, nullptr},
        {"itrim of blanks only", [] { return Result{itrim("     "), ""}; }, 0, nullptr},
        {"itrim of an empty text", [] { return Result{itrim(""), ""}; }, 0, nullptr},
        {"str2str mode 1 into a longer destination", [] { return str2str_into(1, "abc   ", 8); }, 3, "abc     "},
        {"str2str mode 1 into a shorter destination", [] { return str2str_into(1, "abcdef  ", 4); }, 4, "abcd"},
        {"int2str mode 1 of -45 into 14", [] { return int2str_into(1, -45, 14); }, 3, "-45           "},
        {"int2str mode 1 of 123456 into 4", [] { return int2str_into(1, 123456, 4); }, 4, "1234"},
        {"int2str mode 5 of 42 into 4", [] { return int2str_into(5, 42, 4); }, 4, "0042"},
        {"int2str mode 5 of 42 into 15", [] { return int2str_into(5, 42, 15); }, 15, "000000000000042"},
        {"locfirstlen of an absent #", [] { return Result{locfirstlen("#", "abc def"), ""}; }, 8, nullptr},
        {"loclast of aa in aaa", [] { return Result{loclast("aa", "aaa"), ""}; }, 2, nullptr},
        {"d2c(1987, 2)", [] { return Result{d2c(1987, 2), ""}; }, '9', nullptr},
        {"iclean0 of 0x1234007F",
         [] {
             // Expected to return 1 and set the word to 0.
             std::int32_t w = 0x1234007F;
             const int r = iclean0(w);
             return Result{r, std::to_string(w)};
         },
         1, "0"},
        {"iclean0 of 0x00000000", [] { std::int32_t w = 0; return Result{iclean0(w), std::to_string(w)}; }, 1, "0"},
    };
    // `e.what` names the failing example in each message.
    for (const auto& e : examples) {
        const Result r = e.run();
        EXPECT_EQ(r.first, e.result) << e.what;
        if (e.text) {
            EXPECT_EQ(r.second, e.text) << e.what;
        }
    }
}

TEST(Text, Str2strModes) {
    // Mode 2 returns the source length including its trailing blanks (6). When the destination is
    // shorter, it returns the 4 characters written.
    EXPECT_EQ(str2str_into(2, "abc   ", 8), (Result{6, "abc     "}));
    EXPECT_EQ(str2str_into(2, "abc   ", 4), (Result{4, "abc "}));
    // Mode 3 returns the destination's length.
    EXPECT_EQ(str2str_into(3, "abc", 8), (Result{8, "abc     "}));
    // Mode 4: right-justified, the source's trailing blanks counting.
    EXPECT_EQ(str2str_into(4, "ab ", 6), (Result{6, "   ab "}));
    EXPECT_EQ(str2str_into(4, "abcdef", 4), (Result{4, "cdef"}));
    // Modes 0 and 5 do not exist: nothing is written.
    EXPECT_EQ(str2str_into(5, "abc", 4), (Result{0, "????"}));
    EXPECT_EQ(str2str_into(0, "abc", 4), (Result{0, "????"}));
}

TEST(Text, FillModesArePersistentAndRestored) {
    // This expects no earlier test to have left a different mode in force.
    EXPECT_EQ(str2strset(2), 1);  // initial mode 1
    std::string d(5, ' ');
    EXPECT_EQ(str2str("ab ", d), 3);  // mode 2 stays in force
    EXPECT_EQ(str2strset(1), 2);
    EXPECT_EQ(int2strset(4), 1);
    // `cint2str` gives a 14-character text, right-justified in mode 4.
    EXPECT_EQ(cint2str(42), "            42");
    EXPECT_EQ(int2strset(1), 4);
    EXPECT_EQ(cint2str(-42), "-42           ");
}

TEST(Text, Int2strModes) {
    EXPECT_EQ(int2str_into(1, 0, 3), (Result{1, "0  "}));
    // Written as `-2147483647 - 1` because the literal 2147483648 does not fit in an int. All 11
    // characters are written.
    EXPECT_EQ(int2str_into(1, -2147483647 - 1, 14), (Result{11, "-2147483648   "}));
    EXPECT_EQ(int2str_into(3, 7, 5), (Result{5, "7    "}));
    // Mode 3 returns the destination length, but at most 12.
    EXPECT_EQ(int2str_into(3, 7, 20), (Result{12, "7                   "}));
    EXPECT_EQ(int2str_into(4, -7, 5), (Result{5, "   -7"}));
    // A number too long for a right-justified field keeps its rightmost digits.
    EXPECT_EQ(int2str_into(4, 123456, 3), (Result{3, "456"}));
    EXPECT_EQ(int2str_into(4, 5, 14), (Result{14, "             5"}));
    EXPECT_EQ(int2str_into(5, 7, 3), (Result{3, "007"}));
    EXPECT_EQ(int2str_into(5, -7, 4), (Result{4, "****"}));       // no room for the sign
    EXPECT_EQ(int2str_into(5, -7, 14), (Result{14, "00************"}));
    EXPECT_EQ(int2str_into(2, 7, 3), (Result{0, "???"}));         // not a mode
    // An empty destination gives 0.
    EXPECT_EQ(int2str_into(1, 5, 0), (Result{0, ""}));
}

TEST(Text, Icompress) {
    std::string d(6, '?');
    // Blanks, tabs and NULs are removed, 4 characters remain, and the rest of the destination is
    // blank-filled.
    EXPECT_EQ(icompress(std::string_view(" a\tb\0c d ", 9), d), 4);
    EXPECT_EQ(d, "abcd  ");
    std::string small(2, '?');
    EXPECT_EQ(icompress("a b c", small), 2);
    EXPECT_EQ(small, "ab");
    std::string same = "  x y  z ";  // in place
    // Source and destination may be the same string.
    EXPECT_EQ(icompress(same, same), 3);
    EXPECT_EQ(same, "xyz      ");
}

TEST(Text, Substrings) {
    EXPECT_EQ(locfirst("b", "abcb"), 2);
    // Positions are 1-based.
    EXPECT_EQ(locfirst("b ", "abc b "), 5);  // the trailing blank counts
    EXPECT_EQ(locfirst("x", "abc"), 0);
    // An empty or longer needle gives 0.
    EXPECT_EQ(locfirst("", "abc"), 0);
    EXPECT_EQ(locfirst("abcd", "abc"), 0);
    // When the needle is absent, `locfirstlen` gives the text length + 1 (8 for "abc def"), but an
    // empty needle gives 0.
    EXPECT_EQ(locfirstlen("c", "abc"), 3);
    EXPECT_EQ(locfirstlen("", "abc"), 0);
    // For "aa" in "aaa", the overlapping match at 2 is the last one.
    EXPECT_EQ(loclast("b", "abcb"), 4);
    EXPECT_EQ(loclast("x", "abc"), 0);
    EXPECT_EQ(loclast("", "abc"), 0);
}

TEST(Text, CaseDigitsAndRepairs) {
    std::string t = "aZ09_m{`@";
    // Only a..z change; `{`, `` ` `` and `@` are left as they are.
    uppercase(t);
    EXPECT_EQ(t, "AZ09_M{`@");
    lowercase(t);
    EXPECT_EQ(t, "az09_m{`@");
    // Position 0 is the units digit: 1987 gives 7, 8, 9, 1, and '0' beyond its digits.
    EXPECT_EQ(d2c(1987, 0), '7');
    EXPECT_EQ(d2c(1987, 3), '1');
    EXPECT_EQ(d2c(1987, 4), '0');
    EXPECT_EQ(d2c(2147483647, 9), '2');
    EXPECT_EQ(d2c(5, 12), '0');

    std::int32_t w = 0x00000080;  // exponent bit set: a real number
    EXPECT_EQ(iclean0(w), 0);
    EXPECT_EQ(w, 0x80);
    w = 0x7F;
    // `icleannan` zeroes 0x8000 and returns 1, but leaves 0x7F and 0x18000 alone and returns 0.
    EXPECT_EQ(icleannan(w), 0);
    w = 0x8000;
    EXPECT_EQ(icleannan(w), 1);
    EXPECT_EQ(w, 0);
    w = 0x18000;
    EXPECT_EQ(icleannan(w), 0);
    EXPECT_EQ(w, 0x18000);
}

}  // namespace
