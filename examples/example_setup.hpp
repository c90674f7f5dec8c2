// example_setup.hpp - the run model set up as the example run will have it
// after its dialog and reading: the period of the example's rotation, the
// example's IPS systems and in-situ craft, its time grids. The data generator
// (make_example_data) uses it to give every line of sight the geometry the
// run gives it; the benchmark (bench_whole_run) to time the weight integrals
// of the run's sources.
#pragma once

#include <cstdint>

#include "main/run_model.hpp"

// Julian date at the Carrington variable XC: linear in JDCar between the
// rotation starts int(XC) and int(XC) + 1, as the period dialog takes it.
double example_jd_at(const RunModel& m, double xc);

// set_example_period - after start-up: the period of the example's rotation
// as the dialog sets it for one rotation (the Carrington table re-based, the
// reading window XCbeg..XCend half a rotation either side of the rotation,
// the centre MJDcntr in its middle) and the reference distances: RRS and
// that of each kind.
void set_example_period(RunModel& m);

// read_example_sources - the data files of the example in the working
// directory (nagoya/nagoya.YYYY, ooty/ooty.YYYY, wind/wind_YYYY.dat) read with
// the program's own readers into the source lists (the working g-level list
// included), every line of sight accepted whatever the run's selection limits
// (XELOW 0, XEHIGH 180, XRLIM 180, the Ooty g-level factor of the answers);
// then the two time grids of the example's answers (built as the run builds
// them). Console lines of the readers and the grids go to standard output.
void read_example_sources(RunModel& m);
