// write3d_magnetic.cpp - the 3D magnetic field from the source-surface maps.
#include "output/write3d_magnetic.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <span>
#include <string>

#include "output/body_series.hpp"
#include "output/t3d_file_writers.hpp"
#include "support/bad_values.hpp"
#include "support/console_line.hpp"
#include "support/degree_trig.hpp"
#include "support/fixed_format.hpp"
#include "support/say.hpp"

namespace {

// Name handed to every check below, so a failed check reports this writer.
constexpr std::string_view kCsay = "write3d_bbtm_HR_3";
constexpr int kNameLength = 120;

// The refined grid of a call.
struct HRGrid {
    // Refined column, row and level counts; set once per call from the base grid and the
    // refinement (see the HRGrid built after the checks).
    int nLng = 0, nLat = 0, nRad = 0;
};

// The field of one refined cell from the maps at its traced-back point (the
// cell's latitude has the given cosine).
CellField cell_field(const FieldMaps& maps, Array3<float> VMAPD, const TracedPoint& p, float coslat) {
    // Slot 0 holds the speed-map value and slots 1-4 the CSSS radial, closed radial, closed
    // tangential and closed normal maps, in the order of `tables`.
    float v[5];
    if (p.valid) {
        const float* const tables[5] = {VMAPD.data(), maps.BRR2DT.data(), maps.BRC2DT.data(), maps.BTC2DT.data(),
                                        maps.BNC2DT.data()};
        p.at.values(tables, 5, v);
    } else {
        // With no valid traced point every input is bad, so the closed radial value makes BR bad,
        // BT stays bad because both are bad, and BN is bad too.
        std::fill(v, v + 5, badr4());
    }
    // The local speed is vf times the map speed, bad when either is bad.
    return combine_field_cos(v[1], v[2], v[3], v[4], bad_product(p.vf, v[0]), coslat);
}

// The refined field at time t.
void fill_field(const Refinement& f, const Block3D& b, int kmin, const FieldMaps& maps,
                Array3<float> VMAPD, const Traceback& tr, double t, const HRGrid& hr, const FieldMatrices& out) {
    const TimeGrid& g = b.grid;
    const float XCb = g.XCbe(1, 1), XCe = g.XCbe(2, 2);
    const float width = XCe - XCb;
    // Rows run from -90 to 90 degrees; with 9 refined rows the step is 22.5, so L = 1 is -90 and L
    // = 9 is 90.
    const float dlat = 180.0f / static_cast<float>(hr.nLat - 1);
    const Array3<float> BR(out.BR3DHR, hr.nLng, hr.nLat, hr.nRad), BT(out.BT3DHR, hr.nLng, hr.nLat, hr.nRad),
        BN(out.BN3DHR, hr.nLng, hr.nLat, hr.nRad);
    // Level J of the file: base level k = kmin + (J - 1) / (fRad + 1), sub-level s.
#pragma omp parallel for schedule(static)
    for (int J = 1; J <= hr.nRad; ++J) {
        // Example with fRad = 3 and kmin = 2: J = 1 gives k = 2, s = 0; J = 5 gives k = 3, s = 0;
        // J = 6 gives k = 3, s = 1, so r = RRS + 2 dRR + dRR/4.
        const int k = kmin + (J - 1) / (f.fRad + 1);
        const int s = (J - 1) % (f.fRad + 1);
        const float r = b.RRS + static_cast<float>(k - 1) * b.dRR +
                        static_cast<float>(s) * b.dRR / static_cast<float>(f.fRad + 1);
        for (int L = 1; L <= hr.nLat; ++L) {
            const float lat = -90.0f + dlat * static_cast<float>(L - 1);
            const float coslat = cosd(lat);
            for (int M = 1; M <= hr.nLng; ++M) {
                // Column 1 lies at the window's upper end XCe and column nLng at XCb.
                const float xc = XCe - static_cast<float>(M - 1) * width / static_cast<float>(hr.nLng - 1);
                const TracedPoint p = trace_point(b, tr, t, xc, lat, r, XCb, XCe);
                const CellField c = cell_field(maps, VMAPD, p, coslat);
                // Each J iteration writes only its own level, so threads never share a cell.
                BR(M, L, J) = c.BR;
                BT(M, L, J) = c.BT;
                BN(M, L, J) = c.BN;
            }
        }
    }
}

// The time index given to every file: the window's span over the time step,
// as an integer (0 when it has none).
std::int32_t time_index(double span, double dt) {
    // Truncates toward zero: a span of 2.0 with dt 0.25 gives 8; an infinite or out-of-range
    // quotient gives 0.
    const double n = std::trunc(span / dt);
    return std::isfinite(n) && std::fabs(n) < 2.0e9 ? static_cast<std::int32_t>(n) : 0;
}

}  // namespace

CellField combine_field(float rr, float rc, float tc, float nc, float V, float lat) {
    return combine_field_cos(rr, rc, tc, nc, V, cosd(lat));
}

CellField combine_field_cos(float rr, float rc, float tc, float nc, float V, float coslat) {
    const float bad = badr4();
    // Radial: CSSS (a bad value counts as 0) plus the closed radial field.
    float BR = rc == bad ? bad : (rr == bad ? 0.0f : rr) + rc;
    // Tangential: the closed field plus the spiral of the radial field.
    float BT = tc;
    // With both BR and BT bad they are returned bad unchanged.
    if (BT != bad || BR != bad) {
        const float bt = BT == bad ? 0.0f : BT;
        if (BR == bad) BR = 0.0f;  // beside a good closed tangential value
        // A zero or bad speed makes the spiral term bad, and so does a non-finite quotient.
        const float spiral = V == bad || V == 0.0f ? bad : BR * kParkerWinding * coslat / V;
        BT = spiral == bad || !std::isfinite(spiral) ? bad : bt - spiral;
    }
    return {BR, BT, nc};
}

FieldMaps field_maps_of(const BField& bf) { return {bf.BRR2DT, bf.BRC2DT, bf.BTC2DT, bf.BNC2DT}; }

FieldMatrices field_matrices_of(BField& bf) {
    // The capacity comes from the fixed array sizes, not from a call's grid; the writer compares
    // it with the refined grid before filling.
    return {bf.BR3DHR_, bf.BT3DHR_, bf.BN3DHR_,
            static_cast<std::size_t>(cap::nHRLng) * cap::nHRLat * cap::nHRRad};
}

void write3d_bbtm_HR_3(std::int32_t iteration, std::int32_t count, const Refinement& f, int nInter,
                       const Block3D& b, int kmin, int kmax, const OutputPeriod& period,
                       const T3DSettings& settings, Array3<float> VMAPD, const Traceback& tr, float FALLOFFBN,
                       int source, const FieldMaps& maps, const FieldMatrices& out) {
    const TimeGrid& g = b.grid;
    console_line();
    static const RecordFormat entry("(A,I4,F10.6,3I5)");
    write_records(stdout, entry, {"In write3d_bbtm_HR_3", g.NT, b.RRS, kmin, kmax, source});
    // Only 1-4 index B3D__PREFIX; other values return before any check or output.
    if (source < 1 || source > 4) {
        console_line("There has been no magnetic field of this type data read in. Return to main.");
        return;
    }

    // Every check before anything is computed or written.
    check_two_steps(kCsay, g.NT);
    check_block(kCsay, b, tr, VMAPD, VMAPD);
    const std::ptrdiff_t map = static_cast<std::ptrdiff_t>(b.nLng) * b.nLat * g.NT;
    for (const Array3<float>* m : {&maps.BRR2DT, &maps.BRC2DT, &maps.BTC2DT, &maps.BNC2DT}) {
        // All four maps must share the base grid's column and row counts.
        if (m->extent(1) != b.nLng || m->extent(2) != b.nLat) saytoosmall(kCsay, "E", "nLng", b.nLng);
        check_cells(kCsay, "BRR2DT", m->size(), map);
    }
    // kmin..kmax must be a non-empty range inside 1..nRad; each failure ends the run.
    if (kmin < 1 || kmin > kmax) saytoosmall(kCsay, "E", "kmax", kmax);
    if (kmax > b.nRad) saytoosmall(kCsay, "E", "nRad", b.nRad);
    if (f.fLng < 0 || f.fLat < 0 || f.fRad < 0 || nInter < 0) saytoosmall(kCsay, "E", "refinement", 0);
    // Example: nLng = 73 with fLng = 3 gives 72 x 4 + 1 = 289 columns.
    const HRGrid hr{(b.nLng - 1) * (f.fLng + 1) + 1, (b.nLat - 1) * (f.fLat + 1) + 1,
                    (kmax - kmin) * (f.fRad + 1) + 1};
    check_cells(kCsay, "BR3DHR", static_cast<std::ptrdiff_t>(out.cells),
                static_cast<std::ptrdiff_t>(hr.nLng) * hr.nLat * hr.nRad);

    // The T3D record of the files.
    T3DSettings s = settings;
    s.SCALE = {0.0f, 0.0f, 0.0f, 0.0f};
    // Example: span 10 days, NT = 11, nInter = 1 gives 10/(10 x 2) = 0.5 days.
    const double dt = (g.XCtend - g.XCtbeg) / ((g.NT - 1) * (nInter + 1));
    // The header's first distance is that of level kmin, and its radial step is the refined one.
    t3d_fill_global(iteration, count, b.NCoff, static_cast<float>(g.XCtbeg), static_cast<float>(dt),
                    b.RRS + static_cast<float>(kmin - 1) * b.dRR, b.dRR / static_cast<float>(f.fRad + 1), hr.nLng,
                    hr.nLat, hr.nRad, g.NT, s);
    // Radial-normalisation powers 0, 2 and FALLOFFBN for the three field components.
    t3d_set_radial_powers({0.0f, 2.0f, FALLOFFBN});
    console_line(g.XCtend, g.XCtbeg, g.NT, nInter);
    console_line(dt);

    const OutputWindow window = refined_output_window(g, nInter, period);
    const float begin = static_cast<float>(window.lower);
    t3d_set(T3D_START, 1, &begin);
    // One time index, from the window's span, is shared by every file of the call.
    const std::int32_t n = time_index(window.upper - window.lower, dt);
    const std::string_view prefix = B3D__PREFIX[static_cast<std::size_t>(source - 1)];
    const Array3<float> BR(out.BR3DHR, hr.nLng, hr.nLat, hr.nRad), BT(out.BT3DHR, hr.nLng, hr.nLat, hr.nRad),
        BN(out.BN3DHR, hr.nLng, hr.nLat, hr.nRad);
    static const RecordFormat line("(A,I3,A,F8.3,A,F11.5)");
    // Each file is written while the field of the next one is computed.
    T3DBBSeriesWriter files;
    for_each_output_time(b, nInter, [&](int i, int, double t, float X) {
        // Both window bounds are inclusive.
        if (!(window.lower <= X && X <= window.upper)) return;
        write_records(stdout, line, {"Calculating 3D Mag file", i, " at XCtim =", t, " or TT =", b.NCoff + X});
        t3d_set(T3D_START, 1, &X);
        const std::size_t cells = static_cast<std::size_t>(hr.nLng) * hr.nLat * hr.nRad;
        for (float* a : {out.BR3DHR, out.BT3DHR, out.BN3DHR}) std::fill(a, a + cells, badr4());
        fill_field(f, b, kmin, maps, VMAPD, tr, t, hr, out);
        // Time words: X with the map window and a one-day span centred on X.
        t3d_fill_time(n, X, g.XCbe(1, 1), g.XCbe(2, 2), X - 0.5f, X + 0.5f);
        std::string name(kNameLength, ' ');
        files.write(prefix, BR, BT, BN, std::span<const std::string>(), name);
    });
    // Called after the loop, so the file still in progress when the last field was computed is
    // completed here.
    files.finish();
}
