// run_fixtures.hpp - data models and data files for tests of the run phases
// after the dialog.
//
// The yearly data files of tests/main/fixtures (made by make_fixtures.py and
// make_path_fixtures.py there) cover Carrington rotation 2100;
// expected.txt and expected_paths.txt hold the counts their readers give for
// the rotation's window.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "main/run_model.hpp"
#include "main/start_up.hpp"
#include "reconstruction/make_times.hpp"
#include "science/carrington.hpp"
#include "support/arrays.hpp"
#include "support/os_services.hpp"

inline std::string fixture_path(const std::string& rel) { return std::string(HT_TEST_DIR) + "/fixtures/" + rel; }

// The "<name> <value>" lines of fixtures/expected.txt and expected_paths.txt.
inline const std::map<std::string, double>& fixture_expected() {
    static const std::map<std::string, double> values = [] {
        std::map<std::string, double> v;
        for (const char* file : {"expected.txt", "expected_paths.txt"}) {
            std::ifstream in(fixture_path(file));
            std::string name;
            double value = 0.0;
            while (in >> name >> value) v[name] = value;
        }
        return v;
    }();
    return values;
}
inline int fixture_count(const std::string& name) { return static_cast<int>(fixture_expected().at(name)); }

// How often `what` occurs in `text`.
inline int count_of(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
}

// A data model after start-up (no command-line words), its console output
// swallowed.
inline std::unique_ptr<RunModel> started_model() {
    auto m = std::make_unique<RunModel>();
    static char name[] = "ips-tomography";
    char* argv[] = {name, nullptr};
    os_set_arguments(1, argv);
    testing::internal::CaptureStdout();
    start_up(*m);
    testing::internal::GetCapturedStdout();
    os_set_arguments(0, nullptr);
    return m;
}

// The period of one Carrington rotation as the dialog leaves it: the table
// re-based, the read window from half a rotation before to half a rotation
// after, no latest day, the centre in the middle of the rotation, reference
// distances RRS (15 solar radii).
inline void set_rotation(RunModel& m, float rotation) {
    RunVariables& r = m.run;
    float xc = rotation - static_cast<float>(r.NCoff);
    adjustjdcar(xc, cap::nCar, m.JDCar.data(), r.NCoff);
    r.XCstrt = xc;
    r.XCbeg = xc - XCMARGIN;
    r.XCend = xc + 1.0f + XCMARGIN;
    r.MJDend = 0.0;
    const int i = static_cast<int>(xc + 0.5f);
    const double f = static_cast<double>(xc) + 0.5 - i;
    r.MJDcntr = m.JDCar(i) + f * (m.JDCar(i + 1) - m.JDCar(i)) - 2400000.5;
    m.settings.RRS = 15.0f * 0.004652406f;
    m.velocity.RRS = m.settings.RRS;
    m.glevel.RRS = m.settings.RRS;
}

// A run over rotation 2100 with velocity and g-level grids of 4 steps and no
// source yet; the maps of both kinds bad, as the reading phase leaves them.
inline std::unique_ptr<RunModel> small_run() {
    auto mp = started_model();
    RunModel& m = *mp;
    set_rotation(m, 2100.0f);
    m.run.bVcon = m.run.bGcon = true;
    m.settings.NLVMIN = m.settings.NLGMIN = 2;
    for (TimeGrid* g : {&m.velocity.grid, &m.glevel.grid}) {
        g->NT = 4;
        MkTimes(false, m.run.MJDcntr, 0, 1.0f, cap::NTmax, cap::XCwidth, cap::nLng, cap::nCar, m.JDCar.data(), 0, *g);
    }
    arrr4bad(4 * cap::nMap, m.maps.VMAP.data());
    arrr4bad(4 * cap::nMap, m.maps.DMAP.data());
    return mp;
}

// Source i of the velocity list or the working g-level list, observed in the
// middle of step t of its grid (t past the last step: just after the last
// edge), its traced point at Earth's Carrington variable.
inline void put_source(RunModel& m, bool velocity, int i, int t, float value) {
    const SrcList& l = velocity ? m.lists.velocity : m.lists.gwork;
    const TimeGrid& g = velocity ? m.velocity.grid : m.glevel.grid;
    const float xce = t <= g.NT ? 0.5f * (g.XCint(t) + g.XCint(t + 1)) : g.XCint(g.NT + 1) + 0.01f;
    l.XCE(i) = xce;
    l.XC(i) = xce;
    l.YL(i) = 10.0f * static_cast<float>(i % 3) - 10.0f;
    l.XE(i) = i % 2 ? 30.0f : -30.0f;
    l.XLL(i) = l.XE(i);
    l.XLS(i) = 140.0f;
    l.DIST(i) = 1.0f;
    l.IYRS(i) = 2010;
    l.DOYS(i) = 200.0 + i;
    (velocity ? l.VOBS(i) : l.GOBS(i)) = value;
    (velocity ? m.lists.NBSV(i) : m.lists.NBSG(i)) = 1;
}

