// t3d_header.hpp - the 34 labelled header lines of a T3D file.
//
// Each line is a label, one blank and the values separated by single blanks,
// printed from the T3D record (t3d_record.hpp) in one of these forms:
//   int    the word rounded to an integer, plain decimal
//   xc     a Carrington value relative to the JDCar table (no NCoff):
//          integer part, "." and four decimals (xcvarformat with offset 0)
//   f(n)   flt2str with digit code n: trailing zeros dropped, values below
//          0.1 in exponent form (5E-2)
// A word without an integer (the bad value, a NaN, beyond the 32-bit range)
// prints as badi4() in an int field and as f4 in an xc field: it is never
// converted to an integer.
//
//  1 T3D_header, v1.04 FOR
//  2 File name prefix: <prefix>
//  3 Universal time: YYYY:DOY:hh:mm:ss.000 (the instant NCoff + word 10 is
//    reached, to the second)
//  4 Carrington offset: int(6)           5 Carrington time: xc(10)
//  6 Carrington limits of array (start/end): xc(12) xc(13)
//  7 Carrington limits of region of interest (start/end): xc(14) xc(15)
//  8 Carrington start time: xc(20)       9 Carrington time resolution: f6(21)
// 10 Carrington forecast time: xc(11)   11 Latitude range (degrees): f4(16) f4(17)
// 12 Radial reference distance (AU): f5(18)   13 Radial resolution (AU): f5(19)
// 14-20 settings f3(22) .. f3(33)        21 Dimensions (nLng,nLat,nRad,nTim): int(2-5)
// 22 Iteration: int(7) / int(8)         23 Time index: int(9)/ int(5)
// 24-27 line-of-sight counts int(40), int(41), int(44), int(45)
// 28-31 f3(42), f3(43), f3(46), f3(47)   32 Linear scaling constants: f5(34-37)
// 33 Power for radial normalization: f5(38) f5(39) [f5(third power) unless bad]
// 34 Rotation counter: int(48)
#pragma once

#include <span>
#include <string>
#include <string_view>

inline constexpr int T3D_HEADER_LINES = 34;

// T3D_header  Forms the name of the next file (t3d_file_name: sets word 48)
// into name and writes lines[0 .. 33]; returns the line count, 34. Fewer than
// 34 lines end the run ("parameter too small").
int T3D_header(std::string_view prefix, std::span<char> name, std::span<std::string> lines);
