// time_parse.cpp - reading a time back from a text laid out by a time template.
#include "support/time_parse.hpp"

#include "support/calendar.hpp"
#include "support/subsecond.hpp"
#include "support/time_templates.hpp"
#include "support/say.hpp"
#include "support/text.hpp"

#include <cmath>
#include <optional>

namespace {

constexpr std::size_t kTemplateLength = 80;
constexpr int kMaxFDigits = 9;
constexpr std::size_t npos = std::string_view::npos;

// The character of the text at position i; past its end the text is blank.
char char_at(std::string_view text, std::size_t i) { return i < text.size() ? text[i] : ' '; }

// A decimal integer read from `width` characters at `pos`: blanks are ignored,
// a sign may lead, an all-blank field reads 0. Empty when it does not read.
std::optional<std::int64_t> read_integer(std::string_view text, std::size_t pos, std::size_t width) {
    std::int64_t value = 0;
    bool negative = false, sign_seen = false, digit_seen = false;
    for (std::size_t i = pos; i < pos + width; ++i) {
        const char c = char_at(text, i);
        if (c == ' ') continue;
        if ((c == '+' || c == '-') && !sign_seen && !digit_seen) {
            sign_seen = true;
            negative = c == '-';
        } else if (c >= '0' && c <= '9') {
            digit_seen = true;
            value = value * 10 + (c - '0');
        } else {
            return std::nullopt;
        }
    }
    if (sign_seen && !digit_seen) return std::nullopt;
    return negative ? -value : value;
}

}  // namespace

void Time2Split(std::string_view templ, std::string_view text, Time2& T) {
    char buffer[kTemplateLength];
    const int trimmed = time2template(templ, buffer);
    const std::string_view expanded(buffer, kTemplateLength);

    auto field = [&](std::size_t pos, std::size_t width) -> std::int32_t {
        const auto v = read_integer(text, pos, width);
        if (!v) {
            say("Time2Split", "F", expanded, text.substr(0, std::min(text.size(), std::size_t(trimmed))));
            return 0;  // not reached: a fatal message ends the run
        }
        return static_cast<std::int32_t>(*v);
    };
    auto token_value = [&](std::string_view token, std::size_t width, std::int32_t absent) {
        const std::size_t at = expanded.find(token);
        return at == npos ? absent : field(at, width);
    };

    // Every numeric field is read first, in the order of the tokens, so that a
    // field that does not read is reported before any date is checked.
    std::int32_t year = 0;
    std::size_t at = expanded.find("YEAR");
    if (at == npos) at = expanded.find("YYYY");
    if (at != npos) {
        year = field(at, 4);
    } else if ((at = expanded.find("YY")) != npos) {
        const std::int32_t yy = field(at, 2);
        year = yy > 50 ? 1900 + yy : 2000 + yy;
    }
    const std::size_t doy_at = expanded.find("DOY");
    const std::size_t mon_at = expanded.find("MON");
    const std::size_t mn_at = expanded.find("MN");
    const std::size_t dd_at = expanded.find("DD");
    const std::int32_t doy = doy_at == npos ? 0 : field(doy_at, 3);
    const std::int32_t mn = mn_at == npos ? 1 : field(mn_at, 2);
    const std::int32_t dd = dd_at == npos ? 0 : field(dd_at, 2);
    Time2HMS hms{token_value("hh", 2, 0), token_value("mm", 2, 0), token_value("ss", 2, 0), 0};
    if (const std::size_t f_at = expanded.find('f'); f_at != npos) {
        int k = 0;
        while (f_at + k < expanded.size() && expanded[f_at + k] == 'f' && k < kMaxFDigits) ++k;
        const std::int64_t digits = field(f_at, static_cast<std::size_t>(k));
        hms.units = static_cast<std::int32_t>(subsecond_quotient(digits * (time2units() / 86400), power_of_ten(k)));
    }

    // Date: DOY wins over DD, MON and MN; the month from MON (a text naming no
    // month gives 0), else MN, else 1.
    if (doy_at != npos) {
        Time2 TD{doy, 0};
        time2ydoy(1, T, year, TD);
    } else if (dd_at != npos) {
        std::int32_t month = mn;
        if (mon_at != npos) {
            const char name[3] = {char_at(text, mon_at), char_at(text, mon_at + 1), char_at(text, mon_at + 2)};
            month = time2month(std::string_view(name, 3));
        }
        Time2 TM{dd, 0};
        Time2YMD(1, T, year, month, TM);
    } else {
        T = Time2{0, 0};
    }

    // Time of day.
    Time2 dt;
    time2hms(1, dt, hms);
    time2add(T, dt, T);
}
