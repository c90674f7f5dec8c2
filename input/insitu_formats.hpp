// insitu_formats.hpp - record layouts of the hourly in-situ files.
//
// Five layouts of near-Earth hourly averages, one line per hour (columns are
// 1-based):
//
//   kind       layout                                  year   date              hour    speed   density
//   AceL0      I4, 2I3, I4, 23X, 2F11.1                1-4    month 5-7,        11-14   49-59   38-48
//                                                             day of month 8-10
//   AceL2      I4, 2I4, 10X, E12.4, 24X, E12.4         1-4    day of year 5-8   9-12    59-70   23-34
//   Wind       I6, 2I6, F10.1, 20X, F10.2              1-6    day of year 7-12  13-18   19-28   49-58
//   Celias     I2, I4, 1X, I2, 6X, F8.1, F9.3          1-2    day of year 3-6   8-9     16-23   24-32
//   CeliasRT   I2, 8X, I3, 1X, I2, 6X, F8.0, F9.2      1-2    day of year 11-13 15-16   23-30   31-39
//
// The two-digit years of both CELIAS layouts are 2000 plus the digits. A CELIAS
// real-time sample stands for the middle of its hour (hour + 0.5).
//
// A line parses when every field reads by its descriptor and the line reaches
// into the columns of its last field (shorter lines, blank lines included, do
// not parse).
//
// Every sample is kept as a 66-column record text laid out
//   A9, 3I2, F6.2, 28X, I5, 4X, F8.5
// label, year - 2000, month, day of month, hour, speed rounded to the nearest
// integer (halves away from zero) in columns 50-54, density in columns 59-66.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

enum class InsituLayout { AceL0, AceL2, Wind, Celias, CeliasRT };

// One hourly sample as read. For the day-of-year layouts month and day are 0
// until the caller fills them; for AceL0 doy is 0 until the caller fills it.
struct InsituSample {
    std::int32_t year = 0;
    std::int32_t month = 0;
    std::int32_t day = 0;   // day of month
    std::int32_t doy = 0;   // day of year
    float hour = 0.0f;      // hours of the day (CeliasRT: hour + 0.5)
    float speed = 0.0f;     // km/s
    float density = 0.0f;   // cm^-3
};

inline constexpr int kInsituTextLength = 66;

// True when the layout gives the day of year (all but AceL0).
bool insitu_has_doy(InsituLayout layout);

// Reads one line of the layout into sample; false when it does not parse.
bool insitu_parse_line(InsituLayout layout, std::string_view line, InsituSample& sample);

// Writes the sample's record text (label of 9 characters) into text: 66
// columns, cut or blank-padded to text's length. Returns the length written.
int insitu_record_text(std::string_view label, const InsituSample& sample, std::span<char> text);
