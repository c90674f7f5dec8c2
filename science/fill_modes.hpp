// fill_modes.hpp - names for the mode numbers of the smoothing on the sphere
// (GridSphere3D, gridsphere2d: the units digit of the mode) and of GridFill.
#pragma once

namespace sphere_mode {
inline constexpr int kValidCells = 0;          // smooth the valid cells; bad cells stay bad
inline constexpr int kEveryCell = 1;           // smooth every cell
inline constexpr int kFillHoles = 2;           // bad cells get the weighted mean; valid cells stay
inline constexpr int kEveryCellThenFill = 3;   // kEveryCell, then GridFill mode 0 on each layer
inline constexpr int kFillHolesThenFill = 4;   // kFillHoles, then GridFill mode 0 on each layer
}  // namespace sphere_mode

namespace grid_fill_mode {
inline constexpr int kReachable = 0;     // pass after pass until no hole with a valid neighbour is left
inline constexpr int kTwoNeighbours = 2; // one pass: the holes with at least two valid neighbours
}  // namespace grid_fill_mode
