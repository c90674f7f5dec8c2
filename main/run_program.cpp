#include "main/run_program.hpp"

#include "input/run_stop.hpp"
#include "main/first_maps.hpp"
#include "main/iteration_loop.hpp"
#include "main/reading_phase.hpp"
#include "main/run_dialog.hpp"
#include "main/run_model.hpp"
#include "main/start_up.hpp"
#include "support/os_services.hpp"

int run_program(int argc, char** argv) {
    // Denormals are flushed in this thread before anything can start the
    // parallel-loop runtime, so that every thread it creates inherits the mode.
    flush_denormals();
    os_set_arguments(argc, argv);
    static RunModel model;  // the run's data model, allocated once for the life of the process
    start_up(model);
    run_dialog(model);
    reading_phase(model);
    binning_phase(model);
    iteration_phase(model);
    // The output products follow here, ending with the message "program
    // successfully completed"; until they are built the run ends after the
    // passes with a plain stop.
    input_plain_stop("");
}
