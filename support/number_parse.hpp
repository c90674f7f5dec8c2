// number_parse.hpp - taking numbers out of free text.
//
// Str2Flt reads every number out of a line of text, whatever stands between
// them, each one exactly as a fixed-field reader would with a descriptor fitted
// to its characters, and records the layout of the line: the rebuilt record
// layout (such as I4,A2,2F6.2,E12.3) and the pieces of text between the numbers
// (the crumbs).
//
// Numbers. Scanning the text up to its trimmed length, a number starts at a
// digit; at a "+" or "-" followed by a digit, or by "." and a digit; or at a "."
// followed by a digit. Its field reaches back over the blanks counted before
// it (the count goes on over stray "+", "-" and ".", and is reset by any other
// character and by masked positions), so leading blanks and the sign count in
// the field width. Its body is digits with at most one "."; with the exponent
// switch on, a following D or E (either case) with a digit, or a sign and a
// digit, after it belongs to the number too. Every other character is a crumb.
//
// One-shot switches (str2flt_exp, str2flt_int, str2flt_ffori, str2flt_xfora,
// str2flt_mask) act on the next parse only: Str2Flt and str2dbl reset all of
// them afterwards; str2int resets the "X" switch and the mask only.
//
// All state is process-wide: one parse at a time, on the main thread.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// Takes the numbers out of text into values (4-byte reals). count in: the
// capacity of values; out: the number of numbers stored, or minus the capacity
// when the text held more (after the warning
//   %Str2Flt-W-Array, too small to contain all numbers
// the numbers stored so far stay). Returns the count as well.
// With the integer switch, numbers without "." or exponent are stored as the
// 32-bit integer bit pattern in their element (the caller views that element as
// a std::int32_t); one too large for 32 bits is stored as a real.
int Str2Flt(std::string_view text, int& count, float* values);

// The same into 8-byte reals. The integer switch does not apply here.
int str2dbl(std::string_view text, int& count, double* values);

// Integers only (no ".", no exponent): every field is described with I. A
// number beyond the 32-bit range is stored as the nearest 32-bit integer.
int str2int(std::string_view text, int& count, std::int32_t* values);

// Switches for the next parse only.
void str2flt_exp(bool flag);    // accept D and E exponents
void str2flt_int(bool flag);    // store integer-looking numbers as integers
void str2flt_ffori(bool flag);  // describe integer-looking numbers as Fw.0, not Iw
void str2flt_xfora(bool flag);  // describe crumbs as nX, not An

// Only text positions p (1 to 100) whose mask character is "1" may hold a
// number; positions beyond 100 always may. The mask's first 100 characters are
// used, the rest counts as "1"; a longer mask gives the warning
//   %Str2Flt-W-Mask, not completely used
void str2flt_mask(std::string_view mask);

// Writes "(" + the layout of the last parse + ")" into layout (cut or blank
// padded) and returns the length of that text.
int str2flt_format(std::span<char> layout);

// total := the total length of all crumbs of the last parse (counted in full);
// n in: how many crumbs are wanted (at most 20), out: min(n, number of crumbs);
// crumbs[0 .. n-1] receive them, each cut or blank-padded to 20 characters.
void str2flt_crumbs(int& total, int& n, char (*crumbs)[20]);

// Switch exponents on and parse with Str2Flt (str2dbl), capacity n; true only
// when exactly n numbers were found and nothing but blanks stands around them.
bool bstr2flt(std::string_view text, int n, float* values);
bool bstr2dbl(std::string_view text, int n, double* values);
