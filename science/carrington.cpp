// carrington.cpp - the Carrington clock.
#include "science/carrington.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "support/calendar.hpp"
#include "science/frames.hpp"
#include "science/sun_ephemeris.hpp"
#include "science/table_interpolation.hpp"
#include "support/bad_values.hpp"
#include "support/number_format.hpp"
#include "support/say.hpp"
#include "support/text.hpp"

namespace {

constexpr double kSynodic = kSynodicRotationDays;
constexpr double kStart1750 = 2445871.91;  // Julian date at which rotation 1750 began
constexpr float kStep = 2.5339f;           // probe step of the rotation-start search, days

// Append s to text[len..] (cut at the end); returns the new length.
int append(std::span<char> text, int len, std::string_view s) {
    for (char c : s) {
        if (static_cast<std::size_t>(len) >= text.size()) break;
        text[static_cast<std::size_t>(len++)] = c;
    }
    return len;
}

// "Start yr 1985, doy 24.617 (JD 2446090.1)" for one entry of the table.
void report_entry(std::string_view label, double jd) {
    char buf[160];
    std::fill(std::begin(buf), std::end(buf), ' ');
    std::span<char> text(buf, sizeof buf);
    std::int32_t year = 0;
    float doy = 0.0f;
    julian_date_to_doy(jd, year, doy);
    char num[16];
    int n = append(text, 0, label);
    n = append(text, n, " ");
    n = append(text, n, std::string_view(num, static_cast<std::size_t>(int2str(year, std::span<char>(num, 14)))));
    n = append(text, n, ", doy ");
    n = append(text, n, std::string_view(num, static_cast<std::size_t>(flt2str(doy, 3, std::span<char>(num, 14)))));
    n = append(text, n, " (JD ");
    n = append(text, n, std::string_view(num, static_cast<std::size_t>(dbl2str(jd, 1, std::span<char>(num, 16)))));
    n = append(text, n, ")");
    say("MAP_TZERO", "I", "JDCar", std::string_view(buf, static_cast<std::size_t>(n)));
}

// Carrington variable of a body at Julian date jd from the table, common to
// both day widths; longitude() gives the body's heliographic longitude.
template <typename F>
float xmap_from_table(std::string_view facility, double jd, F longitude, std::int32_t nCar, const double* JDCar) {
    const std::int32_t n = std::abs(nCar);
    if (n < 1 || jd < JDCar[0] || jd > JDCar[n - 1]) {
        if (nCar < 0) return badr4();
        say(facility, "E", "Stop", "input time outside range covered by JDCar array");
        return badr4();
    }
    // b: 1 at the first entry, else the first index >= 2 with jd <= JDCar(b).
    std::int32_t b = 1;
    if (jd != JDCar[0]) b = static_cast<std::int32_t>(std::lower_bound(JDCar + 1, JDCar + n, jd) - JDCar) + 1;
    const double f = (JDCar[b - 1] - jd) / (JDCar[std::max(b, 2) - 1] - JDCar[std::max(b - 1, 1) - 1]);
    const float L = longitude();
    const float d = static_cast<float>(f) - L / 360.0f;
    const std::int32_t k = static_cast<std::int32_t>(std::lround(d));
    if (k == 0) return static_cast<float>(b) - L / 360.0f;
    // The body is more than half a rotation away from Earth's phase.
    const std::string v = cflt2str(d * 360.0f, 4);
    std::string text = "inconsistency: dHLng =" + v;
    text.resize(static_cast<std::size_t>(itrim(text)));
    say(facility, "W", "Fix", text);
    return static_cast<float>(b - k) - L / 360.0f;
}

// Time2 value of a day count (double) at the current units.
Time2 days_to_time2(double days) {
    Time2 t;
    time2day8(1, t, days);
    return t;
}

}  // namespace

void map_tzero(HLngFunc hlng, std::int32_t iYr, float Doy, float tol, std::int32_t nCar, double* JDCar) {
    if (nCar < 1) return;
    float start = Doy;
    for (std::int32_t i = 1; i <= nCar; ++i) {
        float D = i == 1 ? Doy : start + 25.339f;
        float L = hlng(iYr, D);
        float L_prev = L + 1.0f;
        while (L_prev > L) {  // step until the longitude rises (the wrap from 0 to 360)
            L_prev = L;
            D += kStep;
            L = hlng(iYr, D);
        }
        float hi = D, lo = D - kStep, L_lo = L_prev;
        while (hi - lo > tol) {
            const float mid = (lo + hi) * 0.5f;
            // Far from the start date a day value may have no room for a
            // finer bracket: stop when the midpoint falls on an end.
            if (mid <= lo || mid >= hi) break;
            const float L_mid = hlng(iYr, mid);
            if (L_lo > L_mid) {
                lo = mid;
                L_lo = L_mid;
            } else {
                hi = mid;
            }
        }
        start = (lo + hi) * 0.5f;
        JDCar[i - 1] = julian_date(iYr, start);
    }
    if (nCar >= 11) {
        report_entry("Start yr", JDCar[0]);
        report_entry("  End yr", JDCar[nCar - 1]);
    }
}

std::int32_t n_carrington(std::int32_t& iYr, float& Doy) {
    const double jd = julian_date(iYr, Doy);
    const double b = (jd - kStart1750) / kSynodic + 1750.0;
    if (b < 1.0) stop_here("N_CARRINGTON: sorry, prehistoric dates not permitted");
    const std::int32_t n = static_cast<std::int32_t>(b);

    // Exact starts of rotations n - 1, n and n + 1, searched from a day before
    // the mean start of rotation n - 1.
    const double jdg = kStart1750 + (n - 1751) * kSynodic;
    std::int32_t y = 0;
    float d = 0.0f;
    julian_date_to_doy(jdg, y, d);
    d -= 1.0f;
    double table[3] = {};
    map_tzero(earth, y, d, 0.005f, 3, table);
    if (std::abs(table[0] - jdg) > 1.0) stop_here("N_CARRINGTON: something wrong, I guess");

    std::int32_t answer;
    double start;
    if (jd > table[2]) {
        answer = n + 1;
        start = table[2];
    } else if (jd > table[1]) {
        answer = n;
        start = table[1];
    } else {
        answer = n - 1;
        start = table[0];
    }
    julian_date_to_doy(start, iYr, Doy);
    return answer;
}

void adjustjdcar(float& XC, std::int32_t nCar, double* JDCar, std::int32_t& NCoff) {
    const int nd = nCar;
    const double p = XC;
    const double jd = nCar >= 1 ? flint8(1, &nd, JDCar, &p, 0.0) : badr8();
    // Beyond one rotation past either end of the table there is no date for XC.
    if (jd == badr8()) say("ADJUSTJDCAR", "E", "Stop", "XC outside range covered by JDCar array");
    std::int32_t y = 0;
    float d = 0.0f;
    julian_date_to_doy(jd - 120.0, y, d);
    map_tzero(earth, y, d, 0.01f, nCar, JDCar);
    const std::int32_t n = n_carrington(y, d);
    XC = static_cast<float>(NCoff) + XC - static_cast<float>(n);
    NCoff = n;
}

float xmap_sc_pos8(HLngFunc8 hlng, std::int32_t iYr, double Doy8, std::int32_t nCar, const double* JDCar) {
    return xmap_from_table("XMAP_SC_POS8", julian_date(iYr, Doy8), [&] { return hlng(iYr, Doy8); }, nCar, JDCar);
}

float xmap_sc_pos(HLngFunc hlng, std::int32_t iYr, float Doy, std::int32_t nCar, const double* JDCar) {
    return xmap_from_table("XMAP_SC_POS", julian_date(iYr, Doy), [&] { return hlng(iYr, Doy); }, nCar, JDCar);
}

float xmap_obs_pos(float XC, float L) {
    const float Lx = (1.0f - (XC - std::trunc(XC))) * 360.0f;
    float dL = L - Lx;
    if (std::abs(dL) > 180.0f) dL = dL >= 0.0f ? dL - 360.0f : dL + 360.0f;
    return XC - dL / 360.0f;
}

double hlngearth(const Time2& T) {
    double lng = 0.0, lat = 0.0, dist = 0.0;
    time2sunnewcomb(0, T, lng, lat, dist);
    double e = std::fmod(lng + 180.0, 360.0);
    time2eclipticheliographic(0, T, e, lat);
    return e;
}

// Earth's heliographic longitude (ecliptic longitude for a negative year)
// from the Sun's position and the frame rotation.
float earth8(std::int32_t iYr, double Doy8) {
    double lng = 0.0, lat = 0.0, dist = 0.0;
    sunnewcomb8(0, std::abs(iYr), Doy8, lng, lat, dist);
    float e = std::fmod(static_cast<float>(lng) + 180.0f, 360.0f);
    if (iYr < 0) return e;
    float b = 0.0f;
    ecliptic_heliographic8(0, iYr, Doy8, e, b);
    return e;
}

// The single-precision day of year widens exactly: the same longitude.
float earth(std::int32_t iYr, float Doy) { return earth8(iYr, Doy); }

void Time2Carrington(int id, Time2& T, std::int32_t& iCar, double& XCar) {
    constexpr std::int32_t kUnits = 86400000;
    static const Time2 start1750{2445871, 78624000};  // JD 2445871.91 at kUnits per day
    Time2 t2{}, dt{};
    const std::int32_t old_units = time2units();

    if (id == 0) {
        XCar = (360.0 - hlngearth(T)) / 360.0;
        time2changeunits(kUnits);
        time2convertunits(old_units, kUnits, T, t2);
        time2jd(0, t2, t2);
        time2delta(t2, start1750, dt);
        const double b = (dt.day + static_cast<double>(dt.part) / kUnits) / kSynodic;
        const double c = (b - std::trunc(b)) - XCar;
        const std::int32_t nb = static_cast<std::int32_t>(std::trunc(b));
        iCar = c < -0.5 ? nb + 1749 : (c > 0.5 ? nb + 1751 : nb + 1750);
        time2changeunits(old_units);
        return;
    }

    time2changeunits(kUnits);
    time2add(start1750, days_to_time2((iCar - 1750 + XCar) * kSynodic), t2);
    time2jd(1, t2, t2);
    const double Lt = (1.0 - (XCar - std::trunc(XCar))) * 360.0;
    // Correction toward the target longitude, as a Time2 difference and as a
    // single count of units.
    auto correction = [&](std::int32_t& s) {
        double dL = hlngearth(t2) - Lt;
        if (dL < -180.0) dL += 360.0;
        if (dL > 180.0) dL -= 360.0;
        dt = days_to_time2(dL / 360.0 * kSynodic);
        time2to1(dt, s);
    };
    std::int32_t s = 0;
    correction(s);
    int steps = 0;
    while (s != 0) {
        if (steps == 12) {
            say("Time2Carrington", "E", "Iteration", "count exceeded");
            break;
        }
        ++steps;
        time2add(t2, dt, t2);
        const std::int32_t previous = s;
        correction(s);
        if (std::abs(s) == 1 && s == -previous) s = 0;  // one-unit oscillation: converged
    }
    time2convertunits(kUnits, old_units, t2, T);
    time2changeunits(old_units);
}

int xcvarformat(std::int32_t NCoff, float XC, std::span<char> text) {
    char scratch[9];
    std::fill(std::begin(scratch), std::end(scratch), ' ');
    std::int32_t k = static_cast<std::int32_t>(std::trunc(XC));
    const int m = flt2str(1.0f + (XC - static_cast<float>(k)), -4, std::span<char>(scratch, 9));
    const std::string_view s(scratch, static_cast<std::size_t>(std::min(m, 9)));
    const std::size_t dot = s.find('.');
    if (dot != std::string_view::npos && dot > 0 && scratch[dot - 1] == '2') {
        scratch[dot - 1] = '1';  // the fraction rounded up to a whole rotation
        ++k;
    }
    int len = itrim(std::string_view(text.data(), text.size()));
    const int room = std::min<int>(4, static_cast<int>(text.size()) - len);
    if (room > 0) {
        const int old_mode = NCoff != 0 ? int2strset(5) : 0;
        len += int2str(k + NCoff, text.subspan(static_cast<std::size_t>(len), static_cast<std::size_t>(room)));
        if (NCoff != 0) int2strset(old_mode);
    }
    if (dot != std::string_view::npos) len = append(text, len, s.substr(dot));
    return len;
}

std::string cxcvarformat(std::int32_t NCoff, float XC) {
    std::string text(9, ' ');
    xcvarformat(NCoff, XC, std::span<char>(text.data(), text.size()));
    return text;
}
