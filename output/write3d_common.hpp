// write3d_common.hpp - what the 3D writers share: the grid and time grid they
// carry the maps out on, the traceback of one point to the reference surface,
// bad-aware arithmetic and the checks made at a writer's entry.
//
// A matrix point at time t (days), Carrington variable xc, latitude lat and
// distance r is traced back along the radial flow with the shift matrix of
// the time grid: the shifts S1 (XC), S2 (latitude), S3 (time) and the
// density and velocity factors df, vf are interpolated at the point
// (get4dval); the traced-back point is
//   xb = max(XCb, min(xc + S1, XCe)), latb = lat + S2,
//   tb = max(XCtbeg, min(t + S3, XCtend)),
// XCb..XCe the map window of the step. A point whose shifts are bad has no
// traced-back point: every map value read there is bad (never the value at a
// clamped edge).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "output/t3d_record.hpp"
#include "reconstruction/time_grid.hpp"
#include "science/table_interpolation.hpp"
#include "support/array_view.hpp"

// The grid block common to the 3D writers: the time grid the maps are on
// (the g-level grid in the main program's calls: its step centres XCintD,
// windows XCbe, first and last centre, start year, step count), the
// Carrington offset and table, and the matrix grid.
struct Block3D {
    const TimeGrid& grid;
    std::int32_t NCoff = 0;
    float RRS = 0.0f, dRR = 0.1f;  // distance of radial level 1, level spacing (AU)
    int nLng = 0, nLat = 0, nRad = 0;
    std::int32_t nCar = 0;
    const double* JDCar = nullptr;
};

// The traceback shift matrix of the maps' time grid, packed with the block's
// nLng, nLat, nRad and the grid's step count: XCSHIFT (nLng, nLat, nRad, nT,
// 3), DVFACT and DDFACT (nLng, nLat, nRad, nT).
struct Traceback {
    Array5<float> XCSHIFT;
    Array4<float> DVFACT, DDFACT;
};

// A point traced back to the reference surface.
struct TracedPoint {
    float S[3] = {0, 0, 0};  // shifts in XC, latitude (degrees), time (days)
    float df = 0, vf = 0;    // density and velocity factors
    float xb = 0, latb = 0;  // traced-back XC and latitude
    double tb = 0;           // traced-back time
    bool valid = false;      // false when a shift is bad
    TableCell at;            // the traced-back point's cell in the map series (when valid)
};

// The velocity/density file writer a 3D writer writes through:
// t3d_write_nv_3 or its older twin t3d_write_nv.
using NvFileWriter = void (*)(std::string_view prefix, Array2<float> VM, Array2<float> DM, Array3<float> V3D,
                              Array3<float> D3D, std::span<const std::string> user, std::span<char> name);

// What sets a 3D writer apart from its older twin: its name (the facility of
// its messages), the radial-normalisation powers it stores (3: words 38, 39
// and the third power; 2: words 38 and 39 only, the third left as it was)
// and its file writer.
struct WriterFlavour {
    std::string_view name;
    int powers = 3;
    NvFileWriter write = nullptr;
};

// store_radial_powers  The writers' powers 0 and 2 (words 38, 39) and, for a
// flavour of three powers, the bad value as the third.
void store_radial_powers(const WriterFlavour& w);

// bad_product  a x b, or the bad value when a or b is bad or the product is
// not a finite number.
float bad_product(float a, float b);

// Latitude (degrees) of latitude index l of nLat (index 1 at -90, nLat at +90).
float grid_latitude(int l, int nLat);

// trace_point  The shifts and factors at (t, xc, lat, r) and the traced-back
// point within the window XCb..XCe.
TracedPoint trace_point(const Block3D& b, const Traceback& tr, double t, float xc, float lat, float r, float XCb,
                        float XCe);

// map_at  The value of a map series (nLng x nLat x nT on the block's time
// grid) at the traced-back point: bad where the point has none or a corner
// with weight is bad.
float map_at(const Block3D& b, Array3<float> map, const TracedPoint& p);

// Earth's Carrington variable at day t of the grid's start year.
float earth_xc(const Block3D& b, double t);

// for_each_output_time  Calls f(i, z, t, E) for every step i = 1..nT and
// sub-step j = 1..nInter + 1 of the block's time grid: the time
// t = XCintD(i) + (j - 1)(XCintD(i + 1) - XCintD(i))/(nInter + 1) (days),
// the slot z = (i - 1)(nInter + 1) + j and Earth's Carrington variable E at t.
template <class F>
void for_each_output_time(const Block3D& b, int nInter, F&& f) {
    const TimeGrid& g = b.grid;
    const int per_step = nInter + 1;
    for (int i = 1; i <= g.NT; ++i) {
        const double h = (g.XCintD(i + 1) - g.XCintD(i)) / per_step;
        for (int j = 1; j <= per_step; ++j) {
            const double t = g.XCintD(i) + (j - 1) * h;
            f(i, (i - 1) * per_step + j, t, earth_xc(b, t));
        }
    }
}

// check_block  Ends the run (facility csay, "parameter too small") when the
// shift matrix or a map series is smaller than the block's grid needs, or
// the grid has no step or no cell.
void check_block(std::string_view csay, const Block3D& b, const Traceback& tr, Array3<float> vmap,
                 Array3<float> dmap);

// check_two_steps  Ends the run (facility csay, severity E, ident "NT") when
// the time grid has fewer than two steps, before any division by nT - 1.
void check_two_steps(std::string_view csay, int nT);

// check_cells  Ends the run ("parameter too small", ident name=capacity) when
// an output array of `capacity` cells cannot hold `needed`.
void check_cells(std::string_view csay, std::string_view name, std::ptrdiff_t capacity, std::ptrdiff_t needed);
