// time_values.hpp - Time2 values, the shared time origin, Time2 arithmetic.
//
// A Time2 value is a pair of 32-bit integers (day, part): whole days since the
// current origin and the part of the day in units, where the number of units
// per day is the third word of the origin record. A value is standardised when
// 0 <= part < units per day. A Time2 value also serves as a duration.
//
// The origin record (day offset, part offset, units per day) places the origin
// day offset + part offset / units per day days after 2000 January 1, 0h UT.
// There is one record for the whole program; it starts as (0, 0, 86400000),
// i.e. 2000 January 1 0h UT counted in milliseconds. The value (d, p) denotes
// the instant (day offset + d) + (part offset + p) / units per day days after
// 2000 January 1 0h UT.
//
// The time library is used from the main thread only and is not re-entrant.
#pragma once

#include <cstdint>
#include <string>

struct Time2 {
    std::int32_t day = 0;
    std::int32_t part = 0;
    friend bool operator==(const Time2&, const Time2&) = default;
};

struct Time2Origin {
    std::int32_t day = 0;    // day offset from 2000 January 1 0h UT
    std::int32_t part = 0;   // part offset, in units
    std::int32_t units = 0;  // units per day
    friend bool operator==(const Time2Origin&, const Time2Origin&) = default;
};

// ---- Origin --------------------------------------------------------------
// Copy the current origin record out / make O the current record.
void time2getorigin(Time2Origin& O);
void time2putorigin(const Time2Origin& O);
// The named records (all with 86400000 units per day); the current origin is
// untouched. 2000: (0, 0); Julian Date 0: (-2451545, 43200000);
// Modified Julian Date 0: (-51544, 0).
void time2getorigin2000(Time2Origin& O);
void time2getoriginjd(Time2Origin& O);
void time2getoriginmjd(Time2Origin& O);
// Make a named record current; U != 0 then changes its units per day to U
// (as time2changeunits does); U = 0 keeps 86400000.
void time2setorigin2000(std::int32_t U);
void time2setoriginjd(std::int32_t U);
void time2setoriginmjd(std::int32_t U);
// Take the units per day from O and store O's (day, part), standardised under
// those units, as the origin offsets.
void time2setoriginin2000(const Time2Origin& O);
// Units per day of the current origin.
std::int32_t time2units();
// U != 0: convert the origin's part offset to U units per day and make U the
// units per day. Time2 values held by callers are not converted. U = 0: nothing.
void time2changeunits(std::int32_t U);

// ---- Arithmetic (results standardised) ------------------------------------
// Tin and Tout may be the same variable in every routine below.
void time2standardize(const Time2& Tin, Time2& Tout);
// Tout = T1 + T2.
void time2add(const Time2& T1, const Time2& T2, Time2& Tout);
// Tout = T1 - T2.
void time2delta(const Time2& T1, const Time2& T2, Time2& Tout);
// n = day x units + part as one 32-bit integer (short durations only: beyond
// about 24 days at 86400000 units per day the value wraps around).
void time2to1(const Time2& T, std::int32_t& n);
// T = standardised (0, n).
void time1to2(std::int32_t n, Time2& T);
// Change the resolution of Tin from Ufrom to Uto units per day; the day is
// copied; the part is multiplied exactly when Uto is a multiple of Ufrom,
// otherwise rounded to the nearest (halves away from zero). Not standardised.
void time2convertunits(std::int32_t Ufrom, std::int32_t Uto, const Time2& Tin, Time2& Tout);
// id = 1: day count -> T (day truncated toward zero, part = the rest x units
// rounded; not standardised, a negative day gives a negative part).
// Any other id: T -> day = T.day + T.part / units.
void time2day8(int id, Time2& T, double& day);
void time2day(int id, Time2& T, float& day);

// ---- Origins ---------------------------------------------------------------
// O is an origin record. id = 0: Tin, counted from the current origin, into
// Tout counted from O. id != 0: Tin counted from O into Tout counted from the
// current origin. O's offsets are first brought to the current units.
void time2standardorigin(const Time2Origin& O, int id, const Time2& Tin, Time2& Tout);
// time2standardorigin with the record of 2000, Julian Date 0, Modified Julian
// Date 0. time2jd(0, T, TJ) gives TJ.day + TJ.part / units = the Julian Date.
void time2twothousand(int id, const Time2& Tin, Time2& Tout);
void time2jd(int id, const Time2& Tin, Time2& Tout);
void time2mjd(int id, const Time2& Tin, Time2& Tout);

// ---- Weekday ---------------------------------------------------------------
// Three-letter weekday ("SAT" ... "FRI") of T.
std::string time2dow(const Time2& T);
