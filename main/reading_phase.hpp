// reading_phase.hpp - the phase after the dialog: the source lists are read,
// screened and copied into the working g-level list, the two time grids are
// built, and the kinds with too few sources are switched off.
//
// Every stage takes the run's data model and works on it in place. They run
// in this order (reading_phase calls them all):
//   read_sources         clear the lists, read the IPS sources of the chosen
//                        velocity and g-level systems and the in-situ samples
//   screen_sources       remove values outside the limits (and, in forecast
//                        mode, after the forecast time)
//   make_working_glist   copy the g-level list as read into the working list
//   forecast_step_counts shorter grids in forecast mode
//   usable_sources       count the usable sources; stop when there are none
//   build_time_grids     the velocity and g-level time grids
//   check_sufficiency    switch off a kind with too few sources; stop when
//                        both are off
// A removed source has its use flag (NBSV, NBSG) 0 and its value bad.
#pragma once

#include "main/ips_systems.hpp"
#include "main/run_model.hpp"
#include "reconstruction/time_grid.hpp"

// Usable sources per kind: values within the kind's limits, in-situ samples
// included (velocity: VLIML..VLIMM; g-levels: GLIMM..GLIMP, in-situ densities
// DMIN..DMAX).
struct UsableSources {
    int nV = 0;
    int nG = 0;
};

// read_sources - steps 1-4 of the phase.
//   Clears the counts and the year fields of both lists; reads the velocity
//   IPS sources of iVSystem (Nagoya and EISCAT through the Nagoya-format pair,
//   Ooty through the Ooty pair, Gen through the general format of every system
//   flagged on the command line that has a general-format template), sorted in
//   time for the general format; the g-level IPS sources of iGSystem into the
//   list as read (Cambridge maps, Ooty, Nagoya, Gen; per-system g-level
//   factors applied to the general format); then the in-situ speeds and
//   densities after the IPS sources. Afterwards every use flag is 1 and every
//   deviation 0.
void read_sources(RunModel& m);

// screen_sources - step 5: the value limits of each group and, in forecast
// mode, the cut-off at the forecast time (iYrWork, DoyWork), with their
// console reports.
void screen_sources(RunModel& m);

// make_working_glist - step 6: the working g-level list from the list as read.
// Cambridge sources are reversed into time order (their use flags with them)
// and named from their rounded line-of-sight longitude and latitude; in-situ
// densities keep their places after the IPS sources.
void make_working_glist(RunModel& m);

// forecast_step_counts - step 7: in forecast mode each step count n becomes
// grid_request(n, true); prints the counts.
void forecast_step_counts(RunModel& m);

// grid_request - the request in days a time grid is built from, for the step
// count n answered in the dialog: n, or in forecast mode NINT(0.5 (3 + n)) + 7.
int grid_request(int n, bool forecast);

// usable_sources - step 8: the usable counts; a kind without any is switched
// off with its message, and the run stops (status 0) when both are.
UsableSources usable_sources(RunModel& m);

// switch_off_kind - a kind without usable sources: its message ("There are no
// valid IPS or in-situ velocity measurements. Set bVcon to false." or the
// g-level twin) and its flag (bVcon, bGcon) false.
void switch_off_kind(RunModel& m, bool velocity);

// stop_without_sources - the stop (status 0) when neither kind has a usable
// source: " STOP!!!!!!!" and the two lines that say why.
[[noreturn]] void stop_without_sources();

// build_time_grids - step 9: MkTimes for each kind that is on and has IPS
// sources (a kind without IPS sources is switched off); a grid that was not
// built becomes a copy of the other; with bOneShift the velocity grid becomes
// the g-level grid. Prints the grids.
void build_time_grids(RunModel& m);

// check_sufficiency - step 10: a kind with fewer than its minimum of usable
// sources and of in-situ samples is switched off (its IPS and in-situ counts
// set to 0, its grid a copy of the other kind's); the maps of the kinds that
// remain are set bad; the run stops (status 0) when neither remains.
void check_sufficiency(RunModel& m, const UsableSources& usable);

// reading_phase - the whole phase, in order.
void reading_phase(RunModel& m);

// copy_time_grid - `to` becomes a copy of `from`: every field, so that a kind
// whose grid was not built (or was given up) uses exactly the other kind's grid.
void copy_time_grid(const TimeGrid& from, TimeGrid& to);
