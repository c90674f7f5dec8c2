// cambridge_maps.hpp - daily g-level maps of the Cambridge transit array.
//
// The array has 14 beams at fixed declinations (of date, degrees)
//   -7.8, 1.9, 9.8, 16.9, 23.4, 29.5, 35.4, 41.0, 46.6, 52.1, 57.7, 63.2, 68.9, 74.8
// looking along the local meridian. A map holds one UT day: 72 time steps of
// 20 minutes (step k at (k - 0.5)/72 of the day, 00:10 to 23:50 UT) by the 14
// beams. The right ascension of every beam at a step is the Greenwich
// sidereal time of that instant minus 0.095 degrees.
//
// Files, one per day, named by its Modified Julian Day (five digits):
//   unedited "g" + MJD + "."     keyword header, then after "MAP:" 72 rows of
//                                14 two-digit hexadecimal codes (beam j in
//                                columns 2j-1, 2j); code 0 means no data, a
//                                code c >= 1 the g-level B^(c/S - 1) with base
//                                B and scale S the 3rd and 4th numbers of the
//                                header line "MAP_PARAMS:"
//   edited   "e" + MJD + ".dat"  one header line, then 72 rows 14F8.3 of
//                                g-levels; a value <= 0 means no data
// Header keywords of an unedited map (each anywhere in a line, all tested on
// every line in this order): "UTSTART: " (the day, as 12-JAN-1991 hh:mm:ss or
// as day, month, year - 1900), "NDEC:" (14, and the next line "DEC_LIST:" with
// the 14 declinations exactly), "NTIME:" (72), "MAP_PARAMS:" (six numbers),
// "MAP:" (end of header).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "support/array_view.hpp"

inline constexpr int kGSteps = 72;
inline constexpr int kGBeams = 14;
inline constexpr int kGCells = kGSteps * kGBeams;
inline constexpr int kGDayTextLength = 120;

// The beam declinations.
extern const float DECREF[kGBeams];

// One day's cells. Entry (k, j), step k = 1..72 and beam j = 1..14, is element
// (j - 1) * 72 + k - 1 of each table (step fastest); cells without data hold
// the bad value (badi4 / badr4).
struct GDayTables {
    std::int32_t IYRS_T[kGCells];  // year of the day
    float DOYS_T[kGCells];         // day of year of the step (day number + (k - 0.5)/72)
    float XDS_T[kGCells];          // Sun-Earth distance (AU)
    float XLS_T[kGCells];          // the Sun's ecliptic longitude (degrees)
    float XLL_T[kGCells];          // beam ecliptic longitude minus the Sun's (-360..360)
    float XDL_T[kGCells];          // beam ecliptic latitude
    float XCE_T[kGCells];          // Earth's Carrington variable
    float XC_T[kGCells];           // Carrington variable of point P, traced back
    float YL_T[kGCells];           // heliographic latitude of P
    float XE_T[kGCells];           // signed elongation (positive east of the Sun)
    float XR_T[kGCells];           // beam right ascension minus the Sun's (-180..180)
    float XV_T[kGCells];           // 0: the maps carry no speeds
    float XG_T[kGCells];           // g-level (divided by r(P)^power when power != 0)

    static int cell(int k, int j) { return (j - 1) * kGSteps + (k - 1); }
};

// ReadGHD - read and check the keyword header of an unedited map.
//
//   MJD         the day the file should hold
//   unit        program unit of the open file, at its first line
//   file        the file name, for messages
// Returned:
//   ok          true when the "MAP:" line was reached (the unit then stands
//               after it); otherwise the warning "ERRHEADER"
//   base, scale 3rd and 4th numbers of "MAP_PARAMS:" (unchanged without
//               such a line, or when it holds fewer than four numbers)
// A date other than MJD ("ERRJD"), declinations other than the 14 of DECREF
// ("ERRDECL") or a step count other than 72 ("ERRTIME") end the run.
void ReadGHD(std::int32_t MJD, int unit, std::string_view file, bool& ok, float& base, float& scale);

// ReadG - read one day's map and place every cell with data on the sky.
//
//   dir          directory of the maps, or an environment name ("$CAM")
//   nCar, JDCar  Carrington start-time table (JDCar[0] is rotation 1)
//   MJD          the day
//   iEdited      0 unedited ("g") map, 1 edited ("e") map; else the run ends
//                ("INVTYP")
//   R            reference distance (AU) of the traceback
//   V            speed (km/s) of the traceback; 0: no traceback
//   power        the g-levels are divided by r(P)^power; 0: not divided
// Returned:
//   status       0 the file did not open; 3 the day is not usable (header not
//                valid, damaged rows, day outside the Carrington table: each
//                with a warning) or holds no data; 1 at least one cell
//   XCmin, XCmax range of XC_T over the cells with data (bad when none)
//   T            the day's tables
//   daytext      120-character summary: full name, day-MON-year, cell count,
//                " pnts"; printed through say when report is true
// With status 0, or 3 for an unusable day, XCmin, XCmax, T and daytext are
// left as they were.
//
// Point P of a cell lies s = max(0.25, cos(lat) cos(lng)) observer distances
// along the beam (lng, lat: beam direction in ecliptic coordinates relative to
// the Sun); r(P) is its Sun distance in observer units. With V != 0,
//   XC_T = XC(P) + (R - r) x 68.2134744988644 / V
// (R - r in single precision, the rest in double).
void ReadG(std::string_view dir, int nCar, const double* JDCar, std::int32_t MJD, std::int32_t iEdited, float R,
           float V, float power, std::int32_t& status, float& XCmin, float& XCmax, GDayTables& T,
           std::span<char> daytext, bool report);
