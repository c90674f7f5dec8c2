// los_weights_variants.cpp - segment weights of the lines of sight that only
// tests call (aips_wtfm, mklosweightsm), kept apart from los_weights.cpp so
// the weights a run uses stand alone.
#include "reconstruction/los_weights_variants.hpp"

#include <cmath>
#include <cstdio>

#include "reconstruction/los_weights_rule.hpp"
#include "support/say.hpp"

namespace {

// With own_size false, every source takes the station row of its kind, whatever its SIZE; with
// last_ips 4, the Thomson rows start at kind 5.
constexpr losw::WeightRule kStationsOnly{"mklosweightsm", losw::kLastIpsKindM, false};

}  // namespace

// Rows 1-3 copy the station table that aips_wtf uses; rows 4-5 take the two extra entries.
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
    // The negated comparison also rejects NaN, and isfinite rejects infinity. Both checks come
    // before the write below, so a refused call leaves the table as it was.
    if (!(size >= 0.0f) || !std::isfinite(size)) {
        std::snprintf(text, sizeof text, "no weight for source size %g", static_cast<double>(size));
        say("aips_wtfm", "E", "Invalid", text);
    }
    // For example, size 0.5 on row 2 sets SIZE[1] to 0.5. A later size-0 call on row 2 then uses
    // 0.5 rather than 0.3.
    if (size != 0.0f) stations.SIZE[kind - 1] = size;
    return aips_wtfmm(stations.FREQ[kind - 1], stations.SIZE[kind - 1], s);
}

void mklosweightsm(int NLOSW, float dLos, int nLosSeg, const SrcList& src, int first, int N, Array2<float> WTS,
                   float PWR) {
    losw::weigh_sources(kStationsOnly, NLOSW, dLos, nLosSeg, src, first, N, WTS, PWR);
}
