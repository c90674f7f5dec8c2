// roots.cpp - Brent's root finder (nrZBrent).
#include "science/roots.hpp"

#include "support/say.hpp"

#include <cmath>

namespace {

bool same_sign(float a, float b) { return (a > 0.0f && b > 0.0f) || (a < 0.0f && b < 0.0f); }

}  // namespace

float nrZBrent(RealFunction FUNC, float X1, float X2, float TOL) {
    constexpr int max_iterations = 100;
    constexpr float eps = 3.0E-8f;  // relative accuracy: tolerance 2 eps |b| + TOL / 2

    float a = X1;
    float b = X2;
    float fa = FUNC(a);
    float fb = FUNC(b);
    if (same_sign(fa, fb)) say("nrZBrent", "E", "Stop", "root is not bracketed");

    // b is the best estimate, a the previous one, c the other end of the
    // bracket around the root; d the last step, e the one before.
    float c = b;
    float fc = fb;
    float d = 0.0f;
    float e = 0.0f;
    for (int iter = 1; iter <= max_iterations; ++iter) {
        if (same_sign(fb, fc)) {
            c = a;
            fc = fa;
            d = b - a;
            e = d;
        }
        if (std::fabs(fc) < std::fabs(fb)) {
            a = b;
            b = c;
            c = a;
            fa = fb;
            fb = fc;
            fc = fa;
        }
        const float tol1 = 2.0f * eps * std::fabs(b) + 0.5f * TOL;
        const float xm = 0.5f * (c - b);
        if (std::fabs(xm) <= tol1 || fb == 0.0f) return b;
        if (std::fabs(e) >= tol1 && std::fabs(fa) > std::fabs(fb)) {
            // Inverse quadratic interpolation, or the secant when only two
            // distinct points are known.
            const float s = fb / fa;
            float p = 0.0f;
            float q = 0.0f;
            if (a == c) {
                p = 2.0f * xm * s;
                q = 1.0f - s;
            } else {
                const float qa = fa / fc;
                const float r = fb / fc;
                p = s * (2.0f * xm * qa * (qa - r) - (b - a) * (r - 1.0f));
                q = (qa - 1.0f) * (r - 1.0f) * (s - 1.0f);
            }
            if (p > 0.0f) q = -q;
            p = std::fabs(p);
            const float min1 = 3.0f * xm * q - std::fabs(tol1 * q);
            const float min2 = std::fabs(e * q);
            if (2.0f * p < (min1 < min2 ? min1 : min2)) {
                // Accept the interpolation.
                e = d;
                d = p / q;
            } else {
                // Interpolation failed: bisect.
                d = xm;
                e = d;
            }
        } else {
            // Bounds shrink too slowly: bisect.
            d = xm;
            e = d;
        }
        a = b;
        fa = fb;
        b += std::fabs(d) > tol1 ? d : std::copysign(tol1, xm);
        fb = FUNC(b);
    }
    return b;
}
