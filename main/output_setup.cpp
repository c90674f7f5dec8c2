// output_setup.cpp - the arguments of the writers of the output sequence.
#include "main/output_setup.hpp"

namespace {

// The start of the output period is passed as S = XCstrt - c with the offset
// c, so that S + c is the requested start.
constexpr float kPeriodOffset = 0.5f;

}  // namespace

OutputSetup output_setup(RunModel& m) {
    const RunSettings& s = m.settings;
    const RunVariables& r = m.run;
    const int nT = m.glevel.grid.NT;
    return OutputSetup{
        s.NITERT + 1,
        s.NITERT,
        Block3D{m.glevel.grid, r.NCoff, s.RRS, cap::dRR, cap::nLng, cap::nLat, cap::nRad, cap::nCar, m.JDCar.data()},
        Traceback{m.shift.XCSHIFT(nT), m.shift.DVFACT(nT), m.shift.DDFACT(nT)},
        t3d_settings_of(s),
        OutputPeriod{r.bForecast, r.XCstrt - kPeriodOffset, kPeriodOffset, s.NC},
        BodySeriesPeriod{r.NCoff, r.XCstrt, cap::nCar, m.JDCar.data()},
    };
}

BodySeriesMaps body_series_maps(const RunModel& m) {
    const RunSettings& s = m.settings;
    return BodySeriesMaps{m.glevel.grid,   s.RRS,      cap::dRR,   cap::nLng, cap::nLat, cap::nRad,
                          m.run.NINTER2, s.FALLOFFD, m.maps.VMAPD, m.maps.DMAP, m.shift};
}
