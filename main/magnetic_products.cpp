// magnetic_products.cpp - the magnetic field of a run: the source-surface maps
// of every g-level step edge, the magnetic 3D files and the time series with
// the field at the bodies.
#include <array>
#include <cstdio>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "main/map_fill_chain.hpp"
#include "main/output_sequence.hpp"
#include "main/output_setup.hpp"
#include "output/bfield_scaling.hpp"
#include "output/body_series.hpp"
#include "output/t3d_record.hpp"
#include "output/write3d_magnetic.hpp"
#include "science/fill_modes.hpp"
#include "science/smoother_team.hpp"
#include "science/sphere_smooth.hpp"
#include "support/console_line.hpp"
#include "support/fixed_format.hpp"

namespace {

// The sample cell of the console lines of the field maps (longitude and
// latitude index).
constexpr int kSampleLng = 10, kSampleLat = 4;

// T3D words of the field maps' grid: the g-level time grid at a quarter
// step, the Carrington offset, the reference distance and radial step, the
// map grid, the latitude range and the radial levels.
void set_field_grid_words(const RunModel& m) {
    const TimeGrid& g = m.glevel.grid;
    const float start = static_cast<float>(g.XCtbeg);
    // (Without two steps there is no step length; the readers and writers
    // stop on such a grid themselves.)
    const float step = g.NT > 1 ? static_cast<float>((g.XCtend - g.XCtbeg) / ((g.NT - 1) * 4.0)) : 0.0f;
    const float words[] = {start, step};
    t3d_set(T3D_START, 2, words);
    const std::int32_t NCoff = m.run.NCoff;
    t3d_iset(T3D_NCOFF, 1, &NCoff);
    const float radial[] = {m.settings.RRS, cap::dRR};
    t3d_set(18, 2, radial);
    const std::int32_t grid[] = {cap::nLng, cap::nLat, cap::nRad};
    t3d_iset(T3D_NLNG, 3, grid);
    const float latitudes[] = {-90.0f, 90.0f};
    t3d_set(16, 2, latitudes);
}

// Holes of the field maps of every step edge filled on the sphere (valid
// cells kept), width half the density's spatial filter; the step edges side
// by side, a unit filling the four maps of its edge.
void fill_field_maps(RunModel& m) {
    BField& b = m.bfield;
    const std::array<const MapSeries*, 4> fields = {&b.BRR2DT, &b.BRC2DT, &b.BTC2DT, &b.BNC2DT};
    const float width = 0.5f * m.settings.CONRD;
    m.scratch.team.each(m.scratch.smoother, cap::nLng, cap::nLat, m.glevel.grid.NT + 1, static_cast<int>(fields.size()),
                        [&](SphereSmoother& smoother, int t, SmoothStatus* calls) {
                            for (std::size_t f = 0; f < fields.size(); ++f) {
                                const MapSeries& series = *fields[f];
                                if (!map_has_valid_cell(series, t)) continue;
                                calls[f] = smoother.gridsphere2d_quietly(cap::XCwidth, cap::nLng, cap::nLat, 1,
                                                                         &series(1, 1, t), width,
                                                                         sphere_mode::kFillHoles, 0.0f, 0.0f);
                            }
                        });
}

// One console line per field map: its name, then for every g-level step its
// number and the map's value at the sample cell; two blank lines after the
// first three, one after the last.
void print_field_samples(const RunModel& m) {
    static const RecordFormat line("(A,100(I4,F12.5))");
    const BField& b = m.bfield;
    const std::array<std::pair<std::string_view, const Array3<float>*>, 4> maps = {
        {{"BRR2DT", &b.BRR2DT}, {"BRC2DT", &b.BRC2DT}, {"BTC2DT", &b.BTC2DT}, {"BNC2DT", &b.BNC2DT}}};
    std::vector<WriteValue> values;
    for (std::size_t k = 0; k < maps.size(); ++k) {
        values.assign(1, WriteValue(maps[k].first));
        for (int t = 1; t <= m.glevel.grid.NT; ++t) {
            values.emplace_back(t);
            values.emplace_back((*maps[k].second)(kSampleLng, kSampleLat, t));
        }
        write_records(stdout, line, values);
        console_line();
        if (k + 1 < maps.size()) console_line();
    }
}

}  // namespace

void magnetic_products(RunModel& m) {
    const RunSettings& s = m.settings;
    RunVariables& r = m.run;
    const TimeGrid& g = m.glevel.grid;
    BField& b = m.bfield;
    set_field_grid_words(m);
    Get_bbtm_3(Array2<const float>(g.XCbe_.data(), 2, g.NT), cap::nLng, cap::nLat, g.NT, s.RRS, r.BFACTRR,
               r.BFACTRC, r.BFACTTC, r.BFACTNC, s.FALLOFFBN,
               std::span<const float>(g.XCint_.data(), static_cast<std::size_t>(g.NT) + 1), b, b.iBFlag);
    const OutputSetup o = output_setup(m);
    if (s.BMAGEXX) {
        console_line();
        console_line("Before write3D_bbtm_HR_3 after HR base");
        fill_field_maps(m);
        write3d_bbtm_HR_3(o.iteration, o.count, kRefinement, kSubSteps, o.block, r.IHRBMIN, r.IHRBMAX, o.period,
                          o.settings, m.maps.VMAPD, o.traceback, s.FALLOFFBN, b.iBFlag, field_maps_of(b),
                          field_matrices_of(b));
    }
    if (s.BMAGEX) {
        console_line(" Before Final Extractdvdm_3", g.XCbe(1, 1), g.XCtbeg, r.XCstrt);
        console_line();
        print_field_samples(m);
        r.NINTER2 = kSubSteps;
        Extractdvdm_3(r.bForecast, m.bodies.BEXTRACTF_, CPREFIXF, cap::nBodies, body_series_maps(m),
                      BodySeriesField{b, b.iBFlag, s.FALLOFFV, s.FALLOFFBR, s.FALLOFFBT, s.FALLOFFBN},
                      o.body_period);
    }
}
