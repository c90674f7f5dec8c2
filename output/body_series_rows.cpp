// body_series_rows.cpp - what the time-series writers at bodies share.
#include "output/body_series_rows.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "output/new_file.hpp"
#include "output/write3d_common.hpp"
#include "science/body_positions.hpp"
#include "science/carrington.hpp"
#include "science/table_interpolation.hpp"
#include "support/bad_values.hpp"
#include "support/calendar.hpp"
#include "support/degree_trig.hpp"
#include "support/fixed_format.hpp"
#include "support/os_services.hpp"
#include "support/padded_text.hpp"
#include "support/say.hpp"
#include "support/units.hpp"

namespace body_rows {

namespace {
// Buffer width for series_name; the F8.3 form takes 2 + 1 + 8 = 11 columns before the tail.
constexpr int kNameLength = 20;  // room of a series name ("code_rotation_trace")
}  // namespace

double snap(double J, double s) {
    const double W = std::trunc(J);
    return W + std::round((J - W) / s) * s;
}

double period_centre(const BodySeriesPeriod& p, float& c) {
    c = p.XCstrt + 0.5f;
    // JDCar[i - 1] is the date at XC = i, so c must lie in [1, nCar) for JDCar[i] to exist.
    if (!(c >= 1.0f && c < static_cast<float>(p.nCar)))
        say(kFacility, "E", "JDCar", "period centre outside the Carrington table");
    const int i = static_cast<int>(c);
    // Linear interpolation: XCstrt = 5.0 gives c = 5.5, i = 5 and the date midway between JDCar[4]
    // and JDCar[5].
    return p.JDCar[i - 1] + (p.JDCar[i] - p.JDCar[i - 1]) * static_cast<double>(c - static_cast<float>(i));
}

double row_step(const BodySeriesMaps& m) {
    const TimeGrid& g = m.gridG;
    check_two_steps(kFacility, g.NT);
    // XCtbeg = 100, XCtend = 127, NT = 28 and nInter = 3 give 27 / (4 x 27) = 0.25 day per row.
    const double dt = (g.XCtend - g.XCtbeg) / ((m.nInter + 1) * (g.NT - 1));
    if (!(dt > 0.0)) say(kFacility, "E", "Step", "the g-level time grid has no length: no time series");
    return dt;
}

void calendar_of(double jd, std::int32_t& year, double& doy) {
    double day = jd, epoch = 0.0;
    julian8(1, year, doy, day, epoch);
}

// Day count on IYRB's scale with 1 January at 1.0; dates in later years continue past the year's
// length.
double grid_day(double jd, std::int32_t IYRB) { return jd - julian_date(IYRB, 1.0) + 1.0; }

double body_time(int body, double T0, float c, double step) {
    std::int32_t year = 0;
    double doy = 0.0;
    calendar_of(T0, year, doy);
    const float x0 = xmap_obs_pos(c, body_position(body, year, doy).l);
    // The body's XC offset from the period centre c, times the synodic rotation length, moves T0
    // to the body's own time before it is snapped to step.
    return snap(T0 + static_cast<double>(c - x0) * kSynodicRotationDays, step);
}

bool bad(float v) { return v == badr4(); }

float listed(float v) { return std::isfinite(v) && v >= kMissing && !bad(v) ? v : kMissing; }

BodyPosition body_position(int body, std::int32_t year, double doy) {
    float pos[3];
    extractpositionn8(body, year, doy, pos);
    return {pos[0], pos[1], pos[2]};
}

float Unwrap::operator()(float x) {
    // A previous value at or below -99 counts as no earlier value, so the first call adds nothing;
    // every later jump of more than 0.5, in either direction, adds 1.
    if (previous > -99.0f && std::fabs(x - previous) > 0.5f) offset += 1.0f;
    previous = x;
    return x + offset;
}

BodyTrace trace_body(const BodySeriesMaps& m, float X, float b, float r, double d, const UnevenRadii* radii) {
    const TimeGrid& g = m.gridG;
    const float XClow = g.XCbe(1, 1), XChigh = g.XCbe(2, g.NT);
    const float* XCBE = g.XCbe_.data();
    BodyTrace t;
    // The traceback query point is clamped to the span of the map windows and step centres; the
    // shifted point is clamped the same way, except for latitude.
    t.Xc = std::min(XChigh, std::max(XClow, X));
    t.dc = std::min(g.XCtend, std::max(g.XCtbeg, d));
    if (radii != nullptr)
        get4dval_3(*radii, 3, XCBE, g.XCtbeg, g.XCtend, m.nLng, m.nLat, m.nRad, g.NT, m.shift.XCSHIFT_, 1, &t.dc,
                   &t.Xc, &b, &r, t.s);
    else
        get4dval(3, XCBE, g.XCtbeg, g.XCtend, m.RRS, m.dRR, m.nLng, m.nLat, m.nRad, g.NT, m.shift.XCSHIFT_, 1, &t.dc,
                 &t.Xc, &b, &r, t.s);
    // DF and VF are looked up only when all three shifts are good; an invalid trace keeps them
    // unset, and map_at_source returns bad for it.
    t.valid = !bad(t.s[0]) && !bad(t.s[1]) && !bad(t.s[2]);
    if (!t.valid) return t;
    get4dval(1, XCBE, g.XCtbeg, g.XCtend, m.RRS, m.dRR, m.nLng, m.nLat, m.nRad, g.NT, m.shift.DDFACT_, 1, &t.dc,
             &t.Xc, &b, &r, &t.DF);
    get4dval(1, XCBE, g.XCtbeg, g.XCtend, m.RRS, m.dRR, m.nLng, m.nLat, m.nRad, g.NT, m.shift.DVFACT_, 1, &t.dc,
             &t.Xc, &b, &r, &t.VF);
    t.Xs = std::min(XChigh, std::max(XClow, X + t.s[0]));
    t.bs = b + t.s[1];
    t.ds = std::min(g.XCtend, std::max(g.XCtbeg, d + static_cast<double>(t.s[2])));
    return t;
}

float map_at_source(const BodySeriesMaps& m, const float* map, float xc, const BodyTrace& t) {
    const TimeGrid& g = m.gridG;
    float v = badr4();
    float lat = t.bs;
    double time = t.ds;
    if (t.valid) get3dtval(g.XCbe_.data(), g.XCtbeg, g.XCtend, m.nLng, m.nLat, g.NT, map, 1, &xc, &lat, &time, &v);
    return v;
}

float density_at(const BodySeriesMaps& m, const BodyTrace& t, float r) {
    const float Nm = map_at_source(m, m.DMAP.data(), t.Xs, t);
    // Nm x DF x (RRS/r)^FALLOFFD: with RRS = 0.1, r = 1 and FALLOFFD = 2, the map density is
    // scaled by DF x 0.01.
    return bad_product(bad_product(Nm, t.DF), std::pow(m.RRS / r, m.FALLOFFD));
}

float speed_at(const BodySeriesMaps& m, const BodyTrace& t, float r, float power) {
    const float Vm = map_at_source(m, m.VMAPD.data(), t.Xs, t);
    return bad_product(bad_product(Vm, t.VF), std::pow(m.RRS / r, power));
}

float spiral_term(float Br, float V, float lat) {
    if (bad(V)) return badr4();
    // kParkerWinding cos(lat) Br / V: Br = 5 and V = 400 km/s at the equator give about 5.36.
    return bad_product(kParkerWinding * cosd(lat), bad_product(Br, 1.0f / V));
}

void radial_map_field(const BodySeriesMaps& m, const float* map, float xc, const BodyTrace& t, float V, float& Br,
                      float& Bt) {
    Br = map_at_source(m, map, xc, t);
    const float spiral = spiral_term(Br, V, t.bs);
    Bt = bad(spiral) ? badr4() : -spiral;
    if (bad(Bt)) Br = badr4();
}

std::string series_name(std::string_view code, const BodySeriesPeriod& p, std::string_view tail) {
    static const RecordFormat layout("(A2,'_',F8.3,A)");
    char name[kNameLength];
    write_record(layout, name, {code, static_cast<float>(p.NCoff) + p.XCstrt, tail});
    // The record fills 20 fixed columns and is then trimmed, e.g. code Ea with NCoff + XCstrt =
    // 2056 gives Ea_2056.000 followed by the tail.
    return std::string(trimmed_text(std::string_view(name, kNameLength)));
}

int open_series(const std::string& name, std::string_view nounit_text) {
    const int unit = create_new_unit_file(kFacility, name, nounit_text);
    char date[23];
    OSGetDateAndTime(date);
    static const RecordFormat line1("(4A)");
    write_records(lun_file(unit), line1, {"; ", name, " created on ", std::string_view(date, sizeof date)});
    return unit;
}

void write_row(int unit, std::int32_t year, double day, const BodyPosition& pos, std::span<const float> values) {
    static const RecordFormat row("(I5,I4,3F7.3,20F9.3)");
    float v[20];
    // At most 20 values fit the format and any more are dropped; day 123.75 prints as day 123,
    // hour 18.000.
    const std::size_t n = std::min<std::size_t>(values.size(), 20);
    for (std::size_t k = 0; k < n; ++k) v[k] = listed(values[k]);
    const double whole = std::trunc(day);
    write_records(lun_file(unit), row,
                  {year, static_cast<int>(whole), (day - whole) * 24.0, pos.r, pos.b, pos.l,
                   std::span<const float>(v, n)});
}

}  // namespace body_rows
