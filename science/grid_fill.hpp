// grid_fill.hpp - filling the holes of a 2D grid from their valid neighbours.
//
// A grid Z(nx, ny) of 4-byte reals, first index fastest, marks its holes with
// badr4(). A hole takes the mean of its valid neighbours, the up to eight cells
// around it (no wrap-around at any edge).
//
// The flag buffer B(nx, ny, 3, 3), nine unsigned bytes per cell and first index
// fastest, is supplied by the caller. For cell (j, i) the entry (j, i, l+2, k+2),
// l and k in {-1, 0, 1}, belongs to the neighbour (j+l, i+k); the entry
// (j, i, 2, 2) belongs to the cell itself: 255 for a valid cell, the number of
// valid neighbours (0 to 8) for a hole. For a hole, each neighbour inside the
// grid is flagged 1 (valid) or 0 (hole); entries of neighbours outside the grid
// are not written.
#pragma once

// GridFill - fill the holes of Z.
//
//   mode    only mode mod 1000 counts:
//           units 0: pass after pass until no hole with a valid neighbour is
//                    left; each pass fills the holes whose count of valid
//                    neighbours equals the current largest count;
//           units u in 1..9: one pass filling every hole with at least u valid
//                    neighbours;
//           tens 1..9: a mask layer Z(nx, ny, 2) follows the grid: -1 where Z
//                    was valid, 0 where it was a hole, 1 where a hole was filled;
//           hundreds 1..9: no "filled" report.
//   nx, ny  grid size
//   Z       the grid (in/out), plus the mask layer when the tens digit is set
//   B       flag buffer of 9 nx ny bytes
//   zmin, zmax  out: range of the valid cells after filling (badr4() if none)
// A pass reads only the cells that were valid when it started, so the result
// does not depend on the order of the cells. A grid without any valid cell
// ends the run with the error "Empty". In one-pass mode with holes present,
// the count of filled cells is reported as "filled/holes invalid function
// values".
void GridFill(int mode, int nx, int ny, float* Z, unsigned char* B, float& zmin, float& zmax);

// igridscan - mark the holes of Z (cells equal to bad) in B as described above.
// Returns the largest count of valid neighbours of any hole (0 when no hole
// touches a valid cell), or -1 when there is no hole or ny < 1.
int igridscan(int nx, int ny, const float* Z, float bad, unsigned char* B);

// gridfillweight - weight of the neighbour (jn, in) with value z in the mean
// that fills the hole (j, i): always 1.
float gridfillweight(int j, int i, int jn, int in, float z);
