// make_times.hpp - building the time grid of one reconstructed kind.
#pragma once

#include "reconstruction/time_grid.hpp"

// MkTimes - the time grid of one kind (velocity or g-level).
//
//   bForecast  forecast mode: the grid reaches 5 days past the centre instead of 20
//   MJDcntr    Modified Julian Day of the period's centre
//   NMIDHR     hours from UT midnight of the step centres
//   ANDAY      days per step (must be above 0)
//   NTmax      capacity of the grid arrays (at most cap::NTmax)
//   XCwidth    width of the map window in rotations
//   nLng       longitudes of a map over that window
//   nCar, JDCar  the Carrington start-time table (nCar > 0: a time outside it
//              ends the run)
//   nTfixed    fixed step count + 1 when above 0 (replaces the request)
//   grid       in: grid.NT, the requested span in days; out: every field
//
// The count is NINT(NT / ANDAY), capped at NINT(27.2753/ANDAY) + NINT(F/ANDAY)
// + 1 (F 5 days in forecast mode, 20 otherwise), made even, and cut to
// NTmax - 1 with the console line "Errror! nT = ..." when it reaches NTmax. The
// grid starts NINT(27.2753/ANDAY) steps before the centre day NINT(Doy) +
// NMIDHR/24 + 0.5; a start before January 1 moves the start year back. Step i
// is centred at XCtbeg + (i-1) step (XCintD, i = 1..nT+1); its start edge lies
// half a step earlier, with day of year DOY(i) and year IYR(i) (days past the
// start year's length wrap into the next year) and Earth's XC there (XCint).
// Every step carries the window [X0 - XCwidth/2, X0 + XCwidth/2], X0 Earth's XC
// at the centre rounded to a multiple of 1/nLngRot, nLngRot = (nLng-1)/XCwidth.
// Entries past nT+1 (past nT for the window) are zero.
//
// A non-positive (or NaN) ANDAY, or a count below 2, ends the run with an
// error ("MkTimes", "E"): later stages divide by nT - 1.
void MkTimes(bool bForecast, double MJDcntr, int NMIDHR, float ANDAY, int NTmax, float XCwidth, int nLng,
             int nCar, const double* JDCar, int nTfixed, TimeGrid& grid);
