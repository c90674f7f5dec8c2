// t3d_record.hpp - the T3D header record: the values printed at the top of
// every T3D file.
//
// One record of 48 single-precision words lives for the whole run (all zero
// at program start, never reset): the main program and the 3D writers fill it
// word by word ahead of each file, and T3D_header (t3d_header.hpp) prints it.
// Integer quantities are stored as reals and read back rounded to the nearest
// integer, halves away from zero.
//
//   word   meaning
//   1      mode bits: bit 30 time-dependent run (names carry the run
//          marker), bit 11 no source-surface maps in velocity/density files
//   2-5    nLng, nLat, nRad, nTim of the file's matrices
//   6      Carrington offset NCoff
//   7, 8   iteration number and iteration count
//   9      time index of the file
//   10     Carrington time of the file (Earth's XC)
//   11     Carrington forecast time
//   12, 13 Carrington limits of the array (map window begin, end)
//   14, 15 Carrington limits of the region of interest
//   16, 17 latitude range (-90, 90)
//   18, 19 radial reference distance and radial resolution (AU)
//   20, 21 start time and time resolution of the output times
//   22-33  PWV, PWG, PWRV, PWRG, DEN1AU, CONRV, CONRD, CONSTV, CONSTG,
//          CONVT, CONDT, clip longitude
//   34-37  linear scaling constants
//   38, 39 first and second radial-normalisation power
//   40, 41 velocity and g-level lines of sight (NLV, NLG)
//   42, 43 line-of-sight resolution for velocity and g-level
//   44, 45 line-of-sight segments for velocity and g-level
//   46, 47 segments per bin for velocity and density
//   48     run marker (0 when bit 30 is off)
//
// The writers carry three radial-normalisation powers. The third one is kept
// beside the 48 words, not in word 40: word 40 is the velocity line-of-sight
// count, which the main program sets once after the iterations, and a writer
// storing its powers must not overwrite it (t3d_set_radial_powers).
//
// A word holding the bad value (badr4), a NaN or a value beyond the 32-bit
// integer range has no integer: where an integer is read back, such a word
// gives badi4() (never a converted float; t3d_word_int).
//
// Main thread only: the record is shared state without locks.
#pragma once

#include <array>
#include <cstdint>

struct RunSettings;

inline constexpr int T3D_NWORDS = 48;

// Word numbers of the record that callers name.
inline constexpr int T3D_MODE = 1;       // mode bits
inline constexpr int T3D_NLNG = 2;       // grid dimensions, words 2-5
inline constexpr int T3D_NCOFF = 6;      // Carrington offset
inline constexpr int T3D_TIME = 10;      // Carrington time of the file
inline constexpr int T3D_FORECAST = 11;  // Carrington forecast time
inline constexpr int T3D_START = 20;     // start time and resolution, words 20-21
inline constexpr int T3D_PWRR = 38;      // radial-normalisation powers, words 38-39
inline constexpr int T3D_NLV = 40;       // velocity lines of sight
inline constexpr int T3D_MARKER = 48;    // run marker

// Mode bits of word 1.
inline constexpr int T3D_BIT_TIMEDEP = 30;  // time-dependent run
inline constexpr int T3D_BIT_NOMAPS = 11;   // no source-surface maps in velocity/density files

// The eleven reconstruction settings, the clip longitude and the linear
// scaling constants that every 3D writer puts into words 22-37.
struct T3DSettings {
    float PWV = 0, PWG = 0, PWRV = 0, PWRG = 0, DEN1AU = 0;
    float CONRV = 0, CONRD = 0, CONSTV = 0, CONSTG = 0, CONVT = 0, CONDT = 0;
    float clip = 90.0f;
    std::array<float, 4> SCALE{0.0f, 1.0f, 0.0f, 1.0f};
};

// t3d_settings_of  The settings of a run with clip longitude 90 and the run's
// scaling constants.
T3DSettings t3d_settings_of(const RunSettings& s);

// What t3d_get_grid_3 reads back.
struct T3DGrid {
    float start = 0, step = 0;   // words 20, 21
    float RRS = 0, dRR = 0;      // words 18, 19
    int nLng = 0, nLat = 0, nRad = 0, nTim = 0;  // words 2-5
    float rstep = 0;             // 1 / word 21 (0 when word 21 is 0)
    int nLng1 = 0, nLat1 = 0;    // nLng - 1, nLat - 1
};

// t3d_word_int  The word's value rounded to the nearest integer (halves away
// from zero) into out; false, and out = badi4(), for the bad value, a NaN or
// a value outside the 32-bit integer range.
bool t3d_word_int(float word, std::int32_t& out);

// t3d_file_time  The Carrington offset (word 6) and time (word 10) of the
// next file; false when either has no integer or the rotation NCoff + word
// 10 lies outside 0-9999 (the four digits of a file name).
bool t3d_file_time(std::int32_t& NCoff, float& xc);

// t3d_set  Words n .. n+c-1 := values[0 .. c-1]. A count below 1 is taken as
// 1. Words outside 1-48 are not stored (a warning names them).
void t3d_set(int n, int c, const float* values);
// t3d_iset  The same for integers, stored as reals.
void t3d_iset(int n, int c, const std::int32_t* values);
// t3d_get  Words n .. n+c-1 as stored (outside 1-48: the bad value).
void t3d_get(int n, int c, float* values);
// t3d_iget  Words n .. n+c-1 rounded (t3d_word_int: badi4 for a word without
// an integer; outside 1-48 badi4 too).
void t3d_iget(int n, int c, std::int32_t* values);
// t3d_get_all  The whole record.
void t3d_get_all(std::array<float, T3D_NWORDS>& record);

// t3d_set_mode  Sets (value 1) or clears (value 0) bit b of word 1, leaving
// the other bits; m - (m AND 2^b) + value x 2^b. A bit number outside 0-31
// leaves the word unchanged. A word 1 without an integer counts as no bits.
void t3d_set_mode(int bit, int value);
// t3d_get_mode  1 when bit b of word 1 is set, else 0 (0 for b outside 0-31).
int t3d_get_mode(int bit);

// t3d_set_radial_powers  The writer's three radial-normalisation powers:
// words 38, 39 := pwrr[0], pwrr[1]; the third is kept beside the record (word
// 40 stays the velocity line-of-sight count). The third is printed on the
// header's radial-normalisation line unless it is the bad value.
void t3d_set_radial_powers(const std::array<float, 3>& pwrr);
// The third radial-normalisation power last stored (0 at program start).
float t3d_radial_power3();

// t3d_fill_time  Words 9, 10, 12, 13, 14, 15 := time index, file Carrington
// time, array begin, array end, region begin, region end.
void t3d_fill_time(std::int32_t index, float xc, float array_begin, float array_end, float region_begin,
                   float region_end);

// t3d_fill_global  Words 7, 8, 6 := iteration, count, NCoff; 20, 21, 18, 19
// := start time, time resolution, reference distance, radial resolution;
// 2-5 := nLng, nLat, nRad, nTim; 22-33 := the eleven settings and the clip
// longitude; 34-37 := the scaling constants; 16, 17 := -90, 90.
void t3d_fill_global(std::int32_t iteration, std::int32_t count, std::int32_t NCoff, float start, float step,
                     float RRS, float dRR, std::int32_t nLng, std::int32_t nLat, std::int32_t nRad,
                     std::int32_t nTim, const T3DSettings& settings);

// t3d_get_grid_3  The grid words read back (integers through t3d_word_int).
T3DGrid t3d_get_grid_3();
