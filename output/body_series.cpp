// body_series.cpp - time series at the planets and spacecraft: the writers
// the output sequence calls.
#include "output/body_series.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "output/body_series_rows.hpp"
#include "output/body_series_map_writers.hpp"
#include "output/new_file.hpp"
#include "output/write3d_common.hpp"
#include "science/carrington.hpp"
#include "science/table_interpolation.hpp"
#include "support/bad_values.hpp"
#include "support/calendar.hpp"
#include "support/console_line.hpp"
#include "support/degree_trig.hpp"
#include "support/fixed_format.hpp"
#include "support/say.hpp"
#include "support/units.hpp"

using namespace body_rows;

namespace {

// ts, the first row time, is the snapped period centre less this. kDaysAfter (kForecastDaysAfter
// in forecast mode) bounds the last row time above T0, and kForecastExtra lets forecast rows run
// one day past XCtend.
constexpr double kDaysBefore = 15.0;         // series start before the period centre
constexpr double kDaysAfter = 13.63765;      // series end after it
constexpr double kForecastDaysAfter = 4.0;   // forecast mode
constexpr double kForecastExtra = 1.0;       // forecast rows past the last step centre

// The three field values at the body from the four field maps (Extractdvdm_3).
// The normal field falls off as (1/r)^FALLOFFBN, or with bn_from_rrs as
// (RRS/r)^(FALLOFFBN - 1) (extractdvdmhd_3).
void four_map_field(const BodySeriesMaps& m, const BodySeriesField& field, const BodyTrace& tr, float r, float V,
                    bool bn_from_rrs, float& Br, float& Bt, float& Bn) {
    Br = Bt = Bn = badr4();
    if (field.source < 1 || field.source > 4) return;  // no magnetic map was read
    const BField& f = field.bfield;
    const float R1 = map_at_source(m, f.BRR2DT.data(), tr.Xs, tr);
    const float R2 = map_at_source(m, f.BRC2DT.data(), tr.Xs, tr);
    const float T = map_at_source(m, f.BTC2DT.data(), tr.Xs, tr);
    const float M = map_at_source(m, f.BNC2DT.data(), tr.Xs, tr);
    const float fall = m.RRS / r;
    // Br needs both radial maps. With RRS = 0.1, r = 1 AU and FALLOFFBR = 2 the power is 0.1^0 =
    // 1, so Br = R1 + R2.
    if (!bad(R1) && !bad(R2)) Br = bad_product(R1 + R2, std::pow(fall, field.FALLOFFBR - 2.0f));
    if (!bad(Br) && !bad(V)) {
        const float spiral = spiral_term(Br, V, tr.bs);
        if (!bad(T) && !bad(spiral)) Bt = bad_product(T - spiral, std::pow(fall, field.FALLOFFBT - 1.0f));
    } else {
        // A good Br with a bad speed is discarded as well. Bn below depends on neither, so it can
        // stay good when Br and Bt are bad.
        Br = badr4();
    }
    Bn = bad_product(M, bn_from_rrs ? std::pow(fall, field.FALLOFFBN - 1.0f) : std::pow(1.0f / r, field.FALLOFFBN));
}

// The series of one body on the row grid of the maps.
void map_series(MapWriter w, int k, std::string_view code, bool bForecast, const BodySeriesMaps& m,
                const FieldInput& field, const BodySeriesPeriod& p, double T0, double dt, double tb, double ts) {
    const TimeGrid& g = m.gridG;
    const double extra = bForecast ? kForecastExtra : 0.0;
    const double span = bForecast ? kForecastDaysAfter : kDaysAfter;
    // Row count from the step length, truncated: XCtbeg = 100, XCtend = 127 and dt = 0.25 give n =
    // 109, rows j = 0..108. Row j = 0 sits on XCtbeg and is always skipped by the strict d >
    // XCtbeg test.
    const int n = static_cast<int>(1.0 + (g.XCtend + extra - g.XCtbeg) / dt);
    const bool whole_days = w != MapWriter::Dvd;

    console_line("The location extracted is: ", code);
    const std::string name = series_name(code, p);
    int unit = open_series(name);
    Unwrap unwrap;
    for (int j = 0; j < n; ++j) {
        const float gj = static_cast<float>(j * dt);
        // The field writers test whole Julian days with a single-precision time.
        const double t = whole_days ? static_cast<double>(static_cast<float>(tb) + gj) : tb + gj;
        const double d = g.XCtbeg + gj;
        // Skipped rows never reach the unwrap below, so longitude jumps are counted only between
        // rows that are written.
        if (!(t >= ts && d > g.XCtbeg && d <= g.XCtend + extra && t <= T0 + span)) continue;

        const BodyPosition pos = body_position(k, g.IYRB, d);
        const float x = xmap_obs_pos(p.XCstrt, pos.l);
        // The unwrap state lasts for one body. Each jump of more than 0.5 between written rows
        // adds 1 to every later X, which keeps X continuous across a rotation boundary for the
        // trace.
        const float X = unwrap(x);
        const BodyTrace tr = trace_body(m, X, pos.b, pos.r, d, field.radii);
        if (w == MapWriter::Dvdm3)
            console_line("XCstrt ObsLng ObsLat ObsXCL ObsXCN dXC ", p.XCstrt, pos.l, pos.b, x, tr.Xc, tr.s[0], tr.s[1],
                         tr.s[2]);
        static const RecordFormat days("(A,3F12.4)");
        if (w == MapWriter::Dvdmhd3) write_records(stdout, days, {"Doy8, ObsTimN, dXC(1) ", d, tr.dc, tr.s[0]});
        float out[5] = {kMissing, kMissing, kMissing, kMissing, kMissing};  // N, V, Br, Bt, Bn
        // values views out, so the fills below reach the written row; Dvd writes only density and
        // speed.
        const std::span<const float> values(out, w == MapWriter::Dvd ? 2 : 5);
        // A position that cannot be traced still gets its row, with its position and all values
        // missing.
        if (!tr.valid) {
            if (w != MapWriter::Dvd) console_line(std::string(code) + " is out of range of the 3D matrix");
            write_row(unit, g.IYRB, d, pos, values);
            continue;
        }
        out[0] = density_at(m, tr, pos.r);
        // Without the four field maps the power is 0, so (RRS/r)^0 = 1 and the speed is the traced
        // map speed times VF.
        out[1] = speed_at(m, tr, pos.r, field.four != nullptr ? field.four->FALLOFFV : 0.0f);
        switch (w) {
            case MapWriter::Dvd:
                console_line("DF VF, ObsD ObsV", tr.DF, tr.VF, out[0], out[1]);
                break;
            case MapWriter::Dvdm3: {
                four_map_field(m, *field.four, tr, pos.r, out[1], false, out[2], out[3], out[4]);
                console_line("After = ", static_cast<float>(t) + static_cast<float>((j + 1) * dt), g.IYRB, tr.DF,
                             tr.VF, d, X, tr.Xs, tr.bs, tr.ds, pos.r, out[0], out[1]);
                static const RecordFormat line("(A,2F7.4,F8.3,F8.4,3F8.3)");
                write_records(stdout, line,
                              {"DF VF, ObsD, ObsV, ObsBr, ObsBt, ObsBn", tr.DF, tr.VF, out[0], out[1], out[2], out[3],
                               out[4]});
                break;
            }
            case MapWriter::Dvdmhd3:
                four_map_field(m, *field.four, tr, pos.r, out[1], true, out[2], out[3], out[4]);
                console_line("DF ObsD", tr.DF, out[0]);
                break;
            case MapWriter::Dvdm:
            case MapWriter::Dvdmp: {
                // extractdvdmp reads its map at the window's first XC; its
                // normal field column repeats the radial field.
                const float xc = w == MapWriter::Dvdmp ? std::min(g.XCbe(2, g.NT), std::max(g.XCbe(1, 1), -99.0f)) : tr.Xs;
                radial_map_field(m, field.radial->data(), xc, tr, out[1], out[2], out[3]);
                out[4] = w == MapWriter::Dvdmp ? out[2] : 0.0f;
                break;
            }
        }
        write_row(unit, g.IYRB, d, pos, values);
    }
    unit = release_new_unit_file(kFacility, name, unit);
}

}  // namespace

void body_rows::map_writers(MapWriter w, bool bForecast, std::span<const bool> flags, std::string_view codes,
                            int nBodies, const BodySeriesMaps& m, const FieldInput& field, const BodySeriesPeriod& p) {
    // Indexed by the MapWriter value, so the order must follow the enum; Dvdmhd3, the last one,
    // reuses the extractdvdm_3 text.
    static constexpr std::string_view kEntry[] = {
        " Into extractdvd.f nT, XCstrt, XCtbeg, XCtend =",
        " Into extractdvdm_3, nT, XCstrt, XCtbeg, XCtend, VT =",
        " Into extractdvdm.f nT, XCstrt, XCtbeg, XCtend, VT =",
        " Into extractdvdmp.f nT, XCstrt, XCtbeg, XCtend, VT =",
        " Into extractdvdm_3, nT, XCstrt, XCtbeg, XCtend, VT =",
    };
    const TimeGrid& g = m.gridG;
    console_line(kEntry[static_cast<int>(w)], g.NT, p.XCstrt, g.XCtbeg, g.XCtend);
    const double dt = row_step(m);
    float c = 0.0f;
    const double T0 = period_centre(p, c);
    // tb is the origin of the row grid: the Julian date of XCtbeg snapped to dt, so row j falls at
    // tb + j dt.
    double tb = snap(julian_date(g.IYRB, g.XCtbeg), dt);
    double ts = snap(T0, dt) - kDaysBefore;
    if (w == MapWriter::Dvd) {
        console_line(g.IYRB, c, T0, tb, ts);
    } else {
        // The field writers work on whole Julian days, e.g. tb = 2454100.75 becomes 2454100; ts is
        // truncated the same way.
        tb = static_cast<float>(std::trunc(tb));
        ts = std::trunc(ts);
    }
    // Never more bodies than there are flags or two-character codes, so flags[k - 1] and the code
    // substring stay in range.
    const int bodies = std::min({nBodies, static_cast<int>(flags.size()), static_cast<int>(codes.size() / 2)});
    for (int k = 1; k <= bodies; ++k)
        if (flags[static_cast<std::size_t>(k - 1)])
            map_series(w, k, codes.substr(static_cast<std::size_t>(2 * (k - 1)), 2), bForecast, m, field, p, T0, dt,
                       tb, ts);
}

void Extractdvd(bool bForecast, std::span<const bool> flags, std::string_view codes, int nBodies,
                const BodySeriesMaps& maps, const BodySeriesPeriod& period) {
    // No field input, so neither field routine is reached and the speed power is 0.
    map_writers(MapWriter::Dvd, bForecast, flags, codes, nBodies, maps, FieldInput{}, period);
}

void Extractdvdm_3(bool bForecast, std::span<const bool> flags, std::string_view codes, int nBodies,
                   const BodySeriesMaps& maps, const BodySeriesField& field, const BodySeriesPeriod& period) {
    // Only the four field maps; radii stays null, so the traceback uses the even radial grid of
    // get4dval.
    map_writers(MapWriter::Dvdm3, bForecast, flags, codes, nBodies, maps, FieldInput{&field, nullptr}, period);
}
