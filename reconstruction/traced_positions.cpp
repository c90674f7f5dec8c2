// traced_positions.cpp - positions of line-of-sight points and in-situ samples,
// traced back to the reference surface.
#include "reconstruction/traced_positions.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "input/run_stop.hpp"
#include "reconstruction/capacities.hpp"
#include "reconstruction/traced_family.hpp"
#include "science/carrington.hpp"
#include "science/frames.hpp"
#include "science/los_geometry.hpp"
#include "science/table_interpolation.hpp"
#include "support/bad_values.hpp"
#include "support/console_line.hpp"
#include "support/degree_trig.hpp"
#include "support/nearest_int.hpp"
#include "support/say.hpp"

namespace {

constexpr float kLightDaysPerAU = 0.005775534f;  // light travel time over 1 AU, days
constexpr float kClosestLeast = 0.25f;           // nearest the closest-approach point may lie

// The grid's clamps and the index rules of a traced point.
struct GridFrame {
    const TimeGrid& grid;
    int nLng, nLat, nT;
    double tmin, tmax;  // times: half a step beyond the first and last centre
    float xmin, xmax;   // XC: half a cell beyond the windows

    GridFrame(const TimeGrid& g, int lng, int lat) : grid(g), nLng(lng), nLat(lat), nT(g.NT) {
        const double h = (g.XCtend - g.XCtbeg) / (2.0 * (nT - 1));
        tmin = g.XCtbeg - h;
        tmax = g.XCtend + h;
        const float delta = (g.XCbe(2, 1) - g.XCbe(1, 1)) / static_cast<float>(2 * (nLng - 1));
        xmin = g.XCbe(1, 1) - delta;
        xmax = g.XCbe(2, nT) + delta;
    }
    double time(double t) const { return std::clamp(t, tmin, tmax); }
    float xc(float x) const { return std::clamp(x, xmin, xmax); }
};

// What is stored for one point.
struct Traced {
    double t, tr;              // time of the point, traced time
    float x, lat, r, xr, latr;  // XC, latitude, distance; traced XC and latitude
    std::int32_t itim, ilat, ilng;
};

// The traced point and its grid indices. A bad shift moves nothing.
Traced trace(const GridFrame& f, double t, float x, float lat, float r, const float* dv, float bad,
             int& unshifted) {
    float dx = dv[0], dlat = dv[1], dt = dv[2];
    if (dx == bad || dlat == bad || dt == bad) {
        dx = dlat = dt = 0.0f;
        ++unshifted;
    }
    Traced p{};
    p.t = t;
    p.x = x;
    p.lat = lat;
    p.r = r;
    p.xr = f.xc(x + dx);
    p.latr = std::clamp(lat + dlat, -90.0f, 90.0f);
    p.tr = f.time(t + static_cast<double>(dt));

    const TimeGrid& g = f.grid;
    const float tnum = static_cast<float>(p.tr - g.XCtbeg);
    const float tden = static_cast<float>(g.XCtend - g.XCtbeg);
    p.itim = nint_clamped(tnum / tden * static_cast<float>(f.nT - 1) + 1.0f, 1, f.nT);
    p.ilat = nint_clamped((p.latr + 90.0f) / 180.0f * static_cast<float>(f.nLat - 1) + 1.0f, 1, f.nLat);
    const float lo = g.XCbe(1, p.itim), hi = g.XCbe(2, p.itim);
    p.ilng = nint_clamped((hi - p.xr) / (hi - lo) * static_cast<float>(f.nLng - 1) + 1.0f, 1, f.nLng);
    return p;
}

void check_capacity(std::string_view csay, std::ptrdiff_t have, std::ptrdiff_t need, std::string_view name) {
    if (have < need) saytoosmall(csay, "E", name, static_cast<int>(have));
}

constexpr float kObserverTolerance = 1.0e-5f;  // rotations an observer-placed sample may be off its XCE

// The in-situ sample i at the observer's own position: ecliptic longitude
// XLS - 180 and latitude -XDL. Its XC must be the observer's XCE; a sample
// that is not ends the run.
float observer_sample_xc(const SrcList& src, int i, std::int32_t y, double d, float& lat) {
    float lng = src.XLS(i) - 180.0f;
    lat = -src.XDL(i);
    ecliptic_heliographic8(0, y, d, lng, lat);
    const float x = xmap_obs_pos(src.XCE(i), lng);
    if (std::fabs(x - src.XCE(i)) > kObserverTolerance) {
        console_line("The value of P1 =", x, " is different from ObsXC =", src.XCE(i));
        input_plain_stop("We need to stop and reprogram the spacecraft in-situ input");
    }
    return x;
}

}  // namespace

namespace traced {

// Sources 1..count of the list, in order: 1..NL lines of sight, the rest
// in-situ samples (sample j = i - NL).
void trace_sources(const Family& fam, const TimeGrid& grid, float RRS, float dRR, float dLos, int nLng, int nLat,
                   int nRad, const ShiftMatrix& shift, int NL, int nLosPnt, const SrcList& src, int count,
                   LosPoints& pts) {
    if (count <= 0) return;
    const int N_IN = std::max(0, count - NL);
    const int nT = grid.NT;
    if (nT < 2) say(fam.csay, "E", "Invalid", "time grid of fewer than 2 steps");
    check_capacity(fam.csay, cap::nLosPnt, nLosPnt, "nLosPnt");
    check_capacity(fam.csay, pts.XLON.extent(1), nLosPnt, "point arrays");
    check_capacity(fam.csay, pts.XLON.extent(2), NL, "point arrays");
    check_capacity(fam.csay, pts.XLON_IN.extent(1), N_IN, "in-situ arrays");
    check_capacity(fam.csay, src.DIST.extent(1), count, "source list");
    if (fam.observer_samples) check_capacity(fam.csay, fam.use.extent(1), count, "use flags");
    check_capacity(fam.csay, static_cast<std::ptrdiff_t>(shift.cells), std::ptrdiff_t{nLng} * nLat * nRad * nT,
                   "shift matrix");

    const float bad = badr4();
    const GridFrame f(grid, nLng, nLat);
    int unshifted = 0;
    LosPlaces* places = fam.places;
    const bool kept = places != nullptr && places->known;
    if (places != nullptr) {
        check_capacity(fam.csay, places->XLONP.extent(1), nLosPnt, "kept places");
        check_capacity(fam.csay, places->XLONP.extent(2), NL, "kept places");
    }
    const std::ptrdiff_t series = std::ptrdiff_t{nLng} * nLat * nRad * nT;
    // The tables sampled at every point: the three shifts, then the factors.
    const int nf = static_cast<int>(fam.factors.size());
    if (3 + nf > TableCell::kMaxTables) say(fam.csay, "E", "Invalid", "more factor matrices than can be sampled");
    std::array<const float*, TableCell::kMaxTables> tables{};
    for (int c = 0; c < 3; ++c) tables[static_cast<std::size_t>(c)] = shift.XCSHIFT_ + c * series;
    for (int q = 0; q < nf; ++q) tables[static_cast<std::size_t>(3 + q)] = fam.factors[static_cast<std::size_t>(q)].F;

    // Source i traced (its points, and the points it could not shift counted
    // into `missed`): it writes only its own points.
    const auto trace_source = [&](int i, int& missed) {
        // The points of one source, interpolated in the matrix together.
        std::array<double, cap::nLosPnt> T{};
        std::array<float, cap::nLosPnt> X{}, LAT{}, R{};
        std::array<float, 3 * cap::nLosPnt> S{};

        // 1. Year and time on the scale of the grid's start year.
        std::int32_t y = src.IYRS(i);
        double d = src.DOYS(i);
        if (grid.XCtend > grid.Idaybeg && d < 180.0) {
            d += grid.Idaybeg;
            y -= 1;
        }
        const float dist = src.DIST(i), xls = src.XLS(i), xce = src.XCE(i);
        const float xll = src.XLL(i), xdl = src.XDL(i);

        int M = 0;
        if (i > NL) {
            // 2. In-situ sample: the spacecraft's own position, no light time.
            float lat = xdl;
            float x = 0.0f;
            if (fam.observer_samples) {
                x = observer_sample_xc(src, i, y, d, lat);
            } else {
                float lng = xls - 180.0f + xll;
                ecliptic_heliographic8(0, y, d, lng, lat);
                x = xmap_obs_pos(xce, lng);
            }
            T[0] = f.time(d);
            if (fam.observer_samples && T[0] != d) fam.use(i) = 0;
            X[0] = f.xc(x);
            LAT[0] = lat;
            R[0] = dist;
            M = 1;
        } else {
            // 3. The points of a line of sight: their times, and their places
            //    worked out or, when kept, read.
            const float closest = std::max(kClosestLeast, cosd(xll) * cosd(xdl));
            for (int k = 1; k <= nLosPnt; ++k) {
                float s = k < nLosPnt ? (static_cast<float>(k) - 0.5f) * dLos : closest;
                T[k - 1] = f.time(d - static_cast<double>(s * dist * kLightDaysPerAU));
                if (kept) {
                    X[k - 1] = places->XLONP(k, i);
                    LAT[k - 1] = places->XLAT(k, i);
                    R[k - 1] = places->RPX(k, i);
                    continue;
                }
                float lng = xll, lat = xdl, elo = 0.0f, angle = 0.0f;
                std::int32_t iside = 0;
                point_on_los(lng, lat, s, elo, angle, iside);
                R[k - 1] = s * dist;
                lng = lng + xls - 180.0f;
                ecliptic_heliographic8(0, y, d, lng, lat);
                X[k - 1] = f.xc(xmap_obs_pos(xce, lng));
                LAT[k - 1] = lat;
                if (places != nullptr) {
                    places->XLONP(k, i) = X[k - 1];
                    places->XLAT(k, i) = LAT[k - 1];
                    places->RPX(k, i) = R[k - 1];
                }
            }
            M = nLosPnt;
        }

        // 4. Shifts (and factors) at the points: each point's cell in the
        //    matrix found once for all of them, as get4dval finds it.
        for (int k = 1; k <= M; ++k) {
            const TableCell cell = matrix_series_cell(grid.XCbe_.data(), grid.XCtbeg, grid.XCtend, RRS, dRR, nLng,
                                                      nLat, nRad, nT, T[k - 1], X[k - 1], LAT[k - 1], R[k - 1]);
            float v[TableCell::kMaxTables];
            cell.values(tables.data(), 3 + nf, v);
            std::copy_n(v, 3, &S[3 * (k - 1)]);
            const std::ptrdiff_t at = i > NL ? i - NL - 1 : std::ptrdiff_t{i - 1} * nLosPnt + (k - 1);
            for (int q = 0; q < nf; ++q) {
                const PointFactors& pf = fam.factors[static_cast<std::size_t>(q)];
                (i > NL ? pf.out_in : pf.out)[at] = v[3 + q];
            }
        }

        // 5.-6. Stored with the traced origin.
        for (int k = 1; k <= M; ++k) {
            const Traced p = trace(f, T[k - 1], X[k - 1], LAT[k - 1], R[k - 1], &S[3 * (k - 1)], bad, missed);
            if (i > NL) {
                const int j = i - NL;
                pts.XCTIM_IN(j) = p.t;
                pts.XLONP_IN(j) = p.x;
                pts.XLAT_IN(j) = p.lat;
                pts.RPX_IN(j) = p.r;
                pts.XLON_IN(j) = p.xr;
                pts.XLPROJ_IN(j) = p.latr;
                pts.XCTPR_IN(j) = p.tr;
                pts.ITIM_IN(j) = p.itim;
                pts.LAT_IN(j) = p.ilat;
                pts.LON_IN(j) = p.ilng;
            } else {
                pts.XCTIM(k, i) = p.t;
                pts.XLONP(k, i) = p.x;
                pts.XLAT(k, i) = p.lat;
                pts.RPX(k, i) = p.r;
                pts.XLON(k, i) = p.xr;
                pts.XLPROJ(k, i) = p.latr;
                pts.XCTPR(k, i) = p.tr;
                pts.ITIM(k, i) = p.itim;
                pts.LAT(k, i) = p.ilat;
                pts.LON(k, i) = p.ilng;
            }
        }
    };

    // The lines of sight, then the in-situ samples, each shared among the
    // threads in contiguous blocks (static schedule): the lists are in time
    // order, so a thread's points fall in a few of the matrix's time steps and
    // their tables stay in its cache. Samples placed at the observer can stop
    // the run, so that member of the family runs on one thread.
    const int lines = std::min(NL, count);
#pragma omp parallel reduction(+ : unshifted) if (!fam.observer_samples)
    {
#pragma omp for schedule(static) nowait
        for (int i = 1; i <= lines; ++i) trace_source(i, unshifted);
#pragma omp for schedule(static) nowait
        for (int i = lines + 1; i <= count; ++i) trace_source(i, unshifted);
    }

    if (places != nullptr) places->known = true;
    if (unshifted > 0)
        say(fam.csay, "W", "NoShift",
            std::to_string(unshifted) + " points outside the shift matrix were not traced back (no shift)");
}

}  // namespace traced

void mkpostd_in(const TimeGrid& grid, float RRS, float dRR, float dLos, int nLng, int nLat, int nRad,
                const ShiftMatrix& shift, int NL, int nLosPnt, const SrcList& src, int N_IN, LosPoints& pts) {
    traced::trace_sources(traced::Family{"mkpostd_in", false, {}, nullptr, {}}, grid, RRS, dRR, dLos, nLng, nLat, nRad,
                          shift, NL, nLosPnt, src, NL + N_IN, pts);
}

void trace_kind_points(const TimeGrid& grid, float RRS, float dRR, float dLos, int nLng, int nLat, int nRad,
                       const ShiftMatrix& shift, int NL, int nLosPnt, const SrcList& src, int N_IN, LosPlaces& places,
                       std::span<const PointFactors> factors, LosPoints& pts) {
    const traced::Family fam{"mkpostd_in", false, {}, &places, factors};
    traced::trace_sources(fam, grid, RRS, dRR, dLos, nLng, nLat, nRad, shift, NL, nLosPnt, src, NL + N_IN, pts);
}
