// frames.cpp - coordinate frames, rotations between them, sidereal time and
// precession.
#include "science/frames.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "science/angles.hpp"
#include "support/calendar.hpp"
#include "support/bad_values.hpp"
#include "support/degree_trig.hpp"
#include "support/say.hpp"

namespace {

// The rotation itself, in double precision. phi = lng - A is already formed.
void rotate_core(double B, double G, double phi, double lat, double& lng_out, double& lat_out) {
    const double sin_lat = sind(lat), cos_lat = cosd(lat);
    const double sin_b = sind(B), cos_b = cosd(B);
    const double cos_phi = cosd(phi), sin_phi = sind(phi);
    double z = sin_lat * cos_b + cos_lat * sin_b * cos_phi;
    double x, y;
    if (std::abs(z) >= 1.0) {
        // On the new pole. Rounding may carry |z| just past 1: clamp it, so
        // that the latitude is +-90 and not the arc cosine of a number > 1.
        z = z > 0 ? 1.0 : -1.0;
        y = sin_phi;
        x = sin_b == 0.0 ? cos_phi * cos_b : cos_phi;
    } else {
        y = cos_lat * sin_phi;
        x = cos_lat * cos_b * cos_phi - sin_lat * sin_b;
    }
    lng_out = reduce360(atan2d(y, x) - G);
    lat_out = 90.0 - acosd(z);
}

// Obliquity of the ecliptic used by the frame conversions.
double obliquity(double epoch) { return 23.439291 - 1.3004e-4 * (epoch - 2000.0); }

// Ascending node of the solar equator minus 90 degrees, for a year and day.
float node_minus_90(int iYr, float Doy) {
    return (static_cast<float>(iYr - 1850) + (Doy - 1.0f) / 365.25f) * 0.5025f / 36.0f - 16.333332f;
}

// Prime meridian of the heliographic frame plus 90 degrees, from the days
// since Julian date 2398220.0 (double precision throughout).
double meridian_plus_90(double d) {
    const double k = (d - std::trunc(d / 25.38) * 25.38) / 25.38 + 0.25;
    return (k - std::trunc(k)) * 360.0;
}

// IAU 1976 precession angles (degrees) at T Julian centuries from J2000.0.
double prec_zeta(double T) { return ((0.000005 * T + 0.0000839) * T + 0.6406161) * T; }
double prec_z(double T) { return ((0.0000051 * T + 0.0003041) * T + 0.6406161) * T; }
double prec_theta(double T) { return (0.556753 - (0.0000116 * T + 0.0001185) * T) * T; }
double prec_eps(double T) { return 23.439291 - ((0.001 - 0.002 * T) * T + 46.815) * T / 3600.0; }

// An integer right-justified in a 3-character field (asterisks if too wide).
void put_i3(std::int32_t v, char* out) {
    char buf[16];
    const int n = std::snprintf(buf, sizeof buf, "%3d", static_cast<int>(v));
    if (n > 3)
        std::fill(out, out + 3, '*');
    else
        std::copy(buf, buf + 3, out);
}

// Write field k (0-based) of a text of 3-character fields, if it fits.
void put_field(std::span<char> text, int k, const char* field3) {
    for (int i = 0; i < 3; ++i) {
        const std::size_t at = static_cast<std::size_t>(3 * k + i);
        if (at < text.size()) text[at] = field3[i];
    }
}

// Split a non-negative angle a, counted in units of `scale` degrees (15 for
// hours of right ascension, 1 for degrees), into whole units, sixtieths and
// rounded 3600ths, with the carries of 60. An a outside 0 to 360 degrees
// (not a number, after a date far outside any epoch) has no parts: all three
// are the bad value.
void split_sexagesimal(double a, double scale, std::int32_t& u, std::int32_t& m, std::int32_t& s) {
    if (!(a >= 0.0 && a <= 360.0)) {
        u = m = s = badi4();
        return;
    }
    u = static_cast<std::int32_t>(std::trunc(a / scale));
    const double rest_m = (a - scale * u) * (60.0 / scale);
    m = static_cast<std::int32_t>(std::trunc(rest_m));
    s = static_cast<std::int32_t>(std::lround((rest_m - m) * 60.0));
    if (s == 60) {
        s = 0;
        ++m;
    }
    if (m == 60) {
        m = 0;
        ++u;
    }
}

}  // namespace

void rotate(float A, float B, float G, float& lng, float& lat) {
    if (std::abs(lat) > 90.0f) say("rotate", "E", "invalid", "latitude");
    lng = lng - A;  // phi, kept in the single-precision argument
    double l = 0.0, b = 0.0;
    rotate_core(B, G, lng, lat, l, b);
    lng = static_cast<float>(l);
    lat = static_cast<float>(b);
    // A longitude just below 360 may round up to 360 in single precision.
    if (lng >= 360.0f) lng = 0.0f;
}

void rotated(double A, double B, double G, double& lng, double& lat) {
    if (std::abs(lat) > 90.0) say("rotated", "E", "invalid", "latitude");
    lng = lng - A;
    rotate_core(B, G, lng, lat, lng, lat);
}

void ecliptic_equator8(int ID, int iYr, double Doy8, float& lng, float& lat) {
    const float eps = static_cast<float>(obliquity(julian_epoch(iYr, Doy8)));
    rotate(90.0f, ID == 1 ? -eps : eps, -90.0f, lng, lat);
}

// The single-precision day of year widens exactly: the same rotation.
void ecliptic_equator(int ID, int iYr, float Doy, float& lng, float& lat) {
    ecliptic_equator8(ID, iYr, Doy, lng, lat);
}

void ecliptic_heliographic8(int ID, int iYr, double Doy8, float& lng, float& lat) {
    if (ID != 0 && ID != 1) stop_here("ECLIPTIC_HELIOGRAPHIC: invalid ID");
    const float A = node_minus_90(iYr, static_cast<float>(Doy8));
    const float t = static_cast<float>(meridian_plus_90(julian_date(iYr, Doy8) - 2398220.0));
    if (ID == 0)
        rotate(A, 7.25f, t, lng, lat);
    else
        rotate(-t, -7.25f, -A, lng, lat);
}

void ecliptic_heliographic(int ID, int iYr, float Doy, float& lng, float& lat) {
    ecliptic_heliographic8(ID, iYr, Doy, lng, lat);
}

void time2eclipticheliographic(int ID, const Time2& T, double& lng, double& lat) {
    Time2 t = T, td;
    std::int32_t y = 0;
    time2ydoy(0, t, y, td);
    double doy = 0.0;
    time2day8(0, td, doy);
    const double A = (y - 1850 + (doy - 1.0) / 365.25) * 0.5025 / 36.0 - 16.333333;
    Time2 tj, d;
    time2jd(0, t, tj);
    time2delta(tj, Time2{2398220, 0}, d);
    const double theta90 = meridian_plus_90(d.day + static_cast<double>(d.part) / time2units());
    if (ID == 0)
        rotated(A, 7.25, theta90, lng, lat);
    else
        rotated(-theta90, -7.25, -A, lng, lat);
}

float t_gst(int iYr, int iDoy, float sec) {
    if (iYr < 1901 || iYr > 2099) stop_here("T_GST: Year must be in [1901,2099]");
    const std::int32_t d = iDoy + 365 * iYr + (iYr - 1901) / 4 - 693500;  // days from 1900 January 0.0
    const float f = sec / 86400.0f;
    const float gst = 360.0f * f + 459.690983f + (static_cast<float>(d) + f - 0.5f) * 0.9856473354f;
    return std::fmod(gst, 360.0f);
}

void precession_rot(double E1, double E2, float& lng, float& lat) {
    const double T1 = (E1 - 2000.0) * 0.01, T2 = (E2 - 2000.0) * 0.01;
    auto f = [](double x) { return static_cast<float>(x); };
    rotate(90.0f, f(prec_eps(T1)), -90.0f, lng, lat);                      // ecliptic -> equator of E1
    rotate(f(prec_z(T1)), f(-prec_theta(T1)), f(prec_zeta(T1)), lng, lat);  // equator of E1 -> J2000.0
    rotate(f(-prec_zeta(T2)), f(prec_theta(T2)), f(-prec_z(T2)), lng, lat);  // J2000.0 -> equator of E2
    rotate(90.0f, f(-prec_eps(T2)), -90.0f, lng, lat);                     // equator -> ecliptic of E2
}

void precession_drive(int ID, int iYr1, double Doy1, int iYr2, double Doy2, int iMon, int iDay, float UT,
                      const std::int32_t RAin[3], const std::int32_t DECin[3], std::int32_t RAout[3],
                      std::int32_t DECout[3], std::span<char> CRA, std::span<char> CDEC) {
    // The two dates.
    int y1 = iYr1, y2 = iYr2;
    double d1 = Doy1, d2 = Doy2;
    if (ID == 1 || ID == 2) {
        y1 = 1950;
        d1 = 0.923;
    } else if (ID == 3) {
        y1 = 2000;
        d1 = 0.5;
    }
    if (ID == 1) {
        y2 = 2000;
        d2 = 0.5;
    } else if (ID == 2 || ID == 3) {
        int mon = iMon, day = iDay, doy = 0;
        char cmon[3] = {' ', ' ', ' '};
        date_doy(0, y2, std::span<char>(cmon, 3), mon, day, doy);
        y2 = iYr2;
        d2 = doy + UT / 24.0;
    }
    const double e1 = julian_epoch(y1, d1), e2 = julian_epoch(y2, d2);

    // Input position in degrees.
    const double ra = (RAin[0] + (RAin[1] + RAin[2] / 60.0) / 60.0) * 15.0;
    const std::int32_t dd = DECin[0], dm = DECin[1], ds = DECin[2];
    double dec;
    if (dd < 0)
        dec = dd - dm / 60.0 - ds / 3600.0;
    else if (dd == 0 && dm < 0)
        dec = dm / 60.0 - ds / 3600.0;
    else if (dd == 0 && dm == 0 && ds < 0)
        dec = ds / 3600.0;
    else
        dec = dd + (dm + ds / 60.0) / 60.0;

    float lng = static_cast<float>(ra), lat = static_cast<float>(dec);
    ecliptic_equator8(1, y1, d1, lng, lat);
    precession_rot(e1, e2, lng, lat);
    ecliptic_equator8(0, y2, d2, lng, lat);

    // Right ascension: hours, minutes and seconds of time.
    split_sexagesimal(lng, 15.0, RAout[0], RAout[1], RAout[2]);
    if (RAout[0] == 24) RAout[0] = 0;

    // Declination: the split of its size, the sign on the first non-zero part.
    split_sexagesimal(std::abs(static_cast<double>(lat)), 1.0, DECout[0], DECout[1], DECout[2]);
    if (lat < 0.0f) sign_on_first_nonzero(DECout);

    char f3[3];
    for (int k = 0; k < 3; ++k) {
        put_i3(RAout[k], f3);
        put_field(CRA, k, f3);
    }
    const char blank3[3] = {' ', ' ', ' '};
    const bool deg_blank = DECout[0] == 0;
    if (deg_blank) {
        put_field(CDEC, 0, blank3);
    } else {
        put_i3(DECout[0], f3);
        put_field(CDEC, 0, f3);
    }
    if (DECout[1] != 0 || !deg_blank) {
        put_i3(DECout[1], f3);
        put_field(CDEC, 1, f3);
    } else {
        put_field(CDEC, 1, blank3);
    }
    put_i3(DECout[2], f3);
    put_field(CDEC, 2, f3);
}
