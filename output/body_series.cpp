// body_series.cpp - time series at the planets and spacecraft.
#include "output/body_series.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "output/console_line.hpp"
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

namespace {

constexpr std::string_view kFacility = "Extract";
constexpr float kMissing = -9999.999f;       // a value the file cannot give
constexpr double kDaysBefore = 15.0;         // series start before the period centre
constexpr double kDaysAfter = 13.63765;      // series end after it
constexpr double kForecastDaysAfter = 4.0;   // forecast mode
constexpr double kForecastExtra = 1.0;       // forecast rows past the last step centre
constexpr double kQuarterDay = 0.25;         // row step of the 3D series
constexpr int kRows3D = 60;                  // rows either side of a body's own time
constexpr int kBodies3D = 15;
constexpr int kNameLength = 14;

// ---- Times -------------------------------------------------------------------

// S(J, s): the Julian date J snapped onto a grid of step s (days) from its
// day's start, halves away from zero.
double snap(double J, double s) {
    const double W = std::trunc(J);
    return W + std::round((J - W) / s) * s;
}

// The middle of the requested period as a Julian date (c = XCstrt + 0.5).
double period_centre(const BodySeriesPeriod& p, float& c) {
    c = p.XCstrt + 0.5f;
    if (!(c >= 1.0f && c < static_cast<float>(p.nCar)))
        say(kFacility, "E", "JDCar", "period centre outside the Carrington table");
    const int i = static_cast<int>(c);
    return p.JDCar[i - 1] + (p.JDCar[i] - p.JDCar[i - 1]) * static_cast<double>(c - static_cast<float>(i));
}

// ---- Values ------------------------------------------------------------------

bool bad(float v) { return v == badr4(); }

// The value as the file shows it: bad, non-finite or below -9999.999 gives
// -9999.999.
float listed(float v) { return std::isfinite(v) && v >= kMissing && !bad(v) ? v : kMissing; }

// ---- Files -------------------------------------------------------------------

// The file name: code, "_", NCoff + XCstrt as F8.3.
std::string series_name(std::string_view code, const BodySeriesPeriod& p) {
    static const RecordFormat layout("(A2,'_',F8.3)");
    char name[kNameLength];
    write_record(layout, name, {code, static_cast<float>(p.NCoff) + p.XCstrt});
    return std::string(trimmed_text(std::string_view(name, kNameLength)));
}

// Creates the body's file on a program unit and writes line 1.
int open_series(const std::string& name) {
    const int unit = create_new_unit_file(kFacility, name);
    char date[23];
    OSGetDateAndTime(date);
    static const RecordFormat line1("(4A)");
    write_records(lun_file(unit), line1, {"; ", name, " created on ", std::string_view(date, sizeof date)});
    return unit;
}

void write_row(int unit, bool field, std::int32_t year, double day, float r, float b, float l, const float* values) {
    static const RecordFormat row("(I5,I4,3F7.3,3F9.3)");
    static const RecordFormat row_field("(I5,I4,3F7.3,6F9.3)");
    const double whole = std::trunc(day);
    const int nvalues = field ? 5 : 2;
    float v[5];
    for (int k = 0; k < nvalues; ++k) v[k] = listed(values[k]);
    write_records(lun_file(unit), field ? row_field : row,
                  {year, static_cast<int>(whole), (day - whole) * 24.0, r, b, l,
                   std::span<const float>(v, static_cast<std::size_t>(nvalues))});
}

// ---- The map writers ---------------------------------------------------------

// Continuous XC of a body along its series: +1 whenever x jumps by more than
// half a rotation.
struct Unwrap {
    float previous = -100.0f;
    float offset = 0.0f;
    float operator()(float x) {
        if (previous > -99.0f && std::fabs(x - previous) > 0.5f) offset += 1.0f;
        previous = x;
        return x + offset;
    }
};

// The series of one body from the maps (Extractdvd, and Extractdvdm_3 when
// field is given).
void map_series(int k, std::string_view code, bool bForecast, const BodySeriesMaps& m, const BodySeriesField* field,
                const BodySeriesPeriod& p, double T0, double dt, int n, double tb, double ts) {
    const TimeGrid& g = m.gridG;
    const int NT = g.NT;
    const double extra = bForecast ? kForecastExtra : 0.0;
    const double span = bForecast ? kForecastDaysAfter : kDaysAfter;
    const float XClow = g.XCbe(1, 1), XChigh = g.XCbe(2, NT);
    const bool with_field = field != nullptr;
    const bool field_read = with_field && field->source >= 1 && field->source <= 4;
    const float* XCBE = g.XCbe_.data();

    console_line("The location extracted is: ", code);
    const std::string name = series_name(code, p);
    int unit = open_series(name);
    Unwrap unwrap;
    for (int j = 0; j < n; ++j) {
        const float gj = static_cast<float>(j * dt);
        // Extractdvdm_3 tests whole Julian days with a single-precision time.
        const double t = with_field ? static_cast<double>(static_cast<float>(tb) + gj) : tb + gj;
        const double d = g.XCtbeg + gj;
        if (!(t >= ts && d > g.XCtbeg && d <= g.XCtend + extra && t <= T0 + span)) continue;

        float pos[3];
        extractpositionn8(k, g.IYRB, d, pos);
        const float l = pos[0], b = pos[1], r = pos[2];
        const float x = xmap_obs_pos(p.XCstrt, l);
        const float X = unwrap(x);
        float Xc = std::min(XChigh, std::max(XClow, X));
        double dc = std::min(g.XCtend, std::max(g.XCtbeg, d));

        float s[3];
        get4dval(3, XCBE, g.XCtbeg, g.XCtend, m.RRS, m.dRR, m.nLng, m.nLat, m.nRad, NT, m.shift.XCSHIFT_, 1, &dc, &Xc,
                 &b, &r, s);
        if (with_field)
            console_line("XCstrt ObsLng ObsLat ObsXCL ObsXCN dXC ", p.XCstrt, l, b, x, Xc, s[0], s[1], s[2]);
        float out[5] = {kMissing, kMissing, kMissing, kMissing, kMissing};  // N, V, Br, Bt, Bn
        if (bad(s[0]) || bad(s[1]) || bad(s[2])) {
            if (with_field) console_line(std::string(code) + " is out of range of the 3D matrix");
            write_row(unit, with_field, g.IYRB, d, r, b, l, out);
            continue;
        }
        float DF, VF;
        get4dval(1, XCBE, g.XCtbeg, g.XCtend, m.RRS, m.dRR, m.nLng, m.nLat, m.nRad, NT, m.shift.DDFACT_, 1, &dc,
                 &Xc, &b, &r, &DF);
        get4dval(1, XCBE, g.XCtbeg, g.XCtend, m.RRS, m.dRR, m.nLng, m.nLat, m.nRad, NT, m.shift.DVFACT_, 1, &dc,
                 &Xc, &b, &r, &VF);
        // The source point on the reference surface.
        float Xs = std::min(XChigh, std::max(XClow, X + s[0]));
        float bs = b + s[1];
        double ds = std::min(g.XCtend, std::max(g.XCtbeg, d + static_cast<double>(s[2])));
        float Nm, Vm;
        get3dtval(XCBE, g.XCtbeg, g.XCtend, m.nLng, m.nLat, NT, m.DMAP.data(), 1, &Xs, &bs, &ds, &Nm);
        get3dtval(XCBE, g.XCtbeg, g.XCtend, m.nLng, m.nLat, NT, m.VMAPD.data(), 1, &Xs, &bs, &ds, &Vm);
        const float fall = m.RRS / r;
        const float N = bad_product(bad_product(Nm, DF), std::pow(fall, m.FALLOFFD));
        const float V = bad_product(bad_product(Vm, VF), with_field ? std::pow(fall, field->FALLOFFV) : 1.0f);
        out[0] = N;
        out[1] = V;
        if (!with_field) {
            console_line("DF VF, ObsD ObsV", DF, VF, N, V);
        } else {
            float Br = badr4(), Bt = badr4(), Bn = badr4();
            if (field_read) {
                const BField& f = field->bfield;
                float R1, R2, T, M;
                get3dtval(XCBE, g.XCtbeg, g.XCtend, m.nLng, m.nLat, NT, f.BRR2DT.data(), 1, &Xs, &bs, &ds, &R1);
                get3dtval(XCBE, g.XCtbeg, g.XCtend, m.nLng, m.nLat, NT, f.BRC2DT.data(), 1, &Xs, &bs, &ds, &R2);
                get3dtval(XCBE, g.XCtbeg, g.XCtend, m.nLng, m.nLat, NT, f.BTC2DT.data(), 1, &Xs, &bs, &ds, &T);
                get3dtval(XCBE, g.XCtbeg, g.XCtend, m.nLng, m.nLat, NT, f.BNC2DT.data(), 1, &Xs, &bs, &ds, &M);
                if (!bad(R1) && !bad(R2)) Br = bad_product(R1 + R2, std::pow(fall, field->FALLOFFBR - 2.0f));
                if (!bad(Br) && !bad(V)) {
                    const float spiral = bad_product(kParkerWinding * cosd(bs), bad_product(Br, 1.0f / V));
                    if (!bad(T) && !bad(spiral)) Bt = bad_product(T - spiral, std::pow(fall, field->FALLOFFBT - 1.0f));
                } else {
                    Br = badr4();
                }
                Bn = bad_product(M, std::pow(1.0f / r, field->FALLOFFBN));
            }
            out[2] = Br;
            out[3] = Bt;
            out[4] = Bn;
            console_line("After = ", static_cast<float>(t) + static_cast<float>((j + 1) * dt), g.IYRB, DF, VF, d, X,
                         Xs, bs, ds, r, N, V);
            static const RecordFormat values("(A,2F7.4,F8.3,F8.4,3F8.3)");
            std::string text;
            append_records(values, text, {"DF VF, ObsD, ObsV, ObsBr, ObsBt, ObsBn", DF, VF, N, V, Br, Bt, Bn});
            std::fputs(text.c_str(), stdout);
        }
        write_row(unit, with_field, g.IYRB, d, r, b, l, out);
    }
    unit = release_new_unit_file(kFacility, name, unit);
}

// The row grid of the map writers and the series of every flagged body.
void map_writers(bool bForecast, std::span<const bool> flags, std::string_view codes, int nBodies,
                 const BodySeriesMaps& m, const BodySeriesField* field, const BodySeriesPeriod& p) {
    const TimeGrid& g = m.gridG;
    if (field == nullptr)
        console_line(" Into extractdvd.f nT, XCstrt, XCtbeg, XCtend =", g.NT, p.XCstrt, g.XCtbeg, g.XCtend);
    else
        console_line(" Into extractdvdm_3, nT, XCstrt, XCtbeg, XCtend, VT =", g.NT, p.XCstrt, g.XCtbeg, g.XCtend);
    check_two_steps(kFacility, g.NT);
    float c = 0.0f;
    const double T0 = period_centre(p, c);
    const double dt = (g.XCtend - g.XCtbeg) / ((m.nInter + 1) * (g.NT - 1));
    if (!(dt > 0.0)) say(kFacility, "E", "Step", "the g-level time grid has no length: no time series");
    const double extra = bForecast ? kForecastExtra : 0.0;
    const int n = static_cast<int>(1.0 + (g.XCtend + extra - g.XCtbeg) / dt);
    double tb = snap(julian_date(g.IYRB, g.XCtbeg), dt);
    double ts = snap(T0, dt) - kDaysBefore;
    if (field == nullptr) {
        console_line(g.IYRB, c, T0, tb, ts);
    } else {
        tb = static_cast<float>(std::trunc(tb));
        ts = std::trunc(ts);
    }
    const int bodies = std::min({nBodies, static_cast<int>(flags.size()), static_cast<int>(codes.size() / 2)});
    for (int k = 1; k <= bodies; ++k)
        if (flags[static_cast<std::size_t>(k - 1)])
            map_series(k, codes.substr(static_cast<std::size_t>(2 * (k - 1)), 2), bForecast, m, field, p, T0, dt, n,
                       tb, ts);
}

}  // namespace

void Extractdvd(bool bForecast, std::span<const bool> flags, std::string_view codes, int nBodies,
                const BodySeriesMaps& maps, const BodySeriesPeriod& period) {
    map_writers(bForecast, flags, codes, nBodies, maps, nullptr, period);
}

void Extractdvdm_3(bool bForecast, std::span<const bool> flags, std::string_view codes, int nBodies,
                   const BodySeriesMaps& maps, const BodySeriesField& field, const BodySeriesPeriod& period) {
    map_writers(bForecast, flags, codes, nBodies, maps, &field, period);
}

void Extractd3D(std::span<const bool> flags, float RRS, float dRR, const Array2<float>& XCBE,
                const TimeGrid& gridG, int nLng, int nLat, int nRad, int slotsPerStep, const float* V3DT,
                const float* D3DT, const BodySeriesPeriod& p) {
    const TimeGrid& g = gridG;
    console_line(" INTO EXTRACTD3D XCstrt, XCtbeg, XCtend =", p.XCstrt, g.XCtbeg, g.XCtend);
    check_two_steps(kFacility, g.NT);
    float c = 0.0f;
    const double T0 = period_centre(p, c);
    // The slots' own times: slot Z at XCtbeg + (Z - 1) h.
    const int nSlots = g.NT * slotsPerStep;
    if (slotsPerStep < 1 || nSlots > XCBE.extent(2)) saytoosmall("Extractd3D", "E", "NT3Dmax", nSlots);
    const double h = (g.XCtend - g.XCtbeg) / (g.NT - 1) / slotsPerStep;
    const double T1 = g.XCtbeg + (nSlots - 1) * h;
    const float XClow = XCBE(1, 1), XChigh = XCBE(2, g.NT);
    const double grid_origin = julian_date(g.IYRB, 1.0);  // Doy 1.0 of the grid's start year

    static const RecordFormat line2("(A)");
    float previous_dc = 0.0f;  // carried from body to body
    const int bodies = std::min(kBodies3D, static_cast<int>(flags.size()));
    for (int k = 1; k <= bodies; ++k) {
        if (!flags[static_cast<std::size_t>(k - 1)]) continue;
        // The body's own time: T0 moved by the body's offset in Carrington
        // variable from Earth, on the quarter-day grid.
        std::int32_t year = 0;
        double doy = 0.0, day = T0, epoch = 0.0;
        julian8(1, year, doy, day, epoch);
        float pos[3];
        extractpositionn8(k, year, doy, pos);
        const float x0 = xmap_obs_pos(c, pos[0]);
        const double t0 = snap(T0 + static_cast<double>(c - x0) * kSynodicRotationDays, kQuarterDay);

        const std::string name = series_name(CPREFIX3D.substr(static_cast<std::size_t>(2 * (k - 1)), 2), p);
        int unit = open_series(name);
        write_records(lun_file(unit), line2, {";Year DOY   Hour Height    Lat     Long   Density  Velocity"});
        Unwrap unwrap;
        for (int j = -kRows3D; j <= kRows3D; ++j) {
            const double t = t0 + kQuarterDay * j;
            double jd = t;
            julian8(1, year, doy, jd, epoch);
            extractpositionn8(k, year, doy, pos);
            float l = pos[0], b = pos[1], r = pos[2];
            float Xc = std::min(XChigh, std::max(XClow, unwrap(xmap_obs_pos(p.XCstrt, l))));
            // The time on the grid's Doy scale, kept within the slots.
            double dc = std::min(T1, std::max(g.XCtbeg, t - grid_origin + 1.0));
            float values[2];
            get4dval(1, XCBE.data(), g.XCtbeg, T1, RRS, dRR, nLng, nLat, nRad, nSlots, D3DT, 1, &dc, &Xc, &b, &r,
                     &values[0]);
            get4dval(1, XCBE.data(), g.XCtbeg, T1, RRS, dRR, nLng, nLat, nRad, nSlots, V3DT, 1, &dc, &Xc, &b, &r,
                     &values[1]);
            const float dc_single = static_cast<float>(dc);
            if (dc_single == previous_dc) values[0] = values[1] = badr4();
            previous_dc = dc_single;
            write_row(unit, false, year, doy, r, b, l, values);
        }
        unit = release_new_unit_file(kFacility, name, unit);
    }
}
