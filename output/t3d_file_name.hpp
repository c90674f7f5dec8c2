// t3d_file_name.hpp - names of T3D files and the run marker.
//
// A T3D file is named
//   prefix  rotation.dddd  [_marker]  [_iteration]
// e.g. nv3d2056.3456_00012_05: the four-character prefix, the Carrington
// time of the file (NCoff + word 10 of the T3D record, four decimals), in a
// time-dependent run (bit 30 of word 1) "_" and the run marker in five
// digits, and for iteration 0 < it <= count "_" and the iteration in as many
// digits as the count has.
//
// The run marker is one more than the highest marker found among existing
// files when the first time-dependent file of the run is named, and then the
// same for every file of the run. The search looks under every prefix the
// run writes (T3D_PREFIXES) at the first file's time and up to two
// ten-thousandths of a rotation either side, so that a run whose first file
// has another prefix than an earlier run's still takes a marker of its own;
// and, when the run has planned its files (t3d_plan_files), under every
// prefix at every time it may write, so that none of its names exists
// already (an earlier run that wrote other times keeps its files, and the
// rerun does not stop half way on one of them).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

// The prefixes of every T3D file a run writes.
inline constexpr std::array<std::string_view, 12> T3D_PREFIXES = {
    "nv3d", "nv3f", "nv3o", "er1_", "er2_", "nv3h", "nv3b", "wsoo", "nsoa", "nsos", "nsog", "bb3d"};

// t3d_file_name  Forms the name of the next T3D file from the prefix
// (trailing blanks dropped) and the T3D record into name (blank-padded) and
// sets word 48 to the run marker (0 when bit 30 is off). Returns the name's
// length. A Carrington time of the file (words 6 and 10) that is bad, or
// outside rotations 0-9999, ends the run ("T3D_header", E).
int t3d_file_name(std::string_view prefix, std::span<char> name);

// t3d_plan_files  Records the times at which the run may write T3D files,
// before its first file is named: NCoff and the times xc as word 6 and word
// 10 of the T3D record will hold them (times outside rotations 0-9999 are
// never named and are left out). Every prefix of T3D_PREFIXES counts at every
// time; a later call replaces the plan.
void t3d_plan_files(std::int32_t NCoff, std::span<const float> times);

// T3D_marker  Appends "_" and the run marker in five digits, zero-filled, to
// the name (after its trimmed length); marker receives it. On the first call
// of the run the marker is found (see above) and reported as
// "marker " m (facility "T3D_marker", severity I, ident "new").
// Returns the new length.
int T3D_marker(std::span<char> name, int& marker);

// t3d_marker_num  The rotation code of a T3D name: rotation number x 10000 +
// the four decimals. mode 0 reads it from name (the last number of the name
// part and the first number of the type part after its "."); mode 1 writes
// code into name (the last four characters of the name part, characters 2-5
// of the type part), a negative decimal borrowing from the rotation.
void t3d_marker_num(int mode, std::span<char> name, int& code);
