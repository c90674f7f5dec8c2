// arr2d_read.hpp - reading two-dimensional arrays from text or binary files.
//
// The type code, read digit by digit from the units:
//   units              data type: 0 ASCII text, 1 BYTE (unsigned), 2 SHORT INT,
//                      3 LONG INT, 4 REAL (4-byte IEEE)
//   tens               orientation 0-7: mod 4 gives the flip of the stored array
//                      (1 first index reversed, 2 second index reversed, 3 both);
//                      4-7 also transpose (records run along the second index)
//   hundreds           1: mask mode; 0: a plain read may flag the minimum as bad
//   thousands          1: count the records before reading
//   ten-thousands      1: swap the byte order of binary values
//   hundred-thousands  1: bit-packed binary records: every bit is one value
//                      (0 or 1), the most significant bit of each byte first
//   millions           1: read every text record with the layout of the first
//                      data record instead of parsing it freely
//
// Text files hold numbers in any layout, with "; " comment lines (the files of
// Wr2DArr). Binary files are unformatted sequential: each record a 4-byte length
// n, n bytes, and the length again.
#pragma once

#include <span>
#include <string_view>

// iFltArr  Read the nx x ny array (first index fastest) from file.
//   type       the type code above
//   wold,wnew  a stored value v becomes wnew * v + wold * (previous content);
//              when both are 0, combine(previous content, v)
//   combine    used only when wold and wnew are both 0 (may be null otherwise)
//   maskvalue  in mask mode, values equal to it are stored as bad (as is every
//              cell that was bad before)
//   n          not used
//   nx, ny     the array's dimensions; 0 takes the dimension from the file
//   pads       bad-value margins around the data: before and after along the
//              first index, before and after along the second; -1 derives
//              the pad from the file (returned)
//   array      nx x ny cells
// Returns the length of the file name, or 0 when the file cannot be opened or
// read or its dimensions cannot be determined. All messages have facility
// "iFltArr"; the last is always the warning "Stored" (R x nrec file in nx x ny
// array).
int iFltArr(std::string_view file, int type, float wold, float wnew, float (*combine)(float, float),
            float maskvalue, int n, int& nx, int& ny, std::span<int, 4> pads, float* array);
