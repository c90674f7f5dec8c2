// interpolation_variants.cpp - table search (nrhunt), Neville polynomial
// (nrPolInt) and Bulirsch-Stoer rational (nrRatInt) interpolation, and
// nrinterpol, which interpolates a table at many abscissae by a method chosen
// by a code.
// The program's run does not call them (it interpolates through
// table_interpolation.hpp and splines); only tests do.
#include "science/interpolation_variants.hpp"

#include "science/sorting.hpp"
#include "science/splines.hpp"
#include "support/bad_values.hpp"
#include "support/number_format.hpp"
#include "support/say.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

namespace {

constexpr int kMaxPolynomial = 100;  // points of nrPolInt
constexpr int kMaxRational = 20;     // points of nrRatInt

// After a column of the Neville-type tableau (`remaining` entries left), adds
// the correction that keeps the path centred on the starting point ns.
void add_centred_correction(int& ns, int remaining, const float* c, const float* d, float& y,
                            float& dy) {
    if (2 * ns < remaining) {
        dy = c[ns];
    } else {
        dy = d[ns - 1];
        --ns;
    }
    y += dy;
}

// Starts the tableau of nrPolInt or nrRatInt: the work columns c and d get
// the table values (d raised by `tiny`); returns the point nearest to X (the
// first one on ties) and sets `hit` to the first point whose abscissa equals X
// (0 when there is none).
int start_columns(int N, const float* XA, const float* YA, float X, float tiny, float* c, float* d,
                  int& hit) {
    int ns = 1;
    float nearest = std::fabs(X - XA[0]);
    hit = 0;
    for (int i = 1; i <= N; ++i) {
        const float h = std::fabs(X - XA[i - 1]);
        if (h == 0.0f && hit == 0) hit = i;
        if (h < nearest) {
            ns = i;
            nearest = h;
        }
        c[i - 1] = YA[i - 1];
        d[i - 1] = YA[i - 1] + tiny;
    }
    return ns;
}

using Interpolator = void (*)(int, const float*, const float*, float, float&, float&);

// Interpolates through the n points starting at point `first` (1-based).
float through(Interpolator f, int first, int n, const float* x, const float* y, float xv) {
    float v = 0.0f, dv = 0.0f;
    f(n, x + (first - 1), y + (first - 1), xv, v, dv);
    return v;
}

// Average of the two three-point interpolants around interval jlo (modes 2 and 7).
float two_three_point(Interpolator f, int n, const float* x, const float* y, int jlo, float xv) {
    const int g = std::min(jlo, n - 1);
    float q1 = 0.0f, q2 = 0.0f;
    if (g < n - 1) q1 = through(f, g, 3, x, y, xv);
    if (g > 1) q2 = through(f, g - 1, 3, x, y, xv);
    if (g == 1) return q1;
    if (g == n - 1) return q2;
    return (q1 + q2) / 2.0f;
}

// Local four-point interpolant around interval jlo, three points at the ends
// (modes 3 and 8).
float local_four_point(Interpolator f, int n, const float* x, const float* y, int jlo, float xv) {
    if (jlo <= 1) return through(f, 1, 3, x, y, xv);
    if (jlo >= n - 1) return through(f, n - 2, 3, x, y, xv);
    return through(f, jlo - 1, 4, x, y, xv);
}

}  // namespace

void nrhunt(int N, const float* XX, float X, int& JLO) {
    if (N < 1) {  // an empty table: X lies before it
        JLO = 0;
        return;
    }
    // XX(k) is XX[k - 1].
    const bool ascending = XX[N - 1] > XX[0];
    int jhi = 0;
    if (JLO < 1 || JLO > N) {
        JLO = 0;
        jhi = N + 1;
    } else if ((X >= XX[JLO - 1]) == ascending) {
        // Hunt up.
        int step = 1;
        for (;;) {
            jhi = JLO + step;
            if (jhi > N || (X >= XX[jhi - 1]) != ascending) break;
            JLO = jhi;
            step += step;
        }
        jhi = std::min(jhi, N + 1);
    } else {
        // Hunt down.
        jhi = JLO;
        int step = 1;
        for (;;) {
            JLO = jhi - step;
            if (JLO < 1) {
                JLO = 1;
                break;
            }
            if ((X < XX[JLO - 1]) != ascending) break;
            jhi = JLO;
            step += step;
        }
    }
    // Bisection.
    while (jhi - JLO > 1) {
        const int jm = (jhi + JLO) / 2;
        if ((X > XX[jm - 1]) == ascending)
            JLO = jm;
        else
            jhi = jm;
    }
}

void nrPolInt(int N, const float* XA, const float* YA, float X, float& Y, float& DY) {
    if (N > kMaxPolynomial) say("nrPolInt", "E", "Stop", "maximum dimension XA,YA is NMAX=100");
    if (N < 1) return;
    float c[kMaxPolynomial];  // work columns of the recurrence
    float d[kMaxPolynomial];
    int hit = 0;
    int ns = start_columns(N, XA, YA, X, 0.0f, c, d, hit);
    Y = YA[ns - 1];
    DY = 0.0f;
    --ns;
    for (int m = 1; m < N; ++m) {
        for (int i = 1; i <= N - m; ++i) {
            const float ho = XA[i - 1] - X;
            const float hp = XA[i + m - 1] - X;
            const float w = c[i] - d[i - 1];
            float den = ho - hp;
            if (den == 0.0f) say("nrPolInt", "E", "Stop", "identical input XA values");
            den = w / den;
            d[i - 1] = hp * den;
            c[i - 1] = ho * den;
        }
        add_centred_correction(ns, N - m, c, d, Y, DY);
    }
}

void nrRatInt(int N, const float* XA, const float* YA, float X, float& Y, float& DY) {
    constexpr float tiny = 1.0E-25f;
    if (N > kMaxRational) say("nrRatInt", "E", "Stop", "Dimension XA must be less/equal NMAX");
    if (N < 1) return;
    float c[kMaxRational];  // work columns of the recurrence
    float d[kMaxRational];
    int hit = 0;
    int ns = start_columns(N, XA, YA, X, tiny, c, d, hit);
    if (hit != 0) {
        Y = YA[hit - 1];
        DY = 0.0f;
        return;
    }
    Y = YA[ns - 1];
    DY = 0.0f;
    --ns;
    for (int m = 1; m < N; ++m) {
        for (int i = 1; i <= N - m; ++i) {
            const float w = c[i] - d[i - 1];
            const float h = XA[i + m - 1] - X;
            const float t = (XA[i - 1] - X) * d[i - 1] / h;
            float dd = t - c[i];
            if (dd == 0.0f) {
                say("nrRatInt", "W", "Pole", "function has pole at " + cflt2str(X, 4));
                Y = 1.0E30f;
                return;
            }
            dd = w / dd;
            d[i - 1] = c[i] * dd;
            c[i - 1] = t * dd;
        }
        add_centred_correction(ns, N - m, c, d, Y, DY);
    }
}

void nrinterpol(int N, float* X, float* Y, int M, const float* XI, float* YI, float* Y2, int mode) {
    if (mode < 0) {
        Sort2R4(1, N, 1, N, X, Y);
        mode = mode == INT_MIN ? INT_MAX : -mode;
    }
    if (N < 2) {
        // Nothing to interpolate between: a single point gives its value, an
        // empty table the bad value.
        const float v = N == 1 ? Y[0] : badr4();
        for (int i = 0; i < M; ++i) YI[i] = v;
        return;
    }
    // Three-point and four-point methods on a two-point table use both points.
    if (N == 2 && (mode == 2 || mode == 3)) mode = 1;
    if (N == 2 && (mode == 7 || mode == 8)) mode = 6;

    if (mode == 4) nrSpline(N, X, Y, 1.0E30f, 1.0E30f, Y2);

    int jlo = 1;
    for (int i = 0; i < M; ++i) {
        const float xv = XI[i];
        nrhunt(N, X, xv, jlo);
        const int g = std::min(jlo, N - 1);
        float v = 0.0f, dv = 0.0f;
        switch (mode) {
            case 2: v = two_three_point(nrPolInt, N, X, Y, jlo, xv); break;
            case 3: v = local_four_point(nrPolInt, N, X, Y, jlo, xv); break;
            case 4: nrSplInt(N, X, Y, Y2, xv, v); break;
            case 5: nrPolInt(N, X, Y, xv, v, dv); break;
            case 6: v = through(nrRatInt, g, 2, X, Y, xv); break;
            case 7: v = two_three_point(nrRatInt, N, X, Y, jlo, xv); break;
            case 8: v = local_four_point(nrRatInt, N, X, Y, jlo, xv); break;
            case 9: nrRatInt(N, X, Y, xv, v, dv); break;
            default: v = through(nrPolInt, g, 2, X, Y, xv); break;
        }
        YI[i] = v;
    }
}
