// Traceback of matrix points and the entry checks of the 3D writers.
#include "output/write3d_common.hpp"

#include <algorithm>
#include <climits>
#include <cmath>

#include "science/carrington.hpp"
#include "science/table_interpolation.hpp"
#include "support/bad_values.hpp"
#include "support/say.hpp"

float bad_product(float a, float b) {
    const float bad = badr4();
    if (a == bad || b == bad) return bad;
    const float p = a * b;
    // A product that overflows, such as 1e30 x 1e30, is infinite and becomes the bad value.
    return std::isfinite(p) ? p : bad;
}

void store_radial_powers(const WriterFlavour& w) {
    if (w.powers == 3) {
        t3d_set_radial_powers({0.0f, 2.0f, badr4()});
    } else {
        const float pwrr[2] = {0.0f, 2.0f};
        t3d_set(T3D_PWRR, 2, pwrr);
    }
}

float grid_latitude(int l, int nLat) {
    // With nLat = 3, indices 1, 2 and 3 give -90, 0 and 90. check_block requires nLat of at least
    // 2, so the divisor is never zero there.
    return (2.0f * static_cast<float>(l - 1) / static_cast<float>(nLat - 1) - 1.0f) * 90.0f;
}

TracedPoint trace_point(const Block3D& b, const Traceback& tr, double t, float xc, float lat, float r, float XCb,
                        float XCe) {
    const TimeGrid& g = b.grid;
    const float* xcbe = g.XCbe_.data();
    TracedPoint p;
    // One cell of the point serves the three shifts and both factors.
    const TableCell cell =
        matrix_series_cell(xcbe, g.XCtbeg, g.XCtend, b.RRS, b.dRR, b.nLng, b.nLat, b.nRad, g.NT, t, xc, lat, r);
    // XCSHIFT is packed with the shift index last, so shift s (0-based) starts s x series cells
    // in.
    const std::ptrdiff_t series = static_cast<std::ptrdiff_t>(b.nLng) * b.nLat * b.nRad * g.NT;
    const float* const tables[5] = {tr.XCSHIFT.data(), tr.XCSHIFT.data() + series, tr.XCSHIFT.data() + 2 * series,
                                    tr.DDFACT.data(), tr.DVFACT.data()};
    float v[5];
    cell.values(tables, 5, v);
    for (int s = 0; s < 3; ++s) p.S[s] = v[s];
    p.df = v[3];
    p.vf = v[4];
    const float bad = badr4();
    // Validity depends on the three shifts only; a bad df or vf is carried through bad_product
    // later.
    p.valid = p.S[0] != bad && p.S[1] != bad && p.S[2] != bad;
    if (p.valid) {
        p.xb = std::max(XCb, std::min(xc + p.S[0], XCe));
        p.latb = lat + p.S[1];
        p.tb = std::max(g.XCtbeg, std::min(t + static_cast<double>(p.S[2]), g.XCtend));
        // The map cell is looked up only for a valid point; otherwise p.at stays default and
        // map_at returns bad without reading it.
        p.at = map_series_cell(xcbe, g.XCtbeg, g.XCtend, b.nLng, b.nLat, g.NT, p.xb, p.latb, p.tb);
    }
    return p;
}

float map_at(const Block3D&, Array3<float> map, const TracedPoint& p) {
    if (!p.valid) return badr4();
    return p.at.value(map.data());
}

float earth_xc(const Block3D& b, double t) { return xmap_sc_pos8(earth8, b.grid.IYRB, t, b.nCar, b.JDCar); }

void check_cells(std::string_view csay, std::string_view name, std::ptrdiff_t capacity, std::ptrdiff_t needed) {
    if (needed > capacity)
        saytoosmall(csay, "E", name, static_cast<int>(std::min<std::ptrdiff_t>(capacity, INT_MAX)));
}

void check_block(std::string_view csay, const Block3D& b, const Traceback& tr, Array3<float> vmap,
                 Array3<float> dmap) {
    const int nT = b.grid.NT;
    if (b.nLng < 2) saytoosmall(csay, "E", "nLng", b.nLng);
    if (b.nLat < 2) saytoosmall(csay, "E", "nLat", b.nLat);
    if (b.nRad < 1) saytoosmall(csay, "E", "nRad", b.nRad);
    // for_each_output_time reads XCintD(NT + 1), so XCintD must hold more entries than NT.
    if (nT < 1 || nT >= static_cast<int>(b.grid.XCintD_.size())) saytoosmall(csay, "E", "NT", nT);
    // A map series needs nLng x nLat x nT cells, and a factor matrix needs nRad times that.
    // XCSHIFT holds three shifts per cell.
    const std::ptrdiff_t map = static_cast<std::ptrdiff_t>(b.nLng) * b.nLat * nT;
    const std::ptrdiff_t cells = map * b.nRad;
    check_cells(csay, "VMAP", vmap.size(), map);
    check_cells(csay, "DMAP", dmap.size(), map);
    check_cells(csay, "XCSHIFT", tr.XCSHIFT.size(), 3 * cells);
    check_cells(csay, "DVFACT", tr.DVFACT.size(), cells);
    check_cells(csay, "DDFACT", tr.DDFACT.size(), cells);
}

void check_two_steps(std::string_view csay, int nT) {
    if (nT < 2) say(csay, "E", "NT", "fewer than two time steps: no time resolution of the output times");
}
