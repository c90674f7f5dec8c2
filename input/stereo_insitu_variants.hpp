// stereo_insitu_variants.hpp - hourly averages of the two STEREO spacecraft as
// one-point sources placed at the spacecraft.
// The program's run does not call them (its in-situ readers are in
// insitu_readers.hpp); only tests do.
//
// Unlike the near-Earth in-situ readers (insitu_readers.hpp), which put every
// sample at Earth, a STEREO sample stands at its spacecraft: its distance,
// Carrington variable and angles come from the spacecraft's position at the
// sample time (get_scparams, body codes 13 STEREO A and 14 STEREO B). The
// window is still tested on Earth's Carrington variable.
//
// File layout, one file per year, one line per hour:
//   I4, 1X, I3, 1X, I2, 7X, F5.2, 6X, E12.6
//   1-4 year, 6-8 day of year, 10-11 hour, 19-23 density (cm^-3),
//   30-41 speed times 100 (the speed in km/s is the field / 100).
// A line parses when every field reads by its descriptor and the line
// reaches into the columns of its last field.
//
// Label (10 characters): "SA" or "SB", then year - 2000, month, day of
// month and hour as four two-digit fields, zero-filled for speed readings
// (SA07031505) and blank-filled for density readings (SA 7 315 5).
//
// Record text (66 columns): A10, 3I2, F6.2, 27X, I5, 4X, F8.5: the label,
// year - 2000, month, day, hour, the speed rounded to the nearest integer
// (halves away from zero) in columns 50-54 and the density in 59-66.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "input/insitu_readers.hpp"
#include "input/source_list.hpp"

inline constexpr int kStereoLabelLength = 10;
inline constexpr int kStereoTextLength = 66;

// One hourly sample as read (month and day 0 until the caller fills them).
struct StereoSample {
    std::int32_t year = 0;
    std::int32_t doy = 0;
    std::int32_t hour = 0;
    std::int32_t month = 0;
    std::int32_t day = 0;
    float density = 0.0f;  // cm^-3
    float speed = 0.0f;    // km/s (the field divided by 100)
};

// Reads one line of the layout into s; false when it does not parse.
bool stereo_parse_line(std::string_view line, StereoSample& s);

// The label of a sample: craft 'A' or 'B'; zero_filled for speed readings.
// Written into label (cut or blank-padded); returns the length written.
int stereo_label(char craft, bool zero_filled, const StereoSample& s, std::span<char> label);

// The record text of a sample with its label, cut or blank-padded to text.
int stereo_record_text(std::string_view label, const StereoSample& s, std::span<char> text);

// One reader's call on a source list, line by line.
struct StereoReading {
    char craft;     // 'A' or 'B'
    bool density;   // density reading (else speed)
    InsituCall c;   // window, value range, capacity, first entry and counts
};

// Body code of a STEREO craft: 13 for 'A', 14 for 'B'.
std::int32_t stereo_body(char craft);

// Takes one line of a STEREO file: when it parses, its day of year goes
// through the calendar routine (a day outside the year stops the run); a
// sample whose value lies in [vmin, vmax], whose
// Earth Carrington variable lies in [XCbeg, XCend] (and in the JDCar table)
// and whose speed is positive (insitu_take_sample; a sample with a speed
// of 0 or below is counted in without_speed) is appended with
// IYRS, DOYS, CSRCVG, CSRC, VOBS (speed) or GOBS (density), IBODYS and the
// spacecraft geometry of get_scparams (traced back with the unrounded speed);
// STEREO B entries get XLL - 360. A sample that finds the list full is not
// appended: a console line says so and `full` is set.
void stereo_take_line(StereoReading& r, std::string_view line);

// The four readers: readSA8_v and readSB8_v append speeds of STEREO A and B
// to the velocity list, readSA8_d and readSB8_d densities to the g-level
// list. They walk the yearly files of the window as the near-Earth in-situ
// readers do (insitu_read_yearly: the two window lines, the template and the
// file name before each file is opened, at most 10000 lines a file) and
// continue the count N: their entries follow the NL + N entries already in
// the list. At the end: "Number of STEREO A in-situ velocity sources =" (B,
// density likewise) with the entries of this call and a line holding one
// blank (before them the samples dropped for a speed of 0 or below, when
// there were any); N grows by them. When the second year's file does not open, the
// reader returns without the count line (N includes the first year's
// entries). The list's label field should hold 10 characters (CSRC); the
// list must carry IBODYS. NCoff and the density readers' second capacity are
// not used.
void readSA8_v(std::string_view templ, int nCar, const double* JDCar, float XCbeg, float XCend, float vmax,
               float vmin, int NCoff, float RRS, int NLmax, int NL, int& N, SrcList& list);
void readSB8_v(std::string_view templ, int nCar, const double* JDCar, float XCbeg, float XCend, float vmax,
               float vmin, int NCoff, float RRS, int NLmax, int NL, int& N, SrcList& list);
void readSA8_d(std::string_view templ, int nCar, const double* JDCar, float XCbeg, float XCend, float dmax,
               float dmin, int NCoff, float RRS, int NLmax, int NLmax2, int NL, int& N, SrcList& list);
void readSB8_d(std::string_view templ, int nCar, const double* JDCar, float XCbeg, float XCend, float dmax,
               float dmin, int NCoff, float RRS, int NLmax, int NLmax2, int NL, int& N, SrcList& list);
