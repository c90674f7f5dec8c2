// splines.hpp - cubic splines in one dimension and the resampling of 2D arrays.
//
// Tables are 4-byte reals, counted from 1 in the descriptions below. Every
// table (input or output) holds at most 1000 points, the size of the work
// storage. The one-dimensional routines keep their work on the stack; the
// resampling routines work in a SplineWork that the caller owns (their forms
// without one make their own for the call). Calls with different work areas
// may run at the same time.
#pragma once

// Work storage of the resampling routines (SplineX, SplineY, SplineGridX,
// SplineGridY): the ascending order of the input abscissae, the output
// abscissae after folding with the input point nearest to each (the same for
// every line), the valid points of the current line with their second
// derivatives, one output line, and the two regular grids of the grid forms.
// Its contents are of no use between calls.
struct SplineWork {
    static constexpr int kMaxPoints = 1000;
    int order[kMaxPoints];
    float at[kMaxPoints];
    int nearest[kMaxPoints];
    float x[kMaxPoints];
    float y[kMaxPoints];
    float y2[kMaxPoints];
    float line[kMaxPoints];
    float grid_in[kMaxPoints];
    float grid_out[kMaxPoints];
};

// nrSpline - second derivatives of the cubic spline through (X(i), Y(i)).
//
// Given:   N       number of points (at most 1000)
//          X, Y    abscissae (strictly increasing) and values
//          YP1     first derivative at X(1); above 9.9E29: natural end (Y2 = 0)
//          YPN     the same at X(N)
// Returned:
//          Y2      second derivatives at the N points
// Notes:
//   1. N > 1000 ends the run: "nrSpline", "E", "Stop", "Too small parameter NMAX".
//   2. A single point gets a second derivative of 0.
void nrSpline(int N, const float* X, const float* Y, float YP1, float YPN, float* Y2);

// nrSplInt - value at XV of the cubic spline set up by nrSpline.
//
// Given:   N, X, Y, Y2   the table and its second derivatives
//          XV            abscissa; outside the table the end interval's cubic
// Returned:
//          YV            spline value
// Notes:
//   1. Two equal abscissae around XV end the run: "nrSplInt", "E", "Stop",
//      "Identical elements in array XA".
void nrSplInt(int N, const float* X, const float* Y, const float* Y2, float XV, float& YV);

// nrspline_old - older nrSpline: divisors of the interior recurrence (interval
// widths, double-interval width, pivot) within 1.0E-30 of zero are replaced by
// 1.0E-30 (positive) or -1.0E-30 (zero or negative). Limit and message as nrSpline.
void nrspline_old(int N, const float* X, const float* Y, float YP1, float YPN, float* Y2);

// nrsplint_old - older nrSplInt: equal abscissae around XV are only a warning
// ("nrSplInt", "W", "This Time", "Identical elements in array XA"); YV is then
// 1.0E10 and the line " Y = " with that value goes to standard output.
void nrsplint_old(int N, const float* X, const float* Y, const float* Y2, float XV, float& YV);

// SplineX - resample every row Z(1 ... N, j) of a 2D array to new abscissae.
//
// Given:   mode    option bits: 1 keeps gaps (an output whose nearest input
//                  point is bad is bad), 2 folds the output abscissae
//                  periodically into the input range
//          N, X    number and abscissae of the input points (any order)
//          M, XM   number and abscissae of the output points
//          NY      number of rows
//          Z       input array Z(N, NY), first index fastest; bad = badr4()
// Returned:
//          ZM      output array ZM(M, NY)
// Notes:
//   1. Each row is a natural spline through its valid values; a row with fewer
//      than two valid values comes out bad.
//   2. max(N, M) > 1000: "SplineX", "E", "Not enough", "scratch space. Increase
//      parameter NMAX". A zero range of X or XM (N or M below 2 included):
//      "SplineX", "E", "zero range", "in- and output range must be non-zero".
//      Both end the run.
//   3. ZM may be the same array as Z when M <= N (a row is written only after
//      it has been read, and never reaches a row not yet read).
void SplineX(SplineWork& work, int mode, int N, const float* X, int M, const float* XM, int NY, const float* Z,
             float* ZM);
void SplineX(int mode, int N, const float* X, int M, const float* XM, int NY, const float* Z, float* ZM);

// SplineY - as SplineX along the second index: every column Z(i, 1 ... N),
// given at Y(1 ... N), becomes ZM(i, 1 ... M) at YM(1 ... M); Z is Z(NX, N),
// ZM is ZM(NX, M). Messages carry the facility "SplineY". ZM may be the same
// array as Z (a column is written only after it has been read).
void SplineY(SplineWork& work, int mode, int N, const float* Y, int M, const float* YM, int NX, const float* Z,
             float* ZM);
void SplineY(int mode, int N, const float* Y, int M, const float* YM, int NX, const float* Z, float* ZM);

// SplineGridX - SplineX between regular grids: the N input abscissae run evenly
// from XBEG to XEND, the M output abscissae from XMBEG to XMEND.
// Z is Z(N, NY), ZM is ZM(M, NY).
// Notes:
//   1. max(N, M) > 1000: "SplineGridX", "E", "Not enough", "scratch space.
//      Increase parameter NMAX", which ends the run.
//   2. A grid of fewer than two points has zero range: SplineX ends the run
//      with its "zero range" message, as it does for XBEG = XEND.
void SplineGridX(SplineWork& work, int mode, float XBEG, float XEND, float XMBEG, float XMEND, int N, int NY,
                 const float* Z, int M, float* ZM);
void SplineGridX(int mode, float XBEG, float XEND, float XMBEG, float XMEND, int N, int NY, const float* Z, int M,
                 float* ZM);

// SplineGridY - SplineY between regular grids; Z is Z(NX, N), ZM is ZM(NX, M).
// Messages as SplineGridX with the facility "SplineGridY".
void SplineGridY(SplineWork& work, int mode, float YBEG, float YEND, float YMBEG, float YMEND, int NX, int N,
                 const float* Z, int M, float* ZM);
void SplineGridY(int mode, float YBEG, float YEND, float YMBEG, float YMEND, int NX, int N, const float* Z, int M,
                 float* ZM);
