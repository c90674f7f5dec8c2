// sphere_smooth.hpp - Gaussian smoothing and hole filling of maps on the sphere.
//
// A stack Z(nLng, nLat, nLayer) of longitude-latitude maps (4-byte reals, first
// index fastest, missing cells badr4(); latitude row 1 on the south side) is
// smoothed with weights exp(-(a^2 + b^2)), a the great-circle angle between two
// cells in units of the Gaussian width sigma, b the layer offset in units of
// sigma times the layer radius.
//
// Grid conventions (tens digit of the mode):
//   node grid: DLNG = span 2 pi / (nLng - 1), DLAT = pi / (nLat - 1), row i at
//              latitude -pi/2 + (i - 1) DLAT (rows 1 and nLat on the poles);
//   cell grid: DLNG = span 2 pi / nLng, DLAT = pi / nLat, row i at
//              -pi/2 + (i - 0.5) DLAT.
// span is the number of full turns the longitude axis covers.
//
// A SphereSmoother holds the trigonometric tables of the grid it was last used
// on and its work area; it rebuilds the tables only when the grid changes and
// grows the work area only when a grid needs more, so repeated calls on one
// grid allocate nothing. An object serves one call at a time: threads that
// smooth side by side each use their own (a copy keeps the tables already
// built; see SmootherTeam). Capacities: nLng <= 1800, nLat <= 900,
// nLng nLat nLayer <= 1,620,000.
#pragma once

#include <vector>

// What one smoothing did, so that a smoothing made without messages can be
// reported afterwards (SphereSmoother::smooth_quietly, report_as_own).
struct SmoothStatus {
    enum class Result : unsigned char {
        kNothing,   // fill only and no cell bad: Z unchanged
        kInvalid,   // every cell bad: Z unchanged ("Invalid")
        kTooLarge,  // grid beyond the capacities: Z unchanged ("Parameter")
        kSmoothed   // smoothed on the grid below
    };
    Result result = Result::kNothing;
    bool lng_rebuilt = false;  // the longitude table was rebuilt for it
    bool lat_rebuilt = false;  // the latitude tables were rebuilt for it
    float span = 0.0f;         // grid of a smoothing
    int nLng = 0, nLat = 0;
    bool cell = false;
};

class SphereSmoother {
public:
    // GridSphere3D - smooth or fill the stack Z in place.
    //
    //   span       turns covered by the longitude axis
    //   Z          the stack (in/out)
    //   width      sigma in degrees; > 0 limits the search to 3 sigma (rows,
    //              columns, layers), <= 0 searches everything with the same weight
    //   width3     |width3| is the radius of layer 1 in layer steps (not 0);
    //              < 0 smooths each layer from itself alone
    //   mode       hundreds digit: weights from gausslookup instead of exp;
    //              tens digit: cell grid instead of node grid; units digit:
    //              0 smooth the valid cells, bad cells stay bad;
    //              1 smooth every cell;
    //              2 fill only: bad cells get the weighted mean, valid cells stay
    //                (unless the weight set by gridsphereweight marks them);
    //              3 as 1, then GridFill mode 0 on each layer;
    //              4 as 2, then GridFill mode 0;
    //              5-9 as 3
    //   threshold  a cell gets a value only when its weight sum exceeds this
    //   lngwin     largest longitude distance taken into account, degrees
    //              (0 or less: no limit)
    // Every cell bad: warning "Invalid", Z unchanged. A grid beyond the capacities
    // ends the run with the error "Parameter". The periodic range and the weight
    // array of the setters act on the next call that smooths and are then cleared.
    void GridSphere3D(float span, int nLng, int nLat, int nLayer, float* Z, float width, float width3, int mode,
                      float threshold, float lngwin);

    // smooth_quietly - GridSphere3D without any message and, unless threaded,
    // without a parallel region of its own (for a smoother that serves one
    // thread of a parallel loop): the status says what GridSphere3D would have
    // said. A grid beyond the capacities is left alone (kTooLarge).
    SmoothStatus smooth_quietly(float span, int nLng, int nLat, int nLayer, float* Z, float width, float width3,
                                int mode, float threshold, float lngwin, bool threaded);

    // gridsphere2d_quietly - smooth_quietly for independent maps, in the
    // calling thread only (the smoother of one thread of a parallel loop).
    SmoothStatus gridsphere2d_quietly(float span, int nLng, int nLat, int nLayer, float* Z, float width, int mode,
                                      float threshold, float lngwin);

    // report_as_own - says the messages of a smoothing that another smoother
    // made quietly as if this one had made it: its tables are brought to the
    // grid of a smoothing (rebuilt only when they differ, "Refreshing" then),
    // "Invalid" for a stack without valid cells, the error "Parameter" for a
    // grid beyond the capacities.
    void report_as_own(SmoothStatus status);

    // holds_tables - whether a smoothing in `mode` on this grid would find the
    // tables built already (and so say no "Refreshing").
    bool holds_tables(float span, int nLng, int nLat, int mode) const;

    // fits - whether a grid lies within the capacities.
    static bool fits(int nLng, int nLat, int nLayer);

    // gridsphere2d - GridSphere3D for independent maps (no weighting across layers).
    void gridsphere2d(float span, int nLng, int nLat, int nLayer, float* Z, float width, int mode, float threshold,
                      float lngwin);

    // gridsphereweight - for the next smoothing: in fill mode, a valid cell whose
    // weight W is below threshold is smoothed too instead of kept. W has the layout
    // of Z; at most 1,620,000 values are kept.
    void gridsphereweight(int nLng, int nLat, int nLayer, const float* W, float threshold);

    // gridsphererange - for the next smoothing: the data are periodic over lo ... hi
    // (e.g. 0 ... 360); means are formed across the wrap and results folded into
    // (lo, hi]. lo = hi means not periodic.
    void gridsphererange(float lo, float hi);

private:
    // Rebuilds the tables that differ from the grid; says which it rebuilt.
    void refresh_tables(float span, int nLng, int nLat, bool cell, SmoothStatus& status);
    static void say_status(const SmoothStatus& status);

    // Trigonometric tables of the last grid, rebuilt when the grid changes.
    std::vector<double> COSLNG;  // cos(d DLNG), d = 0 ... nLng - 1
    std::vector<double> SINLAT;  // sine of each row's latitude
    std::vector<double> COSLAT;  // cosine of each row's latitude, at least 0
    int NLNGOLD = 0, NLATOLD = 0;
    double DLNG = 0.0, DLAT = 0.0;
    float SPANOLD = 0.0f;  // span of the longitude table
    bool CELLLNG = false;  // grid convention of the longitude table
    bool CELLLAT = false;  // grid convention of the latitude tables

    // Work area: the smoothed copy (one real per cell), and afterwards the
    // flag buffer of the grid fill (nine bytes per cell of one layer).
    std::vector<float> WORK;

    // The neighbour weights of the row being smoothed, by layer, row and
    // longitude distance; one table per thread of a threaded smoothing.
    std::vector<double> ROWWEIGHTS;

    // Set by gridsphereweight and gridsphererange for the next smoothing.
    std::vector<float> ZWEIGHT;
    float ZTHRESHOLD = 0.0f;
    bool BWEIGHTSON = false;
    float RANGE_LO = 0.0f, RANGE_HI = 0.0f;
};

// gausslookup - exp(-(x^2 + y^2)) by bilinear interpolation in a table with
// nodes 0.01 apart, built on the first call; 0 beyond |x| or |y| = 10.
float gausslookup(float x, float y);

// gausslookup_table - fill F(1001, 1001) (first index fastest) with
// exp(-1e-4 ((i-1)^2 + (j-1)^2)), a parallel loop over the second index. This
// is how gausslookup builds its table; the result does not depend on the
// number of threads.
void gausslookup_table(float* F);

// e^-1 to eight digits: the edge weight of the Gaussian profiles of
// SphereWeight (the weight at one width).
inline constexpr float kExpMinusOne = 0.36787945f;

// SphereWeight - weight of the angular distance between (0, lat1) and
// (dlng, lat2), all in degrees, for a profile of the given width (degrees):
//   x = angle / width;
//   type 1: 1 when x <= cutoff and x <= 1, else 0;           edge := 1.0
//   type 2: exp(-x^2) / max(0.001, x) when x <= cutoff, else 0; edge := e^-1
//   type 3: exp(-x^2) when x <= cutoff, else 0;                edge := e^-1
//   other:  0, edge unchanged.
// The first call reports the profile; a first call with another type ends the
// run with the error "No weighting function available".
float SphereWeight(float dlng, float lat1, float lat2, float width, int type, float cutoff, float& edge);
