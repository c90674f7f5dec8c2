/*
 * Checks the helpers for fixed-width text: trimmed_text drops trailing blanks, tabs and NULs, and
 * stripped_text also drops leading blanks but not leading tabs. put_padded copies into a fixed
 * buffer, cutting or padding with blanks, and returns the number of characters copied.
 */
#include "support/padded_text.hpp"

#include <gtest/gtest.h>

#include <string>

TEST(PaddedText, TrimmedDropsTrailingPads) {
    EXPECT_EQ(trimmed_text(std::string_view("ab \t\0 ", 6)), "ab");
    EXPECT_EQ(trimmed_text("  a b  "), "  a b");
    EXPECT_EQ(trimmed_text("   "), "");
}

TEST(PaddedText, StrippedDropsLeadingBlanksToo) {
    EXPECT_EQ(stripped_text("  a b \t"), "a b");
    EXPECT_EQ(stripped_text("\t a"), "\t a");  // only blanks lead
    EXPECT_EQ(stripped_text("    "), "");
    EXPECT_EQ(stripped_text(""), "");
}

TEST(PaddedText, PutCutsOrPads) {
    char out[5];
    EXPECT_EQ(put_padded(out, "ab"), 2);
    EXPECT_EQ(std::string(out, 5), "ab   ");
    EXPECT_EQ(put_padded(out, "abcdefg"), 5);
    EXPECT_EQ(std::string(out, 5), "abcde");
    EXPECT_EQ(put_padded(out, ""), 0);
    EXPECT_EQ(std::string(out, 5), "     ");
}
