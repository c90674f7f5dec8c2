#include "main/run_program.hpp"

#include "main/run_model.hpp"

int run_program(int argc, char** argv) {
    static RunModel model;  // the run's data model, allocated once for the life of the process
    (void)model;
    (void)argc;
    (void)argv;
    return 0;
}
