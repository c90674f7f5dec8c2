// time_templates.cpp - time templates and the system clock.
#include "support/time_templates.hpp"

#include "support/calendar.hpp"
#include "support/subsecond.hpp"
#include "support/text.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace {

constexpr std::string_view kPatternYMD = "YYYY/MN/DD hh:mm:ss";
constexpr std::string_view kPatternYDOY = "YYYY/DOY hh:mm:ss";
constexpr std::string_view kPatternQuil = "YYYY_DOY_hhmmss";

// Decimal digit of a value at a power of ten (of its magnitude).
char digit_at(std::int64_t value, int power) {
    std::int64_t v = value < 0 ? -value : value;
    for (int i = 0; i < power; ++i) v /= 10;
    return static_cast<char>('0' + v % 10);
}

// Write the low-order `width` digits of value, zero-filled, at out[pos...];
// what falls past the end of out is dropped.
void put_digits(std::span<char> out, std::size_t pos, std::int64_t value, int width) {
    for (int i = 0; i < width; ++i) {
        const std::size_t at = pos + static_cast<std::size_t>(i);
        if (at < out.size()) out[at] = digit_at(value, width - 1 - i);
    }
}

void put_text(std::span<char> out, std::size_t pos, std::string_view text) {
    for (std::size_t i = 0; i < text.size() && pos + i < out.size(); ++i) out[pos + i] = text[i];
}

std::size_t find_in(std::span<const char> out, std::string_view token) {
    return std::string_view(out.data(), out.size()).find(token);
}

// Move the text from `from` to the end of out `by` characters to the right;
// what passes the end is lost.
void shift_right(std::span<char> out, std::size_t from, std::size_t by) {
    if (from >= out.size()) return;
    for (std::size_t i = out.size(); i-- > from + by;) out[i] = out[i - by];
}

// Sub-second digits of a run of k letters f for `sub` units of a second at
// `units_per_day`; may come out as 10^k when the fraction rounds up.
std::int64_t subsecond_digits(std::int32_t sub, std::int32_t units_per_day, int k) {
    if (units_per_day <= 86400) return 0;
    return subsecond_quotient(power_of_ten(k) * sub, units_per_day / 86400);
}

// Length of the run of letters f that starts at the first "f" (0 if none).
int f_run(std::span<const char> out, std::size_t& at) {
    at = find_in(out, "f");
    if (at == std::string_view::npos) return 0;
    int k = 0;
    while (at + k < out.size() && out[at + k] == 'f') ++k;
    return k;
}

// Digits of the run actually formed; longer runs get zeros after these.
constexpr int kMaxFDigits = 14;

// The fields of T that the tokens show.
struct Fields {
    std::int32_t year = 0, month = 0, day = 0, doy = 0;
    Time2HMS hms;
};

Fields split(const Time2& T) {
    Fields f;
    Time2 t = T, tm, td;
    Time2YMD(0, t, f.year, f.month, tm);
    f.day = tm.day;
    time2ydoy(0, t, f.year, td);
    f.doy = td.day;
    time2hms(0, td, f.hms);
    return f;
}

// Fraction of a day as 4 decimals, rounded; a fraction that rounds up to the
// whole day carries into the integer part.
void four_decimals(double whole_in, double fraction, std::int64_t& whole, std::int64_t& decimals) {
    whole = static_cast<std::int64_t>(whole_in);
    decimals = std::llround(fraction * 10000.0);
    if (decimals >= 10000) {
        decimals -= 10000;
        whole += 1;
    }
}

}  // namespace

int time2template(std::string_view templ, std::span<char> out) {
    std::string expanded;
    if (itrim(templ) == 0 || templ.substr(0, 3) == "YMD") {
        expanded = kPatternYMD;
        if (templ.size() > 3) expanded += templ.substr(3);
    } else if (templ.substr(0, 4) == "YDOY") {
        expanded = kPatternYDOY;
        expanded += templ.substr(4);
    } else if (templ.substr(0, 4) == "Quil") {
        expanded = kPatternQuil;
        expanded += templ.substr(4);
    } else {
        expanded = templ;
    }
    std::fill(out.begin(), out.end(), ' ');
    put_text(out, 0, expanded);
    return itrim(std::string_view(out.data(), out.size()));
}

int time2str(std::string_view templ, const Time2& T, std::span<char> out) {
    time2template(templ, out);
    const std::int32_t U = time2units();

    // The sub-second digits are formed first: when they round up to a whole
    // second, the time is written one second later with zero decimals.
    std::size_t f_at = 0;
    const int k = f_run(out, f_at);
    const int kk = std::min(k, kMaxFDigits);
    Time2 t = T;
    Fields f = split(t);
    std::int64_t fdigits = subsecond_digits(f.hms.units, U, kk);
    if (k > 0 && fdigits >= power_of_ten(kk)) {
        Time2HMS one{0, 0, 1, 0};
        Time2 second;
        time2hms(1, second, one);
        time2add(t, second, t);
        f = split(t);
        fdigits = 0;
    }

    auto replace = [&](std::string_view token, std::int64_t value, int width) {
        const std::size_t at = find_in(out, token);
        if (at == std::string_view::npos) return;
        put_digits(out, at, value, width);
    };

    if (find_in(out, "YEAR") != std::string_view::npos) {
        replace("YEAR", f.year, 4);
    } else {
        replace("YYYY", f.year, 4);
    }
    replace("YY", f.year >= 2000 ? f.year - 2000 : f.year - 1900, 2);
    replace("DOY", f.doy, 3);
    if (const std::size_t at = find_in(out, "MON"); at != std::string_view::npos) {
        put_text(out, at, time2monthstr(f.month));
    }
    replace("MN", f.month, 2);
    replace("DD", f.day, 2);
    if (const std::size_t at = find_in(out, "DOW"); at != std::string_view::npos) {
        put_text(out, at, time2dow(t));
    }
    replace("hh", f.hms.hours, 2);
    replace("mm", f.hms.minutes, 2);
    replace("ss", f.hms.seconds, 2);
    if (k > 0) {
        f_run(out, f_at);
        put_digits(out, f_at, fdigits, kk);
        for (int i = kk; i < k; ++i) put_text(out, f_at + static_cast<std::size_t>(i), "0");
    }

    Time2 tj;
    time2jd(0, t, tj);
    if (const std::size_t at = find_in(out, "IJD"); at != std::string_view::npos) {
        shift_right(out, at + 3, 4);
        put_digits(out, at, tj.day, 7);
    }
    if (const std::size_t at = find_in(out, "RJD"); at != std::string_view::npos) {
        shift_right(out, at + 3, 9);
        std::int64_t whole, decimals;
        four_decimals(tj.day, static_cast<double>(tj.part) / U, whole, decimals);
        put_digits(out, at, whole, 7);
        put_text(out, at + 7, ".");
        put_digits(out, at + 8, decimals, 4);
    }
    if (const std::size_t at = find_in(out, "JEPOCH"); at != std::string_view::npos) {
        shift_right(out, at + 6, 3);
        double epoch;
        time2jepoch(0, t, epoch);
        const double whole_part = std::trunc(epoch);
        std::int64_t whole, decimals;
        four_decimals(whole_part, epoch - whole_part, whole, decimals);
        put_digits(out, at, whole, 4);
        put_text(out, at + 4, ".");
        put_digits(out, at + 5, decimals, 4);
    }
    return itrim(std::string_view(out.data(), out.size()));
}

int get_compiler(std::span<char> tag) {
#if defined(__x86_64__)
    constexpr std::string_view cpu = "x86_64";
#elif defined(__aarch64__)
    constexpr std::string_view cpu = "aarch64";
#else
    constexpr std::string_view cpu = "cpu";
#endif
#if defined(__linux__)
    constexpr std::string_view os = "linux";
#elif defined(__APPLE__)
    constexpr std::string_view os = "darwin";
#else
    constexpr std::string_view os = "unix";
#endif
#define HT_STR2(x) #x
#define HT_STR(x) HT_STR2(x)
#if defined(__clang__)
    constexpr std::string_view compiler =
        "clang_" HT_STR(__clang_major__) "." HT_STR(__clang_minor__) "." HT_STR(__clang_patchlevel__);
#elif defined(__GNUC__)
    constexpr std::string_view compiler =
        "gcc_" HT_STR(__GNUC__) "." HT_STR(__GNUC_MINOR__) "." HT_STR(__GNUC_PATCHLEVEL__);
#else
    constexpr std::string_view compiler = "cxx";
#endif
#undef HT_STR
#undef HT_STR2
    std::string text(cpu);
    text.append("_").append(os).append("_").append(compiler);
    std::fill(tag.begin(), tag.end(), ' ');
    put_text(tag, 0, text);
    return itrim(std::string_view(tag.data(), tag.size()));
}

void time2fromclock(const std::array<std::int32_t, 3>& date, const std::array<std::int32_t, 3>& clock,
                    Time2& T) {
    std::int32_t day = date[0], month = date[1], year = date[2];
    char tag[80];
    const int n = get_compiler(tag);
    if (std::string_view(tag, static_cast<std::size_t>(n)).find("_pgi") != std::string_view::npos) {
        std::swap(day, month);
    }
    // A clock that gives no month and no year: a substitute date in 2004. The
    // test is made on the numbers as read (a year 0 would otherwise become
    // 2000 first), and a first number that is no month gives January.
    if (month == 0 && year == 0) {
        month = (day >= 1 && day <= 12) ? day : 1;
        day = 1;
        year = 2004;
        std::printf("OSSystemTime: returning bogus system time %4d/%2d/%2d\n", static_cast<int>(year),
                    static_cast<int>(month), static_cast<int>(day));
        std::fflush(stdout);
    }
    if (year < 100) year += 2000;

    Time2HMS hms{clock[0], clock[1], clock[2], 0};
    time2hms(1, T, hms);
    T.day += day;  // (day of month, part of the day)
    Time2 tm = T;
    Time2YMD(1, T, year, month, tm);
}

void time2system(Time2& T) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    std::array<std::int32_t, 3> date{0, 0, 0};
    std::array<std::int32_t, 3> clock{0, 0, 0};
    if (now != static_cast<std::time_t>(-1) && localtime_r(&now, &local) != nullptr) {
        date = {local.tm_mday, local.tm_mon + 1, local.tm_year + 1900};
        clock = {local.tm_hour, local.tm_min, local.tm_sec};
    }
    time2fromclock(date, clock, T);
}

void time2local2ut(std::int32_t dH, Time2& T) {
    time2system(T);
    Time2HMS shift{dH, 0, 0, 0};
    Time2 dt;
    time2hms(1, dt, shift);
    time2add(T, dt, T);
}

void local2ut(std::int32_t dH, std::int32_t& iYr, float& Doy) {
    Time2 T, TD;
    time2local2ut(dH, T);
    time2ydoy(0, T, iYr, TD);
    time2day(0, TD, Doy);
}

std::string ctime2system(std::string_view templ) {
    Time2 T;
    time2system(T);
    std::string out(80, ' ');
    time2str(templ, T, out);
    return out;
}
