// write3d_series_fixture.hpp - output storage and settings for the calls of
// the velocity/density 3D writers on the small run of write3d_fixture.hpp.
#pragma once

#include <array>
#include <vector>

#include "output/t3d_record.hpp"
#include "output/write3d_series.hpp"
#include "tests/output/write3d_fixture.hpp"

namespace w3dt {

using F = Write3DFixture;
// Three steps with nInter = 1 give two slots each, six slots at 100, 100.5 up to 102.5 days.
constexpr int kSlots = F::NT * 2;  // nInter = 1

// Output storage of one writer call.
struct Outputs {
    // Matrices of one output time: 5 x 4 x 13 cells and the 5 x 4 source-surface maps.
    std::vector<float> v3d = std::vector<float>(F::L * F::B * F::R), d3d = v3d, vm = std::vector<float>(F::L * F::B),
                       dm = vm;
    // Series over every slot; XC3DT keeps three shift components per cell and slot.
    std::vector<float> v3dt = std::vector<float>(F::L * F::B * F::R * kSlots), d3dt = v3dt,
                       xc3dt = std::vector<float>(3 * v3dt.size()), tt3d = std::vector<float>(kSlots);
    Matrices3D matrices() {
        return {Array3<float>(v3d.data(), F::L, F::B, F::R), Array3<float>(d3d.data(), F::L, F::B, F::R),
                Array2<float>(vm.data(), F::L, F::B), Array2<float>(dm.data(), F::L, F::B)};
    }
    // Passing fewer slots than kSlots lets a test ask for more slots than are held, which stops
    // the writer.
    SlotSeries series(int slots = kSlots) {
        SlotSeries s;
        s.V3DT = v3dt.data(), s.D3DT = d3dt.data(), s.XC3DT = xc3dt.data(), s.TT3D = tt3d.data();
        s.cells = v3dt.size();
        s.slots = slots;
        return s;
    }
};

inline T3DSettings settings() {
    T3DSettings s;
    s.PWV = 0.35f, s.PWG = 0.35f, s.PWRV = 0.2f, s.PWRG = 0.2f, s.DEN1AU = 5.0f;
    s.CONRV = 14, s.CONRD = 14, s.CONSTV = 1, s.CONSTG = 1, s.CONVT = 0.65f, s.CONDT = 0.65f;
    return s;
}

// Zeroes the shared record and sets its time-dependent bit, so no header word of an earlier call
// reaches the next.
inline void clear_record(bool timedep) {
    const std::array<float, T3D_NWORDS> zero{};
    t3d_set(1, T3D_NWORDS, zero.data());
    t3d_set_mode(T3D_BIT_TIMEDEP, timedep ? 1 : 0);
}

}  // namespace w3dt
