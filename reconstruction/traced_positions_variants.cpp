// traced_positions_variants.cpp - traced positions of lines of sight alone
// (mkpostd) and of sources binned by step (mkpostd_ins); the program's run
// does not call them, only tests do.
#include "reconstruction/traced_positions_variants.hpp"

#include "reconstruction/traced_family.hpp"
#include "support/say.hpp"

void mkpostd(const TimeGrid& grid, float RRS, float dRR, float dLos, int nLng, int nLat, int nRad,
             const ShiftMatrix& shift, int NL, int nLosPnt, const SrcList& src, LosPoints& pts) {
    traced::trace_sources(traced::Family{"mkpostd", false, {}, nullptr, {}}, grid, RRS, dRR, dLos, nLng, nLat, nRad,
                          shift, NL, nLosPnt, src, NL, pts);
}

void mkpostd_ins(const TimeGrid& grid, float RRS, float dRR, float dLos, int nLng, int nLat, int nRad,
                 const ShiftMatrix& shift, int NL, int nLosPnt, std::span<const std::int32_t> NS,
                 const SrcList& src, Array1<std::int32_t> use, int N_IN, LosPoints& pts) {
    constexpr std::string_view csay = "mkpostd_ins";
    int count = 0;
    for (const std::int32_t n : NS) {
        if (n < 0) saytoosmall(csay, "E", "NS", n);
        if (n > NL + N_IN - count) saytoosmall(csay, "E", "NL+N_IN", NL + N_IN);
        count += n;
    }
    traced::trace_sources(traced::Family{csay, true, use, nullptr, {}}, grid, RRS, dRR, dLos, nLng, nLat, nRad,
                          shift, NL, nLosPnt, src, count, pts);
}
