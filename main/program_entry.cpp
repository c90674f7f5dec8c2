// program_entry.cpp - the process entry of ips-tomography.
#include "main/run_program.hpp"

int main(int argc, char** argv) { return run_program(argc, argv); }
