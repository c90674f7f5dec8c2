// map_file_grid.hpp - the grid of a source-surface map file and the reader
// pair that serves a series of such files.
//
// A map-read routine delivers a map of 73 longitude columns by 37 latitude
// rows (2701 reals, longitude fastest):
//   columns  72 intervals of one 72nd of a Carrington rotation (5 degrees);
//            column 1 at the map's end (latest Carrington time, XCFILEEND),
//            column 73 at its begin (XCFILEBEG); both edges are the same
//            Carrington longitude
//   rows     latitude -90 + 5 (row - 1) degrees; only rows 5-33 (-70..+70)
//            come from a file, rows 1-4 and 34-37 are always badr4()
// A map-list routine tells, from a file's name (and contents), where its map
// lies in Carrington time, and gives the source-surface radius of the series
// and the factor its values are multiplied by after reading.
#pragma once

#include <cmath>
#include <cstdint>
#include <string_view>

inline constexpr int kMapFileLng = 73;                           // longitude columns
inline constexpr int kMapFileLat = 37;                           // latitude rows, -90..+90
inline constexpr int kMapFileCells = kMapFileLng * kMapFileLat;  // 2701
inline constexpr int kMapFileRow1 = 5;                           // row of -70 degrees
inline constexpr int kMapFileRows = 29;                          // rows -70..+70 filled from a file
inline constexpr float kMapFieldUnit = 1000.0f;                  // field unit factor of every series
inline constexpr float kMapSineStart = -29.0f / 30.0f;           // sine latitude of the first of 30 values
inline constexpr float kMapSineStep = 1.0f / 15.0f;              // step in sine latitude

// Map-list routine: file name and Carrington offset NCoff ->
//   tnom     nominal time of the map (Carrington variable XC)
//   beg,end  Carrington range covered by the map
//   version  version number (from the name, default 1)
//   radius   source-surface radius of the maps (AU)
//   unit     factor applied to the map values after reading
// Returns 1 when the file belongs to the series, 0 when it is to be skipped.
using MapListFn = int (*)(std::string_view file, std::int32_t NCoff, float& tnom, float& beg, float& end,
                          int& version, float& radius, float& unit);

// Map-read routine: file name, capacity of map in values -> map (73 x 37),
// nLng (73), nLat (37). Returns 1 when read.
using MapReadFn = int (*)(std::string_view file, int capacity, float* map, int& nLng, int& nLat);

// The nearest integer of x (halves away from zero) into out when x is finite
// and the result lies in lo..hi; false (out unchanged) otherwise.
inline bool nint_within(double x, int lo, int hi, int& out) {
    if (!std::isfinite(x)) return false;
    const double r = std::round(x);
    if (r < lo || r > hi) return false;
    out = static_cast<int>(r);
    return true;
}
