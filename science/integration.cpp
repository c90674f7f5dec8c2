// integration.cpp - Simpson's rule with successive halving of the panels (simpson).
#include "science/integration.hpp"

float simpson(RealFunction FUNC, float A, float B, float& EPS, int NMAX, int& NSTEP) {
    // The new midpoints of a halving, one at a time.
    auto level = [&FUNC](float a, float h, int panels) {
        const float p = static_cast<float>(panels);
        float sum = 0.0f;
        for (int j = 1; j <= panels; ++j) sum += FUNC(a + (static_cast<float>(j) - 0.5f) * h / p);
        return sum;
    };
    return simpson_by_levels(FUNC, level, A, B, EPS, NMAX, NSTEP);
}
