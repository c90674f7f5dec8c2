// integration.cpp - Simpson's rule with successive halving of the panels (simpson).
#include "science/integration.hpp"

#include <algorithm>
#include <cmath>

float simpson(RealFunction FUNC, float A, float B, float& EPS, int NMAX, int& NSTEP) {
    if (EPS <= 0.0f) EPS = 1.0E-4f;
    NSTEP = 1;
    if (A == B) return 0.0f;

    // One panel. T is the midpoint term of the current estimate: the Simpson
    // weight 4/6 times the sum over the panel midpoints.
    const float h = B - A;
    const float fa = FUNC(A);
    const float fb = FUNC(B);
    float t = FUNC((A + B) / 2.0f) * h * 2.0f / 3.0f;
    float s = (fa + fb) * h / 6.0f + t;
    // The one-panel estimate is never accepted on its own (it is compared with
    // (2 EPS + 1) S, which fails), except when it is 0.
    if (s == 0.0f) {
        NSTEP = 2;
        return s;
    }

    const int max_halvings = std::max(2, NMAX) - 2;
    for (int k = 1;; ++k) {
        // Halve the panels: the old midpoints become panel ends, the new
        // midpoints bring in the new function values.
        const float previous = s;
        const int panels = 1 << std::min(k, 29);
        const float p = static_cast<float>(panels);
        float sum = 0.0f;
        for (int j = 1; j <= panels; ++j)
            sum += FUNC(A + (static_cast<float>(j) - 0.5f) * h / p);
        const float t_new = 2.0f * h * sum / (3.0f * p);
        s = (s - t / 2.0f) / 2.0f + t_new;
        t = t_new;
        if (k > max_halvings) {
            NSTEP = 0;
            return s;
        }
        if (std::fabs(s - previous) <= std::fabs(EPS * s)) {
            NSTEP = 2 * panels;
            return s;
        }
    }
}
