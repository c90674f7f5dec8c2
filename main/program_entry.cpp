// program_entry.cpp - the process entry of ips-tomography.
#include "main/run_program.hpp"
#include "main/wait_policy.hpp"

int main(int argc, char** argv) {
    restart_with_passive_wait(argv);
    return run_program(argc, argv);
}
