// general_format.cpp - the 166-column general IPS format.
#include "input/general_format.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "input/observatories.hpp"
#include "input/radec_records.hpp"
#include "input/record_fields.hpp"
#include "input/run_stop.hpp"
#include "science/frames.hpp"
#include "support/fixed_format.hpp"
#include "support/int_conversion.hpp"
#include "support/text.hpp"
#include "support/units.hpp"

namespace {

const RecordFormat& line_format() {
    static const RecordFormat format(
        "(I4,2I2,1X,3(I2,1X),5X,A5,F4.0,4X,A8,I5,1X,3I3,1X,3I3,32X,2F7.0,2F7.3,9X,2F7.0,2F7.3)");
    return format;
}
const RecordFormat& text_format() {
    static const RecordFormat format("(A8,1X,3I2,F6.2,1X,3A3,1X,3A3,1X,A2,F5.3,I5,I5,2F7.3)");
    return format;
}
const RecordFormat& frequency_format() {
    static const RecordFormat format("(3A,I6,I5,2I3,F7.3,E9.3,I6)");
    return format;
}

// The record shared by the reader and the processor.
struct GenRecord {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    float UT = 0;
    char site[5];
    float frequency = 0;
    char name[8];
    int size_field = 0;
    int ra2000[3] = {}, dec2000[3] = {};
    int ra[3] = {}, dec[3] = {};   // of date
    char cra[9], cdec[9];
    float speed1[2] = {}, glevel1[2] = {}, speed2[2] = {}, glevel[2] = {};
    int speed = 0, dspeed = 0;
    float size = 0;
    char letter = ' ';
    char text[73];
    int line = 0;        // 0: empty record
    bool usable = false; // the line gives a source
    bool warned = false; // "NoColumns" given for the current file
};
// Kept between calls on purpose: the reader hands its record to the processor.
GenRecord g_rec;

}  // namespace

int ireadgen8_n(int iSys, int iU, int first) {
    static std::string line;  // reused from record to record, so reading allocates nothing
    GenRecord& r = g_rec;
    if (!lun_read_line(iU, line)) return -1;
    if (first == 1) r.warned = false;

    if (line.compare(0, 4, "Date") == 0) {
        r.line = 0;
        r.usable = false;
        return 0;
    }
    r.line = first == 1 ? 1 : r.line + 1;
    r.usable = false;

    if (!read_record(line_format(), line,
                     {r.year, r.month, r.day, r.hour, r.minute, r.second, r.site, r.frequency, r.name,
                      r.size_field, std::span<int>(r.ra2000), std::span<int>(r.dec2000),
                      std::span<float>(r.speed1), std::span<float>(r.glevel1), std::span<float>(r.speed2),
                      std::span<float>(r.glevel)}) ||
        !usable_clock(r.hour, r.minute, r.second) || !usable_position(r.ra2000, r.dec2000)) {
        // A line whose numeric columns do not read, or give no time of day or
        // no position, gives no source; the file is read on.
        say_line_skipped("ireadgen8_n", r.line);
        return 0;
    }
    r.UT = static_cast<float>(r.hour) + static_cast<float>(r.minute) / 60.0f + static_cast<float>(r.second) / 3600.0f;

    precession_drive(3, 0, 0.0, r.year, 0.0, r.month, r.day, r.UT, r.ra2000, r.dec2000, r.ra, r.dec, r.cra, r.cdec);

    const Observatory* const observatory = find_observatory(std::abs(iSys));
    if (observatory == nullptr || !observatory->columns) {
        // No columns are assigned to this system: its lines carry no speed,
        // g-level or size of their own and give no source.
        say_no_columns("ireadgen8_n", iSys, "general format", r.warned);
        return 0;
    }
    const GeneralColumns& sys = *observatory->columns;
    const float* v = sys.second_speed ? r.speed2 : r.speed1;
    if (!round_to_int(v[0], r.speed) || !round_to_int(v[1], r.dspeed)) {
        // A speed beyond any integer does not read.
        say_line_skipped("ireadgen8_n", r.line);
        return 0;
    }

    // The frequency in whole MHz (a real: a field beyond any integer only
    // mismatches, and its I6 field holds asterisks).
    const double freq = std::round(static_cast<double>(r.frequency));
    if (freq != sys.frequency) {
        char message[120];
        const int n = write_record(frequency_format(), message,
                                   {std::string_view("Radio frequency for "), frequency_message_name(*observatory),
                                    std::string_view(" source bad ="), r.line,
                                    r.year, r.month, r.day, r.UT, r.frequency, freq});
        std::printf(" %.*s\n", n, message);
        if (sys.stop_on_mismatch) input_plain_stop("");
        r.frequency = static_cast<float>(sys.frequency);
    }
    r.letter = sys.letter;
    // The size field's unit is not given: every line gets the system's default
    // size, whether the field holds -999 (not given) or a value.
    r.size = sys.default_size;

    const int yy = r.year < 2000 ? r.year - 1900 : r.year - 2000;
    const char letter[2] = {r.letter, ' '};
    write_record(text_format(), r.text,
                 {std::string_view(r.name, 8), yy, r.month, r.day, r.UT, std::string_view(r.cra, 3),
                  std::string_view(r.cra + 3, 3), std::string_view(r.cra + 6, 3), std::string_view(r.cdec, 3),
                  std::string_view(r.cdec + 3, 3), std::string_view(r.cdec + 6, 3), std::string_view(letter, 2),
                  r.size, r.speed, r.dspeed, r.glevel[0], r.glevel[1]});
    r.usable = true;
    return 0;
}

int iprocessgen8_n(int& iRec, int nCar, const double* JDCar, int /*NCoff*/, float XCend, float RRS,
                   std::span<char> cSrcVG, std::span<char> cSrc, std::int32_t& iYrS, double& DoyS, float& XCE,
                   float& XC, float& YL, float& V, float& dV, float& G, float& dG, float& Freq, float& Size,
                   float& dRA, float& XLS, float& Dist, float& XLL, float& XDL, float& XE) {
    GenRecord& r = g_rec;
    if (r.line == 0 || !r.usable) return 0;

    // Past the window the driver keeps this record pending. It stays as it
    // is (not emptied), so that a save-mode call that goes on in the open file
    // offers it again, and the lines after it keep their numbers.
    const RadecRecord rec{{r.text, sizeof r.text}, {r.name, sizeof r.name}, r.year, r.month, r.day, r.UT, r.line,
                          r.ra, r.dec, static_cast<float>(r.speed)};
    const int answer = radec_record_source(rec, nCar, JDCar, XCend, RRS, iRec, cSrcVG, cSrc, iYrS, DoyS, XCE, XC, YL,
                                           dRA, XLS, Dist, XLL, XDL, XE);
    if (answer != 1) return answer;
    V = static_cast<float>(r.speed);
    dV = static_cast<float>(r.dspeed);
    G = r.glevel[0];
    dG = r.glevel[1];
    Freq = r.frequency;
    Size = r.size;
    return 1;
}
