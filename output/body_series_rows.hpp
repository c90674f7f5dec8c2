// body_series_rows.hpp - what the time-series writers at bodies share: the
// period centre and the row times, the files and their rows, and the
// traceback of a body's position to the reference surface.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "output/body_series.hpp"
#include "output/uneven_radii.hpp"

namespace body_rows {

inline constexpr std::string_view kFacility = "Extract";
inline constexpr float kMissing = -9999.999f;  // a value the file cannot give

// S(J, s): the Julian date J snapped onto a grid of step s (days) from its
// day's start, halves away from zero.
double snap(double J, double s);

// The middle of the requested period as a Julian date; c := XCstrt + 0.5.
// A c outside the Carrington table ends the run.
double period_centre(const BodySeriesPeriod& p, float& c);

// The row step of the map writers, (XCtend - XCtbeg) / ((nInter + 1)(NT - 1))
// days; fewer than two steps (or no length) end the run first.
double row_step(const BodySeriesMaps& m);

// The calendar year and day of year of a Julian date.
void calendar_of(double jd, std::int32_t& year, double& doy);

// The rows of a body's series around its own time t0: the times t0 + j dt,
// j = -rows..rows, each handed to row(t, year, doy) with its calendar year and
// day of year.
template <class F>
void for_each_row_time(double t0, double dt, int rows, F&& row) {
    for (int j = -rows; j <= rows; ++j) {
        const double t = t0 + j * dt;
        std::int32_t year = 0;
        double doy = 0.0;
        calendar_of(t, year, doy);
        row(t, year, doy);
    }
}

// A Julian date on the Doy scale of year IYRB (1.0 = January 1 0h of IYRB;
// the days run on past the year's end and below 1 before it).
double grid_day(double jd, std::int32_t IYRB);

// The body's own time: T0 moved by the body's offset in Carrington variable
// from the period (c - x0, x0 the body's XC seen at c at time T0) and
// snapped to the step.
double body_time(int body, double T0, float c, double step);

bool bad(float v);

// The value as a file shows it: a bad, non-finite or lower value gives
// -9999.999.
float listed(float v);

// Heliographic position of a body: longitude l, latitude b (degrees),
// distance r (AU).
struct BodyPosition {
    float l = 0, b = 0, r = 0;
};
BodyPosition body_position(int body, std::int32_t year, double doy);

// Continuous XC of a body along its series: +1 whenever x jumps by more than
// half a rotation from the previous row.
struct Unwrap {
    float previous = -100.0f;
    float offset = 0.0f;
    float operator()(float x);
};

// A body's position at grid day d carried back to the reference surface:
// shifts and factors interpolated at the clamped (Xc, dc), the source point
// (Xs, bs, ds) from the unclamped X and d plus the shifts, then clamped.
// With `radii` the shifts are interpolated on that uneven radial grid
// (get4dval_3), the factors still on the even grid of the maps.
struct BodyTrace {
    float Xc = 0;
    double dc = 0;
    float s[3] = {0, 0, 0};
    float DF = 0, VF = 0;
    float Xs = 0, bs = 0;
    double ds = 0;
    bool valid = false;  // false when a shift is bad (factors and source point not set)
};
BodyTrace trace_body(const BodySeriesMaps& m, float X, float b, float r, double d,
                     const UnevenRadii* radii = nullptr);

// A map series of the g-level grid at the traced point (XC as given).
float map_at_source(const BodySeriesMaps& m, const float* map, float xc, const BodyTrace& t);

// The density Nm DF (RRS/r)^FALLOFFD and the speed Vm VF (RRS/r)^power at
// the body; bad when a factor is bad.
float density_at(const BodySeriesMaps& m, const BodyTrace& t, float r);
float speed_at(const BodySeriesMaps& m, const BodyTrace& t, float r, float power);

// The Parker spiral term 428.5979 cos(lat) Br / V (lat in degrees); bad
// when Br or V is bad or the value is not a finite number.
float spiral_term(float Br, float V, float lat);

// One radial field map read at (xc, traced latitude and time) and its
// spiral: Br, Bt = -spiral_term; both bad when either cannot be formed.
void radial_map_field(const BodySeriesMaps& m, const float* map, float xc, const BodyTrace& t, float V, float& Br,
                      float& Bt);

// The file name: code, "_", NCoff + XCstrt as F8.3, then tail.
std::string series_name(std::string_view code, const BodySeriesPeriod& p, std::string_view tail = "");

// Creates a series file on a program unit and writes its line 1 ("; " name
// " created on " date); no free unit: nounit_text is the text of the error.
int open_series(const std::string& name,
                std::string_view nounit_text = "iGetLun unable to assign logical unit number");

// A row (I5,I4,3F7.3,nF9.3): year, whole day, hour, r, b, l, the values
// (written through listed).
void write_row(int unit, std::int32_t year, double day, const BodyPosition& pos, std::span<const float> values);

}  // namespace body_rows
