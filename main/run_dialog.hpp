// run_dialog.hpp - the run dialog: the questions that configure one run.
//
// The questions come in a fixed order, each with its condition, text and
// default, so that an answer file piped into standard input drives a run.
// The stages below are called in this order by run_dialog:
//   ask_sources         mode, iterations, reference distance, kinds, IPS
//                       systems, in-situ data and fits, file templates
//   ask_time_steps      days per step, hour offsets, step counts
//   period_bounds       bounds of the rotation prompt (asks nothing)
//   ask_limits          selection limits of each kind, reconstruction settings
//   ask_period          the rotation (or forecast day), re-based JDCar
//   ask_outputs         listings, 3D files, high-resolution limits
//   ask_bodies          time series at bodies
//   ask_magnetic        source-surface magnetic maps and field factors
// Answers outside a prompt's range or choice list are asked again by the
// prompt routines; the end of standard input at a prompt ends the run
// (status 2). The dialog's own stops: a missing IPS system word, the Kelm
// system, a missing magnetic map word (plain stops, status 0) and the answer
// 0 to the period prompt (status 3).
#pragma once

#include <cstdint>
#include <string_view>

#include "main/run_model.hpp"

// The range of the rotation prompt: rotation numbers (XC + NCoff).
struct PeriodBounds {
    float first = 0.0f;  // half a rotation before Earth's XC at MJDFRST
    float last = 0.0f;   // one rotation before Earth's XC now, at least first
    std::int32_t now_year = 0;  // the current time in UT (forecast default)
    float now_doy = 0.0f;
};

void ask_sources(RunModel& m);
void ask_time_steps(RunModel& m);
// now_year, now_doy: the current time in UT (local clock shifted by IOFFUT
// hours, local2ut). Also presets RRSV and RRSG to RRS.
PeriodBounds period_bounds(RunModel& m, std::int32_t now_year, float now_doy);
void ask_limits(RunModel& m);
void ask_period(RunModel& m, const PeriodBounds& bounds);
void ask_outputs(RunModel& m);
void ask_bodies(RunModel& m);
void ask_magnetic(RunModel& m);

// run_dialog  The whole dialog, in order (the current time taken from the
// clock).
void run_dialog(RunModel& m);

// ---- shared steps of the dialog ----

// The hour offsets asked (local computer time minus UT, step centres from UT
// midnight) lie within a day either side: a larger one would move the current
// time or the time grids away from the period asked for.
constexpr int kMostHourOffset = 24;

// An integer prompt (aski4) asked again, after the warning
// "%VORN2020-W-Range, <what> must be from <low> to <high>" ("at least <low>"
// when high is the largest int), while the answer lies outside [low, high].
void ask_integer_within(std::string_view question, int& value, int low, int high, std::string_view what);

// A distance answer in AU: a negative answer r means -r solar radii; the
// result is at least one solar radius.
float distance_answer(float r);

// The step count a time grid can reach for a requested count and step length
// in days (the request in steps of that length, made even, below the
// capacity of the grid): an upper bound of the grid that is built.
int most_grid_steps(int requested, float days_per_step);
