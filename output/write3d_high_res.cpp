// Velocity and density matrices on the refined grid.
#include "output/write3d_high_res.hpp"

#include <algorithm>
#include <cstdio>
#include <span>
#include <string>

#include "output/t3d_file_writers.hpp"
#include "science/carrington.hpp"
#include "support/bad_values.hpp"
#include "support/console_line.hpp"
#include "support/fixed_format.hpp"
#include "support/say.hpp"

namespace {

constexpr double kForecastBefore = 0.23326421; // rotations before XCstrt in forecast mode
constexpr float kHighest = 99999.0f;           // values the F10.4 fields can show
constexpr float kLowest = -9999.0f;

// The refined grid of a call.
struct HRGrid {
    int nLng = 0, nLat = 0, nRad = 0;
};

// Number of sub-points of base point n of an axis of `last` points.
int sub_points(int n, int last, int f) { return n == last ? 1 : f + 1; }

// Blanks a value outside what the file fields show; reports it when its map
// value was valid.
float in_range(float value, float map_value, const char* what, int M, int L, int K, float factor) {
    const float bad = badr4();
    // The bounds are inclusive, so 99999 and -9999 pass. A bad value passes unchanged and is not
    // reported.
    if (value == bad || (value <= kHighest && value >= kLowest)) return value;
    if (map_value != bad) {
        // Only the first letter of what selects the message: 'D' for density, anything else for
        // velocity.
        if (what[0] == 'D')
            console_line("Bad write3d Density", M, L, K, value, factor, map_value, 1.0f);
        else
            console_line("Bad write3d Velocity", M, L, K, value, factor, map_value);
    }
    return bad;
}

// The refined matrices at time t.
void fill_refined(int mode, const Refinement& f, const Block3D& b, int kmin, int kmax, const CrossingLimits& lim,
                  Array3<float> ANMAPD, Array3<float> ANMAPV, Array3<float> VMAPD, Array3<float> DMAP,
                  const Traceback& tr, double t, float XCb, float XCe, const HRGrid& hr, const HighResMatrices& out) {
    const float bad = badr4();
    // These are views over the caller's flat output arrays: the matrices have hr.nRad levels and
    // the maps one.
    const Array3<float> V3DHR(out.V3DHR, hr.nLng, hr.nLat, hr.nRad), D3DHR(out.D3DHR, hr.nLng, hr.nLat, hr.nRad);
    const Array2<float> VMHR(out.VMHR, hr.nLng, hr.nLat), DMHR(out.DMHR, hr.nLng, hr.nLat);
    // Modes -1 and 1 divide density by the distance beyond 1 AU (see below).
    const bool outer_rule = mode == -1 || mode == 1;
    const float width = XCe - XCb;
    for (int k = kmin; k <= kmax; ++k)
        for (int s = 1; s <= sub_points(k, kmax, f.fRad); ++s) {
            // The refined level counts from kmin. With fRad = 1 and kmin = 2, (k, s) = (2, 1), (2,
            // 2), (3, 1) give K = 1, 2, 3. Level kmax has only s = 1, so nothing is placed beyond
            // it.
            const int K = (k - kmin) * (f.fRad + 1) + s;
            // With RRS = 0.1, dRR = 0.1 and fRad = 1, k = 2 and s = 2 give 0.1 + 0.1 + 0.05 = 0.25
            // AU.
            const float r = b.RRS + static_cast<float>(k - 1) * b.dRR +
                            static_cast<float>(s - 1) * b.dRR / static_cast<float>(f.fRad + 1);
            for (int l = 1; l <= b.nLat; ++l)
                for (int q = 1; q <= sub_points(l, b.nLat, f.fLat); ++q) {
                    const int L = (l - 1) * (f.fLat + 1) + q;
                    const float lat0 = grid_latitude(l, b.nLat);
                    // Sub-points step toward the next base latitude. The last index has only q =
                    // 1, so grid_latitude(nLat + 1) is never used.
                    const float lat = q == 1 ? lat0
                                             : lat0 + static_cast<float>(q - 1) * (grid_latitude(l + 1, b.nLat) - lat0) /
                                                          static_cast<float>(f.fLat + 1);
                    for (int m = 1; m <= b.nLng; ++m)
                        for (int p = 1; p <= sub_points(m, b.nLng, f.fLng); ++p) {
                            const int M = (m - 1) * (f.fLng + 1) + p;
                            // Longitude runs from XCe at m = 1 down to XCb at m = nLng, and
                            // sub-points step toward XCb. With XCb = 0, XCe = 1, nLng = 3 and fLng
                            // = 1, m = 1 and p = 2 give 1 - 1/4 = 0.75.
                            const float xc = XCb + width * static_cast<float>(b.nLng - m) / static_cast<float>(b.nLng - 1) -
                                             static_cast<float>(p - 1) * width /
                                                 static_cast<float>((b.nLng - 1) * (f.fLng + 1));
                            const TracedPoint pt = trace_point(b, tr, t, xc, lat, r, XCb, XCe);
                            float d = map_at(b, DMAP, pt);
                            float v = map_at(b, VMAPD, pt);
                            // Starting values above the limits keep the tests below from blanking
                            // anything when no flag asks for an error map.
                            float eD = lim.ERDLOS + 1.0f, eV = lim.ERVLOS + 1.0f;
                            if (lim.BDDENER || lim.BVDENER) eD = map_at(b, ANMAPD, pt);
                            if (lim.BDVERER || lim.BVVERER) eV = map_at(b, ANMAPV, pt);
                            // An error value below its limit, or a bad one, blanks density,
                            // velocity or both, as the flags for that error map choose.
                            if (eD < lim.ERDLOS || eD == bad) {
                                if (lim.BDDENER) d = bad;
                                if (lim.BVDENER) v = bad;
                            }
                            if (eV < lim.ERVLOS || eV == bad) {
                                if (lim.BDVERER) d = bad;
                                if (lim.BVVERER) v = bad;
                            }
                            // Each factor times its map value is range-checked. Either one being
                            // bad gives bad.
                            float D = in_range(bad_product(pt.df, d), d, "D", M, L, K, pt.df);
                            const float V = in_range(bad_product(pt.vf, v), v, "V", M, L, K, pt.vf);
                            // The division by r comes after the range check, so the divided
                            // density is not checked again.
                            if (outer_rule && r > 1.0f && D != bad) D /= r;
                            V3DHR(M, L, K) = V;
                            D3DHR(M, L, K) = D;
                            // The maps take the values of the first refined level only when kmin
                            // is 1; otherwise they were already filled with bad.
                            if (k == 1 && s == 1) DMHR(M, L) = D, VMHR(M, L) = V;
                        }
                }
        }
}

}  // namespace

OutputWindow refined_output_window(const TimeGrid& g, int nInter, const OutputPeriod& period) {
    // h1 is the sub-step of the first time step in days, and dividing by kSynodicRotationDays
    // turns it into rotations.
    const double h1 = (g.XCintD(2) - g.XCintD(1)) / (nInter + 1);
    const double sc = static_cast<double>(period.S) + period.c;
    OutputWindow w;
    if (period.forecast) {
        w.lower = sc - kForecastBefore;
        w.upper = sc + 0.5 + (4.0 + h1) / kSynodicRotationDays;
    } else {
        // The end of the window is NC rotations past sc for NC of at least 1, XCbe(2, 2) for NC =
        // 0, and 0 for a negative NC. Half a sub-step of margin is added on each side.
        const double B = period.NC >= 1 ? period.NC + sc : period.NC == 0 ? g.XCbe(2, 2) : 0.0;
        w.lower = sc - 0.5 * h1 / kSynodicRotationDays;
        w.upper = B + 0.5 * h1 / kSynodicRotationDays;
    }
    return w;
}

float refined_time_step(const TimeGrid& g, int nInter) {
    // With XCtbeg = 0, XCtend = 10, NT = 3 and nInter = 1, the step is 10/(2 x 2) = 2.5 days. NT =
    // 1 would divide by zero, so write_high_res calls check_two_steps first.
    return static_cast<float>((g.XCtend - g.XCtbeg) / ((g.NT - 1) * (nInter + 1)));
}

HighResMatrices high_res_of(Matrix3D& m) {
    HighResMatrices h;
    // Only the pointers and the fixed capacities of Matrix3D are taken; the storage stays with m.
    h.V3DHR = m.V3DHR_, h.D3DHR = m.D3DHR_, h.cells = Matrix3D::kHRCells;
    h.VMHR = m.VMHR_, h.DMHR = m.DMHR_, h.map_cells = Matrix3D::kHRMapCells;
    return h;
}

namespace {

void write_high_res(const WriterFlavour& w, int mode, std::string_view prefix, std::int32_t iteration,
                    std::int32_t count, const Refinement& f, int nInter, const Block3D& b, int kmin, int kmax,
                    const OutputPeriod& period, const T3DSettings& settings, const CrossingLimits& limits,
                    Array3<float> ANMAPD, Array3<float> ANMAPV, Array3<float> VMAPD, Array3<float> DMAP,
                    const Traceback& tr, const HighResMatrices& out) {
    const std::string_view kCsay = w.name;
    const TimeGrid& g = b.grid;
    // The refined sizes keep every base point and add f points between neighbours. With nLng = 10
    // and fLng = 2, that is 9 x 3 + 1 = 28.
    const HRGrid hr{(b.nLng - 1) * (f.fLng + 1) + 1, (b.nLat - 1) * (f.fLat + 1) + 1,
                    (kmax - kmin) * (f.fRad + 1) + 1};
    console_line("In " + std::string(w.name), g.NT, b.dRR, f.fRad, hr.nRad, period.c);

    // Every check before anything is computed or written.
    check_two_steps(kCsay, g.NT);
    check_block(kCsay, b, tr, VMAPD, DMAP);
    const std::ptrdiff_t map = static_cast<std::ptrdiff_t>(b.nLng) * b.nLat * g.NT;
    check_cells(kCsay, "ANMAPD", ANMAPD.size(), map);
    check_cells(kCsay, "ANMAPV", ANMAPV.size(), map);
    // kmin must lie in 1..kmax, and kmax no higher than nRad.
    if (kmin < 1 || kmin > kmax) saytoosmall(kCsay, "E", "kmax", kmax);
    if (kmax > b.nRad) saytoosmall(kCsay, "E", "nRad", b.nRad);
    if (f.fLng < 0 || f.fLat < 0 || f.fRad < 0 || nInter < 0) saytoosmall(kCsay, "E", "refinement", 0);
    const std::ptrdiff_t hr_map = static_cast<std::ptrdiff_t>(hr.nLng) * hr.nLat;
    check_cells(kCsay, "V3DHR", static_cast<std::ptrdiff_t>(out.cells), hr_map * hr.nRad);
    check_cells(kCsay, "VMHR", static_cast<std::ptrdiff_t>(out.map_cells), hr_map);

    const float start = static_cast<float>(g.XCtbeg);
    const float step = refined_time_step(g, nInter);
    // Only modes of 0 and above fill the header's global words: the start time, the refined time
    // step, the distance of level kmin, the refined radial resolution and the refined sizes.
    // Negative modes fill the matrices but write no file.
    if (mode >= 0)
        t3d_fill_global(iteration, count, b.NCoff, start, step, b.RRS + static_cast<float>(kmin - 1) * b.dRR,
                        b.dRR / static_cast<float>(f.fRad + 1), hr.nLng, hr.nLat, hr.nRad, g.NT, settings);
    // The radial powers are stored in every mode, before any file is written.
    store_radial_powers(w);
    // Without level 1 there is no source-surface level: the maps are bad.
    if (kmin > 1) {
        std::fill(out.VMHR, out.VMHR + hr_map, badr4());
        std::fill(out.DMHR, out.DMHR + hr_map, badr4());
    }

    const OutputWindow window = refined_output_window(g, nInter, period);
    // Every output time uses the same window, from XCbe(1, 1) to XCbe(2, 2).
    const float XCb = g.XCbe(1, 1), XCe = g.XCbe(2, 2);
    static const RecordFormat line("(A,I3,A,F8.3,A,F11.5)");
    const Array3<float> V3DHR(out.V3DHR, hr.nLng, hr.nLat, hr.nRad), D3DHR(out.D3DHR, hr.nLng, hr.nLat, hr.nRad);
    const Array2<float> VMHR(out.VMHR, hr.nLng, hr.nLat), DMHR(out.DMHR, hr.nLng, hr.nLat);
    for_each_output_time(b, nInter, [&](int i, int, double t, float E) {
        // Times whose Earth Carrington variable lies outside the window are skipped. A NaN E fails
        // both comparisons and is skipped too.
        if (!(window.lower <= E && E <= window.upper)) return;
        write_records(stdout, line, {"Calculating 3D file", i, " at XCtim =", t, " or TT =", b.NCoff + E});
        fill_refined(mode, f, b, kmin, kmax, limits, ANMAPD, ANMAPV, VMAPD, DMAP, tr, t, XCb, XCe, hr, out);
        if (mode < 0) return;
        // The region of interest is one rotation centred on Earth's Carrington variable at the
        // output time.
        t3d_fill_time(i, E, XCb, XCe, E - 0.5f, E + 0.5f);
        // The name is a buffer of 120 blanks handed to the flavour's file writer.
        std::string name(120, ' ');
        w.write(prefix, VMHR, DMHR, V3DHR, D3DHR, std::span<const std::string>(), name);
    });
}

}  // namespace

void write3d_infotd3dM_HR_3(int mode, std::string_view prefix, std::int32_t iteration, std::int32_t count,
                            const Refinement& f, int nInter, const Block3D& b, int kmin, int kmax,
                            const OutputPeriod& period, const T3DSettings& settings, const CrossingLimits& limits,
                            Array3<float> ANMAPD, Array3<float> ANMAPV, Array3<float> VMAPD, Array3<float> DMAP,
                            const Traceback& tr, const HighResMatrices& out) {
    // This flavour stores three radial powers and writes through t3d_write_nv_3.
    write_high_res(WriterFlavour{"write3d_infotd3dM_HR_3", 3, t3d_write_nv_3}, mode, prefix, iteration, count, f,
                   nInter, b, kmin, kmax, period, settings, limits, ANMAPD, ANMAPV, VMAPD, DMAP, tr, out);
}

void write3d_infotd3dM_HR(int mode, std::string_view prefix, std::int32_t iteration, std::int32_t count,
                          const Refinement& f, int nInter, const Block3D& b, int kmin, int kmax,
                          const OutputPeriod& period, const T3DSettings& settings, const CrossingLimits& limits,
                          Array3<float> ANMAPD, Array3<float> ANMAPV, Array3<float> VMAPD, Array3<float> DMAP,
                          const Traceback& tr, const HighResMatrices& out) {
    // This flavour stores only words 38 and 39 and writes through t3d_write_nv.
    write_high_res(WriterFlavour{"write3d_infotd3dM_HR", 2, t3d_write_nv}, mode, prefix, iteration, count, f, nInter,
                   b, kmin, kmax, period, settings, limits, ANMAPD, ANMAPV, VMAPD, DMAP, tr, out);
}
