// los_weights.cpp - segment weights of the lines of sight: the scintillation
// integral (ipsfuncq, aips_wtfmm, aips_wtf, aips_wtfm), the Thomson weight
// (thom_wtf) and the tables of a run (mklosweightsx, mklosweightsm).
#include "reconstruction/los_weights.hpp"

#include <cmath>
#include <cstdio>

#include "science/integration.hpp"
#include "support/degree_trig.hpp"
#include "support/say.hpp"

namespace {

constexpr float kFourPi = 12.566371f;
constexpr float kPhaseStep = 6283.1855f;    // 2000 pi
constexpr float kPhaseLimit = 0.7f;
constexpr float kStepwiseLimit = 1.0e7f;    // beyond: one-step reduction
constexpr float kSizeCut = 10.0f;           // (a q)^2 / 2 at which the size factor is 0
constexpr float kUpperQ = 7.745967f;        // sqrt(60): upper limit times a
constexpr float kFourThirds = 1.33333337f;  // 4/3 as the coefficient K3 takes it
constexpr float kThomsonScale = 835.9088f;

// How one weighting routine treats its kinds: kinds 1..last_ips are
// scintillation kinds, the next kThomsonRows kinds Thomson rows 1-3; with
// own_size a source of non-zero SIZE is weighted by its own FREQ and SIZE,
// otherwise (and for SIZE 0) by the station row of its kind.
struct WeightRule {
    const char* facility;
    int last_ips;
    bool own_size;
};

constexpr WeightRule kOwnSizes{"mklosweightsx", losw::kLastIpsKind, true};
constexpr WeightRule kStationsOnly{"mklosweightsm", losw::kLastIpsKindM, false};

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

// The weights of sources first..first+N-1 under `rule` (see mklosweightsx).
void weigh_sources(const WeightRule& rule, int NLOSW, float dLos, int nLosSeg, const SrcList& src, int first,
                   int N, Array2<float> WTS, float PWR) {
    if (N <= 0) return;
    check_request(rule, NLOSW, nLosSeg, src, first, N, WTS);

    const bool thomson = NLOSW > rule.last_ips;
    const float e = (2.0f - PWR) * 2.0f;
    const int last = first + N - 1;

#pragma omp parallel for schedule(static)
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

}  // namespace

float ipsfuncq(const FqIps& fq, float q) {
    if (q == 0.0f) return 0.0f;
    float x = fq.lz * q * q / kFourPi;
    if (x >= kStepwiseLimit) {
        const double steps = std::floor((static_cast<double>(x) - kPhaseLimit) / kPhaseStep) + 1.0;
        x = static_cast<float>(static_cast<double>(x) - steps * kPhaseStep);
    }
    while (x >= kPhaseLimit) x -= kPhaseStep;
    const float sx = std::sin(x);
    const float aq = fq.a * q;
    const float t = aq * aq / 2.0f;
    const float size_factor = t < kSizeCut ? std::exp(-t) : 0.0f;
    return (1.0f / (q * q * q)) * (sx * sx * q * size_factor);
}

float aips_wtfmm(float freq, float size, float s) {
    const float z = static_cast<float>(static_cast<double>(s) * losw::AU_KM);
    FqIps fq;
    fq.lz = static_cast<float>(losw::WAVE_KM_MHZ / freq) * z;
    fq.a = static_cast<float>(size * losw::RAD_PER_ARCSEC) * z;
    if (fq.a == 0.0f) return 0.0f;
    float eps = losw::kSimpsonEps;
    int panels = 0;
    return simpson([&fq](float q) { return ipsfuncq(fq, q); }, 0.0f, kUpperQ / fq.a, eps, losw::kSimpsonHalvings,
                   panels);
}

float aips_wtf(int kind, float s) { return aips_wtfmm(losw::FREQS[kind - 1], losw::THETAS[kind - 1], s); }

AipsWtfmStations::AipsWtfmStations() {
    for (int row = 0; row < losw::kStations; ++row) {
        FREQ[row] = losw::FREQS[row];
        SIZE[row] = losw::THETAS[row];
    }
    for (int row = losw::kStations; row < losw::kWideStations; ++row) {
        FREQ[row] = losw::FREQS45[row - losw::kStations];
        SIZE[row] = losw::THETAS45[row - losw::kStations];
    }
}

float aips_wtfm(AipsWtfmStations& stations, int kind, float size, float s) {
    char text[120];
    if (kind < 1 || kind > losw::kWideStations) {
        std::snprintf(text, sizeof text, "station row %d does not exist; rows 1 to %d only", kind,
                      losw::kWideStations);
        say("aips_wtfm", "E", "Invalid", text);
    }
    if (!(size >= 0.0f) || !std::isfinite(size)) {
        std::snprintf(text, sizeof text, "no weight for source size %g", static_cast<double>(size));
        say("aips_wtfm", "E", "Invalid", text);
    }
    if (size != 0.0f) stations.SIZE[kind - 1] = size;
    return aips_wtfmm(stations.FREQ[kind - 1], stations.SIZE[kind - 1], s);
}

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
    weigh_sources(kOwnSizes, NLOSW, dLos, nLosSeg, src, first, N, WTS, PWR);
}

void mklosweightsm(int NLOSW, float dLos, int nLosSeg, const SrcList& src, int first, int N, Array2<float> WTS,
                   float PWR) {
    weigh_sources(kStationsOnly, NLOSW, dLos, nLosSeg, src, first, N, WTS, PWR);
}
