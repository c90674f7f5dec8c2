// old_general_records_variants.cpp - the old 115-column general IPS record.
// The program's run does not call them; tests and
// general_two_layouts_variants.hpp do.
#include "input/old_general_records_variants.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "input/radec_records.hpp"
#include "input/record_fields.hpp"
#include "science/angles.hpp"
#include "science/frames.hpp"
#include "support/fixed_format.hpp"
#include "support/units.hpp"

namespace {

const RecordFormat& fields_format() {
    static const RecordFormat format("(A8,1X,3I2,1X,F6.2,F5.2,19X,I4,1X,I4,5X,F7.5,I6,2I3,I4,2I3)");
    return format;
}
const RecordFormat& text_format() {
    static const RecordFormat format("(A8,1X,3I3,1X,F6.2,F5.2,19X,I4,1X,I4,5X,F7.5,I6,2I3,I4,2I3)");
    return format;
}

// The UT limit below which a line is taken as shifted one column left.
constexpr float kShiftedUT = 10.99f;

// Kept between calls on purpose: the reader hands its record to the processor.
OldGeneralRecord g_rec;

// The B1950 declination in degrees: seconds below 0 give s / 3600; else, when
// the degrees or the minutes are below 0, minutes below 0 give m / 60 - s /
// 3600 and otherwise d - m / 60 - s / 3600; else d + (m + s / 60) / 60.
double b1950_declination(const int dms[3]) {
    const double d = dms[0], m = dms[1], s = dms[2];
    if (s < 0) return s / 3600.0;
    if (d < 0 || m < 0) return m < 0 ? m / 60.0 - s / 3600.0 : d - m / 60.0 - s / 3600.0;
    return d + (m + s / 60.0) / 60.0;
}

// A declination in whole arc seconds as degrees, minutes and seconds with
// the minus sign on the first non-zero part.
void signed_dms(double degrees, int dms[3]) {
    const long long s = std::llround(std::fabs(degrees) * 3600.0);
    dms[0] = static_cast<int>(s / 3600);
    dms[1] = static_cast<int>(s / 60 % 60);
    dms[2] = static_cast<int>(s % 60);
    if (degrees < 0.0) sign_on_first_nonzero(dms);
}

}  // namespace

void old_general_repair(std::string_view line, std::span<char> copy) {
    char padded[kOldGeneralLength];
    copy_record_text(padded, line);
    double ut = 0.0;
    const bool shifted = read_real_field({padded + 15, 7}, 2, ut) && ut < kShiftedUT;
    if (!shifted) {
        copy_record_text(copy, {padded, sizeof padded});
        return;
    }
    char out[kOldGeneralLength];
    std::copy_n(padded, 15, out);
    out[15] = ' ';
    std::copy_n(padded + 15, 90, out + 16);
    out[106] = ' ';
    std::copy_n(padded + 107, 8, out + 107);
    copy_record_text(copy, {out, sizeof out});
}

bool old_general_read_fields(std::string_view copy, OldGeneralFields& f) {
    return read_record(fields_format(), copy,
                       {f.name, f.year, f.month, f.day, f.UT, f.elongation, f.extra, f.speed, f.glevel,
                        std::span<int>(f.ra1950), std::span<int>(f.dec1950)});
}

int old_general_year(int yy) { return yy + 1900 + (yy < 50 ? 100 : 0); }

void old_general_text(const OldGeneralFields& f, const int ra[3], const int dec[3], std::span<char> text) {
    std::fill(text.begin(), text.end(), ' ');
    write_record(text_format(), text.first(std::min<std::size_t>(92, text.size())),
                 {std::string_view(f.name, 8), f.year, f.month, f.day, f.UT, f.elongation, f.extra, f.speed,
                  f.glevel, std::span<const int>(ra, 3), std::span<const int>(dec, 3)});
}

int old_general_source(const OldGeneralRecord& r, int nCar, const double* JDCar, float XCend, float RRS, int& iRec,
                       std::span<char> cSrcVG, std::span<char> cSrc, std::int32_t& iYrS, double& DoyS, float& XCE,
                       float& XC, float& YL, float& dRA, float& XLS, float& Dist, float& XLL, float& XDL, float& XE) {
    const RadecRecord rec{{r.text, sizeof r.text}, {r.f.name, sizeof r.f.name}, r.year + 1900, r.f.month, r.f.day,
                          r.f.UT, r.line_number, r.ra, r.dec, static_cast<float>(r.f.speed)};
    return radec_record_source(rec, nCar, JDCar, XCend, RRS, iRec, cSrcVG, cSrc, iYrS, DoyS, XCE, XC, YL, dRA, XLS,
                               Dist, XLL, XDL, XE);
}

int ireadgen8_ins(int iU, int first) {
    static std::string line;  // reused from record to record, so reading allocates nothing
    static const RecordFormat b1950_layout(
        "(I4,1X,A8,1X,3I3,1X,F6.2,F5.2,1X,A1,1X,I4,1X,I4,5X,F7.5,I4,2I3,I4,2I3)");
    static const RecordFormat of_date_layout("(59X,I4,2I3,I4,2I3)");
    OldGeneralRecord& r = g_rec;

    r.year = 1980;
    if (!lun_read_line(iU, line)) return -1;
    copy_record_text(r.line, line);
    const int before = first == 1 ? 0 : r.line_number;
    r.line_number = before + 1;
    r.usable = false;
    if (line.compare(0, 4, "name") == 0) return 0;

    old_general_repair({r.line, sizeof r.line}, r.copy);
    if (!old_general_read_fields({r.copy, sizeof r.copy}, r.f) || !usable_hours(r.f.UT) ||
        !usable_position(r.f.ra1950, r.f.dec1950)) {
        // A line whose fields do not read, or give no time of day or no
        // position, gives no source; the file is read on.
        say_line_skipped("ireadgen8_ins", r.line_number);
        return 0;
    }

    // The B1950 position (with this format's sign rule) precessed to the
    // date of observation; the declination goes to the precession in whole
    // arc seconds with its sign on the first non-zero part.
    int dec1950[3];
    signed_dms(b1950_declination(r.f.dec1950), dec1950);
    precession_drive(2, 0, 0.0, old_general_year(r.f.year), 0.0, r.f.month, r.f.day, r.f.UT, r.f.ra1950, dec1950,
                     r.ra, r.dec, r.cra, r.cdec);

    old_general_text(r.f, r.ra, r.dec, r.text);

    std::string out;
    append_records(b1950_layout, out,
                   {before, std::string_view(r.f.name, 8), r.f.year, r.f.month, r.f.day, r.f.UT, r.f.elongation,
                    std::string_view("-"), r.f.extra, r.f.speed, r.f.glevel, std::span<const int>(r.f.ra1950),
                    std::span<const int>(r.f.dec1950)});
    append_records(of_date_layout, out, {std::span<const int>(r.ra), std::span<const int>(r.dec)});
    std::fputs(out.c_str(), stdout);

    r.year = r.f.year < 50 ? r.f.year + 100 : r.f.year;
    r.usable = true;
    return 0;
}

int iprocessgen8_ins(int& iRec, int nCar, const double* JDCar, int /*NCoff*/, float XCend, float RRS,
                     std::span<char> cSrcVG, std::span<char> cSrc, std::int32_t& iYrS, double& DoyS,
                     double& /*TSTEP*/, float& XCE, float& XC, float& YL, float& V, float& G, float& dRA,
                     float& XLS, float& Dist, float& XLL, float& XDL, float& XE) {
    const OldGeneralRecord& r = g_rec;
    if (!r.usable) return 0;
    if (r.f.speed <= 0) return r.f.speed;
    const int answer = old_general_source(r, nCar, JDCar, XCend, RRS, iRec, cSrcVG, cSrc, iYrS, DoyS, XCE, XC, YL,
                                          dRA, XLS, Dist, XLL, XDL, XE);
    if (answer != 1) return answer;
    V = static_cast<float>(r.f.speed);
    G = r.f.glevel;
    return 1;
}
