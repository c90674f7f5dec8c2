#include "main/run_program.hpp"

#include "main/first_maps.hpp"
#include "main/iteration_loop.hpp"
#include "main/output_sequence.hpp"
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
    output_sequence(model);
    run_end();
}
