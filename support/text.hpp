// text.hpp - fixed-length, blank-padded texts.
//
// Conventions used by every routine of the system:
// - A text argument that is only read is a std::string_view; its size() is the
//   declared length of the buffer, trailing blanks included.
// - A text the routine writes is a std::span<char> over the caller's buffer
//   (a char array, or a std::string already sized to the declared length); the
//   routine never changes its length: what it writes is cut at the end or padded
//   with blanks, and the routine returns the length of what it produced.
// - The trimmed length ignores trailing blanks, NULs and tabs (itrim).
//
// Fill modes: str2str and int2str each keep a process-wide mode, initially 1,
// changed only through str2strset / int2strset, which return the previous mode.
// A caller that needs another mode sets it, makes its calls and restores it:
//     const int old = int2strset(5);
//     int2str(doy, std::span<char>(name).subspan(4, 3));   // "007"
//     int2strset(old);
//
//   mode  str2str returns                      int2str writes / returns
//   1     min(dest length, trimmed source)     digits left-justified; their count
//   2     min(dest length, source length)      (no mode: writes nothing, returns 0)
//   3     dest length                          as 1; min(dest length, 12)
//   4     right-justified copy; dest length    right-justified, blanks; dest length
//   5     (no mode: writes nothing, returns 0) right-justified, zeros; dest length
// Modes 1 to 3 of str2str copy left-justified, cut or blank-padded.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Position of the last character that is not a blank, NUL or tab; 0 if none.
int itrim(std::string_view text);

// Copies source into destination by the current str2str mode (table above) and
// returns the length that mode gives. Source and destination may overlap.
int str2str(std::string_view source, std::span<char> destination);
// Sets the str2str mode; returns the previous one.
int str2strset(int mode);

// Writes value into destination by the current int2str mode (table above).
int int2str(int value, std::span<char> destination);
// Sets the int2str mode; returns the previous one.
int int2strset(int mode);
// int2str of the value in the current mode, as a 14-character text.
std::string cint2str(int value);

// Copies the characters of source that are not blank, NUL or tab into
// destination, blanks the rest of it and returns the number copied; characters
// that do not fit are dropped. Source and destination may be the same buffer.
int icompress(std::string_view source, std::span<char> destination);

// Position (from 1) of the first occurrence of substring in text, its trailing
// blanks included; 0 when absent or when the substring is empty.
int locfirst(std::string_view substring, std::string_view text);
// As locfirst, but text length + 1 when the substring is absent.
int locfirstlen(std::string_view substring, std::string_view text);
// Position (from 1) of the last occurrence (occurrences may overlap); 0 when
// absent or when the substring is empty.
int loclast(std::string_view substring, std::string_view text);

// Converts a-z to A-Z (uppercase) or A-Z to a-z (lowercase) over the whole
// buffer, in place; no other character changes.
void uppercase(std::span<char> text);
void lowercase(std::span<char> text);

// The decimal digit of value >= 0 at the given power of ten (>= 0) as a character:
// '0' + (value / 10^power) mod 10.
char d2c(int value, int power);

// Repairs of a 4-byte word holding a VAX F-floating real as read raw (its first
// 16-bit half in the low 16 bits of the word).
// iclean0: when bits 7 to 15 (sign and exponent) are all zero the word is set to
// 0 and 1 is returned; otherwise 0 and the word is left alone.
int iclean0(std::int32_t& word);
// icleannan: when the word is exactly 0x8000 (the reserved operand) it is set
// to 0 and 1 is returned; otherwise 0.
int icleannan(std::int32_t& word);
