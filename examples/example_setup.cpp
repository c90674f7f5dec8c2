// example_setup.cpp - the run model as the example run sets it up.
#include "examples/example_setup.hpp"

#include <algorithm>

#include "examples/example_wind.hpp"
#include "main/reading_phase.hpp"
#include "main/run_dialog.hpp"
#include "science/carrington.hpp"

namespace {

constexpr double kMJDZero = 2400000.5;  // Julian date of MJD 0

// The reading of the example's systems and templates, with every line of
// sight accepted (the run's own limits then choose among them), and the time
// steps of the answers.
void set_reading(RunModel& m) {
    RunSettings& s = m.settings;
    RunVariables& r = m.run;
    RunTexts& t = m.texts;
    r.bVcon = true;
    r.bGcon = true;
    r.iVSystem = system_number(IpsSystem::Nagoya);
    r.iGSystem = system_number(IpsSystem::Gen);
    s.ISYS(3) = 3;
    t.CWILDGENS(3) = "ooty/ooty.????";
    t.CWILDNAGOYA = "nagoya/nagoya.????";
    r.bInsituV = true;
    r.bVWind = true;
    r.bFitD = true;
    r.bDWind = true;
    t.CWILDWIND = "wind/wind_????.dat";
    s.XELOWV = 0.0f;
    s.XEHIGHV = 180.0f;
    s.XRLIMV = 180.0f;
    s.XELOWOG = 0.0f;
    s.XEHIGHG = 180.0f;
    s.XRLIMG = 180.0f;
    s.GLIMOF = example::kGLevelFactor;
    s.NMIDHRV = example::kNMIDHR;
    s.NMIDHRG = example::kNMIDHR;
    s.ANDAYV = example::kANDAY;
    s.ANDAYG = example::kANDAY;
    m.gridV.NT = example::kNT;
    m.gridG.NT = example::kNT;
}

}  // namespace

double example_jd_at(const RunModel& m, double xc) {
    const int i = std::clamp(static_cast<int>(xc), 1, cap::nCar - 1);
    return m.JDCar(i) + (xc - i) * (m.JDCar(i + 1) - m.JDCar(i));
}

void set_example_period(RunModel& m) {
    RunVariables& r = m.run;
    float xc = example::kRotation - static_cast<float>(r.NCoff);
    adjustjdcar(xc, cap::nCar, m.JDCar.data(), r.NCoff);
    r.XCstrt = xc;
    r.XCbeg = xc - XCMARGIN;
    r.XCend = xc + static_cast<float>(m.settings.NC) + XCMARGIN;
    r.MJDcntr = example_jd_at(m, static_cast<double>(xc) + 0.5) - kMJDZero;
    r.MJDend = example_jd_at(m, r.XCend) - kMJDZero;
    m.settings.RRS = distance_answer(-example::kRRSSolarRadii);
    r.RRSV = m.settings.RRS;
    r.RRSG = m.settings.RRS;
}

void read_example_sources(RunModel& m) {
    set_reading(m);
    read_sources(m);
    make_working_glist(m);
    build_time_grids(m);
}
