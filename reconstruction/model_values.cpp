// model_values.cpp - model speeds (mkvmodeltd_in) and model g-level measures
// (MkGModeltd_in) of the lines of sight and in-situ samples.
#include "reconstruction/model_values.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "reconstruction/capacities.hpp"
#include "reconstruction/glevel_model_form.hpp"
#include "reconstruction/glevel_relation.hpp"
#include "science/table_interpolation.hpp"
#include "support/bad_values.hpp"
#include "support/console_line.hpp"
#include "support/degree_trig.hpp"
#include "support/parallel_chunks.hpp"
#include "support/say.hpp"

namespace {

constexpr int kSeg = cap::nLosSeg;
constexpr float kDensityFloor = 0.001f;

using Segments = std::array<float, kSeg>;

// The series' values at M traced points (XC, latitude, time); bad where a
// corner in use is bad or the point lies outside the grid.
void sample(const MapSeries& F, const TimeGrid& grid, int M, const float* xc, const float* lat, const double* t,
            float* out) {
    get3dtval(grid.XCbe_.data(), grid.XCtbeg, grid.XCtend, static_cast<int>(F.extent(1)),
              static_cast<int>(F.extent(2)), grid.NT, F.data(), M, xc, lat, t, out);
}

// Values at the nLosSeg points of line of sight i.
void sample_segments(const MapSeries& F, const TimeGrid& grid, const LosPoints& p, int i, Segments& out) {
    sample(F, grid, kSeg, &p.XLON(1, i), &p.XLPROJ(1, i), &p.XCTPR(1, i), out.data());
}

// Whether a sum can divide: a finite number other than 0.
bool divides(float sum) { return sum != 0.0f && std::isfinite(sum); }

void below_zero_line(int count, const char* routine) {
    if (count > 0) console_line(count, std::string(" L.O.S. density values in ") + routine + " are below zero");
}

}  // namespace

int mkvmodeltd_in(const TimeGrid& grid, const Array1<float>& XE, const LosPoints& pts, const LosFactors& fac,
                  LosWeights& w, float PWV, int NL, int N_IN, const MapSeries& VMAP, const MapSeries& DMAPV, float RRS,
                  Array1<float> VMOD) {
    const float bad = badr4();
    const float power = 2.0f * PWV;

    // Each line of sight on its own, side by side (static schedule): the
    // density weights of its segments, then its model speed and shares. A bad
    // map value stops the run; the first one is kept and the run stopped
    // after the loop, with the message the serial order gives (every density
    // is weighted before any speed is modelled).
    int negative = 0, without = 0;
    int bad_density = NL + 1, bad_speed = NL + 1;  // first source with a bad map value
#pragma omp parallel for schedule(static, kSourceChunk) reduction(+ : negative, without) \
    reduction(min : bad_density, bad_speed)
    for (int i = 1; i <= NL; ++i) {
        Segments v, u;
        sample_segments(DMAPV, grid, pts, i, v);
        bool usable = true;
        for (int k = 1; k <= kSeg; ++k) {
            if (v[k - 1] == bad) {
                bad_density = std::min(bad_density, i);
                usable = false;
                break;
            }
            const float q = RRS / pts.RPX(k, i);
            float n = v[k - 1] * q * q * fac.DFAC(k, i);
            if (n < 0.0f) {
                n = kDensityFloor;
                ++negative;
            }
            w.VWTIJ(k, i) = std::pow(n, power) * w.WTSV(k, i);
        }
        if (!usable) continue;

        const float f = sind(std::fabs(XE(i)));
        sample_segments(VMAP, grid, pts, i, v);
        float sum_w = 0.0f, sum_u = 0.0f;
        for (int k = 1; k <= kSeg; ++k) {
            if (v[k - 1] == bad) {
                bad_speed = std::min(bad_speed, i);
                usable = false;
                break;
            }
            const float wk = w.VWTIJ(k, i);
            u[k - 1] = (f / pts.RPX(k, i)) * wk * (v[k - 1] * fac.VFAC(k, i));
            sum_w += wk;
            sum_u += u[k - 1];
        }
        if (!usable) continue;
        if (!divides(sum_w) || !divides(sum_u)) {
            VMOD(i) = bad;
            for (int k = 1; k <= kSeg; ++k) w.VWTIJ(k, i) = 0.0f;
            ++without;
            continue;
        }
        VMOD(i) = sum_u / sum_w;
        for (int k = 1; k <= kSeg; ++k) w.VWTIJ(k, i) = u[k - 1] / sum_u;
    }
    if (bad_density <= NL) stop_here(" Bad density in MAKE_VMODEL");
    for (int j = 1; j <= N_IN; ++j) w.VWTIJ_IN(j) = w.WTSV_IN(j);
    below_zero_line(negative, "MkVmodeltd");
    if (bad_speed <= NL) stop_here("Bad velocity in MAKE_VMODEL");

    // In-situ samples: the map speed at the traced origin (sampled into VMOD).
    if (N_IN > 0) sample(VMAP, grid, N_IN, &pts.XLON_IN(1), &pts.XLPROJ_IN(1), &pts.XCTPR_IN(1), &VMOD(NL + 1));
    for (int j = 1; j <= N_IN; ++j) {
        if (VMOD(NL + j) == bad) stop_here("Bad in-situ velocity in MAKE_VMODEL");
        const float speed = VMOD(NL + j) * fac.VFAC_IN(j);
        if (!divides(w.VWTIJ_IN(j)) || !divides(speed * w.VWTIJ_IN(j))) {
            VMOD(NL + j) = bad;
            w.VWTIJ_IN(j) = 0.0f;
            ++without;
            continue;
        }
        VMOD(NL + j) = speed;
        w.VWTIJ_IN(j) = 1.0f;
    }
    return without;
}

namespace gmodel {

int glevel_model(const GLevelForm& form, const TimeGrid& grid, const LosPoints& pts, const LosFactors& fac,
                 LosWeights& w, float PWG, float DEN1AU, int NL, int N_IN, const MapSeries& DMAP, float RRS,
                 Array1<float> GMOD2, Array1<float> GMWTI) {
    const float bad = badr4();
    int floored = 0;

    // Line-of-sight shares and standard-wind weights, each line of sight on
    // its own: side by side (static schedule) unless a source is told on the
    // console, which keeps the serial order. A bad map density stops the run:
    // at once in the serial order, else after the loop.
    const bool side_by_side = !form.tell_zero_standard;
    int bad_line = NL + 1;  // first source with a bad map density
#pragma omp parallel for schedule(static, kSourceChunk) reduction(+ : floored) reduction(min : bad_line) if (side_by_side)
    for (int i = 1; i <= NL; ++i) {
        Segments n;
        sample_segments(DMAP, grid, pts, i, n);
        float standard = 0.0f;
        float density = 0.0f;  // standard-wind density of the latest segment
        bool usable = true;
        for (int k = 1; k <= kSeg; ++k) {
            if (n[k - 1] == bad) {
                if (!side_by_side) stop_here(form.bad_density);
                bad_line = std::min(bad_line, i);
                usable = false;
                break;
            }
            const float r = pts.RPX(k, i);
            const float q = RRS / r;
            float nk = n[k - 1] * q * q * fac.DFAC(k, i);
            if (nk <= 0.0f) {
                nk = kDensityFloor;
                ++floored;
            }
            w.GWTIJ(k, i) = glevel_power(nk, PWG) * w.WTSG(k, i);
            density = standard_density(r, DEN1AU);
            const float s = glevel_power(density, PWG) * w.WTSG(k, i);
            w.WTPD(k, i) = s;
            standard += s;
        }
        if (!usable) continue;
        GMWTI(i) = standard;
        if (form.tell_zero_standard && standard == 0.0f)
            console_line(i, density, PWG, w.WTSG(1, i), w.WTSG(kSeg, i));
    }
    if (bad_line <= NL) stop_here(form.bad_density);

    // In-situ samples: the density at the traced origin (sampled into GMOD2).
    if (N_IN > 0) sample(DMAP, grid, N_IN, &pts.XLON_IN(1), &pts.XLPROJ_IN(1), &pts.XCTPR_IN(1), &GMOD2(NL + 1));
    for (int j = 1; j <= N_IN; ++j) {
        float nj = GMOD2(NL + j);
        if (nj == bad) stop_here(form.bad_density);
        if (nj <= 0.0f) {
            nj = kDensityFloor;
            ++floored;
        }
        const float r = pts.RPX_IN(j);
        const float q = RRS / r;
        nj = nj * q * q * fac.DFAC_IN(j);
        w.GWTIJ_IN(j) = glevel_power(nj, PWG) * w.WTSD_IN(j);
        GMWTI(NL + j) = glevel_power(standard_density(r, DEN1AU), PWG) * w.WTSD_IN(j);
    }
    below_zero_line(floored, "MkGmodeltdn");

    // Normalisation: shares relative to the standard wind, summed into GMOD2,
    // then relative to their sum.
    int without = 0;
#pragma omp parallel for schedule(static, kSourceChunk) reduction(+ : without) if (form.parallel)
    for (int i = 1; i <= NL; ++i) {
        const float standard = GMWTI(i);
        float sum = 0.0f;
        if (divides(standard)) {
            for (int k = 1; k <= kSeg; ++k) {
                w.GWTIJ(k, i) /= standard;
                sum += w.GWTIJ(k, i);
            }
        }
        if (!divides(standard) || !divides(sum)) {
            GMOD2(i) = bad;
            GMWTI(i) = 0.0f;
            for (int k = 1; k <= kSeg; ++k) w.GWTIJ(k, i) = 0.0f;
            ++without;
            continue;
        }
        GMOD2(i) = sum;
        for (int k = 1; k <= kSeg; ++k) w.GWTIJ(k, i) /= sum;
    }
    for (int j = 1; j <= N_IN; ++j) {
        const float standard = GMWTI(NL + j);
        const float share = divides(standard) ? w.GWTIJ_IN(j) / standard : 0.0f;
        if (!divides(standard) || !divides(share)) {
            GMOD2(NL + j) = bad;
            GMWTI(NL + j) = 0.0f;
            w.GWTIJ_IN(j) = 0.0f;
            ++without;
            continue;
        }
        GMOD2(NL + j) = share;
        w.GWTIJ_IN(j) = 1.0f;
    }
    return without;
}

}  // namespace gmodel

int MkGModeltd_in(const TimeGrid& grid, const LosPoints& pts, const LosFactors& fac, LosWeights& w, float PWG,
                  float DEN1AU, int NL, int N_IN, const MapSeries& DMAP, float RRS, Array1<float> GMOD2,
                  Array1<float> GMWTI) {
    constexpr gmodel::GLevelForm kWithSamples{"Bad density in MkGModeltd_in", false, true};
    return gmodel::glevel_model(kWithSamples, grid, pts, fac, w, PWG, DEN1AU, NL, N_IN, DMAP, RRS, GMOD2, GMWTI);
}
