// general_two_layouts_variants.cpp - 115-column general IPS files of two
// layouts.
// The program's run does not call them; only tests do, through the driver with
// errors (ips_error_pairs_variants.hpp).
#include "input/general_two_layouts_variants.hpp"

#include <algorithm>
#include <string>

#include "input/old_general_records_variants.hpp"
#include "input/record_fields.hpp"
#include "input/run_stop.hpp"
#include "science/frames.hpp"
#include "support/fixed_format.hpp"
#include "support/units.hpp"

namespace {

const RecordFormat& nagoya_b1950_format() {
    static const RecordFormat format("(A8,1X,3I2,F6.2,F5.2,I4,I5,I4,3I5,I4,F8.5,3X,3I3,1X,3I3)");
    return format;
}
// The system-4 text: the same layout up to the g-level.
const RecordFormat& nagoya_text_format() {
    static const RecordFormat format("(A8,1X,3I2,F6.2,F5.2,I4,I5,I4,3I5,I4,F8.5)");
    return format;
}

constexpr float kNoError = -999.0f;

// The record shared by the reader and the processor: that of the old general
// reader, and the system-4 fields.
struct TwoLayoutRecord : OldGeneralRecord {
    int system = 0;       // the layout the line was read with
    float dist = 0;       // system 4: P and Carrington fields, speed error
    int plat = 0, plng = 0, hlat = 0, clng = 0, rotation = 0, dspeed = 0;
};
// Kept between calls on purpose: the reader hands it to the processor.
TwoLayoutRecord g_rec;

}  // namespace

int ireadgen8g(int iSys, int iU, int first) {
    static std::string line;  // reused from record to record, so reading allocates nothing
    TwoLayoutRecord& r = g_rec;

    r.year = 1980;
    put_console_line("Before general read");
    if (!lun_read_line(iU, line)) return -1;
    copy_record_text(r.line, line);
    const std::string_view whole(r.line, sizeof r.line);
    put_console_line(whole);
    r.line_number = first == 1 ? 1 : r.line_number + 1;
    r.usable = false;
    r.system = iSys;
    if (line.compare(0, 4, "name") == 0) return 0;

    OldGeneralFields& f = r.f;
    bool ok = false;
    if (iSys == 5) {
        old_general_repair(whole, r.copy);
        ok = old_general_read_fields({r.copy, sizeof r.copy}, f);
    } else if (iSys == 4) {
        put_console_line(whole);
        ok = read_record(nagoya_b1950_format(), whole,
                         {f.name, f.year, f.month, f.day, f.UT, r.dist, r.plat, r.plng, r.hlat, r.clng, r.rotation,
                          f.speed, r.dspeed, f.glevel, std::span<int>(f.ra1950), std::span<int>(f.dec1950)});
    } else {
        // No layout for this system: the line gives no source.
        return 0;
    }
    if (!ok || !usable_hours(f.UT) || !usable_position(f.ra1950, f.dec1950)) {
        say_line_skipped("ireadgen8g", r.line_number);
        return 0;
    }

    precession_drive(2, 0, 0.0, old_general_year(f.year), 0.0, f.month, f.day, f.UT, f.ra1950, f.dec1950, r.ra,
                     r.dec, r.cra, r.cdec);

    if (iSys == 4) {
        std::fill(r.text, r.text + sizeof r.text, ' ');
        write_record(nagoya_text_format(), std::span<char>(r.text, 66),
                     {std::string_view(f.name, 8), f.year, f.month, f.day, f.UT, r.dist, r.plat, r.plng, r.hlat,
                      r.clng, r.rotation, f.speed, r.dspeed, f.glevel});
    } else {
        old_general_text(f, r.ra, r.dec, r.text);
    }

    r.year = f.year < 50 ? f.year + 100 : f.year;
    r.usable = true;
    return 0;
}

int iprocessgen8g(int& iRec, int nCar, const double* JDCar, int /*NCoff*/, float XCend, float RRS,
                  std::span<char> cSrcVG, std::span<char> cSrc, std::int32_t& iYrS, double& DoyS, float& XCE,
                  float& XC, float& YL, float& V, float& dV, float& G, float& dG, float& dRA, float& XLS,
                  float& Dist, float& XLL, float& XDL, float& XE) {
    const TwoLayoutRecord& r = g_rec;
    if (!r.usable || r.f.speed == 0) return 0;
    const int answer = old_general_source(r, nCar, JDCar, XCend, RRS, iRec, cSrcVG, cSrc, iYrS, DoyS, XCE, XC, YL,
                                          dRA, XLS, Dist, XLL, XDL, XE);
    if (answer != 1) return answer;
    V = static_cast<float>(r.f.speed);
    dV = r.system == 4 ? static_cast<float>(r.dspeed) : kNoError;
    G = r.f.glevel;
    dG = kNoError;
    return 1;
}
