// Velocity and density 3D matrices and their series over output slots (the
// older twins and the period writers are in write3d_series_variants.cpp).
#include "output/write3d_series.hpp"

#include <array>
#include <span>
#include <string>
#include <vector>

#include "output/t3d_file_writers.hpp"
#include "output/write3d_series_writers.hpp"
#include "support/bad_values.hpp"
#include "support/say.hpp"

namespace {

// Radial level from which modes -1 and 1 scale the file density by 10/(k-1).
constexpr int kOuterLevel = 12;

// The slot series as views with the writer's slot count.
struct SlotViews {
    Array4<float> V3DT, D3DT;
    Array5<float> XC3DT;
    Array1<float> TT3D;
};

// Level k of the matrices of time t (window XCb..XCe) into out (unless
// out_too is false) and, when slot > 0, into slot `slot` of the series.
void fill_level(const Block3D& b, const Traceback& tr, Array3<float> vmap, Array3<float> dmap, double t, float XCb,
                float XCe, int mode, bool rrs_in_file, const Matrices3D& out, bool out_too, const SlotViews* s,
                int slot, int k) {
    const bool outer_rule = mode == -1 || mode == 1;
    const float rrs2 = b.RRS * b.RRS;
    const float r = b.RRS + static_cast<float>(k - 1) * b.dRR;
    const float rr = (b.RRS / r) * (b.RRS / r);
    for (int l = 1; l <= b.nLat; ++l) {
        const float lat = grid_latitude(l, b.nLat);
        for (int m = 1; m <= b.nLng; ++m) {
            const float xc = XCb + (XCe - XCb) * static_cast<float>(b.nLng - m) / static_cast<float>(b.nLng - 1);
            const TracedPoint p = trace_point(b, tr, t, xc, lat, r, XCb, XCe);
            const float d = map_at(b, dmap, p);
            const float v = map_at(b, vmap, p);
            const float V = bad_product(v, p.vf);
            const float dd = bad_product(p.df, d);
            if (s != nullptr) {
                for (int c = 1; c <= 3; ++c) s->XC3DT(m, l, k, slot, c) = p.S[c - 1];
                s->V3DT(m, l, k, slot) = V;
                s->D3DT(m, l, k, slot) = bad_product(dd, rr);
            }
            if (!out_too) continue;
            const float n = rrs_in_file ? bad_product(dd, rrs2) : dd;
            out.V3D(m, l, k) = V;
            if (outer_rule && k >= kOuterLevel) {
                out.D3D(m, l, k) = bad_product(n, 10.0f / static_cast<float>(k - 1));
            } else {
                out.D3D(m, l, k) = n;
                if (k == 1) out.DM(m, l) = n, out.VM(m, l) = V;
            }
        }
    }
}

// The matrices of time t into out and, when slot > 0, into slot `slot` of
// the series. The radial levels are shared among the threads (static
// schedule); each cell is computed and written by one of them.
void fill_matrices(const Block3D& b, const Traceback& tr, Array3<float> vmap, Array3<float> dmap, double t, float XCb,
                   float XCe, int mode, bool rrs_in_file, const Matrices3D& out, const SlotViews* s, int slot) {
#pragma omp parallel for schedule(static)
    for (int k = 1; k <= b.nRad; ++k)
        fill_level(b, tr, vmap, dmap, t, XCb, XCe, mode, rrs_in_file, out, true, s, slot, k);
}

// One output time whose matrices go into the series.
struct SlotTime {
    int z;
    double t;
    float XCb, XCe;
};

// The packed output views, checked against their capacities.
Matrices3D packed(std::string_view csay, const Block3D& b, const Matrices3D& m) {
    const std::ptrdiff_t map = static_cast<std::ptrdiff_t>(b.nLng) * b.nLat;
    check_cells(csay, "V3D", m.V3D.size(), map * b.nRad);
    check_cells(csay, "D3D", m.D3D.size(), map * b.nRad);
    check_cells(csay, "VM", m.VM.size(), map);
    check_cells(csay, "DM", m.DM.size(), map);
    return {Array3<float>(m.V3D.data(), b.nLng, b.nLat, b.nRad), Array3<float>(m.D3D.data(), b.nLng, b.nLat, b.nRad),
            Array2<float>(m.VM.data(), b.nLng, b.nLat), Array2<float>(m.DM.data(), b.nLng, b.nLat)};
}

// The global T3D words of a writer call (mode >= 0), with the time
// resolution `step`, and in every mode its radial-normalisation powers.
void set_global_words(const WriterFlavour& w, int mode, std::int32_t iteration, std::int32_t count,
                      const Block3D& b, const T3DSettings& settings, float step) {
    const TimeGrid& g = b.grid;
    if (mode >= 0)
        t3d_fill_global(iteration, count, b.NCoff, static_cast<float>(g.XCtbeg), step, b.RRS, b.dRR, b.nLng, b.nLat,
                        b.nRad, g.NT, settings);
    store_radial_powers(w);
}

void write_file(const WriterFlavour& w, std::string_view prefix, int step, float E, float XCb, float XCe,
                const Matrices3D& m) {
    t3d_fill_time(step, E, XCb, XCe, E - 0.5f, E + 0.5f);
    std::string name(120, ' ');
    w.write(prefix, m.VM, m.DM, m.V3D, m.D3D, std::span<const std::string>(), name);
}

}  // namespace

namespace w3d_series {

float span_over_steps(const TimeGrid& g) { return static_cast<float>((g.XCtend - g.XCtbeg) / g.NT); }

// The series writers: slot series filled bad, then the matrices of every
// time in the file window, into their slots and (mode >= 0, record) files.
// record false: the T3D record is not touched and no file is written.
void write_series(const WriterFlavour& w, const SlotWindows& windows, float step, bool record, int mode,
                  std::string_view prefix, std::int32_t iteration, std::int32_t count, int nInter, const Block3D& b,
                  const T3DSettings& settings, Array3<float> VMAPD, Array3<float> DMAP, const Traceback& tr,
                  const Matrices3D& out_in, SlotSeries& series) {
    // Every check before anything is written: the series must hold every slot.
    check_block(w.name, b, tr, VMAPD, DMAP);
    if (nInter < 0) saytoosmall(w.name, "E", "nInter", nInter);
    const TimeGrid& g = b.grid;
    const int nSlot = g.NT * (nInter + 1);
    const std::ptrdiff_t cells = static_cast<std::ptrdiff_t>(b.nLng) * b.nLat * b.nRad;
    if (nSlot > series.slots || cells * nSlot > static_cast<std::ptrdiff_t>(series.cells))
        saytoosmall(w.name, "E", "NT3Dmax", series.slots);
    const Matrices3D out = packed(w.name, b, out_in);
    const SlotViews s{Array4<float>(series.V3DT, b.nLng, b.nLat, b.nRad, nSlot),
                      Array4<float>(series.D3DT, b.nLng, b.nLat, b.nRad, nSlot),
                      Array5<float>(series.XC3DT, b.nLng, b.nLat, b.nRad, nSlot, 3), Array1<float>(series.TT3D, nSlot)};

    const float bad = badr4();
#pragma omp parallel for schedule(static)
    for (int z = 1; z <= nSlot; ++z) {
        for (int k = 1; k <= b.nRad; ++k)
            for (int l = 1; l <= b.nLat; ++l)
                for (int m = 1; m <= b.nLng; ++m) {
                    s.V3DT(m, l, k, z) = bad;
                    s.D3DT(m, l, k, z) = bad;
                    for (int c = 1; c <= 3; ++c) s.XC3DT(m, l, k, z, c) = bad;
                }
        s.TT3D(z) = bad;
    }

    if (record) set_global_words(w, mode, iteration, count, b, settings, step);
    series.first = 0;
    const bool files = mode >= 0 && record;
    std::vector<SlotTime> filled;
    for_each_output_time(b, nInter, [&](int i, int z, double t, float E) {
        const float XCb = g.XCbe(1, i), XCe = g.XCbe(2, i);
        const SlotTests in = windows.at(XCb, E);
        if (in.tt3d) s.TT3D(z) = E;
        if (!in.file) return;
        if (in.first && series.first == 0) series.first = z;
        series.last = z;
        if (!files) {
            filled.push_back({z, t, XCb, XCe});
            return;
        }
        fill_matrices(b, tr, VMAPD, DMAP, t, XCb, XCe, mode, true, out, &s, z);
        write_file(w, prefix, i, E, XCb, XCe, out);
    });
    if (files || filled.empty()) return;

    // No file between the times: every level of every time in one parallel
    // loop (each writes cells of its own), the output matrices left with the
    // last time's, as one time after the other would leave them.
    const int nFilled = static_cast<int>(filled.size());
#pragma omp parallel for collapse(2) schedule(static)
    for (int f = 0; f < nFilled; ++f)
        for (int k = 1; k <= b.nRad; ++k) {
            const SlotTime& q = filled[static_cast<std::size_t>(f)];
            fill_level(b, tr, VMAPD, DMAP, q.t, q.XCb, q.XCe, mode, true, out, f == nFilled - 1, &s, q.z, k);
        }
}

void write_matrices(const WriterFlavour& w, int mode, std::string_view prefix, std::int32_t iteration,
                    std::int32_t count, int nInter, const Block3D& b, const T3DSettings& settings, Array3<float> vmap,
                    Array3<float> dmap, const Traceback& tr, const Matrices3D& out_in) {
    check_block(w.name, b, tr, vmap, dmap);
    if (nInter < 0) saytoosmall(w.name, "E", "nInter", nInter);
    const Matrices3D out = packed(w.name, b, out_in);
    const TimeGrid& g = b.grid;
    set_global_words(w, mode, iteration, count, b, settings, span_over_steps(g));
    for_each_output_time(b, nInter, [&](int i, int, double t, float E) {
        const float XCb = g.XCbe(1, i), XCe = g.XCbe(2, i);
        if (!(XCb + 0.8f < E && E < XCb + 2.0f)) return;
        fill_matrices(b, tr, vmap, dmap, t, XCb, XCe, mode, false, out, nullptr, 0);
        if (mode >= 0) write_file(w, prefix, i, E, XCb, XCe, out);
    });
}

}  // namespace w3d_series

namespace {

constexpr WriterFlavour kSeries{"write3D_infotd3D_3", 3, t3d_write_nv_3};
constexpr WriterFlavour kMatrix{"write3d_infotd3dm_3", 3, t3d_write_nv_3};

}  // namespace

Matrices3D matrices_of(Matrix3D& m) { return {m.V3D, m.D3D, m.VM, m.DM}; }

SlotSeries slot_series_of(Matrix3D& m) {
    SlotSeries s;
    s.V3DT = m.V3DT_, s.D3DT = m.D3DT_, s.XC3DT = m.XC3DT_, s.TT3D = m.TT3D.data();
    s.cells = Matrix3D::kSlotCells * cap::NT3Dmax;
    s.slots = cap::NT3Dmax;
    return s;
}

SeriesWriter& write3D_infotd3D_3 = w3d_series::series_writer<kSeries>;
MatrixWriter& write3d_infotd3dm_3 = w3d_series::matrix_writer<kMatrix>;
