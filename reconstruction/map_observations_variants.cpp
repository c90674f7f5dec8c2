// map_observations_variants.cpp - observations made from one map (mkvobstd).
// The program's run does not call it; only tests do.
#include "reconstruction/map_observations_variants.hpp"

#include <cstdio>

#include "science/table_interpolation.hpp"
#include "support/say.hpp"

namespace {

// Checks that point nLosPnt and source N lie inside the point arrays, and that N lies inside out,
// every field and every copy; nLosPnt below 1 fails.
bool fits(const Array2<float>& XC, const Array2<float>& LAT, int N, int nLosPnt, const CarriedFields& fields,
          const Array1<float>& out, const CarriedFields& copies) {
    if (nLosPnt < 1 || !XC.contains(nLosPnt, N) || !LAT.contains(nLosPnt, N) || !out.contains(N)) return false;
    for (int f = 0; f < kCarriedFields; ++f)
        if (!fields[f].contains(N) || !copies[f].contains(N)) return false;
    return true;
}

}  // namespace

void mkvobstd(float XCbeg, float XCend, const Array2<float>& map, const Array2<float>& XC, const Array2<float>& LAT,
              int N, int& count, int nLosPnt, const CarriedFields& fields, Array1<float> out,
              const CarriedFields& copies) {
    // The check runs only when N > 0; a failure stops the run through say with severity E before
    // out or copies is written.
    if (N > 0 && !fits(XC, LAT, N, nLosPnt, fields, out, copies)) {
        char text[120];
        std::snprintf(text, sizeof text, "%d sources of %d points: beyond the point or field arrays", N,
                      nLosPnt);
        say("mkvobstd", "E", "Capacity", text);
    }
    // The count is N even when N <= 0; the loop then writes nothing.
    count = N;
    const int nLng = static_cast<int>(map.extent(1));
    const int nLat = static_cast<int>(map.extent(2));
    for (int i = 1; i <= N; ++i) {
        // Samples only the last point of source i, element (nLosPnt, i), as a single point into
        // out(i).
        get2dval(XCbeg, XCend, nLng, nLat, map.data(), 1, &XC(nLosPnt, i), &LAT(nLosPnt, i), &out(i));
        for (int f = 0; f < kCarriedFields; ++f) copies[f](i) = fields[f](i);
    }
}
