// body_time_series.cpp - time series around each body's own time: the 6-hour
// series from the 3D slots (the older writers on the row step of the maps are
// in body_time_series_variants.cpp).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "output/body_series.hpp"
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

constexpr double kQuarterDay = 0.25;  // row step of the 3D series
constexpr int kRows3D = 60;           // rows either side of a body's own time
constexpr int kBodies3D = 15;

}  // namespace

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

    static const RecordFormat line2("(A)");
    float previous_dc = 0.0f;  // carried from body to body
    const int bodies = std::min(kBodies3D, static_cast<int>(flags.size()));
    for (int k = 1; k <= bodies; ++k) {
        if (!flags[static_cast<std::size_t>(k - 1)]) continue;
        const double t0 = body_time(k, T0, c, kQuarterDay);
        const std::string name = series_name(CPREFIX3D.substr(static_cast<std::size_t>(2 * (k - 1)), 2), p);
        int unit = open_series(name);
        write_records(lun_file(unit), line2, {";Year DOY   Hour Height    Lat     Long   Density  Velocity"});
        Unwrap unwrap;
        for_each_row_time(t0, kQuarterDay, kRows3D, [&](double t, std::int32_t year, double doy) {
            BodyPosition pos = body_position(k, year, doy);
            float Xc = std::min(XChigh, std::max(XClow, unwrap(xmap_obs_pos(p.XCstrt, pos.l))));
            // The time on the grid's Doy scale, kept within the slots.
            double dc = std::min(T1, std::max(g.XCtbeg, grid_day(t, g.IYRB)));
            float values[2];
            get4dval(1, XCBE.data(), g.XCtbeg, T1, RRS, dRR, nLng, nLat, nRad, nSlots, D3DT, 1, &dc, &Xc, &pos.b,
                     &pos.r, &values[0]);
            get4dval(1, XCBE.data(), g.XCtbeg, T1, RRS, dRR, nLng, nLat, nRad, nSlots, V3DT, 1, &dc, &Xc, &pos.b,
                     &pos.r, &values[1]);
            const float dc_single = static_cast<float>(dc);
            if (dc_single == previous_dc) values[0] = values[1] = badr4();
            previous_dc = dc_single;
            write_row(unit, year, doy, pos, values);
        });
        unit = release_new_unit_file(kFacility, name, unit);
    }
}
