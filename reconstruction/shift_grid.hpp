// shift_grid.hpp - cell coordinates and array sizes of the shift-matrix
// family.
//
// A map of nLng longitudes spans the window lo..hi of its step with cell 1 at
// the upper end hi and cell nLng at the lower end lo; latitude row 1 lies at
// -90 degrees and row nLat at +90; the steps 1 .. gaps + 1 of a time axis
// lie evenly from t1 to t2 (days). Indices are fractional and 1-based, as the
// interpolation (flint) takes them.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string_view>

#include "support/array_view.hpp"
#include "support/say.hpp"

// Carrington variable of longitude cell i.
inline float cell_xc(float lo, float hi, int i, int nLng) {
    return lo + static_cast<float>(nLng - i) / static_cast<float>(nLng - 1) * (hi - lo);
}

// Longitude index of the Carrington variable X.
inline float xc_index(float lo, float hi, float X, int nLng) {
    return (hi - X) / (hi - lo) * static_cast<float>(nLng - 1) + 1.0f;
}

// Latitude (degrees) of row j, and the row index of a latitude.
inline float row_latitude(int j, int nLat) {
    return (2.0f * static_cast<float>(j - 1) / static_cast<float>(nLat - 1) - 1.0f) * 90.0f;
}
inline float latitude_row(float lat, int nLat) { return (lat + 90.0f) / 180.0f * static_cast<float>(nLat - 1) + 1.0f; }

// A time axis of gaps + 1 steps from t1 to t2 (t2 > t1, gaps >= 1).
struct TimeAxis {
    double t1, t2;
    int gaps;
    double per_day;  // steps per day

    TimeAxis(double first, double last, int n) : t1(first), t2(last), gaps(n), per_day(n / (last - first)) {}
    // Time of step t, and the step index of a time.
    double time(int t) const { return t1 + static_cast<double>(t - 1) / gaps * (t2 - t1); }
    double index(double T) const { return (T - t1) * per_day + 1.0; }
};

// require_extents  Ends the run (facility csay, "parameter too small", ident
// name=extent) when an extent of the view is below the one needed.
template <typename T, int Rank>
void require_extents(std::string_view csay, std::string_view name, const ArrayView<T, Rank>& a,
                     std::initializer_list<int> needed) {
    int d = 1;
    for (const int n : needed) {
        if (a.extent(d) < n) saytoosmall(csay, "E", name, static_cast<int>(a.extent(d)));
        ++d;
    }
}
