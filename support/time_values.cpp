// time_values.cpp - Time2 values, the shared time origin, Time2 arithmetic.
#include "support/time_values.hpp"

#include <cmath>

namespace {

// Milliseconds in a day (24 x 60 x 60 x 1000); every named origin starts with this many units per
// day.
constexpr std::int32_t kMsPerDay = 86400000;

// The one origin record of the program: (day offset, part offset, units per
// day) relative to 2000 January 1 0h UT.
Time2Origin time__origin_save{0, 0, kMsPerDay};

constexpr Time2Origin kOrigin2000{0, 0, kMsPerDay};
// Julian Date 0 lies -2451545 + 43200000 / 86400000 = -2451544.5 days from 2000 January 1 0h,
// because that instant is Julian Date 2451544.5.
constexpr Time2Origin kOriginJD{-2451545, 43200000, kMsPerDay};
constexpr Time2Origin kOriginMJD{-51544, 0, kMsPerDay};

// Weekday names, three letters a day, starting with 2000 January 1 (Saturday).
constexpr char kWeekdays[] = "SATSUNMONTUEWEDTHUFRI";

// Standardise (day, part) held in 64 bits under `units` per day.
Time2 standardized(std::int64_t day, std::int64_t part, std::int32_t units) {
    // The sum of two 32-bit parts can exceed 32 bits, so the division is done in 64 bits. Example
    // at 86400000 units: (5, -1) gives q = 0 and r = -1, which is corrected to q = -1 and r =
    // 86399999, so the result is (4, 86399999).
    std::int64_t q = part / units;  // truncating toward zero
    std::int64_t r = part - q * units;
    if (r < 0) {
        q -= 1;
        r += units;
    }
    return Time2{static_cast<std::int32_t>(day + q), static_cast<std::int32_t>(r)};
}

}  // namespace

void time2getorigin(Time2Origin& O) { O = time__origin_save; }
// O is stored exactly as given, without standardising, unlike time2setoriginin2000.
void time2putorigin(const Time2Origin& O) { time__origin_save = O; }

void time2getorigin2000(Time2Origin& O) { O = kOrigin2000; }
void time2getoriginjd(Time2Origin& O) { O = kOriginJD; }
void time2getoriginmjd(Time2Origin& O) { O = kOriginMJD; }

void time2setorigin2000(std::int32_t U) {
    // The named record must be in place before time2changeunits runs, because that call converts
    // the stored part offset from 86400000 units to U.
    time__origin_save = kOrigin2000;
    time2changeunits(U);
}

void time2setoriginjd(std::int32_t U) {
    time__origin_save = kOriginJD;
    time2changeunits(U);
}

void time2setoriginmjd(std::int32_t U) {
    time__origin_save = kOriginMJD;
    time2changeunits(U);
}

void time2setoriginin2000(const Time2Origin& O) {
    const Time2 t = standardized(O.day, O.part, O.units);
    // Example: O = (0, 90000000, 86400000) is stored as (1, 3600000, 86400000).
    time__origin_save = Time2Origin{t.day, t.part, O.units};
}

std::int32_t time2units() { return time__origin_save.units; }

void time2changeunits(std::int32_t U) {
    // Storing 0 as units per day would make every later standardisation divide by zero, so U = 0
    // means keep the current units.
    if (U == 0) return;
    Time2 t{time__origin_save.day, time__origin_save.part};
    // Only the part offset is rescaled and the day is kept. Example: JD's 43200000 converted from
    // 86400000 to 86400 units is not an exact multiple, so it becomes 86400 x 0.5 = 43200.
    time2convertunits(time__origin_save.units, U, t, t);
    time__origin_save = Time2Origin{t.day, t.part, U};
}

void time2standardize(const Time2& Tin, Time2& Tout) {
    Tout = standardized(Tin.day, Tin.part, time__origin_save.units);
}

void time2add(const Time2& T1, const Time2& T2, Time2& Tout) {
    // Both sums are widened to 64 bits before standardising, so two parts close to units per day
    // cannot overflow.
    Tout = standardized(std::int64_t{T1.day} + T2.day, std::int64_t{T1.part} + T2.part,
                        time__origin_save.units);
}

void time2delta(const Time2& T1, const Time2& T2, Time2& Tout) {
    Tout = standardized(std::int64_t{T1.day} - T2.day, std::int64_t{T1.part} - T2.part,
                        time__origin_save.units);
}

void time2to1(const Time2& T, std::int32_t& n) {
    // Formed in 64 bits and taken modulo 2^32, as a 32-bit machine sum would be.
    const std::int64_t v = std::int64_t{T.day} * time__origin_save.units + T.part;
    n = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v)));
}

// Example at 86400000 units: n = 90000000 gives (1, 3600000), and n = -1 gives (-1, 86399999).
void time1to2(std::int32_t n, Time2& T) { T = standardized(0, n, time__origin_save.units); }

void time2convertunits(std::int32_t Ufrom, std::int32_t Uto, const Time2& Tin, Time2& Tout) {
    const std::int32_t day = Tin.day;
    std::int32_t part;
    if (Ufrom == Uto) {
        part = Tin.part;
    } else if (Uto % Ufrom == 0) {
        // Exact case, for example 1000 to 86400000 units: the part is multiplied by 86400.
        part = static_cast<std::int32_t>(std::int64_t{Tin.part} * (Uto / Ufrom));
    } else {
        // Inexact case, for example 86400000 to 1000 units: a part of 43200001 gives 1000 x
        // 0.500000011..., which rounds to 500.
        const double v = static_cast<double>(Uto) * (static_cast<double>(Tin.part) / Ufrom);
        part = static_cast<std::int32_t>(std::llround(v));
    }
    Tout = Time2{day, part};
}

void time2day8(int id, Time2& T, double& day) {
    const std::int32_t units = time__origin_save.units;
    if (id == 1) {
        const double whole = std::trunc(day);
        T.day = static_cast<std::int32_t>(whole);
        // Example at 86400000 units: day = -1.25 gives whole = -1 and part = round(-0.25 x
        // 86400000) = -21600000.
        T.part = static_cast<std::int32_t>(std::llround((day - whole) * units));
    } else {
        day = T.day + static_cast<double>(T.part) / units;
    }
}

void time2day(int id, Time2& T, float& day) {
    // The value is widened to double for the shared routine and written back to the float only in
    // the read direction.
    double d = day;
    time2day8(id, T, d);
    if (id != 1) day = static_cast<float>(d);
}

void time2standardorigin(const Time2Origin& O, int id, const Time2& Tin, Time2& Tout) {
    const Time2 current{time__origin_save.day, time__origin_save.part};
    Time2 other{O.day, O.part};
    // O's offsets are rescaled to the current units before they are subtracted from the current
    // origin's offsets.
    time2convertunits(O.units, time__origin_save.units, other, other);
    Time2 shift;
    // The instant is current + Tin = O + Tout, so Tout = Tin - (O - current) for id = 0. For other
    // ids the roles are swapped and Tout = Tin - (current - O).
    if (id == 0) {
        time2delta(other, current, shift);  // O - current
    } else {
        time2delta(current, other, shift);  // current - O
    }
    time2delta(Tin, shift, Tout);
}

void time2twothousand(int id, const Time2& Tin, Time2& Tout) {
    time2standardorigin(kOrigin2000, id, Tin, Tout);
}

void time2jd(int id, const Time2& Tin, Time2& Tout) { time2standardorigin(kOriginJD, id, Tin, Tout); }

void time2mjd(int id, const Time2& Tin, Time2& Tout) {
    time2standardorigin(kOriginMJD, id, Tin, Tout);
}

std::string time2dow(const Time2& T) {
    Time2 t2k;
    time2twothousand(0, T, t2k);
    // Day 0 of the 2000 origin is the Saturday at index 0 of kWeekdays. A negative remainder is
    // moved into 0..6, so day -1 gives -1, then 6, which is "FRI".
    int k = t2k.day % 7;
    if (k < 0) k += 7;
    return std::string(kWeekdays + 3 * k, 3);
}
