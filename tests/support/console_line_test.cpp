#include "support/console_line.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace {

std::string line_of(void (*write)()) {
    testing::internal::CaptureStdout();
    write();
    return testing::internal::GetCapturedStdout();
}

}  // namespace

// Each item after one blank, by its type.
TEST(ConsoleLine, ItemsByType) {
    struct Case {
        std::string got, want;
    };
    const Case cases[] = {
        // integers: plain digits of any width and sign
        {console_text(0, -12, 30000), " 0 -12 30000"},
        {console_text(std::int64_t{-1234567890123}, std::uint32_t{4000000000u}), " -1234567890123 4000000000"},
        // single precision: up to 7 significant digits, trailing zeros dropped,
        // exponent form from 1e7 up and below 1e-4
        {console_text(400.0f, 0.65f, 2100.123f, -0.5f), " 400 0.65 2100.123 -0.5"},
        {console_text(1.0e10f, -1.701412e38f, 1.0e-5f, 12345678.0f), " 1e+10 -1.701412e+38 1e-05 1.234568e+07"},
        {console_text(1.0f / 3.0f), " 0.3333333"},
        // double precision: up to 12
        {console_text(51544.5, 1.0 / 3.0, 2100.123456789), " 51544.5 0.333333333333 2100.12345679"},
        // logicals and single characters
        {console_text(true, false, 'x'), " T F x"},
        // texts as they stand, their own blanks kept
        {console_text("There were ", 3, " bad sources"), " There were  3  bad sources"},
        {console_text(std::string("a"), std::string_view("b"), ""), " a b "},
        {console_text(), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

// A line: the items, then the line end; no items, or only an empty text,
// give a line holding one blank.
TEST(ConsoleLine, WritesOneLine) {
    EXPECT_EQ(line_of([] { console_line("nT =", 44, "XC", 2100.5f); }), " nT = 44 XC 2100.5\n");
    EXPECT_EQ(line_of([] { console_line(); }), " \n");
    EXPECT_EQ(line_of([] { console_line(""); }), " \n");
    EXPECT_EQ(line_of([] { console_line(" STOP!!!!!!!"); }), "  STOP!!!!!!!\n");
}

// Pieces of console_text behind a leading text make one line of the rule.
TEST(ConsoleLine, PiecesBehindALeadingText) {
    EXPECT_EQ(line_of([] {
                  std::string line("XCintV");
                  for (int i = 1; i <= 3; ++i) line += console_text(i, 0.25f * static_cast<float>(i));
                  console_line(line);
              }),
              " XCintV 1 0.25 2 0.5 3 0.75\n");
}
