// reading_phase.cpp - the reading phase of a run, stage after stage.
#include "main/reading_phase.hpp"

void reading_phase(RunModel& m) {
    read_sources(m);
    screen_sources(m);
    make_working_glist(m);
    forecast_step_counts(m);
    const UsableSources usable = usable_sources(m);
    build_time_grids(m);
    check_sufficiency(m, usable);
}
