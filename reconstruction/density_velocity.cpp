// density_velocity.cpp - g-levels to densities (gtoden, convertg2d), densities
// from speeds and back under n V^2 r^p = constant (mk_v2dn, mk_d2vn), and the
// near-equatorial means that anchor them (veleq3, deneq3).
#include "reconstruction/density_velocity.hpp"

#include <cmath>

#include "support/bad_values.hpp"

namespace {

// The value, or the bad value when it is not a finite number.
float finite_or_bad(float v) { return std::isfinite(v) ? v : badr4(); }

// Sum and count of the valid cells of rows nLat/2 .. nLat/2 + 2 (those inside
// the map) over every longitude and steps 1..nT.
float equatorial_mean(int nT, const Array3<float>& F) {
    const int nLng = static_cast<int>(F.extent(1));
    const int nLat = static_cast<int>(F.extent(2));
    const float bad = badr4();
    const int last = nT < F.extent(3) ? nT : static_cast<int>(F.extent(3));
    const int h = nLat / 2;
    const int j0 = h < 1 ? 1 : h;
    const int j1 = h + 2 > nLat ? nLat : h + 2;
    float sum = 0.0f;
    int count = 0;
    for (int t = 1; t <= last; ++t)
        for (int j = j0; j <= j1; ++j)
            for (int i = 1; i <= nLng; ++i) {
                const float v = F(i, j, t);
                if (v == bad) continue;
                sum += v;
                ++count;
            }
    return count > 0 ? sum / static_cast<float>(count) : 0.0f;
}

}  // namespace

float gtoden(int code, float x) {
    if (x == badr4()) return badr4();
    float v;
    switch (code) {
        case 0: v = x; break;
        case 1: v = 9.0f * x * x; break;
        case 2: v = 10.4f * std::pow(x, 3.4f); break;
        case 3: v = 9.5f * std::pow(x, 5.1f); break;
        case -1: v = std::sqrt(x / 9.0f); break;
        case -2: v = std::pow(x / 10.4f, 0.29411763f); break;
        case -3: v = std::pow(x / 9.5f, 0.19607843f); break;
        default: return badr4();
    }
    return finite_or_bad(v);
}

void convertg2d(int mode, int N, const float* G, float* D, float R, float DEN1AU, float PW) {
    const float bad = badr4();
    const float c = 1.0f / (R * R);
    for (int i = 0; i < N; ++i) {
        if (G[i] == bad) {
            D[i] = bad;
        } else if (mode == 0) {
            const float n = gtoden(2, G[i]);
            D[i] = n == bad ? bad : finite_or_bad(n * c);
        } else {
            D[i] = finite_or_bad(std::pow(G[i], 1.0f / PW) * DEN1AU * c);
        }
    }
}

void mk_v2dn(int N, const float* V, float* D, float V0, float D0, float P, float R) {
    const float bad = badr4();
    const float k = V0 * V0 * D0 * std::pow(1.0f / R, P);
    for (int i = 0; i < N; ++i) D[i] = V[i] == bad ? bad : finite_or_bad(k / (V[i] * V[i]));
}

void mk_d2vn(int N, const float* D, float* V, float D0, float V0, float P, float R) {
    const float bad = badr4();
    const float k = V0 * V0 * D0 * std::pow(1.0f / R, P);
    for (int i = 0; i < N; ++i) V[i] = D[i] == bad ? bad : finite_or_bad(std::sqrt(k / D[i]));
}

float veleq3(int nT, const Array3<float>& V) { return equatorial_mean(nT, V); }

float deneq3(int nT, const Array3<float>& D, float R, float P) {
    const float v = equatorial_mean(nT, D) * std::pow(R, P);
    return std::isfinite(v) ? v : 0.0f;
}
