// planets.cpp - planet positions from mean elements (planetorbit).
#include "science/planets.hpp"

#include "support/calendar.hpp"
#include "science/kepler_orbit.hpp"

#include <cmath>
#include <cstdint>

namespace {

// J2000 elements: a (AU), e, i, Om, pi, L (degrees).
constexpr float kElements[9][6] = {
    {0.38709893f, 0.20563069f, 7.00487f, 48.33167f, 77.45645f, 252.25084f},     // Mercury
    {0.72333199f, 0.00677323f, 3.39471f, 76.68069f, 131.53298f, 181.97973f},    // Venus
    {1.00000011f, 0.01671022f, 0.00005f, -11.26064f, 102.94719f, 100.46435f},   // Earth-Moon
    {1.52366231f, 0.09341233f, 1.85061f, 49.57854f, 336.04084f, 355.45332f},    // Mars
    {5.20336301f, 0.04839266f, 1.30530f, 100.55615f, 14.75385f, 34.40438f},     // Jupiter
    {9.53707032f, 0.05415060f, 2.48446f, 113.71504f, 92.43194f, 49.94432f},     // Saturn
    {19.19126393f, 0.04716771f, 0.76986f, 74.22988f, 170.96424f, 313.23218f},   // Uranus
    {30.06896348f, 0.00858587f, 1.76917f, 131.72169f, 44.97135f, 304.88003f},   // Neptune
    {39.48168677f, 0.24880766f, 17.14175f, 110.30347f, 224.06676f, 238.92881f}, // Pluto
};

// Rates per Julian century: da (AU), de, then di, dOm, dpi, dL in arcseconds;
// dL without its whole revolutions, which are kRevolutions.
constexpr float kRates[9][6] = {
    {0.00000066f, 0.00002527f, -23.51f, -446.30f, 573.57f, 261628.29f},
    {0.00000092f, -0.00004938f, -2.86f, -996.89f, -108.80f, 712136.06f},
    {-0.00000005f, -0.00003804f, -46.94f, -18228.25f, 1198.28f, 1293740.63f},
    {-0.00007221f, 0.00011902f, -25.47f, -1020.19f, 1560.78f, 217103.78f},
    {0.00060737f, -0.00012880f, -4.15f, 1217.17f, 839.93f, 557078.35f},
    {-0.00301530f, -0.00036762f, 6.11f, -1591.05f, -1948.89f, 513052.95f},
    {0.00152025f, -0.00019150f, -2.09f, -1681.40f, 1312.56f, 246547.79f},
    {-0.00125196f, 0.00002514f, -3.64f, -151.25f, -844.43f, 786449.21f},
    {-0.00076912f, 0.00006465f, 11.07f, -37.33f, -132.25f, 522747.90f},
};

constexpr int kRevolutions[9] = {415, 162, 99, 53, 8, 3, 1, 0, 0};

// Sun/planet mass ratios.
constexpr float kMassRatio[9] = {6023600.0f, 408525.1f, 328900.555f, 3098710.0f, 1047.3492f,
                                 3497.91f, 22902.94f, 19412.25f, 130000000.0f};

}  // namespace

void planetorbit(int iBody, int iYr, float Doy, float POS[3], float VVECT[5]) {
    const int k = iBody - 1;
    const double T = (julian_epoch(iYr, Doy) - 2000.0) / 100.0;

    const float* el = kElements[k];
    const float* rate = kRates[k];
    float gElement[6];  // the element record handed to the orbit
    gElement[0] = static_cast<float>(el[0] + rate[0] * T);
    gElement[1] = static_cast<float>(el[1] + rate[1] * T);
    for (int j = 2; j < 6; ++j) gElement[j] = static_cast<float>(el[j] + rate[j] / 3600.0 * T);
    // The whole revolutions are added in double precision and the mean
    // longitude is brought below one turn before it is stored: it runs to tens
    // of thousands of degrees within decades, where single precision would
    // keep only a few thousandths of a degree.
    const double L = el[5] + rate[5] / 3600.0 * T + kRevolutions[k] * 360.0 * T;
    gElement[5] = static_cast<float>(std::fmod(L, 360.0));

    keplerorbit(0.0, 1.0f, 1.0f / kMassRatio[k], gElement, POS, VVECT);
}
