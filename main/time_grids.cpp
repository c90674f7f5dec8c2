// time_grids.cpp - the time grids of the velocity and g-level kinds.
#include <cstdio>
#include <string>
#include <string_view>

#include "main/reading_phase.hpp"
#include "reconstruction/make_times.hpp"
#include "support/console_line.hpp"
#include "support/fixed_format.hpp"
#include "support/nearest_int.hpp"

namespace {

// Steps before the centre in forecast mode: the map window (XCwidth 3
// rotations) and a week, n becoming NINT(0.5 (3 + n)) + 7.
constexpr int kForecastExtraSteps = 7;

void build(const RunModel& m, int NMIDHR, float ANDAY, TimeGrid& grid) {
    MkTimes(m.run.bForecast, m.run.MJDcntr, NMIDHR, ANDAY, cap::NTmax, cap::XCwidth, cap::nLng, cap::nCar,
            m.JDCar.data(), 0, grid);
}

// One console line of a grid array: its name, then index and value(s) of
// every entry.
void print_windows(const char* name, const TimeGrid& g) {
    std::string line(name);
    for (int i = 1; i <= g.NT; ++i) line += console_text(i, g.XCbe(1, i), g.XCbe(2, i));
    console_line(line);
}

void print_edges(const char* name, const TimeGrid& g, bool days) {
    std::string line(name);
    for (int i = 1; i <= g.NT + 1; ++i) line += days ? console_text(i, g.XCintD(i)) : console_text(i, g.XCint(i));
    console_line(line);
}

}  // namespace

void copy_time_grid(const TimeGrid& from, TimeGrid& to) { to = from; }

int grid_request(int n, bool forecast) {
    if (!forecast) return n;
    return nint(0.5f * (cap::XCwidth + static_cast<float>(n))) + kForecastExtraSteps;
}

void forecast_step_counts(RunModel& m) {
    const RunVariables& r = m.run;
    if (r.bForecast) {
        for (TimeGrid* g : {&m.gridV, &m.gridG}) g->NT = grid_request(g->NT, true);
    }
    static const RecordFormat counts("(A,2I5)");
    static const RecordFormat lists("(A,I9,A,I9)");
    std::putchar('\n');  // an empty line
    write_records(stdout, counts, {std::string_view(" Before MkTimes NTV, NTG "), m.gridV.NT, m.gridG.NT});
    write_records(stdout, lists, {std::string_view(" NLV ="), r.NLV, std::string_view("  NLG ="), r.NLG});
    std::putchar('\n');  // an empty line
}

void build_time_grids(RunModel& m) {
    RunSettings& s = m.settings;
    RunVariables& r = m.run;
    TimeGrid& V = m.gridV;
    TimeGrid& G = m.gridG;
    console_line("Before MkTimes MJDcntr =", r.MJDcntr);
    // The year of the first source: a hint that MkTimes replaces.
    V.IYRB = m.lists.velocity.IYRS(1);
    G.IYRB = m.lists.gwork.IYRS(1);
    if (r.NLV == 0) r.bVcon = false;
    if (r.NLG == 0) r.bGcon = false;
    const bool builtV = r.bVcon;
    const bool builtG = r.bGcon;
    if (builtV) build(m, s.NMIDHRV, s.ANDAYV, V);
    if (builtG) build(m, s.NMIDHRG, s.ANDAYG, G);
    console_line(" After MkTimes IYRBV, IYRBG, IdaybegV, IdaybegG", V.IYRB, G.IYRB, V.Idaybeg, G.Idaybeg);
    if (!builtG) copy_time_grid(V, G);
    if (!builtV) copy_time_grid(G, V);
    // One time grid (and so one shift matrix) for both kinds.
    if (r.bOneShift) copy_time_grid(G, V);

    console_line(" XCtbegV, XCtendV, NTV", V.XCtbeg, V.XCtend, V.NT);
    console_line(" XCtbegG, XCtendG, NTG", G.XCtbeg, G.XCtend, G.NT);
    print_windows(" XCbeV =", V);
    print_windows(" XCbeGG =", G);
    print_edges(" XCintV =", V, false);
    print_edges(" XCintG =", G, false);
    print_edges(" XCintDV =", V, true);
    print_edges(" XCintDG =", G, true);
    std::fflush(stdout);
}
