// run_dialog.cpp - the run dialog in its order.
#include "main/run_dialog.hpp"

#include "support/time_templates.hpp"

void run_dialog(RunModel& m) {
    ask_sources(m);
    ask_time_steps(m);
    std::int32_t year = 0;
    float doy = 0.0f;
    // The current UT time needs IOFFUT from ask_time_steps; period_bounds also presets RRSV and
    // RRSG to RRS ahead of ask_limits.
    local2ut(m.settings.IOFFUT, year, doy);
    const PeriodBounds bounds = period_bounds(m, year, doy);
    ask_limits(m);
    ask_period(m, bounds);
    ask_outputs(m);
    ask_bodies(m);
    ask_magnetic(m);
}
