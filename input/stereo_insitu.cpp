// stereo_insitu.cpp - STEREO hourly averages as sources at the spacecraft
// (layouts in stereo_insitu.hpp).
#include "input/stereo_insitu.hpp"

#include <algorithm>
#include <cstdio>

#include "input/insitu_readers.hpp"
#include "science/body_positions.hpp"
#include "science/calendar.hpp"
#include "science/carrington.hpp"
#include "support/bad_values.hpp"
#include "support/fixed_format.hpp"

namespace {

// A line shorter than 30 characters cannot reach the speed field, so it is rejected before any
// field is read.
constexpr int kLastFieldColumn = 30;  // first column of the speed field

const RecordFormat& line_format() {
    // The format is built once, on first use, and is shared by every line read.
    static const RecordFormat format("(I4,1X,I3,1X,I2,7X,F5.2,6X,E12.6)");
    return format;
}

// Copies as many characters as both spans allow and blanks the rest: a 10-character label in a
// 9-character CSRC keeps its first 9 characters, and a shorter text is blank-padded.
void put_text(std::span<char> out, std::string_view in) {
    const std::size_t n = std::min(out.size(), in.size());
    std::copy_n(in.data(), n, out.data());
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(n), out.end(), ' ');
}

}  // namespace

// Fields are read into the local t, so s is left unchanged when the line does not parse.
bool stereo_parse_line(std::string_view line, StereoSample& s) {
    if (static_cast<int>(line.size()) < kLastFieldColumn) return false;
    float speed100 = 0.0f;
    StereoSample t;
    if (!read_record(line_format(), line, {t.year, t.doy, t.hour, t.density, speed100})) return false;
    t.speed = speed100 / 100.0f;
    s = t;
    return true;
}

// For 2012 December 1, hour 0, of craft B, the zero-filled label is SB12120100 and the
// blank-filled one is SB1212 1 0.
int stereo_label(char craft, bool zero_filled, const StereoSample& s, std::span<char> label) {
    static const RecordFormat zeros("(A2,4I2.2)");
    static const RecordFormat blanks("(A2,4I2)");
    const char code[2] = {'S', craft};
    return write_record(zero_filled ? zeros : blanks, label,
                        {std::string_view(code, 2), s.year - 2000, s.month, s.day, s.hour});
}

// Widths 10 + 6 + 6 + 27 + 5 + 4 + 8 make the 66 columns; the hour goes out as a real through
// F6.2.
int stereo_record_text(std::string_view label, const StereoSample& s, std::span<char> text) {
    static const RecordFormat format("(A10,3I2,F6.2,27X,I5,4X,F8.5)");
    return write_record(format, text,
                        {label, s.year - 2000, s.month, s.day, static_cast<float>(s.hour), s.speed, s.density});
}

// Any craft other than 'B' gets 13.
std::int32_t stereo_body(char craft) { return craft == 'B' ? 14 : 13; }

void stereo_take_line(StereoReading& r, std::string_view line) {
    StereoSample s;
    if (!stereo_parse_line(line, s)) return;
    char month_name[3] = {' ', ' ', ' '};
    // This call with mode 1 is relied on to fill s.month and s.day, which the label and record
    // text below read, so it must come first.
    date_doy(1, s.year, month_name, s.month, s.day, s.doy);

    char label[kStereoLabelLength];
    stereo_label(r.craft, !r.density, s, label);
    char text[kStereoTextLength];
    stereo_record_text({label, sizeof label}, s, text);

    const float value = r.density ? s.density : s.speed;
    // The range test is written in negated form, so a NaN value is rejected too; both bounds are
    // inclusive.
    if (!(r.vmin <= value && value <= r.vmax)) return;

    // Month and day back to the day of year (a blank month name lets the
    // month number decide).
    std::fill(month_name, month_name + 3, ' ');
    date_doy(0, s.year, month_name, s.month, s.day, s.doy);
    // Day 74 at hour 6 gives DOYS 74.25.
    const float part = static_cast<float>(s.hour) / 24.0f;
    const double doys = static_cast<double>(s.doy) + static_cast<double>(part);

    const float xce = xmap_sc_pos8(earth8, s.year, doys, -std::abs(r.nCar), r.JDCar);
    // A bad Carrington variable, or one outside the inclusive window, drops the sample before the
    // speed and capacity tests run.
    if (xce == badr4() || xce < r.XCbeg || xce > r.XCend) return;

    // The traceback divides by the speed: without a positive speed the
    // sample has no traced Carrington variable.
    if (!(s.speed > 0.0f)) {
        ++r.without_speed;
        return;
    }
    // Entries first + 1 .. NLmax - 1 can be filled; the full flag makes the console line appear
    // once per reading, and the callback then returns false.
    if (r.first + r.count >= r.NLmax) {
        if (!r.full)
            std::printf(" In %s. Source list full (NLmax = %d): not all data processed\n", r.name, r.NLmax);
        r.full = true;
        return;
    }

    SrcList& L = *r.list;
    // The counter is pre-incremented, so with first = 250 the first accepted sample goes to entry
    // 251.
    const int k = r.first + ++r.count;
    L.IYRS(k) = s.year;
    put_text(srclist_text(L.CSRCVG, k), {text, sizeof text});
    put_text(srclist_text(L.CSRC, k), {label, sizeof label});
    L.DOYS(k) = doys;
    if (r.density)
        L.GOBS(k) = value;
    else
        L.VOBS(k) = value;
    const std::int32_t body = stereo_body(r.craft);
    if (L.IBODYS.data() != nullptr) L.IBODYS(k) = body;

    float ra = 0.0f, dec = 0.0f;
    // get_scparams receives entry number k together with the geometry arrays' base pointers; ra
    // and dec come back but are not stored.
    get_scparams(body, k, s.year, doys, xce, r.RRS, s.speed, L.DIST.data(), L.XLS.data(), L.XLL.data(),
                 L.XDL.data(), L.XCE.data(), L.XE.data(), L.XC.data(), L.YL.data(), ra, dec);
    if (r.craft == 'B') L.XLL(k) -= 360.0f;
}

// ---- the readers -----------------------------------------------------------

namespace {

void read_stereo(const char* name, char craft, bool density, const char* count_text, std::string_view templ, int nCar,
                 const double* JDCar, float XCbeg, float XCend, float vmax, float vmin, float RRS, int NLmax, int NL,
                 int& N, SrcList& list) {
    // A list whose own NLmax is 0 or less does not limit the capacity; otherwise the smaller of
    // the two capacities applies.
    const int capacity = list.NLmax > 0 ? std::min(NLmax, list.NLmax) : NLmax;
    // The first index is NL + N, so new entries follow the NL + N entries already in the list.
    StereoReading r{name, craft, density, nCar, JDCar, XCbeg, XCend, vmax, vmin, RRS, capacity, NL + N, &list};
    const int before = N;
    const bool complete = insitu_read_years(
        name, templ, nCar, JDCar, XCbeg, XCend,
        [](void* ctx, std::string_view line) {
            auto& reading = *static_cast<StereoReading*>(ctx);
            stereo_take_line(reading, line);
            return !reading.full;
        },
        &r);
    // N is updated before the completeness test, so entries read before a failed file stay
    // counted.
    N = before + r.count;
    // An incomplete walk returns without the summary lines.
    if (!complete) return;
    if (r.without_speed > 0)
        std::printf(" In %s. Samples not used for a missing or non-positive speed: %d\n", name, r.without_speed);
    std::printf(" %s %d\n", count_text, r.count);
    std::fputs(" \n", stdout);
}

}  // namespace

// The unnamed int parameter is accepted and ignored.
void readSA8_v(std::string_view templ, int nCar, const double* JDCar, float XCbeg, float XCend, float vmax,
               float vmin, int, float RRS, int NLmax, int NL, int& N, SrcList& list) {
    read_stereo("readSA8_v", 'A', false, "Number of STEREO A in-situ velocity sources =", templ, nCar, JDCar, XCbeg,
                XCend, vmax, vmin, RRS, NLmax, NL, N, list);
}

void readSB8_v(std::string_view templ, int nCar, const double* JDCar, float XCbeg, float XCend, float vmax,
               float vmin, int, float RRS, int NLmax, int NL, int& N, SrcList& list) {
    read_stereo("readSB8_v", 'B', false, "Number of STEREO B in-situ velocity sources =", templ, nCar, JDCar, XCbeg,
                XCend, vmax, vmin, RRS, NLmax, NL, N, list);
}

void readSA8_d(std::string_view templ, int nCar, const double* JDCar, float XCbeg, float XCend, float dmax,
               float dmin, int, float RRS, int NLmax, int, int NL, int& N, SrcList& list) {
    read_stereo("readSA8_d", 'A', true, "Number of STEREO A in-situ density sources =", templ, nCar, JDCar, XCbeg,
                XCend, dmax, dmin, RRS, NLmax, NL, N, list);
}

void readSB8_d(std::string_view templ, int nCar, const double* JDCar, float XCbeg, float XCend, float dmax,
               float dmin, int, float RRS, int NLmax, int, int NL, int& N, SrcList& list) {
    read_stereo("readSB8_d", 'B', true, "Number of STEREO B in-situ density sources =", templ, nCar, JDCar, XCbeg,
                XCend, dmax, dmin, RRS, NLmax, NL, N, list);
}
