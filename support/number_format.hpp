// number_format.hpp - reals written compactly for messages, prompts, labels and
// file names.
//
// The digit code FltCode steers the text: |code| = D + 100*S, where S (|code| div
// 100) is the number of significant digits the value is first rounded to (0 means
// the default: 6 for flt2str, 8 for dbl2str; more than 8 counts as 8) and D
// (|code| mod 100) the number of decimals wanted. A code of 0 or more drops
// trailing zeros (and a bare "."), a negative code keeps them. Values from 0.1 up
// to 10^S (after rounding) are written in fixed point, all others as a mantissa
// d.ddd and "E" with the exponent (no "+", no leading zeros). The text has no
// blanks; a "-" leads for values below zero.
//
//   flt2str(123.456f, 3, t) -> "123.456"     flt2str(123.456f, -5, t) -> "123.45600"
//   flt2str(123.456f, 1, t) -> "123.5"       flt2str(1234567.f, 3, t) -> "1.235E6"
//   flt2str(123.456f, 0, t) -> "123"         flt2str(0.001234f, 3, t) -> "1.234E-3"
//   flt2str(123.456f, 203, t) -> "1.2E2"     flt2str(0.f, -3, t)      -> "0.000"
//
// The fixed-point part is at most 10 characters (flt2str) or 12 (dbl2str), so D
// is cut to what fits. Infinities and NaN (not used: missing data are the
// bad-value flags) come out as "Inf", "-Inf" and "NaN". The routines format through persistent work texts and
// are not reentrant (main thread only).
#pragma once

#include <span>
#include <string>

// Writes value into text (left-justified, rest blank; cut when the text is
// shorter) and returns the length of the whole result.
int flt2str(float value, int code, std::span<char> text);
int dbl2str(double value, int code, std::span<char> text);

// flt2str of the value as a 14-character text.
std::string cflt2str(float value, int code);
