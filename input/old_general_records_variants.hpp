// old_general_records_variants.hpp - the old 115-column general IPS record
// with B1950 coordinates, and its reader/processor pair for the pseudo-source
// driver.
// The program's run does not call them; tests and
// general_two_layouts_variants.hpp do.
//
// A line beginning "name" is a header. Any other line is first repaired: when
// columns 16-22 read as a number below 10.99 (a UT written one column too far
// left), a blank is inserted before column 16 (the copy is columns 1-15, a
// blank, columns 16-105, a blank, columns 108-115). The copy is then read
// with the layout (A8,1X,3I2,1X,F6.2,F5.2,19X,I4,1X,I4,5X,F7.5,I6,2I3,I4,2I3):
//   1-8    source name              10-15  year (two digits), month, day
//   17-22  UT (hours)               23-27  elongation (text only)
//   47-50  an integer (text only)   52-55  speed (km/s; 0 or below: none)
//   61-67  g-level
//   68-79  right ascension B1950 (hours I6, minutes, seconds)
//   80-89  declination B1950 (degrees I4, minutes, seconds)
// Two-digit years below 50 are 2000-2049, the others 1950-1999.
//
// The record text (92 columns of 111), layout
// (A8,1X,3I3,1X,F6.2,F5.2,19X,I4,1X,I4,5X,F7.5,I6,2I3,I4,2I3): name, year
// (two digits), month, day, UT, elongation, the integer, speed, g-level and
// the right ascension and declination of the date of observation.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

inline constexpr int kOldGeneralLength = 115;

// The fields of an old general line.
struct OldGeneralFields {
    char name[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    int year = 0, month = 0, day = 0;  // two-digit year as read
    float UT = 0, elongation = 0;
    int extra = 0;  // columns 47-50
    int speed = 0;
    float glevel = 0;
    int ra1950[3] = {}, dec1950[3] = {};
};

// The record a reader of old general lines shares with its processor.
struct OldGeneralRecord {
    char line[kOldGeneralLength];  // as read
    char copy[kOldGeneralLength];  // repaired
    OldGeneralFields f;
    int year = 0;                  // stored year: two digits (+100 below 50), 1980 for a header
    int ra[3] = {}, dec[3] = {};   // of date
    char cra[9], cdec[9];
    int line_number = 0;
    bool usable = false;           // the line gave its fields
    char text[111];
};

// old_general_source - the source of a usable record: its text and name, the
// year + 1900, the date and UT, the line number, the position of date and the
// speed through radec_record_source (radec_records.hpp), whose answer it
// returns.
int old_general_source(const OldGeneralRecord& r, int nCar, const double* JDCar, float XCend, float RRS, int& iRec,
                       std::span<char> cSrcVG, std::span<char> cSrc, std::int32_t& iYrS, double& DoyS, float& XCE,
                       float& XC, float& YL, float& dRA, float& XLS, float& Dist, float& XLL, float& XDL, float& XE);

// The repaired copy of a line (kOldGeneralLength characters).
void old_general_repair(std::string_view line, std::span<char> copy);

// Reads the fields from a repaired copy; false when they do not read (the
// fields before the faulty one are assigned, later ones not).
bool old_general_read_fields(std::string_view copy, OldGeneralFields& f);

// The four-digit year of a two-digit one.
int old_general_year(int yy);

// Writes the 92-column record text (the rest of text blank) with the right
// ascension and declination of date.
void old_general_text(const OldGeneralFields& f, const int ra[3], const int dec[3], std::span<char> text);

// ireadgen8_ins - read the next line into the pair's record. A header line
// is only counted; a data line is repaired, read, its B1950 position
// precessed to the date of observation, its text built and two lines (the
// fields with the B1950 position, then the position of date under it) go to
// standard output. A line whose fields do not read, or whose UT or B1950
// position is out of range (record_fields.hpp), gives no source (warning
// "Skipped"), and nothing goes to standard output. Returns the read status (0: a line was read).
int ireadgen8_ins(int iU, int first);

// iprocessgen8_ins - the source fields of the record (the processor takes the
// driver's step time, not used). A speed of 0 or below is returned as the
// answer (a skip); a header or undecodable line answers 0; a time outside the
// JDCar table 0; Earth's Carrington variable past XCend 2; else 1.
int iprocessgen8_ins(int& iRec, int nCar, const double* JDCar, int NCoff, float XCend, float RRS,
                     std::span<char> cSrcVG, std::span<char> cSrc, std::int32_t& iYrS, double& DoyS, double& TSTEP,
                     float& XCE, float& XC, float& YL, float& V, float& G, float& dRA, float& XLS, float& Dist,
                     float& XLL, float& XDL, float& XE);
