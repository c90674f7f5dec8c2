// map_file_read.hpp - reading one source-surface map file onto the 73 x 37
// map grid (output/map_file_grid.hpp).
#pragma once

#include <string_view>

// BRead_WSO - read a FITS or text map file.
//
// Given:   file       the file name (full path); ".gz" files are read through
//                     a decompressed temporary copy
//          capacity   room in map, in values (at least 2701)
// Returned:
//          map        73 x 37 reals: rows 5-33 from the file, every other cell
//                     badr4()
//          nLng, nLat 73 and 37
// Returns 1; failures end the run.
// Notes:
//   1. FITS maps (type ".fts", ".fit" or ".fits", from the first "." of the
//      name of the file or of its decompressed copy): a primary image of 73 x
//      29 or 73 x 30 pixels, southernmost row first, with the integer keys
//      CARROT, CARRLONG and STEPLONG. 29 rows are the latitudes -70..+70; 30
//      rows lie at sine latitudes -29/30 + (j - 1)/15 and are taken to the 29
//      latitudes by a natural cubic spline. Image column i goes to map column
//      73 - NINT((73 - i) STEPLONG / 5). Pixels that are not numbers (NaN)
//      become badr4().
//   2. Text maps (any other type): 80-column records; records before the
//      first "CT" record are skipped. A map column is a group of four
//      records: "CT", rotation (I4, columns 3-6), longitude (I3, columns
//      8-10) and up to 8 values in columns 11-80; then three records of up to
//      8 values each. Values run north to south and are reversed; a group of
//      30 values lies on the sine-latitude grid above, otherwise its first 29
//      reversed values are the latitudes -70..+70 (a shorter group keeps the
//      previous group's values for the latitudes it lacks; before the first
//      group these are badr4()). Relative to the first group (dR, dL) a group
//      goes to column 73 - NINT((dR - dL/360) 72). The map ends at the end of
//      the file, at a record beginning "_______" or at a blank record.
//   3. Errors that end the run: a file that cannot be opened ("read error"),
//      no group or an unreadable first group ("read error or empty file"),
//      FITS image dimensions ("Invalid", "dimensions: " + file name), any
//      error of the FITS library (say_fts).
//   4. Warnings, map kept: a text map short of one rotation ("incomplete",
//      "rotation does not cover 360 deg"); columns that fall outside 1..73
//      (a FITS STEPLONG above 5, a text map spanning more than a rotation or
//      with groups out of order) are dropped with a warning; a text group
//      whose number of values differs from the first group's, or is not 29 or
//      30, is reported; a record that should begin a group but does not
//      read as one ends the map with a warning.
int BRead_WSO(std::string_view file, int capacity, float* map, int& nLng, int& nLat);

// The reader of the NOAA-supplied NSO and WSO series: BRead_WSO with the same
// arguments.
int bread_nso_noaa(std::string_view file, int capacity, float* map, int& nLng, int& nLat);
int bread_wso_noaa(std::string_view file, int capacity, float* map, int& nLng, int& nLat);
