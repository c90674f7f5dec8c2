// start_up.hpp - the first phase of a run: process set-up, command-line
// words, the Carrington table and the presets of the source lists.
#pragma once

#include "main/run_model.hpp"

// flush_denormals  Sets the floating-point control of the calling thread to
// flush denormal results to zero and to treat denormal operands as zero.
void flush_denormals();

// start_parallel_loops  Starts the parallel-loop runtime: one parallel region
// in which every thread of the pool sets its own floating-point control
// (flush_denormals), so that all later parallel loops run with it.
void start_parallel_loops();

// take_command_line  Splits the process's command line into the words cVar
// (NWORDS of them, at most 27) and the switches CARG, prints one line
// "I, cVar(I)" per word (I3, a blank, the first 64 characters) and flags the
// IPS systems the words name: ISYS(k) := k, CWILDGENS(k) := the general-format
// template of a "gen=" word. The command line is the one given to
// os_set_arguments (support/os_services.hpp), else the process's own.
// A "gen=" word whose template names a directory that does not exist ends the
// run (FileSelection, status 2).
void take_command_line(RunModel& m);

// start_up  The whole first phase, in order: denormals flushed in this thread,
// the parallel-loop runtime started, bit 30 (time-dependent) of the T3D mode
// word set, the command-line words taken, SCALE set, the quiet switch of the
// message facility dropped, JDCar built from 1985 and NCoff set, and the
// frequency, size and XC presets of the source lists and time grids stored.
// Asks nothing.
void start_up(RunModel& m);
