// table_interpolation.hpp - multilinear interpolation in tables of any rank, and
// the mappers that put map and matrix coordinates onto table indices.
//
// Tables are stored first index fastest; points are given as fractional,
// 1-based indices (1 at the first node of a dimension, ND at the last). An
// index may lie up to one cell beyond either end (0 <= P <= ND + 1), where the
// end cell's linear function is extended; further out the result is bad.
// Dimensions of size 1 are dropped (their index is ignored).
//
// No routine here keeps state: each call works on its own copies of the size
// and index vectors and writes only its result or output array, so calls may
// run in parallel threads on different outputs.
#pragma once

#include <cstddef>

// flint - multilinear interpolation in a table of 4-byte reals.
//
//   N    signed number of dimensions; N < 0: the result is badr4() as soon as a
//        corner that carries a non-zero weight holds badr4(); N > 0: every
//        table value counts as a number
//   ND   the |N| dimension sizes
//   F    the table, first index fastest
//   P    the |N| fractional indices
//   tol  a fractional offset within tol of 0 or 1 in its cell snaps to 0 or 1,
//        so that a point on a node does not read the neighbouring nodes
// Returns the interpolated value, or badr4() when an index of a dimension of
// size above 1 lies outside [0, ND + 1] (a NaN index counts as outside), when
// more than 10 dimensions have size 1, or (N < 0) for a weighted bad corner.
// When every dimension has size 1 (also N = 0) F[0] is returned as it stands.
// Weights and the sum are formed in single precision; corners whose weight is
// exactly 0 are not read.
float flint(int N, const int* ND, const float* F, const float* P, float tol);

// flint2_tables - flint(2, ND, F[s], P, tol) for the n tables F[0..n-1] of
// one shape at one point, every value a number: the same bits, with the
// point's cell and corner weights found once.
void flint2_tables(const int* ND, const float* const* F, int n, const float* P, float tol, float* out);

// flint8 - the same for a table of 8-byte reals with 8-byte indices and
// tolerance. The sum is formed in double precision; each fractional offset and
// each weight factor (w or 1 - w) is rounded to single precision first (the
// tolerance test is made on the rounded offset). Bad value: badr8().
double flint8(int N, const int* ND, const double* F, const double* P, double tol);

// get2dval - bilinear interpolation of one longitude-latitude map.
//
//   XCbeg, XCend  Carrington window of the map: column nLng at XCbeg,
//                 column 1 at XCend
//   nLng, nLat    map size; latitude row 1 at -90, row nLat at +90 degrees
//   MAP           the map (nLng x nLat)
//   M             number of points (M < 1: nothing is done)
//   XC, LAT       the points' Carrington variables and latitudes (degrees)
//   OUT           OUT[i] receives the value at point i (badr4() for a bad
//                 corner with weight or a point out of range)
void get2dval(float XCbeg, float XCend, int nLng, int nLat, const float* MAP, int M, const float* XC,
              const float* LAT, float* OUT);

// get3dtval - interpolation in a time series of maps F(nLng, nLat, nT).
//
//   XCBE    XCBE(2, nT): begin and end of the Carrington window of each step
//   T0, T1  times of the first and last step
//   T       the points' times (same unit as T0 and T1)
// The longitude index is taken in the window of the step nearest in time
// (halfway takes the later step); the time index interpolates between steps
// and is not clamped, so a point more than one step outside [T0, T1] is bad.
void get3dtval(const float* XCBE, double T0, double T1, int nLng, int nLat, int nT, const float* F,
               int M, const float* XC, const float* LAT, const double* T, float* OUT);

// get4dval - interpolation in nS series of longitude x latitude x distance x
// time matrices F(nLng, nLat, nRad, nT, nS) that share one grid.
//
//   R0, dR  distance of radial level 1 and the level spacing
//   R       the points' distances
//   OUT     OUT(nS, M): the nS values of point 1 first, then of point 2, ...
// Time and longitude indices as in get3dtval.
void get4dval(int nS, const float* XCBE, double T0, double T1, float R0, float dR, int nLng, int nLat,
              int nRad, int nT, const float* F, int M, const double* T, const float* XC, const float* LAT,
              const float* R, float* OUT);

// get4dval_levels - get4dval with the points' fractional radial levels RLEV
// (1 at the first level) given in place of their distances, for radial grids
// that are not evenly spaced.
void get4dval_levels(int nS, const float* XCBE, double T0, double T1, int nLng, int nLat, int nRad, int nT,
                     const float* F, int M, const double* T, const float* XC, const float* LAT, const float* RLEV,
                     float* OUT);

// get4dvaltest - get4dval that also writes the indices x, y, r of every point
// closer than 0.07 to the Sun on standard output before interpolating it.
void get4dvaltest(int nS, const float* XCBE, double T0, double T1, float R0, float dR, int nLng, int nLat,
                  int nRad, int nT, const float* F, int M, const double* T, const float* XC,
                  const float* LAT, const float* R, float* OUT);

// TableCell - a point's cell in tables of one shape (|N| = 2 to 4
// dimensions), found once for several tables: value(F) is
// flint(N, ND, F, P, tol) for the point's indices P, the same bits (with
// N < 0 a bad corner in use makes the value bad), without finding the cell
// and its corner weights again for every table.
class TableCell {
public:
    static constexpr int kMaxRank = 4;

    TableCell() = default;
    TableCell(int N, const int* ND, const float* P, float tol);
    float value(const float* F) const;
    // values  out[s] = value(F[s]) for the n tables (at most kMaxTables),
    // found in one pass over the corners.
    static constexpr int kMaxTables = 8;
    void values(const float* const* F, int n, float* out) const;

private:
    int rank_ = 0;
    int nd_[kMaxRank] = {};
    float p_[kMaxRank] = {};
    float tol_ = 0.0f;
    bool bad_corners_ = true;  // N < 0: a bad corner in use makes the value bad
    bool full_ = false;    // every dimension above 1: the corners below are used
    bool inside_ = false;  // the point is within range (else its value is bad)
    int corners_ = 0;
    float weight_[1 << kMaxRank] = {};
    std::ptrdiff_t at_[1 << kMaxRank] = {};
};

// map_series_cell - the cell of one point in the map series of get3dtval:
// cell.value(F) is what get3dtval gives for the point in the series F.
TableCell map_series_cell(const float* XCBE, double T0, double T1, int nLng, int nLat, int nT, float XC, float LAT,
                          double T);

// matrix_series_cell - the cell of one point in the matrix series of
// get4dval: cell.value(F + (s - 1) nLng nLat nRad nT) is what get4dval gives
// for the point in series s.
TableCell matrix_series_cell(const float* XCBE, double T0, double T1, float R0, float dR, int nLng, int nLat, int nRad,
                             int nT, double T, float XC, float LAT, float R);
