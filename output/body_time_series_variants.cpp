// body_time_series_variants.cpp - older writers of the time series around each
// body's own time on the row step of the maps, with the flow-line trace of
// extractdnnm; only tests call them. They are kept apart from
// body_time_series.cpp so the writer the output sequence calls stands alone.
#include "output/body_series_variants.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "output/body_series_rows.hpp"
#include "output/new_file.hpp"
#include "output/write3d_common.hpp"
#include "science/carrington.hpp"
#include "science/table_interpolation.hpp"
#include "support/bad_values.hpp"
#include "support/console_line.hpp"
#include "support/fixed_format.hpp"
#include "support/nearest_int.hpp"
#include "support/say.hpp"
#include "support/units.hpp"

using namespace body_rows;

namespace {

// Sets the rows either side of a body's own time as nint(20 / dt); a row step of 0.25 days gives
// 80 rows each side, 161 in all.
constexpr double kDaysAround = 20.0;  // the older writers: days either side of a body's own time
// With bForecast the accepted grid-day window reaches one day past XCtend.
constexpr double kForecastExtra = 1.0;

// Constants of the flow-line trace.
constexpr float kTraceRotations = 68.22131f;  // rotations per AU at 1 km/s
constexpr float kTraceDays = 1731.4569f;      // days per AU at 1 km/s
// Used for the first point when the body's speed lists as missing; a later point with a missing
// speed keeps the previous point's U instead.
constexpr float kTraceSpeed = 400.0f;         // speed of a body whose speed is missing
// Marks lie on multiples of 0.05 AU.
constexpr float kMarkStep = 0.05f;            // AU between the marks of a trace
// Bounds both the distance array and the point array; trace_distances never returns more.
constexpr int kTracePoints = 100;
constexpr int kCorrections = 10;

// ---- Flow-line trace (extractdnnm) ---------------------------------------------

// One traced point: its distance and its shifts back to the reference surface.
struct TracePoint {
    // Distance of this point in AU, one of trace_distances' results.
    float d = 0;
    float shift[3] = {0, 0, 0};  // XC, latitude, time (bad when missing)
};

// The distances of a trace: start, the marks above it below rb, then rb.
int trace_distances(float start, float rb, bool all, float* d) {
    // Point 1 is always start, whether or not all marks are wanted.
    int n = 0;
    d[n++] = start;
    if (!all) return n;
    float x = start;
    while (n < kTracePoints) {
        // Steps to the next mark above x: x = 0.12 gives floor(3.4) = 3, so 0.15; the 1e-5 keeps
        // an exact mark such as 0.10 from rounding down to itself.
        x = kMarkStep * static_cast<float>(static_cast<int>((x + kMarkStep) * 20.0f + 1e-5f));
        // The negated test also stops on a NaN rb; a start at or above rb gives just {start, rb}.
        if (!(x < rb)) break;
        d[n++] = x;
    }
    // rb is appended only when room is left, so 100 filled points leave the body's own distance
    // out.
    if (n < kTracePoints) d[n++] = rb;
    return n;
}

// Traces the flow line of a row back from each distance (see extractdnnm).
int flow_line(const BodySeriesMaps& m, const BodyTrace& tr, float L, float rb, float V, float start, bool all,
              bool report, TracePoint* points) {
    // Times and XC limits of the shift and map grids all come from the maps' time grid.
    const TimeGrid& g = m.gridG;
    const float* XCBE = g.XCbe_.data();
    const float s1 = tr.s[0], s2 = tr.s[1], s3 = tr.s[2];
    // With any body shift bad, no point is interpolated and every point comes out missing.
    const bool body_bad = bad(s1) || bad(s2) || bad(s3);
    float d[kTracePoints];
    const int n = trace_distances(start, rb, all, d);
    // listed maps bad, non-finite and too-low speeds to the missing value, so all of them fall
    // back to 400.
    float U = listed(V) == kMissing ? kTraceSpeed : V;
    for (int i = 0; i < n; ++i) {
        TracePoint& p = points[i];
        p.d = d[i];
        // Shifts grow with the distance beyond RRS over the speed: 0.5 AU at 400 gives Xi = 0.0853
        // rotations and Ti = 2.164 days.
        const float Xi = kTraceRotations * (d[i] - m.RRS) / U;
        const float Ti = kTraceDays * (d[i] - m.RRS) / U;
        // The point's fraction of the way from RRS to the body: 0 at RRS, 1 at rb.
        const float f = (d[i] - m.RRS) / (rb - m.RRS);
        float a = s1 - Xi, b = s2 - f, c = s3 - Ti;
        // Stays U when the shift or the speed map cannot be read at this point.
        float speed = U;
        if (!body_bad) {
            float q[3];
            double t = tr.dc + static_cast<double>(c);
            float X = tr.Xc + a, lat = L + b, r = d[i];
            get4dval(3, XCBE, g.XCtbeg, g.XCtend, m.RRS, m.dRR, m.nLng, m.nLat, m.nRad, g.NT, m.shift.XCSHIFT_, 1, &t,
                     &X, &lat, &r, q);
            if (!bad(q[0]) && !bad(q[1]) && !bad(q[2])) {
                // The speed map is read at the body's clamped XC and time, only the latitude moved
                // by the interpolated shift.
                float xs = tr.Xc, ls = L + s2 - q[1] + b, vm = badr4(), vf = badr4();
                double ts = tr.dc;
                get3dtval(XCBE, g.XCtbeg, g.XCtend, m.nLng, m.nLat, g.NT, m.VMAPD.data(), 1, &xs, &ls, &ts, &vm);
                float lf = L + b - q[1];
                get4dval(1, XCBE, g.XCtbeg, g.XCtend, m.RRS, m.dRR, m.nLng, m.nLat, m.nRad, g.NT, m.shift.DVFACT_, 1, &t,
                         &X, &lf, &r, &vf);
                // A bad or zero factor leaves the bare map speed; a bad map speed leaves U.
                if (!bad(vm)) speed = !bad(vf) && vf != 0.0f ? vm * vf : vm;
            }
        }
        // Corrections of the latitude offset.
        float C[3] = {badr4(), badr4(), badr4()};
        // The first pass reads the shifts at the body's distance rb, later passes at the point's
        // own distance; from the second pass X and t use Xi - s1 and Ti - s3.
        for (int k = 0; k < kCorrections && !body_bad; ++k) {
            double t = tr.dc + static_cast<double>(c);
            float X = tr.Xc + a, lat = L + b, e = k == 0 ? rb : d[i];
            get4dval(3, XCBE, g.XCtbeg, g.XCtend, m.RRS, m.dRR, m.nLng, m.nLat, m.nRad, g.NT, m.shift.XCSHIFT_, 1, &t,
                     &X, &lat, &e, C);
            // A shift that cannot be read ends the corrections and makes the point missing below.
            if (bad(C[0]) || bad(C[1]) || bad(C[2])) break;
            a = Xi - s1;
            c = Ti - s3;
            const float b2 = f - s2 + C[1];
            // Converged when the latitude offset moves by at most 1e-5 |s2|; with s2 = 0 only an
            // unchanged offset stops before ten passes.
            if (std::fabs(b - b2) <= std::fabs(1e-5f * s2)) break;
            b = b2;
        }
        const bool missing = body_bad || bad(C[0]) || bad(C[1]) || bad(C[2]);
        p.shift[0] = missing ? badr4() : Xi + s1;
        // The latitude shift comes from the last correction pass that was read.
        p.shift[1] = missing ? badr4() : s2 - C[1];
        p.shift[2] = missing ? badr4() : Ti + s3;
        if (report) console_line("First", i + 1, d[i], rb, Xi, Ti, U);
        // Only a listable speed is carried to the next point, so a gap keeps the prior speed.
        if (listed(speed) != kMissing) U = speed;
    }
    return n;
}

// The date, latitude and longitude a traced point gives (day -999 and the
// rest missing when its shifts are).
struct PointPlace {
    int day = -999;
    float hour = kMissing, lat = kMissing, lng = kMissing;
};
// Moves the row's day by the time shift: 100.75 - 2.5 = 98.25 gives day 98, hour 6.0.
PointPlace point_place(double row_day, const BodyPosition& pos, const TracePoint& p) {
    PointPlace w;
    if (!bad(p.shift[2])) {
        const double day = row_day + static_cast<double>(p.shift[2]);
        w.day = static_cast<int>(std::trunc(day));
        w.hour = static_cast<float>((day - std::trunc(day)) * 24.0);
    }
    if (!bad(p.shift[1])) w.lat = pos.b + p.shift[1];
    if (!bad(p.shift[0])) {
        // The XC shift is in rotations: l = 10 and shift -1.0 give 370, folded to 10; values below
        // 0 are kept as they are.
        w.lng = pos.l - p.shift[0] * 360.0f;
        if (w.lng > 360.0f) w.lng -= 360.0f;
    }
    return w;
}

// ---- The older writers around a body's own time ----------------------------

enum class BodyWriter { Dn, DnIntel, Dnnm };

// Read only by the Dnnm writer; the other writers pass a default record.
struct TraceInput {
    const MapSeries* radial = nullptr;
    bool all = false;
    float start = 0;
};

void body_rows_series(BodyWriter w, int k, std::string_view code, bool bForecast, const BodySeriesMaps& m,
                      const TraceInput& in, const BodySeriesPeriod& p, double T0, float c, double dt) {
    const TimeGrid& g = m.gridG;
    // DnIntel writes nothing to the console, not even the out-of-range line.
    const bool console = w != BodyWriter::DnIntel;
    const double extra = bForecast ? kForecastExtra : 0.0;
    const double t0 = body_time(k, T0, c, dt);
    const int rows = nint(kDaysAround / dt);
    const std::string name = series_name(code, p);
    int unit = open_series(name);
    const bool tracing = w == BodyWriter::Dnnm && in.all;
    const std::string trace_name = series_name(code, p, "_trace");
    // The trace file is opened only when tracing; trace_unit stays 0 otherwise and is never
    // released.
    int trace_unit = tracing ? open_series(trace_name, "iGetLun unable to assign logical unit number for Trace") : 0;
    // Per-point console lines of flow_line only for the code e3, Earth's in CPREFIXF.
    const bool report = w == BodyWriter::Dnnm && code == "e3";
    if (report) console_line(1.4959787061, 25.38, kTraceRotations, kTraceDays);
    static const RecordFormat coords("(A,3F12.4)");
    static const RecordFormat main_row("(I5,I4,3F7.3,6F9.3,I4,4F9.3)");
    static const RecordFormat trace_row("(I5,I4,3F7.3,F9.3,2I4,4F9.3)");
    // One unwrapper per body, so XC stays continuous from row to row of that body only.
    Unwrap unwrap;
    for_each_row_time(t0, dt, rows, [&](double t, std::int32_t year, double doy) {
        const double gd = grid_day(t, g.IYRB);
        // Rows outside the window are neither written nor unwrapped, so the next kept row compares
        // with the last kept one.
        if (!(g.XCtbeg <= gd && gd <= g.XCtend + extra)) return;
        const BodyPosition pos = body_position(k, year, doy);
        // X is left unclamped; trace_body clamps it for the interpolation and keeps it for the
        // source point.
        const float X = unwrap(xmap_obs_pos(p.XCstrt, pos.l));
        const BodyTrace tr = trace_body(m, X, pos.b, pos.r, gd);
        if (console) {
            write_records(stdout, coords, {"XCstrt ObsXCN ObsLng", p.NCoff + p.XCstrt, p.NCoff + tr.Xc, pos.l});
            write_records(stdout, coords, {"Doy8+DoypY, ObsTimN, dXC(1) ", gd, tr.dc, tr.s[0]});
        }
        float out[5] = {kMissing, kMissing, kMissing, kMissing, kMissing};  // N, V, Br, Bt, 0
        if (!tr.valid) {
            if (w == BodyWriter::DnIntel) {
                // Names the first bad shift: a good XC shift with a bad latitude shift gives 2.
                const int which = bad(tr.s[0]) ? 1 : bad(tr.s[1]) ? 2 : 3;
                say(kFacility, "E", "oops", "Extract: oops " + std::to_string(which));
            }
            if (console) console_line(std::string(code) + " is out of range of the 3D matrix");
        } else {
            out[0] = density_at(m, tr, pos.r);
            out[1] = speed_at(m, tr, pos.r, 0.0f);
            if (console) console_line("DF VF, ObsD ObsV", tr.DF, tr.VF, out[0], out[1]);
        }
        // Dn and DnIntel write just density and speed; the field and trace columns belong to Dnnm.
        if (w != BodyWriter::Dnnm) {
            write_row(unit, year, doy, pos, std::span<const float>(out, 2));
            return;
        }
        // The field is read at the traced source XC with the body's speed; on an invalid row Br
        // and Bt stay missing.
        if (tr.valid) radial_map_field(m, in.radial->data(), tr.Xs, tr, out[1], out[2], out[3]);
        // The fifth column is 0.0 even on an invalid row.
        out[4] = 0.0f;
        TracePoint points[kTracePoints];
        const int n = flow_line(m, tr, pos.b, pos.r, out[1], in.start, in.all, report, points);
        // The main file carries trace point 1 only, which is always at the distance start.
        const PointPlace first = point_place(doy, pos, points[0]);
        const double whole = std::trunc(doy);
        write_records(lun_file(unit), main_row,
                      {year, static_cast<int>(whole), (doy - whole) * 24.0, pos.r, pos.b, pos.l, listed(out[0]),
                       listed(out[1]), listed(out[2]), listed(out[3]), listed(out[4]), first.day, first.hour, in.start,
                       first.lat, first.lng});
        for (int i = 0; tracing && i < n; ++i) {
            const PointPlace q = point_place(doy, pos, points[i]);
            write_records(lun_file(trace_unit), trace_row,
                          {year, static_cast<int>(whole), (doy - whole) * 24.0, pos.r, pos.b, pos.l, i + 1, q.day,
                           q.hour, points[i].d, q.lat, q.lng});
        }
    });
    // Files are released after every row time of this body has been tried.
    unit = release_new_unit_file(kFacility, name, unit);
    if (tracing) trace_unit = release_new_unit_file(kFacility, trace_name, trace_unit);
}

void body_writers(BodyWriter w, bool bForecast, std::span<const bool> flags, std::string_view codes, int nBodies,
                  const BodySeriesMaps& m, const TraceInput& in, const BodySeriesPeriod& p) {
    const TimeGrid& g = m.gridG;
    if (w == BodyWriter::Dn)
        console_line(" Into extractdn.f nT, XCstrt, XCtbeg, XCtend =", g.NT, p.XCstrt, g.XCtbeg, g.XCtend);
    if (w == BodyWriter::Dnnm)
        console_line(" Into extractdn.f nT, XCstrt, XCtbeg, XCtend, VT =", g.NT, p.XCstrt, g.XCtbeg, g.XCtend,
                     kParkerWinding);
    // row_step ends the run on fewer than two steps before any file is opened.
    const double dt = row_step(m);
    float c = 0.0f;
    // The period centre and c are found once and shared by every body.
    const double T0 = period_centre(p, c);
    // Stops at the shortest of the count, the flags and the code pairs: a 32-character code string
    // allows 16 bodies.
    const int bodies = std::min({nBodies, static_cast<int>(flags.size()), static_cast<int>(codes.size() / 2)});
    for (int k = 1; k <= bodies; ++k)
        if (flags[static_cast<std::size_t>(k - 1)])
            body_rows_series(w, k, codes.substr(static_cast<std::size_t>(2 * (k - 1)), 2), bForecast, m, in, p, T0, c,
                             dt);
}

}  // namespace

void extractdn(bool bForecast, std::span<const bool> flags, std::string_view codes, int nBodies,
               const BodySeriesMaps& maps, const BodySeriesPeriod& period) {
    body_writers(BodyWriter::Dn, bForecast, flags, codes, nBodies, maps, TraceInput{}, period);
}

// Always without forecast rows, and without radial field or trace.
void extractdn_intel(std::span<const bool> flags, std::string_view codes, int nBodies, const BodySeriesMaps& maps,
                     const BodySeriesPeriod& period) {
    body_writers(BodyWriter::DnIntel, false, flags, codes, nBodies, maps, TraceInput{}, period);
}

void extractdnnm(bool bForecast, bool trace_all, float start, std::span<const bool> flags, std::string_view codes,
                 int nBodies, const BodySeriesMaps& maps, const MapSeries& radial, const BodySeriesPeriod& period) {
    // The radial maps are passed by address and read only during this call.
    body_writers(BodyWriter::Dnnm, bForecast, flags, codes, nBodies, maps, TraceInput{&radial, trace_all, start},
                 period);
}
