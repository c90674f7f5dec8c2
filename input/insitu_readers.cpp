/*
 * Reads hourly in-situ files into the source list, one reader per member and quantity (speed or
 * density). read_insitu opens either the single real-time CELIAS file, past its four header lines,
 * or the yearly files named from the template, and passes each line to take_line. take_line parses
 * the line and lets insitu_take_sample decide, by value range, Earth's Carrington variable, speed
 * and list room, whether it gets an entry. It then fills that entry and traces it back to RRS at
 * the sample's own speed. The call's InsituCall carries the count, the full flag and the samples
 * dropped for speed through all these steps.
 */
#include "input/insitu_readers.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "input/insitu_formats.hpp"
#include "input/ips_geometry.hpp"
#include "input/record_fields.hpp"
#include "input/run_stop.hpp"
#include "input/text_lines.hpp"
#include "support/calendar.hpp"
#include "science/carrington.hpp"
#include "science/sun_ephemeris.hpp"
#include "support/bad_values.hpp"
#include "support/console_line.hpp"
#include "support/fixed_format.hpp"
#include "support/int_conversion.hpp"
#include "support/padded_text.hpp"
#include "support/text.hpp"

namespace {

constexpr int kMaxLines = 10000;   // lines read from one file
constexpr int kNameLength = 80;    // file names and templates
constexpr int kHeaderLines = 4;    // CELIAS real time
constexpr int kHeaderLength = 19;

struct Member {
    const char* name;        // routine name, for the console lines
    const char* label;       // 9 characters
    const char* count_text;  // "Number of ... sources ="
    InsituLayout layout;
    bool density;            // appends densities (else speeds)
    // Only the CELIAS velocity member leaves this false.
    bool blank_after_count;
};

// " In <name>. The in-situ analysis begins after Doy" F9.4 " of" I5
void put_window_line(std::string_view routine, const char* what, float doy, int year) {
    static const RecordFormat layout("(1X,4A,F9.4,A,I5)");
    std::string out;
    append_records(layout, out,
                   {std::string_view("In "), routine,
                    std::string_view(". The in-situ analysis "), std::string_view(what), doy,
                    std::string_view(" of"), year});
    std::fwrite(out.data(), 1, out.size(), stdout);
}

// The year and day of year of JDCar(int(x)) (1-based; int truncates), the
// index brought into the table.
void table_date(float x, int nCar, const double* JDCar, int& year, float& doy) {
    // The index is the integer part of x held to 1..|nCar| (at least 1); a NaN x fails t >= 1 and
    // takes entry 1. With x = 2150.7 the entry is JDCar[2149].
    const int n = std::max(std::abs(nCar), 1);
    const float t = std::trunc(x);
    const int k = !(t >= 1.0f) ? 1 : t > static_cast<float>(n) ? n : static_cast<int>(t);
    double jd = JDCar[k - 1];
    double epoch = 0.0;
    year = 0;
    doy = 0.0f;
    julian(1, year, doy, jd, epoch);
}

// The rounded speed of the traceback; false when it is not a positive
// integer (missing speeds are large negative numbers).
bool trace_speed(float speed, int& v) {
    // A speed that does not round to an int, or rounds below 1, is refused: 0.4 rounds to 0 and a
    // large negative fill value is below 1, while 450.6 gives 451.
    int r = 0;
    if (!round_to_int(speed, r) || r < 1) return false;
    v = r;
    return true;
}

// The in-situ part of a call: the member read.
struct Call {
    const Member& m;
    InsituCall& c;
};

// Processes one line of a member's layout; appends its sample when it qualifies.
void take_line(const Call& call, std::string_view line) {
    const Member& m = call.m;
    InsituCall& c = call.c;
    InsituSample s;
    if (!insitu_parse_line(m.layout, line, s)) return;
    char month_name[3] = {' ', ' ', ' '};
    // Day-of-year layouts get month and day from the day of year, so later steps can use the
    // calendar date; the month name is not kept.
    if (insitu_has_doy(m.layout)) date_doy(1, s.year, month_name, s.month, s.day, s.doy);

    // v stays 0 for an unusable speed, but insitu_take_sample then returns 0, so the division
    // below only runs with v of at least 1. A density member tests and stores the density, yet the
    // traceback still uses the speed.
    int v = 0;
    const float value = m.density ? s.density : s.speed;
    double doys = 0.0;
    float xce = 0.0f;
    const int k = insitu_take_sample(c, value, trace_speed(s.speed, v), s.year, s.month, s.day, s.hour, doys, xce);
    if (k == 0) return;

    char text[kInsituTextLength];
    insitu_record_text(m.label, s, text);
    insitu_put_entry(c, k, s.year, doys, {text, sizeof text}, std::string_view(m.label, 9), m.density, value);

    SrcList& L = c.list;
    L.XCE(k) = xce;
    L.XE(k) = 0.0f;

    // The Sun's distance and longitude at the sample's time fill DIST and XLS; the latitude is not
    // used.
    double lng = 0.0, lat = 0.0, dist = 0.0;
    sunnewcomb8(0, s.year, doys, lng, lat, dist);
    L.DIST(k) = static_cast<float>(dist);
    L.XLS(k) = static_cast<float>(lng);
    L.XLL(k) = 0.0f;
    L.XDL(k) = 0.0f;
    L.YL(k) = 0.0f;
    // The traceback: the gap between RRS and that distance over the sample's speed, turned into
    // rotations by kAUperKmsInRotations and added to Earth's XCE.
    const float q = (c.RRS - L.DIST(k)) / static_cast<float>(v);
    L.XC(k) = static_cast<float>(static_cast<double>(xce) + static_cast<double>(q) * kAUperKmsInRotations);
}

// Reads up to kMaxLines lines of an open file, each through take_line, until
// the list is full.
void take_file(InsituCall& c, std::FILE* f, InsituLineFn take_line, void* ctx) {
    std::string line;
    // Reading also stops at end of file, and once the list is full the rest of the file is left
    // unread.
    for (int i = 0; i < kMaxLines && !c.full; ++i) {
        if (!read_text_line(f, line)) break;
        take_line(ctx, line);
    }
}

// The template cut or blank-padded to kNameLength characters.
void name_from_template(std::string_view templ, char (&name)[kNameLength]) {
    put_padded(name, templ);
}

std::FILE* open_name(const char (&name)[kNameLength]) { return open_text_file({name, kNameLength}); }

// The two window lines of a reader; y1, y2: the years of the window.
void window_years(std::string_view routine, int nCar, const double* JDCar, float XCbeg, float XCend, int& y1,
                  int& y2) {
    float d1 = 0.0f, d2 = 0.0f;
    table_date(XCbeg, nCar, JDCar, y1, d1);
    // The end line uses the table entry one past XCend: with XCbeg 2100.3 and XCend 2105.6 the two
    // lines show the dates of JDCar[2099] and JDCar[2105].
    table_date(XCend + 1.0f, nCar, JDCar, y2, d2);
    put_window_line(routine, "begins after Doy", d1, y1);
    put_window_line(routine, "ends before Doy", d2, y2);
}

// The yearly files of the window: the window lines, then for each year the
// template and the file name (before or after the file is opened) and the
// file's lines through take_line. False when the second year's file did not
// open (the reader then gives no count line).
bool read_years(InsituCall& c, std::string_view templ, bool name_before_open, InsituLineFn take_line, void* ctx) {
    char name[kNameLength];
    int y1 = 0, y2 = 0;
    window_years(c.name, c.nCar, c.JDCar, c.XCbeg, c.XCend, y1, y2);
    const int years[2] = {y1, y2};
    const bool has_wildcard = locfirst("????", templ) > 0;
    const int nyears = (y1 == y2 || !has_wildcard) ? 1 : 2;
    for (int iy = 0; iy < nyears && !c.full; ++iy) {
        put_console_line(templ);
        name_from_template(templ, name);
        const std::string_view n(name, kNameLength);
        // locfirst counts from 1, so the year's four digits start at name[at - 1].
        const int at = locfirst("????", n);
        if (at > 0) {
            // The int2str setting is switched to 5 for the year and then put back, so the caller's
            // setting is kept.
            const int old = int2strset(5);
            int2str(years[iy], std::span<char>(name + at - 1, 4));
            int2strset(old);
        }
        // With name_before_open false (AceL0) the name is echoed only for a file that opened.
        if (name_before_open) put_console_line(n);
        std::FILE* f = open_name(name);
        if (f == nullptr) {
            // A missing first-year file is passed over; a missing second-year file ends the call
            // with false, which suppresses the count line.
            if (iy == 1) return false;
            continue;
        }
        if (!name_before_open) put_console_line(n);
        take_file(c, f, take_line, ctx);
        std::fclose(f);
    }
    return true;
}

// The end of a reader's call: the dropped samples, then (unless the second
// year was missing) the count line and, when asked, a blank line.
void put_end(const InsituCall& c, bool complete, const char* count_text, bool blank_after_count) {
    // The dropped-for-speed line is written even when the count line is not.
    if (c.without_speed > 0)
        console_line(std::string("In ") + c.name + ". Samples not used for a missing or non-positive speed:", c.without_speed);
    if (!complete) return;
    console_line(count_text, c.count);
    if (blank_after_count) put_console_line("");
}

void read_insitu(const Member& m, std::string_view templ, int nCar, const double* JDCar, float XCbeg,
                 float XCend, float vmax, float vmin, float RRS, int NLmax, int NL, int& N, SrcList& list) {
    char name[kNameLength];

    InsituCall c{m.name, nCar, JDCar, XCbeg, XCend, vmax, vmin, RRS, insitu_capacity(NLmax, list), NL, list};
    Call call{m, c};
    // A lambda without captures converts to the plain InsituLineFn; the Call passed as ctx gives
    // it the member and the call record.
    const InsituLineFn take = [](void* ctx, std::string_view line) { take_line(*static_cast<Call*>(ctx), line); };

    bool complete = true;
    if (m.layout == InsituLayout::CeliasRT) {
        int y1 = 0, y2 = 0;  // printed only: the file has no year
        window_years(m.name, nCar, JDCar, XCbeg, XCend, y1, y2);
        name_from_template(templ, name);
        const std::string_view n(name, kNameLength);
        const int star = locfirst("*", n);
        // Only the first '*' is blanked, and no year goes in: the real-time file has one name.
        if (star > 0) name[star - 1] = ' ';
        put_console_line(n);
        std::FILE* f = open_name(name);
        // With no file, N is left as it was and no end lines are written.
        if (f == nullptr) return;
        std::string line;
        bool header = true;
        // The first four lines are header; only the first is echoed, cut or padded to 19
        // characters. A file of fewer than four lines gives no samples.
        for (int i = 1; i <= kHeaderLines && header; ++i) {
            header = read_text_line(f, line);
            if (header && i == 1) {
                line.resize(kHeaderLength, ' ');
                put_console_line(line);
            }
        }
        if (header) take_file(c, f, take, &call);
        std::fclose(f);
    } else {
        complete = read_years(c, templ, m.layout != InsituLayout::AceL0, take, &call);
    }
    // N is the number of entries this call appended.
    N = c.count;
    put_end(c, complete, m.count_text, m.blank_after_count);
}

constexpr Member kAceL0V{"readace8_v", "ACE L0   ", "Number of ACE L0 in-situ velocity sources =",
                         InsituLayout::AceL0, false, true};
constexpr Member kAceL0D{"readace8_d", "ACE L0   ", "Number of ACE L0 in-situ density sources =",
                         InsituLayout::AceL0, true, true};
constexpr Member kAceL2V{"readace28_v", "ACE L2   ", "Number of ACE L2 in-situ velocity sources =",
                         InsituLayout::AceL2, false, true};
constexpr Member kAceL2D{"readace28_d", "ACE L2   ", "Number of ACE L2 in-situ density sources =",
                         InsituLayout::AceL2, true, true};
constexpr Member kWindV{"readWind8_v", "Wind     ", "Number of Wind in-situ velocity sources =",
                        InsituLayout::Wind, false, true};
constexpr Member kWindD{"readWind8_d", "Wind     ", "Number of Wind in-situ density sources =",
                        InsituLayout::Wind, true, true};
constexpr Member kCeliasV{"readCELIAS8_v", "CELIAS   ", "Number of CELIAS in-situ velocity sources =",
                          InsituLayout::Celias, false, false};
constexpr Member kCeliasD{"readCELIAS8_d", "CELIAS   ", "Number of CELIAS in-situ density sources =",
                          InsituLayout::Celias, true, true};
constexpr Member kCeliasRV{"readCELIAS8R_v", "CELIAS R ", "Number of CELIAS in-situ realtime velocity sources =",
                           InsituLayout::CeliasRT, false, true};
constexpr Member kCeliasRD{"readCELIAS8R_d", "CELIAS R ", "Number of CELIAS in-situ realtime density sources =",
                           InsituLayout::CeliasRT, true, true};

}  // namespace

int insitu_take_sample(InsituCall& c, float value, bool speed_usable, std::int32_t year, std::int32_t month,
                       std::int32_t day, float hour, double& DOYS, float& XCE) {
    if (c.full) return 0;
    // The value is the speed for velocity members and the density for density members, tested
    // against the bounds the reader got; a NaN value fails.
    if (!(c.vmin <= value && value <= c.vmax)) return 0;

    const float part = hour / 24.0f;
    DOYS = static_cast<double>(day_of_year(year, month, day)) + static_cast<double>(part);

    XCE = xmap_sc_pos8(earth8, year, DOYS, -std::abs(c.nCar), c.JDCar);
    // A bad Carrington value, or one outside XCbeg..XCend, drops the sample.
    if (XCE == badr4() || XCE < c.XCbeg || XCE > c.XCend) return 0;

    // Speed is checked only after range and window, so without_speed counts only samples that
    // would otherwise have been taken.
    if (!speed_usable) {
        ++c.without_speed;
        return 0;
    }
    // With c.first 100 and capacity 102, the first two samples get entries 101 and 102. The third
    // finds 100 + 2 >= 102, prints the message once and sets full, and every later call returns 0
    // at the top.
    if (c.first + c.count >= c.capacity) {
        std::printf(" In %s. Source list full (NLmax = %d): not all data processed\n", c.name, c.capacity);
        c.full = true;
        return 0;
    }
    return c.first + ++c.count;
}

int insitu_capacity(int NLmax, const SrcList& list) {
    // A list NLmax of 0 or less leaves the caller's NLmax as the limit.
    return list.NLmax > 0 ? std::min(NLmax, list.NLmax) : NLmax;
}

void insitu_put_entry(const InsituCall& c, int k, std::int32_t year, double DOYS, std::string_view text,
                      std::string_view label, bool density, float value) {
    const SrcList& L = c.list;
    L.IYRS(k) = year;
    L.DOYS(k) = DOYS;
    put_padded(srclist_text(L.CSRCVG, k), text);
    put_padded(srclist_text(L.CSRC, k), label);
    // Density goes to GOBS and speed to VOBS; the other slot of the entry is not written.
    if (density)
        L.GOBS(k) = value;
    else
        L.VOBS(k) = value;
}

void insitu_read_yearly(InsituCall& c, std::string_view templ, const char* count_text, InsituLineFn take_line,
                        void* ctx) {
    // Yearly readers built on this always echo the file name before opening and end with a blank
    // line.
    const bool complete = read_years(c, templ, true, take_line, ctx);
    put_end(c, complete, count_text, true);
}

// The public readers: velocity members take one capacity, density members two.
#define INSITU_VELOCITY_READER(routine, member)                                                                \
    void routine(std::string_view templ, int nCar, const double* JDCar, float XCbeg, float XCend, float vmax, \
                 float vmin, int, float RRS, int NLmax, int NL, int& N, SrcList& list) {                       \
        read_insitu(member, templ, nCar, JDCar, XCbeg, XCend, vmax, vmin, RRS, NLmax, NL, N, list);             \
    }
// Density readers pass dmax and dmin as the range, which insitu_take_sample applies to the
// density.
#define INSITU_DENSITY_READER(routine, member)                                                                 \
    void routine(std::string_view templ, int nCar, const double* JDCar, float XCbeg, float XCend, float dmax, \
                 float dmin, int, float RRS, int NLmax, int, int NL, int& N, SrcList& list) {                  \
        read_insitu(member, templ, nCar, JDCar, XCbeg, XCend, dmax, dmin, RRS, NLmax, NL, N, list);             \
    }

INSITU_VELOCITY_READER(readace8_v, kAceL0V)
INSITU_DENSITY_READER(readace8_d, kAceL0D)
INSITU_VELOCITY_READER(readace28_v, kAceL2V)
INSITU_DENSITY_READER(readace28_d, kAceL2D)
INSITU_VELOCITY_READER(readWind8_v, kWindV)
INSITU_DENSITY_READER(readWind8_d, kWindD)
INSITU_VELOCITY_READER(readCELIAS8_v, kCeliasV)
INSITU_DENSITY_READER(readCELIAS8_d, kCeliasD)
INSITU_VELOCITY_READER(readCELIAS8R_v, kCeliasRV)
INSITU_DENSITY_READER(readCELIAS8R_d, kCeliasRD)
