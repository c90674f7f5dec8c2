// los_weights.hpp - segment weights of the lines of sight (interplanetary
// scintillation and Thomson scattering).
//
// Each line of sight is cut into nLosSeg segments; segment k of a source at
// DIST AU from the Sun is represented by its point at
//     s = (k - 0.5) x dLos x DIST  AU
// from the observer along the line of sight. The weight says how strongly that
// stretch contributes to what the observatory measured:
//   kinds 1-5  radio scintillation: the integral over spatial wavenumber q of
//              the Fresnel filter times the source-size filter, divided by a
//              power of the distance r of the point from the Sun;
//   kinds 6-8  white light: the Thomson-scattering weight of the van de Hulst
//              coefficients (limb-darkening rows 1-3), times the segment
//              length dLos x DIST.
// Kinds 1-3 name a station (327, 81.5 and 73.8 MHz with source sizes 0.1,
// 0.3 and 0.3 arcsec), used for a source whose own size is exactly 0.
#pragma once

#include "input/source_list.hpp"
#include "science/angles.hpp"
#include "support/array_view.hpp"

namespace losw {

inline constexpr int kStations = 3;       // rows of the station table (kinds 1-3)
inline constexpr int kThomsonRows = 3;    // rows of the Thomson tables (kinds 6-8)
inline constexpr int kLastIpsKind = 5;    // kinds 1-5 are scintillation kinds
inline constexpr int kLastKind = kLastIpsKind + kThomsonRows;
// mklosweightsm: kinds 1-4 are scintillation kinds, 5-7 Thomson rows 1-3.
inline constexpr int kLastIpsKindM = 4;

inline constexpr float FREQS[kStations] = {327.0f, 81.5f, 73.8f};  // MHz
inline constexpr float THETAS[kStations] = {0.1f, 0.3f, 0.3f};     // arcsec
// Rows 4 and 5 that the station table of aips_wtfm adds to rows 1-3.
inline constexpr int kWideStations = kStations + 2;
inline constexpr float FREQS45[2] = {1000.0f, 139.65f};  // MHz
inline constexpr float THETAS45[2] = {0.05f, 0.25f};     // arcsec
inline constexpr float U[kThomsonRows] = {0.80f, 0.77f, 0.62f};    // limb darkening
inline constexpr float LUM[kThomsonRows] = {2.4210291f, 2.7289779f, 4.9203949f};
inline constexpr double RSUN = 0.0046524019;          // solar radius, AU
inline constexpr double AU_KM = 1.4959787061e8;       // km per AU
inline constexpr double WAVE_KM_MHZ = 0.2997924624672557;  // wavelength (km) x frequency (MHz)
inline constexpr double RAD_PER_ARCSEC = kRadPerDeg10Digits / 3600.0;

inline constexpr float kSimpsonEps = 1.0e-5f;   // relative tolerance of the integral
inline constexpr int kSimpsonHalvings = 13;     // at most this many rounds

}  // namespace losw

// FqIps - the parameters that a scintillation weight hands to its integrand:
// lz the observing wavelength times the distance along the line of sight
// (km^2), a the linear size of the source at that distance (km). Every
// evaluation fills its own record, so evaluations may run in parallel.
struct FqIps {
    float lz = 0.0f;
    float a = 0.0f;
};

// ipsfuncq - the integrand of the scintillation weight at wavenumber q
// (1/km) for the parameters in fq:
//     sin^2(lz q^2 / 4 pi) exp(-(a q)^2 / 2) / q^2,
// 0 at q = 0. The phase x = lz q^2 / 12.566371 is brought below 0.7 by steps
// of 6283.1855 (2000 pi) before its sine is taken; the size factor is exactly 0
// once (a q)^2 / 2 reaches 10. Single precision.
// Note: a phase far beyond any this system meets (above 1e7) is reduced in one
// step in double precision, so that the stepwise reduction cannot stall.
float ipsfuncq(const FqIps& fq, float q);

// aips_wtfmm - the scintillation weight of the point s AU from the observer,
// for a source of the given angular size (arcsec) observed at the given
// frequency (MHz): the integral of ipsfuncq over q from 0 to sqrt(60)/a by
// Simpson's rule (tolerance 1e-5, at most 13 rounds; the last estimate is
// taken whether or not it settled); 0 when the linear size a is exactly 0.
// Not normalised by the distance from the Sun.
float aips_wtfmm(float freq, float size, float s);

// aips_wtf - aips_wtfmm with the frequency and size of station row `kind`
// (1-3; the caller guarantees the row exists).
float aips_wtf(int kind, float s);

// thom_wtf - the Thomson-scattering weight of the point s AU from an observer
// at D AU from the Sun looking at elongation eps degrees, with limb-darkening
// row `row` (1-3; the caller guarantees the row exists). The van de Hulst
// coefficients are formed in double precision and rounded to single.
float thom_wtf(float D, float s, float eps, int row);

// mklosweightsx - fills the segment weights WTS(1..nLosSeg, first..first+N-1)
// of N sources of the list `src` (entries first..first+N-1; the fields FREQ,
// SIZE, XE and DIST are read).
//
//   NLOSW  weight kind: 1-5 scintillation, 6-8 Thomson with row NLOSW - 5
//   dLos   segment length in observer distances (0.05)
//   PWR    radial power of the scintillation kinds: their weights are divided
//          by r^((2 - PWR) x 2), r the point's distance from the Sun (nothing
//          is divided when that exponent is exactly 0)
// A scintillation source whose SIZE is exactly 0 takes frequency and size of
// station row NLOSW; any other takes its own FREQ and SIZE. Thomson weights
// are multiplied by dLos x DIST and not normalised.
//
// Refused (say "mklosweightsx", severity E, which ends the run) before any
// weight is computed: a kind outside 1-8; a source of size 0 under kind 4 or
// 5 (no station row); a source with its own size and a frequency that is not
// a positive number; a column range or segment count beyond WTS.
// N <= 0 leaves WTS untouched.
//
// Sources are weighted in parallel (static schedule); each weight depends on
// its own source only, so the table does not depend on the thread count.
void mklosweightsx(int NLOSW, float dLos, int nLosSeg, const SrcList& src, int first, int N, Array2<float> WTS,
                   float PWR);

// mklosweightsx_check - says what mklosweightsx would refuse for these
// arguments (and so ends the run), computing and writing nothing; nothing for
// N <= 0. A caller that weighs the sources of several calls later in one
// call (the same weights, one parallel loop) keeps the refusals where the
// calls were.
void mklosweightsx_check(int NLOSW, int nLosSeg, const SrcList& src, int first, int N, const Array2<float>& WTS);
