// splines.cpp - cubic splines (nrSpline, nrSplInt and their older versions) and
// the spline resampling of 2D arrays (SplineX, SplineY, SplineGridX, SplineGridY).
#include "science/splines.hpp"

#include "science/sorting.hpp"
#include "support/arrays.hpp"
#include "support/bad_values.hpp"
#include "support/console_line.hpp"
#include "support/say.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string_view>

namespace {

constexpr int kMaxPoints = SplineWork::kMaxPoints;
constexpr float kNatural = 9.9E29f;  // end slopes above this select a natural end

// A divisor of the older spline set-up, kept at least 1.0E-30 away from zero.
float guarded(float d) {
    constexpr float tiny = 1.0E-30f;
    if (std::fabs(d) < tiny) return d > 0.0f ? tiny : -tiny;
    return d;
}

// Second derivatives of the spline; `guard` selects the older version whose
// interior divisors never vanish.
void spline_setup(int n, const float* x, const float* y, float yp1, float ypn, float* y2,
                  bool guard) {
    if (n > kMaxPoints) say("nrSpline", "E", "Stop", "Too small parameter NMAX");
    if (n < 1) return;
    if (n == 1) {
        y2[0] = 0.0f;
        return;
    }
    float u[kMaxPoints];  // work column of the tridiagonal elimination
    if (yp1 > kNatural) {
        y2[0] = 0.0f;
        u[0] = 0.0f;
    } else {
        const float h = x[1] - x[0];
        y2[0] = -0.5f;
        u[0] = (3.0f / h) * ((y[1] - y[0]) / h - yp1);
    }
    for (int i = 1; i < n - 1; ++i) {
        float hl = x[i] - x[i - 1];      // width of the interval below
        float hr = x[i + 1] - x[i];      // width of the interval above
        float hd = x[i + 1] - x[i - 1];  // width of the double interval
        if (guard) {
            hl = guarded(hl);
            hr = guarded(hr);
            hd = guarded(hd);
        }
        const float sig = (x[i] - x[i - 1]) / hd;
        float p = sig * y2[i - 1] + 2.0f;
        if (guard) p = guarded(p);
        y2[i] = (sig - 1.0f) / p;
        u[i] = (6.0f * ((y[i + 1] - y[i]) / hr - (y[i] - y[i - 1]) / hl) / hd - sig * u[i - 1]) / p;
    }
    float qn = 0.0f;
    float un = 0.0f;
    if (!(ypn > kNatural)) {
        const float h = x[n - 1] - x[n - 2];
        qn = 0.5f;
        un = (3.0f / h) * (ypn - (y[n - 1] - y[n - 2]) / h);
    }
    y2[n - 1] = (un - qn * u[n - 2]) / (qn * y2[n - 2] + 1.0f);
    for (int k = n - 2; k >= 0; --k) y2[k] = y2[k] * y2[k + 1] + u[k];
}

// Finds the table interval holding xv by bisection over the whole table; returns
// the 0-based lower index and sets h to the interval's width.
int spline_interval(int n, const float* x, float xv, float& h) {
    if (n < 1) {  // an empty table has no interval
        h = 0.0f;
        return 0;
    }
    int klo = 1;
    int khi = n;
    while (khi - klo > 1) {
        const int k = (khi + klo) / 2;
        if (x[k - 1] > xv)
            khi = k;
        else
            klo = k;
    }
    h = x[khi - 1] - x[klo - 1];
    return klo - 1;
}

float spline_value(const float* x, const float* y, const float* y2, int lo, float h, float xv) {
    const int hi = lo + 1;
    const float a = (x[hi] - xv) / h;
    const float b = (xv - x[lo]) / h;
    return a * y[lo] + b * y[hi] + ((a * a * a - a) * y2[lo] + (b * b * b - b) * y2[hi]) * (h * h) / 6.0f;
}

// The resampling shared by SplineX and SplineY. Element i (1-based) of line l
// of the input lies at z[(i - 1) * in_step + (l - 1) * in_line], element k of
// line l of the output at zm[(k - 1) * out_step + (l - 1) * out_line].
void resample(std::string_view facility, SplineWork& w, int mode, int n, const float* x, int m,
              const float* xm, int lines, const float* z, float* zm, std::ptrdiff_t in_step,
              std::ptrdiff_t in_line, std::ptrdiff_t out_step, std::ptrdiff_t out_line) {
    if (std::max(n, m) > kMaxPoints)
        say(facility, "E", "Not enough", "scratch space. Increase parameter NMAX");

    // Ranges of the input and output abscissae; fewer than two points have none.
    float xmin = 0, xmax = 0, xmmin = 0, xmmax = 0;
    if (n >= 1 && m >= 1) {
        const auto [lo, hi] = std::minmax_element(x, x + n);
        xmin = *lo;
        xmax = *hi;
        const auto [mlo, mhi] = std::minmax_element(xm, xm + m);
        xmmin = *mlo;
        xmmax = *mhi;
    }
    if (xmax - xmin == 0.0f || xmmax - xmmin == 0.0f)
        say(facility, "E", "zero range", "in- and output range must be non-zero");

    const bool keep_gaps = (mode & 1) != 0;
    const bool periodic = (mode & 2) != 0;
    const float range = xmax - xmin;
    const float bad = badr4();

    indexr4(1, n, 1, n, x, w.order);

    // Output abscissae, folded into the input range with the periodic bit, and
    // with the gap bit the input point nearest to each (the first on ties).
    for (int k = 0; k < m; ++k) {
        float xv = xm[k];
        if (periodic) xv = xmin + std::fmod(std::fmod(xv - xmin, range) + range, range);
        w.at[k] = xv;
        if (keep_gaps) {
            int nearest = 0;
            float dist = std::fabs(x[0] - xv);
            for (int i = 1; i < n; ++i) {
                const float d = std::fabs(x[i] - xv);
                if (d < dist) {
                    dist = d;
                    nearest = i;
                }
            }
            w.nearest[k] = nearest;
        }
    }

    for (int l = 1; l <= lines; ++l) {
        const float* zin = z + (l - 1) * in_line;
        float* zout = zm + (l - 1) * out_line;

        // The valid points of this line in ascending abscissa.
        int nv = 0;
        for (int k = 0; k < n; ++k) {
            const int i = w.order[k] - 1;
            const float v = zin[i * in_step];
            if (v != bad) {
                w.x[nv] = x[i];
                w.y[nv] = v;
                ++nv;
            }
        }
        if (nv >= 2) nrSpline(nv, w.x, w.y, 1.0E30f, 1.0E30f, w.y2);

        for (int k = 0; k < m; ++k) {
            if ((keep_gaps && zin[w.nearest[k] * in_step] == bad) || nv < 2)
                w.line[k] = bad;
            else
                nrSplInt(nv, w.x, w.y, w.y2, w.at[k], w.line[k]);
        }
        for (int k = 0; k < m; ++k) zout[k * out_step] = w.line[k];
    }
}

// Fills one grid of n points from first to last. A grid of fewer than two
// points has no spacing: it is the single point `first`, so that the
// resampling reports it as a zero range.
void even_grid(float first, float last, int n, float* a) {
    const float step = n >= 2 ? (last - first) / static_cast<float>(n - 1) : 0.0f;
    arrr4step(first, step, std::clamp(n, 1, kMaxPoints), a);
}

// The capacity check and the two regular grids of a grid routine.
void fill_grids(std::string_view facility, SplineWork& w, float beg, float end, float mbeg, float mend,
                int n, int m) {
    if (std::max(n, m) > kMaxPoints)
        say(facility, "E", "Not enough", "scratch space. Increase parameter NMAX");
    even_grid(beg, end, n, w.grid_in);
    even_grid(mbeg, mend, m, w.grid_out);
}

}  // namespace

void nrSpline(int N, const float* X, const float* Y, float YP1, float YPN, float* Y2) {
    spline_setup(N, X, Y, YP1, YPN, Y2, false);
}

void nrspline_old(int N, const float* X, const float* Y, float YP1, float YPN, float* Y2) {
    spline_setup(N, X, Y, YP1, YPN, Y2, true);
}

void nrSplInt(int N, const float* X, const float* Y, const float* Y2, float XV, float& YV) {
    float h = 0.0f;
    const int lo = spline_interval(N, X, XV, h);
    if (h == 0.0f) say("nrSplInt", "E", "Stop", "Identical elements in array XA");
    YV = spline_value(X, Y, Y2, lo, h, XV);
}

void nrsplint_old(int N, const float* X, const float* Y, const float* Y2, float XV, float& YV) {
    float h = 0.0f;
    const int lo = spline_interval(N, X, XV, h);
    if (h == 0.0f) {
        say("nrSplInt", "W", "This Time", "Identical elements in array XA");
        YV = 1.0E10f;
        console_line("Y =", YV);
        return;
    }
    YV = spline_value(X, Y, Y2, lo, h, XV);
}

void SplineX(SplineWork& work, int mode, int N, const float* X, int M, const float* XM, int NY, const float* Z,
             float* ZM) {
    resample("SplineX", work, mode, N, X, M, XM, NY, Z, ZM, 1, N, 1, M);
}

void SplineY(SplineWork& work, int mode, int N, const float* Y, int M, const float* YM, int NX, const float* Z,
             float* ZM) {
    resample("SplineY", work, mode, N, Y, M, YM, NX, Z, ZM, NX, 1, NX, 1);
}

void SplineGridX(SplineWork& work, int mode, float XBEG, float XEND, float XMBEG, float XMEND, int N, int NY,
                 const float* Z, int M, float* ZM) {
    fill_grids("SplineGridX", work, XBEG, XEND, XMBEG, XMEND, N, M);
    SplineX(work, mode, std::max(N, 1), work.grid_in, std::max(M, 1), work.grid_out, NY, Z, ZM);
}

void SplineGridY(SplineWork& work, int mode, float YBEG, float YEND, float YMBEG, float YMEND, int NX, int N,
                 const float* Z, int M, float* ZM) {
    fill_grids("SplineGridY", work, YBEG, YEND, YMBEG, YMEND, N, M);
    SplineY(work, mode, std::max(N, 1), work.grid_in, std::max(M, 1), work.grid_out, NX, Z, ZM);
}

void SplineX(int mode, int N, const float* X, int M, const float* XM, int NY, const float* Z, float* ZM) {
    SplineWork work;
    SplineX(work, mode, N, X, M, XM, NY, Z, ZM);
}

void SplineY(int mode, int N, const float* Y, int M, const float* YM, int NX, const float* Z, float* ZM) {
    SplineWork work;
    SplineY(work, mode, N, Y, M, YM, NX, Z, ZM);
}

void SplineGridX(int mode, float XBEG, float XEND, float XMBEG, float XMEND, int N, int NY, const float* Z, int M,
                 float* ZM) {
    SplineWork work;
    SplineGridX(work, mode, XBEG, XEND, XMBEG, XMEND, N, NY, Z, M, ZM);
}

void SplineGridY(int mode, float YBEG, float YEND, float YMBEG, float YMEND, int NX, int N, const float* Z, int M,
                 float* ZM) {
    SplineWork work;
    SplineGridY(work, mode, YBEG, YEND, YMBEG, YMEND, NX, N, Z, M, ZM);
}
