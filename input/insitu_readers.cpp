#include "input/insitu_readers.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "input/insitu_formats.hpp"
#include "science/calendar.hpp"
#include "science/carrington.hpp"
#include "science/sun_ephemeris.hpp"
#include "support/bad_values.hpp"
#include "support/fixed_format.hpp"
#include "support/text.hpp"

namespace {

// One AU divided by one km/s, in solar rotations.
constexpr double kTraceFactor = 68.2134744988644;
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
    bool blank_after_count;
};

// ---- console lines (one leading blank, items separated by blanks) ----

void put_line(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
}

void put_items(std::string_view text) {
    std::fputc(' ', stdout);
    put_line(text);
}

// " In <name>. The in-situ analysis begins after Doy" F9.4 " of" I5
void put_window_line(std::string_view routine, const char* what, float doy, int year) {
    static const RecordFormat layout("(1X,4A,F9.4,A,I5)");
    static std::string out;
    out.clear();
    append_records(layout, out,
                   {std::string_view("In "), routine,
                    std::string_view(". The in-situ analysis "), std::string_view(what), doy,
                    std::string_view(" of"), year});
    std::fwrite(out.data(), 1, out.size(), stdout);
}

// The samples dropped for their speed, when there were any.
void put_dropped(const Member& m, int n) {
    if (n > 0) std::printf(" In %s. Samples not used for a missing or non-positive speed: %d\n", m.name, n);
}

void put_count(const Member& m, int n) {
    std::printf(" %s %d\n", m.count_text, n);
    if (m.blank_after_count) put_line(" ");
}

// Reads the next line (without its line end) into line; false at the end of
// the file or on a read error.
bool read_line(std::FILE* f, std::string& line) {
    line.clear();
    int c;
    while ((c = std::getc(f)) != EOF && c != '\n') line.push_back(static_cast<char>(c));
    if (c == EOF && (line.empty() || std::ferror(f))) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

// The year and day of year of JDCar(int(x)) (1-based; int truncates), the
// index brought into the table.
void table_date(float x, int nCar, const double* JDCar, int& year, float& doy) {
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
    const double r = std::round(static_cast<double>(speed));
    if (!(r >= 1.0 && r <= 2147483647.0)) return false;
    v = static_cast<int>(r);
    return true;
}

// State of one call.
struct Call {
    const Member& m;
    int nCar;
    const double* JDCar;
    float XCbeg, XCend, vmax, vmin, RRS;
    int capacity;  // last entry that may be written
    int NL;
    SrcList& list;
    int count = 0;          // entries appended
    int without_speed = 0;  // samples dropped for their speed
    bool full = false;
};

// Processes one line; appends its sample when it qualifies.
void take_line(Call& c, std::string_view line) {
    InsituSample s;
    if (!insitu_parse_line(c.m.layout, line, s)) return;
    char month_name[3] = {' ', ' ', ' '};
    if (insitu_has_doy(c.m.layout)) date_doy(1, s.year, month_name, s.month, s.day, s.doy);

    char text[kInsituTextLength];
    insitu_record_text(c.m.label, s, text);

    const float value = c.m.density ? s.density : s.speed;
    if (!(c.vmin <= value && value <= c.vmax)) return;

    // Month and day to day of year; a blank month name lets the month number decide.
    std::fill(month_name, month_name + 3, ' ');
    date_doy(0, s.year, month_name, s.month, s.day, s.doy);
    const float part = s.hour / 24.0f;
    const double doys = static_cast<double>(s.doy) + static_cast<double>(part);

    const float xce = xmap_sc_pos8(earth8, s.year, doys, -std::abs(c.nCar), c.JDCar);
    if (xce == badr4() || xce < c.XCbeg || xce > c.XCend) return;

    int v = 0;
    if (!trace_speed(s.speed, v)) {
        ++c.without_speed;
        return;
    }
    if (c.NL + c.count >= c.capacity) {
        std::printf(" In %s. Source list full (NLmax = %d): not all data processed\n", c.m.name, c.capacity);
        c.full = true;
        return;
    }

    const int k = c.NL + ++c.count;
    SrcList& L = c.list;
    L.IYRS(k) = s.year;
    const std::span<char> record = srclist_text(L.CSRCVG, k);
    std::fill(record.begin(), record.end(), ' ');
    std::copy(text, text + std::min<std::size_t>(kInsituTextLength, record.size()), record.begin());
    const std::span<char> label = srclist_text(L.CSRC, k);
    std::fill(label.begin(), label.end(), ' ');
    std::copy_n(c.m.label, std::min<std::size_t>(9, label.size()), label.begin());
    L.DOYS(k) = doys;
    L.XCE(k) = xce;
    L.XE(k) = 0.0f;
    if (c.m.density)
        L.GOBS(k) = value;
    else
        L.VOBS(k) = value;

    double lng = 0.0, lat = 0.0, dist = 0.0;
    sunnewcomb8(0, s.year, doys, lng, lat, dist);
    L.DIST(k) = static_cast<float>(dist);
    L.XLS(k) = static_cast<float>(lng);
    L.XLL(k) = 0.0f;
    L.XDL(k) = 0.0f;
    L.YL(k) = 0.0f;
    const float q = (c.RRS - L.DIST(k)) / static_cast<float>(v);
    L.XC(k) = static_cast<float>(static_cast<double>(xce) + static_cast<double>(q) * kTraceFactor);
}

// Reads up to kMaxLines lines of an open file.
void take_file(Call& c, std::FILE* f) {
    static std::string line;
    for (int i = 0; i < kMaxLines && !c.full; ++i) {
        if (!read_line(f, line)) break;
        take_line(c, line);
    }
}

// The template cut or blank-padded to kNameLength characters.
void name_from_template(std::string_view templ, char (&name)[kNameLength]) {
    std::fill(name, name + kNameLength, ' ');
    std::copy_n(templ.begin(), std::min<std::size_t>(templ.size(), kNameLength), name);
}

std::FILE* open_name(const char (&name)[kNameLength]) {
    const std::string_view n(name, kNameLength);
    static std::string path;
    path.assign(n.substr(0, static_cast<std::size_t>(itrim(n))));
    return std::fopen(path.c_str(), "r");
}

// The two window lines of a reader; y1, y2: the years of the window.
void window_years(std::string_view routine, int nCar, const double* JDCar, float XCbeg, float XCend, int& y1,
                  int& y2) {
    float d1 = 0.0f, d2 = 0.0f;
    table_date(XCbeg, nCar, JDCar, y1, d1);
    table_date(XCend + 1.0f, nCar, JDCar, y2, d2);
    put_window_line(routine, "begins after Doy", d1, y1);
    put_window_line(routine, "ends before Doy", d2, y2);
}

// The yearly files of a window, each line through take_line.
bool walk_years(std::string_view templ, int y1, int y2, bool name_before_open, InsituLineFn take_line, void* ctx) {
    static char name[kNameLength];
    static std::string line;
    const int years[2] = {y1, y2};
    const bool has_wildcard = locfirst("????", templ) > 0;
    const int nyears = (y1 == y2 || !has_wildcard) ? 1 : 2;
    bool go_on = true;
    for (int iy = 0; iy < nyears && go_on; ++iy) {
        put_items(templ);
        name_from_template(templ, name);
        const std::string_view n(name, kNameLength);
        const int at = locfirst("????", n);
        if (at > 0) {
            const int old = int2strset(5);
            int2str(years[iy], std::span<char>(name + at - 1, 4));
            int2strset(old);
        }
        if (name_before_open) put_items(n);
        std::FILE* f = open_name(name);
        if (f == nullptr) {
            if (iy == 1) return false;  // the second year: no count line
            continue;
        }
        if (!name_before_open) put_items(n);
        for (int i = 0; i < kMaxLines && go_on; ++i) {
            if (!read_line(f, line)) break;
            go_on = take_line(ctx, line);
        }
        std::fclose(f);
    }
    return true;
}

void read_insitu(const Member& m, std::string_view templ, int nCar, const double* JDCar, float XCbeg,
                 float XCend, float vmax, float vmin, float RRS, int NLmax, int NL, int& N, SrcList& list) {
    static char name[kNameLength];

    int y1 = 0, y2 = 0;
    window_years(m.name, nCar, JDCar, XCbeg, XCend, y1, y2);

    int capacity = NLmax;
    if (list.NLmax > 0) capacity = std::min(capacity, list.NLmax);
    Call c{m, nCar, JDCar, XCbeg, XCend, vmax, vmin, RRS, capacity, NL, list};
    bool complete = true;

    if (m.layout == InsituLayout::CeliasRT) {
        name_from_template(templ, name);
        const std::string_view n(name, kNameLength);
        const int star = locfirst("*", n);
        if (star > 0) name[star - 1] = ' ';
        put_items(n);
        std::FILE* f = open_name(name);
        if (f == nullptr) return;
        N = 0;
        static std::string line;
        bool header = true;
        for (int i = 1; i <= kHeaderLines && header; ++i) {
            header = read_line(f, line);
            if (header && i == 1) {
                line.resize(kHeaderLength, ' ');
                put_items(line);
            }
        }
        if (header) take_file(c, f);
        std::fclose(f);
        N = c.count;
    } else {
        const auto take = [](void* ctx, std::string_view line) {
            Call& call = *static_cast<Call*>(ctx);
            take_line(call, line);
            return !call.full;
        };
        complete = walk_years(templ, y1, y2, m.layout != InsituLayout::AceL0, take, &c);
        N = c.count;
    }
    put_dropped(m, c.without_speed);
    if (complete) put_count(m, N);  // a missing second year: no count line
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

bool insitu_read_years(std::string_view routine, std::string_view templ, int nCar, const double* JDCar, float XCbeg,
                       float XCend, InsituLineFn take_line, void* ctx) {
    int y1 = 0, y2 = 0;
    window_years(routine, nCar, JDCar, XCbeg, XCend, y1, y2);
    return walk_years(templ, y1, y2, true, take_line, ctx);
}

// The public readers: velocity members take one capacity, density members two.
#define INSITU_VELOCITY_READER(routine, member)                                                                \
    void routine(std::string_view templ, int nCar, const double* JDCar, float XCbeg, float XCend, float vmax, \
                 float vmin, int, float RRS, int NLmax, int NL, int& N, SrcList& list) {                       \
        read_insitu(member, templ, nCar, JDCar, XCbeg, XCend, vmax, vmin, RRS, NLmax, NL, N, list);             \
    }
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
