// los_weights.cpp - segment weights of the lines of sight: the scintillation
// integral (ipsfuncq, aips_wtfmm, aips_wtf), the Thomson weight (thom_wtf)
// and the table of a run (mklosweightsx); the variants only tests call are in
// los_weights_variants.cpp.
#include "reconstruction/los_weights.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "reconstruction/los_weights_rule.hpp"
#include "science/integration.hpp"
#include "science/sine_exp.hpp"
#include "support/degree_trig.hpp"
#include "support/parallel_chunks.hpp"
#include "support/say.hpp"

namespace {

constexpr float kFourPi = 12.566371f;
constexpr float kPhaseStep = 6283.1855f;    // 2000 pi
constexpr float kPhaseLimit = 0.7f;
constexpr float kStepwiseLimit = 1.0e7f;    // beyond: one-step reduction
constexpr float kExactSteps = 32768.0f;     // 2^15: below, every step but the last is exact
constexpr float kNoTies = 65536.0f;         // 2^16: from here up, no step rounds half-way
constexpr int kFloatDigits = 24;            // significand bits of a 4-byte real
constexpr int kChunk = 256;                 // integrand points prepared together
constexpr float kSizeCut = 10.0f;           // (a q)^2 / 2 at which the size factor is 0
constexpr float kSineLimit = static_cast<float>(sine_exp::kSinLimit);
constexpr float kUpperQ = 7.745967f;        // sqrt(60): upper limit times a
constexpr float kFourThirds = 1.33333337f;  // 4/3 as the coefficient K3 takes it
constexpr float kThomsonScale = 835.9088f;

// The binades [2^b, 2^(b+1)) of the phases from kNoTies up to kStepwiseLimit:
// their lower ends, and kPhaseStep rounded to a multiple of their spacing
// 2^(b-23) (with its reciprocal).
struct PhaseBinades {
    static constexpr int first = 16, last = 23;
    double low[last + 1] = {}, step[last + 1] = {}, inverse[last + 1] = {};
    constexpr PhaseBinades() {
        double P = 1.0;
        for (int b = 0; b <= last; ++b, P *= 2.0) {
            if (b < first) continue;
            const double u = P / (1 << (kFloatDigits - 1));
            const double units = static_cast<double>(kPhaseStep) / u;
            const double whole = static_cast<double>(static_cast<long long>(units));
            low[b] = P;
            step[b] = (units - whole > 0.5 ? whole + 1.0 : whole) * u;
            inverse[b] = 1.0 / step[b];
        }
    }
};
constexpr PhaseBinades kBinades;

// The phase x, one step from below kExactSteps (x - kPhaseStep < kExactSteps,
// so every step but the last is exact), brought below kPhaseLimit as
// reduced_phase does: the smallest number n of steps with
// x - n step < kPhaseLimit, all but the last taken at once in double precision
// and the last in single precision. Without branches or conversions, so that a
// loop over an array of phases vectorises: the quotient is at most 6 (a lane
// that is not such a phase gives garbage, and the caller's select drops it).
inline float reduced_small_phase(float x) {
    const double step = kPhaseStep;
    const double xd = x;
    const double quotient = (xd - kPhaseLimit) * (1.0 / step);
    // floor(quotient) + 1 for a quotient in [0, 8), counted by comparisons.
    double n = 1.0;
    for (int whole = 1; whole < 8; ++whole) n += quotient >= whole ? 1.0 : 0.0;
    n += xd - n * step >= kPhaseLimit ? 1.0 : 0.0;
    const double back = xd - (n - 1.0) * step < kPhaseLimit ? 1.0 : 0.0;
    n -= n > 1.0 ? back : 0.0;
    const float y = static_cast<float>(xd - (n - 1.0) * step) - kPhaseStep;
    return x >= kPhaseLimit ? y : x;
}

// One step of kPhaseStep in single precision, taken while it leaves x at
// kExactSteps or above (a select, not a branch).
inline float step_down(float x) {
    const float r = x - kPhaseStep;
    return r >= kExactSteps ? r : x;
}

// The phase x < kNoTies + kPhaseStep brought below kPhaseLimit as
// reduced_phase does: the steps down to below kExactSteps + kPhaseStep one by
// one in single precision (at most six of them, written out so that a loop
// over an array of phases vectorises), then reduced_small_phase.
static_assert(kNoTies + kPhaseStep - 6 * kPhaseStep < kExactSteps + kPhaseStep);
inline float reduced_mid_phase(float x) {
    return reduced_small_phase(step_down(step_down(step_down(step_down(step_down(step_down(x)))))));
}

// The phase x brought below kPhaseLimit by steps of kPhaseStep, each step
// rounded to single precision as it is taken (the result of subtracting the
// step in a loop of 4-byte reals), without taking the steps one by one. A step
// whose exact result r lies in binade b gives r rounded to the spacing of b:
//  - b >= 16: the step rounded to that spacing is subtracted (never a tie, as
//    kPhaseStep is an odd multiple of 2^-9), so all the steps that end in b
//    are taken at once in double precision (exactly);
//  - b = 15: the step lies half-way between multiples of the spacing and the
//    rounding alternates: at most six steps, taken one by one;
//  - below: every step but the last (which leaves kPhaseLimit behind) is
//    exact, so all but the last are taken at once in double precision and
//    the last in single precision.
float reduced_phase(float x) {
    if (x < kNoTies + kPhaseStep) return reduced_mid_phase(x);
    if (x >= kStepwiseLimit) {
        const double steps = std::floor((static_cast<double>(x) - kPhaseLimit) / kPhaseStep) + 1.0;
        x = static_cast<float>(static_cast<double>(x) - steps * kPhaseStep);
    }
    const double step = kPhaseStep;
    if (x >= kNoTies + kPhaseStep) {
        double y = x;
        for (int b = std::ilogb(x); b >= PhaseBinades::first; --b) {
            const double low = kBinades.low[b], rounded = kBinades.step[b];
            if (y - step < low) continue;
            // The steps ending in b: the largest m with y - (m - 1) rounded - step >= low.
            double m = std::floor((y - step - low) * kBinades.inverse[b]) + 1.0;
            if (y - m * rounded - step >= low) m += 1.0;
            if (y - (m - 1.0) * rounded - step < low) m -= 1.0;
            y -= m * rounded;
        }
        x = static_cast<float>(y);
    }
    for (float r = x - kPhaseStep; r >= kExactSteps; r = x - kPhaseStep) x = r;
    return reduced_small_phase(x);
}

// The size factor of the integrand at size exponent t = (a q)^2 / 2 (t >= 0,
// so e^-t is within the kernel's range wherever it is taken). The exponential
// is computed whatever t is and then selected, so that a loop over an array
// of exponents vectorises.
inline float size_factor_at(float t) {
    const float e = static_cast<float>(sine_exp::exp_kernel(-t));
    return t < kSizeCut ? e : 0.0f;
}

// The integrand at q from the sine of its reduced phase and its size factor.
inline float integrand_value(float q, float sine, float size_factor) {
    return q == 0.0f ? 0.0f : (1.0f / (q * q * q)) * (sine * sine * q * size_factor);
}

// The scintillation integrand at q from its phase x = lz q^2 / 4 pi and its
// size exponent t = (a q)^2 / 2 (see ipsfuncq).
inline float integrand(float q, float x, float t) {
    if (q == 0.0f) return 0.0f;
    return integrand_value(q, sine_exp::sine(reduced_phase(x)), size_factor_at(t));
}

// The sum of the integrand over the new points q_j = (j - 0.5) h / panels,
// j = 1..panels, of a halving of the integral from 0, added in the order of j
// (so the same bits as evaluating ipsfuncq point by point). The points are
// taken kChunk at a time: q, phase and size exponent, the reduced phases, the
// sines, the size factors and the integrand values each in a loop the compiler
// vectorises (see sine_exp.hpp), then their sum. |q| and with it t grow with j, so
// once t reaches kSizeCut the size factor is 0 at this and every later point,
// and so is the integrand when its phase is finite (zero_tail: the caller
// checked the phase at the limit) and 1/q^3 is finite (else 0 times infinity,
// not a number): the points from there on add nothing and are not evaluated.
// On x86-64 compiled twice, for processors with AVX2 (twice the vector width)
// and for the baseline; the loader picks one. Both do the same IEEE
// operations in the same order (no fused multiply-add), so both give the same
// bits.
#if defined(__x86_64__)
#define LEVEL_SUM_CLONES __attribute__((target_clones("avx512f", "avx2", "default")))
#else
#define LEVEL_SUM_CLONES
#endif
LEVEL_SUM_CLONES float level_sum(const FqIps& fq, bool zero_tail, float h, int panels) {
    const float p = static_cast<float>(panels);
    alignas(64) float q[kChunk], x[kChunk], t[kChunk], phase[kChunk], sine[kChunk], size_factor[kChunk];
    float sum = 0.0f;
    for (int j0 = 1; j0 <= panels; j0 += kChunk) {
        int n = std::min(kChunk, panels - j0 + 1);
        for (int i = 0; i < n; ++i) {
            const float qi = (static_cast<float>(j0 + i) - 0.5f) * h / p;
            const float aq = fq.a * qi;
            q[i] = qi;
            x[i] = fq.lz * qi * qi / kFourPi;
            t[i] = aq * aq / 2.0f;
        }
        bool last = false;
        if (zero_tail) {
            // The first point that adds nothing and ends the sum, found by a
            // minimum over the chunk (a loop that vectorises, where a search
            // that stops at the point does not).
            int first = n;
            for (int i = 0; i < n; ++i) {
                const bool ends = !(t[i] < kSizeCut) && std::isfinite(1.0f / (q[i] * q[i] * q[i]));
                first = std::min(first, ends ? i : n);
            }
            last = first < n;
            n = first;
        }
        // Phases below kNoTies + kPhaseStep and reduced phases within the
        // sine's limit in vectorised loops; the others, which few halvings
        // have, one by one after them, once a vectorised pass has found that
        // the chunk has any.
        int large = 0;
        for (int i = 0; i < n; ++i) {
            phase[i] = reduced_mid_phase(x[i]);
            large |= x[i] < kNoTies + kPhaseStep ? 0 : 1;
        }
        if (large != 0)
            for (int i = 0; i < n; ++i)
                if (!(x[i] < kNoTies + kPhaseStep)) phase[i] = reduced_phase(x[i]);
        int beyond = 0;
        for (int i = 0; i < n; ++i) {
            const bool within = std::fabs(phase[i]) <= kSineLimit;
            const float r = within ? phase[i] : 0.0f;
            sine[i] = static_cast<float>(sine_exp::sin_kernel(r));
            beyond |= within ? 0 : 1;
        }
        if (beyond != 0)
            for (int i = 0; i < n; ++i)
                if (!(std::fabs(phase[i]) <= kSineLimit)) sine[i] = sine_exp::sine(phase[i]);
        for (int i = 0; i < n; ++i) size_factor[i] = size_factor_at(t[i]);
        for (int i = 0; i < n; ++i) x[i] = integrand_value(q[i], sine[i], size_factor[i]);
        for (int i = 0; i < n; ++i) sum += x[i];
        if (last) break;
    }
    return sum;
}

using losw::WeightRule;

constexpr WeightRule kOwnSizes{"mklosweightsx", losw::kLastIpsKind, true};

// The weight kind's table row and the sources' fields are checked before any
// weight is computed; a refusal ends the run through say.
void check_request(const WeightRule& rule, int NLOSW, int nLosSeg, const SrcList& src, int first, int N,
                   const Array2<float>& WTS) {
    char text[160];
    const int last_kind = rule.last_ips + losw::kThomsonRows;
    if (NLOSW < 1 || NLOSW > last_kind) {
        std::snprintf(text, sizeof text, "weight kind %d has no table; kinds 1 to %d only", NLOSW, last_kind);
        say(rule.facility, "E", "Invalid", text);
    }
    if (first < 1 || first + N - 1 > WTS.extent(2) || first + N - 1 > src.NLmax || nLosSeg < 1 ||
        nLosSeg > WTS.extent(1)) {
        std::snprintf(text, sizeof text, "sources %d to %d, %d segments: beyond the weight table (%td x %td)",
                      first, first + N - 1, nLosSeg, WTS.extent(1), WTS.extent(2));
        say(rule.facility, "E", "Capacity", text);
    }
    if (NLOSW > rule.last_ips) return;
    if (!rule.own_size) {
        if (NLOSW > losw::kStations) {
            std::snprintf(text, sizeof text, "weight kind %d has no station row; stations 1 to %d only", NLOSW,
                          losw::kStations);
            say(rule.facility, "E", "Invalid", text);
        }
        return;
    }
    for (int i = first; i < first + N; ++i) {
        if (src.SIZE(i) == 0.0f) {
            if (NLOSW > losw::kStations) {
                std::snprintf(text, sizeof text, "source %d: size 0 needs a station row, kind %d has none", i,
                              NLOSW);
                say(rule.facility, "E", "Invalid", text);
            }
        } else if (!(src.FREQ(i) > 0.0f) || !std::isfinite(src.FREQ(i)) || !std::isfinite(src.SIZE(i))) {
            std::snprintf(text, sizeof text, "source %d: no weight for frequency %g MHz, size %g", i,
                          static_cast<double>(src.FREQ(i)), static_cast<double>(src.SIZE(i)));
            say(rule.facility, "E", "Invalid", text);
        }
    }
}

}  // namespace

// The weights of sources first..first+N-1 under `rule` (see mklosweightsx).
void losw::weigh_sources(const WeightRule& rule, int NLOSW, float dLos, int nLosSeg, const SrcList& src,
                         int first, int N, Array2<float> WTS, float PWR) {
    if (N <= 0) return;
    check_request(rule, NLOSW, nLosSeg, src, first, N, WTS);

    const bool thomson = NLOSW > rule.last_ips;
    const float e = (2.0f - PWR) * 2.0f;
    const int last = first + N - 1;

#pragma omp parallel for schedule(static, kSourceChunk)
    for (int i = first; i <= last; ++i) {
        const float dist = src.DIST(i);
        if (thomson) {
            const float xe = std::fabs(src.XE(i));
            for (int k = 1; k <= nLosSeg; ++k) {
                const float s = (static_cast<float>(k) - 0.5f) * dLos * dist;
                WTS(k, i) = thom_wtf(dist, s, xe, NLOSW - rule.last_ips) * dLos * dist;
            }
            continue;
        }
        const bool own = rule.own_size && src.SIZE(i) != 0.0f;
        const float size = own ? src.SIZE(i) : 0.0f;
        const float freq = own ? src.FREQ(i) : 0.0f;
        const float cos_xe = cosd(src.XE(i));
        for (int k = 1; k <= nLosSeg; ++k) {
            const float s = (static_cast<float>(k) - 0.5f) * dLos * dist;
            float w = own ? aips_wtfmm(freq, size, s) : aips_wtf(NLOSW, s);
            if (e != 0.0f) {
                const float r = std::sqrt(s * s - 2.0f * s * dist * cos_xe + dist * dist);
                w /= std::pow(r, e);
            }
            WTS(k, i) = w;
        }
    }
}

float ipsfuncq(const FqIps& fq, float q) {
    const float aq = fq.a * q;
    return integrand(q, fq.lz * q * q / kFourPi, aq * aq / 2.0f);
}

float aips_wtfmm(float freq, float size, float s) {
    const float z = static_cast<float>(static_cast<double>(s) * losw::AU_KM);
    FqIps fq;
    fq.lz = static_cast<float>(losw::WAVE_KM_MHZ / freq) * z;
    fq.a = static_cast<float>(size * losw::RAD_PER_ARCSEC) * z;
    if (fq.a == 0.0f) return 0.0f;
    const float upper = kUpperQ / fq.a;
    const bool zero_tail = std::isfinite(fq.lz * upper * upper / kFourPi);
    float eps = losw::kSimpsonEps;
    int panels = 0;
    return simpson_by_levels([&fq](float q) { return ipsfuncq(fq, q); },
                             [&fq, zero_tail](float, float h, int n) { return level_sum(fq, zero_tail, h, n); },
                             0.0f, upper, eps, losw::kSimpsonHalvings, panels);
}

float aips_wtf(int kind, float s) { return aips_wtfmm(losw::FREQS[kind - 1], losw::THETAS[kind - 1], s); }

float thom_wtf(float D, float s, float eps, int row) {
    const float u = losw::U[row - 1];
    const float r = std::sqrt(D * D + s * (s - 2.0f * D * cosd(eps)));
    const double sin_o = static_cast<float>(losw::RSUN / r);
    const double sin2 = sin_o * sin_o;
    const double cos2 = 1.0 - sin2;
    const double cos_o = std::sqrt(cos2);
    const double L = std::log((1.0 + sin_o) / cos_o);
    const float K1 = static_cast<float>(cos_o * sin2);
    const float K2 = static_cast<float>(-(1.0 - 3.0 * sin2 - (1.0 + 3.0 * sin2) * cos2 * L / sin_o) / 8.0);
    const float K3 = static_cast<float>(static_cast<double>(kFourThirds) - cos_o - cos2 * cos_o / 3.0);
    const float K4 = static_cast<float>((5.0 + sin2 - (5.0 - sin2) * cos2 * L / sin_o) / 8.0);
    const float sin_chi = sind(eps) * D / r;
    return kThomsonScale * losw::LUM[row - 1] / (1.0f - u / 3.0f) *
           (2.0f * ((1.0f - u) * K3 + u * K4) - sin_chi * sin_chi * ((1.0f - u) * K1 + u * K2));
}

void mklosweightsx(int NLOSW, float dLos, int nLosSeg, const SrcList& src, int first, int N, Array2<float> WTS,
                   float PWR) {
    losw::weigh_sources(kOwnSizes, NLOSW, dLos, nLosSeg, src, first, N, WTS, PWR);
}

void mklosweightsx_check(int NLOSW, int nLosSeg, const SrcList& src, int first, int N, const Array2<float>& WTS) {
    if (N > 0) check_request(kOwnSizes, NLOSW, nLosSeg, src, first, N, WTS);
}
