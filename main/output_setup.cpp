// output_setup.cpp - the arguments of the writers of the output sequence.
#include "main/output_setup.hpp"

#include <algorithm>
#include <vector>

#include "output/t3d_file_name.hpp"

namespace {

// The start of the output period is passed as S = XCstrt - c with the offset
// c, so that S + c is the requested start.
constexpr float kPeriodOffset = 0.5f;

}  // namespace

OutputSetup output_setup(RunModel& m) {
    const RunSettings& s = m.settings;
    const RunVariables& r = m.run;
    const int nT = m.gridG.NT;
    return OutputSetup{
        s.NITERT + 1,
        s.NITERT,
        Block3D{m.gridG, r.NCoff, s.RRS, cap::dRR, cap::nLng, cap::nLat, cap::nRad, cap::nCar, m.JDCar.data()},
        Traceback{m.shift.XCSHIFT(nT), m.shift.DVFACT(nT), m.shift.DDFACT(nT)},
        t3d_settings_of(s),
        OutputPeriod{r.bForecast, r.XCstrt - kPeriodOffset, kPeriodOffset, s.NC},
        BodySeriesPeriod{r.NCoff, r.XCstrt, cap::nCar, m.JDCar.data()},
    };
}

BodySeriesMaps body_series_maps(const RunModel& m) {
    const RunSettings& s = m.settings;
    return BodySeriesMaps{m.gridG,   s.RRS,      cap::dRR,   cap::nLng, cap::nLat, cap::nRad,
                          m.run.NINTER2, s.FALLOFFD, m.maps.VMAPD, m.maps.DMAP, m.shift};
}

void plan_t3d_files(RunModel& m) {
    const Block3D block = output_setup(m).block;
    std::vector<float> times;
    for (const int nInter : {m.run.NINTER1, m.run.NINTER2, kSubSteps}) {
        if (nInter < 0) continue;
        for_each_output_time(block, nInter, [&](int, int, double, float E) { times.push_back(E); });
    }
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    t3d_plan_files(block.NCoff, times);
}
