// map_file_list.hpp - placing a source-surface map file in Carrington time
// from its name (and contents): the map-list routines of the map series
// (output/map_file_grid.hpp has their signature).
#pragma once

#include <cstdint>
#include <string_view>

// blist_wso - a file of the WSO series.
//
// Given:   file    file name; its name and type hold one to three numbers:
//                  rotation R, longitude L (default 360), version V (default 1)
//          NCoff   Carrington offset
// Returned:
//          tnom, beg, end   begin = R + 1 - L/360 - NCoff, nominal time begin
//                           + 0.5, end begin + 1
//          version          NINT(V)
//          radius, unit     0.069786094 AU (15 solar radii) and 1000, also
//                           when the file is skipped
// Returns 1, or 0 (no message) when the name holds another count of numbers.
int blist_wso(std::string_view file, std::int32_t NCoff, float& tnom, float& beg, float& end, int& version,
              float& radius, float& unit);

// BList_NSO_NOAA - a file of a NOAA-supplied NSO series.
//
// Given:   file    file name; the name without type holds two or three
//                  numbers: rotation R, longitude L, version V (default 1)
//          NCoff   Carrington offset
// Returned:
//          beg, end   X0 - 1 and X0, with X0 = R + 1 - L/360 - NCoff
//          tnom       the map's observation time as a Carrington variable:
//                     from the FITS key OBSTIME (type beginning ".fts"), from
//                     a record "OBSTIME=" ahead of the first "CT" record
//                     (other files), else from the map's record of
//                     "datefile.dat" in the same directory; without any of
//                     them the estimate X0 - 0.152
//          version    NINT(V)
//          radius     0.069786094 AU, or the FITS key RSS (solar radii) in AU
//          unit       1000
// Returns 1; 0 for a name with another count of numbers, which is skipped
// with the warning "invalid file name" (a stray file such as "datefile.dat"
// in a map directory does not end the run).
// Notes:
//   1. OBSTIME is read with the time template "Quil" (YYYY_DOY_hhmmss).
//   2. Errors that end the run: a FITS file that cannot be opened or closed
//      (say_fts); a text file that cannot be opened ("read error"), that
//      cannot be read or holds "_______" before OBSTIME or "CT" ("read error
//      or empty file").
//   3. "datefile.dat": one record per map, Julian date - 2440000, four
//      integers not used, rotation, longitude, version. The numbers of the
//      first record set the layout of all records (reported as "Format").
//      The map's record is the one whose "nso" + rotation (I4.4) + "_" +
//      longitude (I3.3) + "_" + version (I1) equals the map's name, or, for
//      version 1, the name followed by "_1"; longitude 0 counts as 360 of
//      the next rotation. Earth's heliographic longitude Lh at that date
//      (Newcomb Sun) and the rotation N then in progress give the time
//      (1 - Lh/360) + (N - NCoff).
int BList_NSO_NOAA(std::string_view file, std::int32_t NCoff, float& tnom, float& beg, float& end, int& version,
                   float& radius, float& unit);

// BList_WSO_NOAA - the same for a NOAA-supplied WSO series ("wso" for "nso"
// in "datefile.dat", facility "BList_WSO_NOAA").
int BList_WSO_NOAA(std::string_view file, std::int32_t NCoff, float& tnom, float& beg, float& end, int& version,
                   float& radius, float& unit);
