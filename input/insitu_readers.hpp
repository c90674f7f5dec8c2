// insitu_readers.hpp - hourly in-situ averages near Earth as one-point sources.
//
// Ten readers, one pair per data source: the _v member appends speeds to the
// velocity source list, the _d member densities to the g-level source list.
//
//   readace8_v,     readace8_d       ACE level 0         label "ACE L0   "
//   readace28_v,    readace28_d      ACE level 2         label "ACE L2   "
//   readWind8_v,    readWind8_d      Wind                label "Wind     "
//   readCELIAS8_v,  readCELIAS8_d    CELIAS              label "CELIAS   "
//   readCELIAS8R_v, readCELIAS8R_d   CELIAS real time    label "CELIAS R "
//
// (File layouts: insitu_formats.hpp.) Each sample becomes one entry placed at
// Earth: Earth's Carrington variable XCE at the sample time, and XCE traced
// back to the reference distance R with the sample's own speed:
//     XC = XCE + (R - r) / V x 68.2134744988644
// r the Sun-Earth distance (AU), V the speed rounded to the nearest integer
// (halves away from zero); (R - r) / V in single precision, the product and
// the sum in double, the result stored single.
//
// Arguments (in this order):
//   templ        file template. Yearly readers: the first "????" becomes the
//                four-digit year (a template without "????" names one file,
//                read once). CELIAS real time: one file, the first "*" of the
//                template becomes a blank.
//   nCar, JDCar  the Carrington start-time table (JDCar[0] is rotation 1)
//   XCbeg, XCend window on XCE of the samples accepted (inclusive)
//   vmax, vmin   accepted range of the value (speed for _v, density for _d;
//                inclusive)
//   NCoff        not used
//   RRS          reference distance (AU) of the traceback
//   NLmax        list capacity: entries beyond it are never written; the
//                density readers take a second capacity, not used
//   NL           entries already in the list (not changed)
//   N            out: entries appended (at NL + 1 .. NL + N). A CELIAS
//                real-time file that does not open leaves N as it was.
//   list         the source list; the entries written get CSRCVG (66-column
//                record text, blank-padded), CSRC (the label), IYRS, DOYS,
//                DIST, XLS, XCE, XC, XLL = XDL = XE = YL = 0, and VOBS (_v) or
//                GOBS (_d)
//
// Years: the year of JDCar(int(XCbeg)), the start of the rotation holding
// XCbeg, and the year of JDCar(int(XCend + 1)), the end of the rotation
// holding XCend; one file when they are equal, else both (never a year between
// them). At most 10000 lines are read from a file; lines that do not parse
// are skipped.
//
// Console (standard output, written directly): the two window lines, the
// template and the file name, the count line "Number of ... sources =" N and a
// blank line (none after readCELIAS8_v). A missing second-year file returns at
// once without the count line.
//
// Samples are not appended when their speed rounds to 0 or below or is beyond
// the integer range (no finite traceback); their number is reported when not 0
// (also on the return after a missing second-year file).
// A full list stops the reading with a console line.
//
// The file is opened on its own (outside the program unit table, no
// decompressed copies) and closed before the next file or the return.
#pragma once

#include <cstdint>
#include <string_view>

#include "input/source_list.hpp"

void readace8_v(std::string_view templ, int nCar, const double* JDCar, float XCbeg, float XCend, float vmax,
                float vmin, int NCoff, float RRS, int NLmax, int NL, int& N, SrcList& list);
void readace8_d(std::string_view templ, int nCar, const double* JDCar, float XCbeg, float XCend, float dmax,
                float dmin, int NCoff, float RRS, int NLmax, int NLmax2, int NL, int& N, SrcList& list);

void readace28_v(std::string_view templ, int nCar, const double* JDCar, float XCbeg, float XCend, float vmax,
                 float vmin, int NCoff, float RRS, int NLmax, int NL, int& N, SrcList& list);
void readace28_d(std::string_view templ, int nCar, const double* JDCar, float XCbeg, float XCend, float dmax,
                 float dmin, int NCoff, float RRS, int NLmax, int NLmax2, int NL, int& N, SrcList& list);

void readWind8_v(std::string_view templ, int nCar, const double* JDCar, float XCbeg, float XCend, float vmax,
                 float vmin, int NCoff, float RRS, int NLmax, int NL, int& N, SrcList& list);
void readWind8_d(std::string_view templ, int nCar, const double* JDCar, float XCbeg, float XCend, float dmax,
                 float dmin, int NCoff, float RRS, int NLmax, int NLmax2, int NL, int& N, SrcList& list);

void readCELIAS8_v(std::string_view templ, int nCar, const double* JDCar, float XCbeg, float XCend, float vmax,
                   float vmin, int NCoff, float RRS, int NLmax, int NL, int& N, SrcList& list);
void readCELIAS8_d(std::string_view templ, int nCar, const double* JDCar, float XCbeg, float XCend, float dmax,
                   float dmin, int NCoff, float RRS, int NLmax, int NLmax2, int NL, int& N, SrcList& list);

void readCELIAS8R_v(std::string_view templ, int nCar, const double* JDCar, float XCbeg, float XCend, float vmax,
                    float vmin, int NCoff, float RRS, int NLmax, int NL, int& N, SrcList& list);
void readCELIAS8R_d(std::string_view templ, int nCar, const double* JDCar, float XCbeg, float XCend, float dmax,
                    float dmin, int NCoff, float RRS, int NLmax, int NLmax2, int NL, int& N, SrcList& list);

// ---- For in-situ readers of other layouts (stereo_insitu_variants.hpp) ----

// One call of an in-situ reader on a source list.
struct InsituCall {
    const char* name;        // routine name, for the console lines
    int nCar;
    const double* JDCar;
    float XCbeg, XCend;      // window on Earth's Carrington variable (inclusive)
    float vmax, vmin;        // accepted range of the value (inclusive)
    float RRS;               // reference distance (AU) of the traceback
    int capacity;            // last entry that may be written
    int first;               // entries before this call's
    SrcList& list;
    int count = 0;           // entries appended
    int without_speed = 0;   // samples dropped for their speed
    bool full = false;       // the list is full: the reading stops
};

// The steps every in-situ sample goes through once its line has parsed and
// its month and day are known, in this order (nothing once the list is
// full): the value test (vmin <= value
// <= vmax); DOYS = day of year of (year, month, day) + hour / 24 (the hour
// divided in single precision, the sum in double); Earth's Carrington
// variable XCE (a time outside the table or an XCE outside [XCbeg, XCend]
// drops the sample); speed_usable false counts the sample in without_speed
// and drops it; a full list writes the console line " In <name>. Source list
// full (NLmax = <capacity>): not all data processed" and sets full. Returns
// the entry to fill (count is raised), or 0 when the sample is dropped.
int insitu_take_sample(InsituCall& c, float value, bool speed_usable, std::int32_t year, std::int32_t month,
                       std::int32_t day, float hour, double& DOYS, float& XCE);

// The capacity of a call: NLmax, and no more than the list holds when the
// list gives its own capacity (list.NLmax > 0).
int insitu_capacity(int NLmax, const SrcList& list);

// The fields every in-situ entry k gets from its sample: IYRS, DOYS, the
// record text CSRCVG and the label CSRC (cut or blank-padded), and the value
// as GOBS (density) or VOBS (speed).
void insitu_put_entry(const InsituCall& c, int k, std::int32_t year, double DOYS, std::string_view text,
                      std::string_view label, bool density, float value);

// The yearly reading of the readers above for a reader of another layout:
// the two window lines of c.name, then for each year (one or two) the
// template and the file name (before the file is opened) on the console and
// up to 10000 lines of the year's file handed to take_line(ctx, line), until
// the list is full. At the end the number of samples dropped for their speed
// (when not 0), then count_text with c.count and a line holding one blank;
// when the second year's file does not open, the count line and the blank
// line are left out.
using InsituLineFn = void (*)(void* ctx, std::string_view line);
void insitu_read_yearly(InsituCall& c, std::string_view templ, const char* count_text, InsituLineFn take_line,
                        void* ctx);
