// sun_ephemeris.cpp - the Sun's geocentric position after Newcomb's theory.
#include "science/sun_ephemeris.hpp"

#include <cmath>

#include "science/angles.hpp"
#include "support/calendar.hpp"
#include "support/degree_trig.hpp"

namespace {

// One periodic perturbation: amp x cos(phase + kv V + km M + kj J + kg g),
// with V, M, J the mean anomalies of Venus, Mars and Jupiter and g that of
// the Sun (degrees).
struct PlanetTerm {
    double amp, phase;
    int kv, km, kj, kg;
};

// The principal periodic perturbations of the theory (those of an arcsecond
// or more in longitude); with them the perturbed Sun keeps within a few
// arcseconds of a modern ephemeris over 1900-2100.
// Perturbations in longitude (arcseconds) ...
constexpr PlanetTerm kLongitudeTerms[] = {
    {4.838, 299.102, 1, 0, 0, -1},  {5.526, 148.313, 2, 0, 0, -2}, {2.497, 315.943, 2, 0, 0, -3},
    {1.559, 345.253, 3, 0, 0, -4},  {1.024, 318.150, 3, 0, 0, -5}, {2.043, 343.888, 0, -2, 0, 2},
    {1.770, 200.402, 0, -2, 0, 1},  {7.208, 179.532, 0, 0, -1, 1}, {2.600, 263.217, 0, 0, -1, 0},
    {2.731, 87.145, 0, 0, -2, 2},   {1.610, 109.493, 0, 0, -2, 1},
};
// ... and in log10 of the distance (units of 1e-9).
constexpr PlanetTerm kRadiusTerms[] = {
    {2359.0, 209.256, 1, 0, 0, -1},
    {6842.0, 58.620, 2, 0, 0, -2},
    {7067.0, 89.494, 0, 0, -1, 1},
    {4026.0, 357.010, 0, 0, -2, 2},
};
// ... and in latitude (arcseconds): the two planetary terms, by Venus
// (3V - 4g) and Jupiter (g - 2J); the Moon's term 0.576 sin F is added apart.
constexpr PlanetTerm kLatitudeTerms[] = {
    {-0.210, 150.9, 3, 0, 0, -4},
    {-0.166, 264.6, 0, 0, -2, 1},
};

// The theory at T Julian centuries from 1900.0.
void sunnewcomb_t(int flag, double T, double& lng, double& lat, double& dist) {
    // Long-period terms (arcseconds), added to the mean anomaly and longitude.
    const double P = (1.882 - 0.016 * T) * sind(57.24 + 150.27 * T) + 6.4 * sind(231.19 + 20.2 * T) +
                     0.266 * sind(31.8 + 119.0 * T);
    const double g = std::fmod(35999.0 * T, 360.0) + 358.4758333 + ((179.1 - 0.54 * T) * T + P) / 3600.0;
    const double L = std::fmod(36000.0 * T, 360.0) + 279.6966778;
    const double A = (1.089 * T + 2768.13) * T + 0.202 * sind(315.6 + 893.3 * T) + P;

    // Equation of the centre (arcseconds) and log10 of the distance.
    double Q = (6910.057 - 17.24 * T) * sind(g) + (72.338 - 0.361 * T) * sind(2.0 * g) + 1.054 * sind(3.0 * g);
    double logr = 3.057e-5 - 1.5e-7 * T + (1.814e-5 * T - 0.00727412) * cosd(g) +
                  (4.6e-7 * T - 9.138e-5) * cosd(2.0 * g) - 1.45e-6 * cosd(3.0 * g);

    lat = 0.0;
    if (flag == 1) {
        const double V = 212.45 + 58517.493 * T;
        const double M = 319.58 + 19139.977 * T;
        const double J = 225.28 + 3034.583 * T + 1300.0 / 3600.0 * sind(133.775 + 39.804 * T);
        const double D = 350.737486 + 445267.114217 * T;  // Moon's mean elongation
        const double F = 11.250889 + 483202.02515 * T;     // Moon's argument of latitude
        auto arg = [&](const PlanetTerm& t) {
            return std::fmod(t.phase + t.kv * V + t.km * M + t.kj * J + t.kg * g, 360.0);
        };
        for (const PlanetTerm& t : kLongitudeTerms) Q += t.amp * cosd(arg(t));
        Q += 6.454 * sind(std::fmod(D, 360.0));
        for (const PlanetTerm& t : kRadiusTerms) logr += t.amp * 1e-9 * cosd(arg(t));
        logr += 13360.0e-9 * cosd(std::fmod(D, 360.0));
        lat = 0.576 * sind(std::fmod(F, 360.0));
        for (const PlanetTerm& t : kLatitudeTerms) lat += t.amp * cosd(arg(t));
    }

    lng = reduce360(L + (A + Q) / 3600.0);
    dist = std::pow(10.0, logr);
}

}  // namespace

void sunnewcomb8(int flag, int iYr, double Doy8, double& lng, double& lat, double& dist) {
    sunnewcomb_t(flag, (julian_epoch(iYr, Doy8) - 1900.0) / 100.0, lng, lat, dist);
}

// The single-precision day of year widens exactly: the same position.
void sunnewcomb(int flag, int iYr, float Doy, double& lng, double& lat, double& dist) {
    sunnewcomb8(flag, iYr, Doy, lng, lat, dist);
}

void time2sunnewcomb(int flag, const Time2& T, double& lng, double& lat, double& dist) {
    Time2 t = T;
    double epoch = 0.0;
    time2jepoch(2, t, epoch);
    sunnewcomb_t(flag, (epoch + 100.0) / 100.0, lng, lat, dist);
}
