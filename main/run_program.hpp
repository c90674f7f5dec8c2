// run_program.hpp - one run of the program, from start-up to its end.
#pragma once

// Runs the program with the process's command line and returns the exit
// status (most ends leave through the message facility's stop instead).
int run_program(int argc, char** argv);
