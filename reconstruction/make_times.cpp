// make_times.cpp - building the time grid of one reconstructed kind.
#include "reconstruction/make_times.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstddef>
#include <string>

#include "science/carrington.hpp"
#include "support/bad_values.hpp"
#include "support/calendar.hpp"
#include "support/console_line.hpp"
#include "support/nearest_int.hpp"
#include "support/number_format.hpp"
#include "support/say.hpp"

namespace {

constexpr std::string_view CSAY = "MkTimes";
constexpr float kSynodicDays = 27.2753f;    // one solar rotation seen from Earth
constexpr float kDaysAfterForecast = 5.0f;  // days the grid reaches past the centre
constexpr float kDaysAfter = 20.0f;

// Step counts may be asked for with a tiny ANDAY: round in a wide integer,
// kept far from overflow, so that the cap below stays meaningful.
long long nint_wide(float x) {
    constexpr double kLimit = 1.0e15;
    const double d = std::clamp(static_cast<double>(x), -kLimit, kLimit);
    return std::llround(d);
}

int year_length(std::int32_t year) { return is_leap(year) ? 366 : 365; }

// A real for a message: up to 4 decimals, trailing zeros dropped.
std::string real_text(float v) {
    char buf[16];
    const int n = flt2str(v, 4, buf);
    return std::string(buf, static_cast<std::size_t>(std::clamp(n, 0, 16)));
}

}  // namespace

void MkTimes(bool bForecast, double MJDcntr, int NMIDHR, float ANDAY, int NTmax, float XCwidth, int nLng,
             int nCar, const double* JDCar, int nTfixed, TimeGrid& grid) {
    if (!(ANDAY > 0.0f)) {
        say(CSAY, "E", "Invalid", "days per time step must be above 0, not " + real_text(ANDAY));
    }
    if (NTmax > cap::NTmax) saytoosmall(CSAY, "E", "NTmax", cap::NTmax);

    // 1. Steps over the requested span.
    long long nT = nint_wide(static_cast<float>(grid.NT) / ANDAY);

    // 2. Clear the outputs.
    for (int i = 1; i <= NTmax; ++i) {
        grid.IYR(i) = 0;
        grid.XCint(i) = 0.0f;
        grid.DOY(i) = 0.0f;
        grid.XCintD(i) = 0.0;
        grid.XCbe(1, i) = 0.0f;
        grid.XCbe(2, i) = 0.0f;
    }

    // 3. Year and centre day.
    std::int32_t Y = 0;
    double d = 0.0, mjd = MJDcntr, epoch = 0.0;
    julian8(11, Y, d, mjd, epoch);
    const float hours = static_cast<float>(NMIDHR) / 24.0f + 0.5f;
    const double c = static_cast<double>(nint(d)) + static_cast<double>(hours);

    // 4. Cap: about one rotation before the centre, F days after it.
    const long long N27 = nint_wide(kSynodicDays / ANDAY);
    const long long nTcap = N27 + nint_wide((bForecast ? kDaysAfterForecast : kDaysAfter) / ANDAY) + 1;
    if (nT >= nTcap) nT = nTcap;

    // 5.-7. Fixed count, even count, capacity.
    if (nTfixed > 0) nT = nTfixed - 1;
    if (nT % 2 != 0) nT += 1;
    if (nT >= NTmax) {
        console_line("Errror! nT =", nT, "  is greater than NTmax-1 =", NTmax - 1);
        nT = NTmax - 1;
    }
    if (nT < 2) {
        say(CSAY, "E", "Invalid",
            "time grid of " + std::to_string(nT) + " steps; at least 2 are needed#(requested span " +
                std::to_string(grid.NT) + " days at " + real_text(ANDAY) + " days per step)");
    }
    grid.NT = static_cast<int>(nT);

    // 8. Start, possibly in the previous year.
    double s = c - static_cast<double>(static_cast<float>(N27) * ANDAY);
    if (s < 1.0) {
        grid.IYRB = Y - 1;
        grid.Idaybeg = year_length(Y - 1);
        s += grid.Idaybeg;
    } else {
        grid.IYRB = Y;
        grid.Idaybeg = year_length(Y);
    }

    // 9. First and last centre, step length.
    grid.XCtbeg = s;
    grid.XCtend = s + static_cast<double>(static_cast<float>(nT - 1) * ANDAY);
    const double step = (grid.XCtend - grid.XCtbeg) / static_cast<double>(nT - 1);
    const double half = step / 2.0;

    // 10. Map window: Earth's XC at the centre, on a multiple of 1/nLngRot.
    const float E = xmap_sc_pos8(earth8, Y, c, nCar, JDCar);
    const float nLngRot = static_cast<float>(nLng - 1) / XCwidth;
    const float bad = badr4();
    const float X0 = E == bad ? bad : static_cast<float>(nint(E * nLngRot)) / nLngRot;
    const float lower = X0 == bad ? bad : X0 - XCwidth / 2.0f;
    const float upper = X0 == bad ? bad : X0 + XCwidth / 2.0f;

    // 11. Centres, edges, Earth's XC at the edges, windows.
    for (int i = 1; i <= nT + 1; ++i) {
        grid.XCintD(i) = grid.XCtbeg + (i - 1) * step;
        double w = grid.XCtbeg - half + (i - 1) * step;
        std::int32_t year = grid.IYRB;
        if (w > grid.Idaybeg) {
            year = grid.IYRB + 1;
            w -= grid.Idaybeg;
        }
        grid.DOY(i) = static_cast<float>(w);
        grid.IYR(i) = year;
        grid.XCint(i) = xmap_sc_pos8(earth8, year, w, nCar, JDCar);
        if (i <= nT) {
            grid.XCbe(1, i) = lower;
            grid.XCbe(2, i) = upper;
        }
    }
}
