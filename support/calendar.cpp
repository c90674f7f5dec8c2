// calendar.cpp - calendar dates, day of year, Julian Dates and Julian epochs.
#include "support/calendar.hpp"

#include "support/say.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string>

namespace {

constexpr std::string_view kMonthNames = "JANFEBMARAPRMAYJUNJULAUGSEPOCTNOVDEC";

// Julian Date of the internal count e = 0 (J2000.0) and the bases of the
// other day numbers.
constexpr double kJD2000 = 2451545.0;
constexpr double kMJD2000 = 51544.5;
constexpr double kDays2000 = 0.5;
constexpr double kDaysPerYear = 365.25;

// Leap days between January 1 of iYr and 2000 January 1 (negative before
// 2000), counted the way the day counts of this calendar need them: no
// century rule before 1582, the leap day of 2000 counted for later years.
std::int64_t leap_days(std::int32_t iYr) {
    std::int64_t y = std::int64_t{iYr} - 2000;
    if (iYr > 2000) y -= 1;
    const std::int64_t c = std::max<std::int64_t>(y, -418);
    std::int64_t L = y / 4 - c / 100 + c / 400;  // divisions truncate toward zero
    if (iYr > 2000) L += 1;
    return L;
}

// Days from 2000 January 1 to January 1 of iYr; the ten days dropped in 1582
// are added back for the Julian years.
std::int64_t jan1_days(std::int32_t iYr) {
    std::int64_t n = 365 * (std::int64_t{iYr} - 2000) + leap_days(iYr);
    if (iYr <= 1582) n += 10;
    return n;
}

// Year and 1-based day of year of the day n counted from 2000 January 1.
void year_and_doy(std::int64_t n, std::int32_t& year, std::int32_t& doy) {
    std::int32_t y = 2000 + static_cast<std::int32_t>(std::floor(static_cast<double>(n) / 365.2425));
    while (jan1_days(y) > n) --y;
    while (jan1_days(y + 1) <= n) ++y;
    year = y;
    doy = static_cast<std::int32_t>(n - jan1_days(y) + 1);
}

// Days per month for the given year; October has 21 days in 1582 only while a
// day of year is turned into month and day.
std::array<std::int32_t, 12> month_lengths(std::int32_t year, bool for_doy_to_month) {
    std::array<std::int32_t, 12> days{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (is_leap(year)) days[1] = 29;
    if (year == 1582 && for_doy_to_month) days[9] = 21;
    return days;
}

// Plain stop: "<who>: <reason>".
[[noreturn]] void stop_with(std::string_view who, std::string_view reason) {
    std::string text(who);
    text += ": ";
    text += reason;
    stop_here(text);
}

// Day of year of (year, month, day); invalid dates stop with `who` in front.
std::int32_t doy_of_date(std::string_view who, std::int32_t year, std::int32_t month,
                         std::int32_t day, std::string_view day_reason) {
    const auto days = month_lengths(year, false);
    if (day < 1 || day > days[month - 1]) stop_with(who, day_reason);
    std::int32_t doy = day;
    for (int m = 0; m < month - 1; ++m) doy += days[m];
    if (year == 1582) {
        if (doy >= 278 && doy <= 287) stop_with(who, "date in gap between calendars");
        if (doy >= 288) doy -= 10;
    }
    return doy;
}

// Month and day of month of (year, day of year); invalid input stops.
void date_of_doy(std::string_view who, std::int32_t year, std::int32_t doy, std::int32_t& month,
                 std::int32_t& day) {
    if (doy < 1 || doy > (is_leap(year) ? 366 : 365)) stop_with(who, "invalid iDoy");
    if (year == 1582 && doy > 355) stop_with(who, "invalid iDoy for 1582");
    const auto days = month_lengths(year, true);
    std::int32_t m = 0;
    std::int32_t d = doy;
    while (m < 11 && d > days[m]) {
        d -= days[m];
        ++m;
    }
    if (year == 1582 && m == 9 && d >= 5) d += 10;
    month = m + 1;
    day = d;
}

// The shared body of julian8 and julian.
void julian_core(int ID, std::int32_t& iYr, double& doy, double& Day, double& Epoch) {
    const int tens = ID / 10;
    const int dir = ID % 10;
    const double base = tens == 0 ? kJD2000 : (tens == 1 ? kMJD2000 : kDays2000);

    if (dir == 0) {
        double e = static_cast<double>(365 * (std::int64_t{iYr} - 2000) + leap_days(iYr)) - 1.5 + doy;
        if (iYr <= 1582) e += 10.0;
        Epoch = e / kDaysPerYear + 2000.0;
        Day = e + base;
        return;
    }

    double e;
    if (dir == 2 || dir == 3) {
        if (dir == 3) Epoch = 0.0413975715637207;
        e = (Epoch - 2000.0) * kDaysPerYear;
    } else {
        e = Day - base;
    }
    Epoch = e / kDaysPerYear + 2000.0;
    const double c = e + 0.5;  // days since 2000 January 1 0h
    const double whole = std::floor(c);
    std::int32_t d;
    year_and_doy(static_cast<std::int64_t>(whole), iYr, d);
    doy = d + (c - whole);
    Day = e + base;
}

}  // namespace

bool is_leap(std::int32_t year) {
    if (year % 4 != 0) return false;
    if (year > 1581 && year % 100 == 0 && year % 400 != 0) return false;
    return true;
}

void julian8(int ID, std::int32_t& iYr, double& Doy8, double& Day, double& Epoch) {
    julian_core(ID, iYr, Doy8, Day, Epoch);
}

void julian(int ID, std::int32_t& iYr, float& Doy, double& Day, double& Epoch) {
    double d = Doy;
    julian_core(ID, iYr, d, Day, Epoch);
    if (ID % 10 != 0) Doy = static_cast<float>(d);
}

double julian_date(std::int32_t iYr, double Doy8) {
    double jd = 0.0, epoch = 0.0;
    julian_core(0, iYr, Doy8, jd, epoch);
    return jd;
}

double julian_epoch(std::int32_t iYr, double Doy8) {
    double jd = 0.0, epoch = 0.0;
    julian_core(0, iYr, Doy8, jd, epoch);
    return epoch;
}

void julian_date_to_doy(double jd, std::int32_t& iYr, float& Doy) {
    double epoch = 0.0;
    julian(1, iYr, Doy, jd, epoch);
}

void date_doy(int ID, std::int32_t iYr, std::span<char> cMon, std::int32_t& iMon,
              std::int32_t& iDay, std::int32_t& iDoy) {
    constexpr std::string_view who = "DATE_DOY";
    if (ID != 0 && ID != 1) stop_with(who, "invalid ID");

    auto write_name = [&](std::int32_t month) {
        const auto name = kMonthNames.substr(3 * (month - 1), 3);
        for (std::size_t i = 0; i < cMon.size(); ++i) cMon[i] = i < 3 ? name[i] : ' ';
    };

    if (ID == 0) {
        for (auto& ch : cMon) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        const std::int32_t found =
            time2month(std::string_view(cMon.data(), std::min<std::size_t>(cMon.size(), 3)));
        if (found != 0) {
            iMon = found;
        } else {
            if (iMon < 1 || iMon > 12) stop_with(who, "invalid month");
            write_name(iMon);
        }
        iDoy = doy_of_date(who, iYr, iMon, iDay, "invalid iDay");
    } else {
        date_of_doy(who, iYr, iDoy, iMon, iDay);
        write_name(iMon);
    }
}

void time2ydoy(int id, Time2& T, std::int32_t& iYr, Time2& TD) {
    if (id != 0) {
        time2standardize(TD, TD);
        const std::int64_t n = jan1_days(iYr) + TD.day - 1;
        const Time2 t2k{static_cast<std::int32_t>(n), TD.part};
        time2twothousand(1, t2k, T);
    } else {
        Time2 t2k;
        time2twothousand(0, T, t2k);
        std::int32_t doy;
        year_and_doy(t2k.day, iYr, doy);
        TD = Time2{doy, t2k.part};
    }
}

void Time2YMD(int id, Time2& T, std::int32_t& iYr, std::int32_t& iMon, Time2& TM) {
    constexpr std::string_view who = "Time2YMD";
    if (id != 0) {
        if (iMon < 1 || iMon > 12) stop_with(who, "invalid month");
        const std::int32_t doy = doy_of_date(who, iYr, iMon, TM.day, "invalid day of month");
        Time2 TD{doy, TM.part};
        time2ydoy(1, T, iYr, TD);
    } else {
        Time2 TD;
        time2ydoy(0, T, iYr, TD);
        std::int32_t day;
        date_of_doy(who, iYr, TD.day, iMon, day);
        TM = Time2{day, TD.part};
    }
}

void time2hms(int id, Time2& T, Time2HMS& HMS) {
    const std::int32_t U = time2units();
    const std::int32_t hour = U / 24, minute = U / 1440, second = U / 86400;
    if (id != 0) {
        const std::int64_t units = std::int64_t{HMS.hours} * hour + std::int64_t{HMS.minutes} * minute +
                                   std::int64_t{HMS.seconds} * second + HMS.units;
        // Standardise in 64 bits: a duration of many hours does not overflow.
        std::int64_t q = units / U;
        std::int64_t r = units - q * U;
        if (r < 0) {
            q -= 1;
            r += U;
        }
        T = Time2{static_cast<std::int32_t>(q), static_cast<std::int32_t>(r)};
        return;
    }
    time2standardize(T, T);
    HMS = Time2HMS{};
    if (hour == 0) return;  // fewer than 24 units per day: no hours to count
    std::int32_t rest = T.part;
    HMS.hours = rest / hour;
    rest -= HMS.hours * hour;
    if (minute == 0) return;
    HMS.minutes = rest / minute;
    rest -= HMS.minutes * minute;
    if (second == 0) return;
    HMS.seconds = rest / second;
    HMS.units = rest - HMS.seconds * second;
}

void time2jepoch(int id, Time2& T, double& Epoch) {
    if (id == 0 || id == 2) {
        Time2 t2k;
        time2twothousand(0, T, t2k);
        double d;
        time2day8(0, t2k, d);
        Epoch = (d - 0.5) / kDaysPerYear;
        if (id == 0) Epoch += 2000.0;
    } else {
        const double rel = id == 1 ? Epoch - 2000.0 : Epoch;
        double d = rel * kDaysPerYear + 0.5;
        Time2 t2k;
        time2day8(1, t2k, d);
        time2twothousand(1, t2k, T);
    }
}

std::int32_t time2month(std::string_view cMon) {
    if (cMon.size() < 3) return 0;
    char up[3];
    for (int i = 0; i < 3; ++i) up[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(cMon[i])));
    const std::string_view name(up, 3);
    for (std::int32_t m = 1; m <= 12; ++m) {
        if (kMonthNames.substr(3 * (m - 1), 3) == name) return m;
    }
    return 0;
}

std::string time2monthstr(std::int32_t iMon) {
    const std::int32_t m = std::clamp<std::int32_t>(iMon, 1, 12);
    return std::string(kMonthNames.substr(3 * (m - 1), 3));
}

void time2round(const Time2HMS& step, const Time2& T, Time2& Tout) {
    Time2HMS s = step;
    Time2 DT;
    time2hms(1, DT, s);
    Time2 t = T;
    std::int32_t iYr;
    Time2 TD;
    time2ydoy(0, t, iYr, TD);
    if (DT.day == 0 && DT.part != 0) {
        const double q = static_cast<double>(TD.part) / DT.part;
        TD.part = static_cast<std::int32_t>(std::int64_t{DT.part} * std::llround(q));
    } else if (DT.day != 0 && DT.part == 0) {
        const double days = TD.day + static_cast<double>(TD.part) / time2units();
        TD.day = static_cast<std::int32_t>(std::int64_t{DT.day} * std::llround(days / DT.day));
        TD.part = 0;
    } else {
        // A step of days and a part of a day (or a zero step): no rounding.
    }
    time2ydoy(1, Tout, iYr, TD);
}
