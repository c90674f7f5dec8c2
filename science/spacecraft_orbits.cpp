// spacecraft_orbits.cpp - spacecraft and comet positions from osculating
// element tables, the Helios perihelion list and the fixed STEREO elements.
#include "science/spacecraft_orbits.hpp"

#include "support/calendar.hpp"
#include "science/frames.hpp"
#include "science/kepler_orbit.hpp"
#include "support/say.hpp"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string_view>

namespace {

// Infinite upper bound: the comet's single row covers every JD after its lower bound, so its
// "after last row" message is never reached.
constexpr double kNoEnd = std::numeric_limits<double>::infinity();

// Columns: lo < JD <= hi, a (AU), e, omega (deg), JD of perihelion, Om (deg), i (deg).
constexpr std::array<OrbitElementRow, 7> kStereoA{{
    {2454101.5, 2454132.5, 0.9713114669, 0.009509555174, 335.5229543, 2454210.608, 238.0953114, 0.1306235954},
    {2454132.5, 2454160.5, 0.9656833091, 0.006279052168, 53.74894576, 2454265.511, 216.976546, 0.1213139725},
    {2454160.5, 2454191.5, 0.9637020799, 0.006226246274, 78.28787778, 2454286.912, 214.9185709, 0.1234975641},
    {2454191.5, 2454374.5, 0.9622945125, 0.005917966071, 92.39562035, 2454299.755, 214.3572838, 0.125146915},
    {2454374.5, 2455562.5, 0.9619379546, 0.005655394383, 92.25614784, 2454299.537, 214.2571411, 0.125383683},
    {2455562.5, 2455927.5, 0.961805099, 0.005649610775, 93.48075069, 2456023.717, 214.0504362, 0.1256261457},
    {2455927.5, 2459580.5, 0.9618147233, 0.005705938569, 94.06913424, 2456023.717, 213.9833071, 0.1257640059},
}};

// Same column layout as kStereoA; rows abut, each hi equal to the next row's lo, so the lookup
// finds no gap between them.
constexpr std::array<OrbitElementRow, 7> kStereoB{{
    {2454101.5, 2454132.5, 0.9575995203, 0.02717512429, 200.981756, 2453977.546, 126.5504226, 0.2062856693},
    {2454132.5, 2454160.5, 1.035787409, 0.04699285093, 128.320274, 2454109.145, 339.2409078, 0.2992287473},
    {2454160.5, 2454191.5, 1.039104387, 0.04372120283, 139.6338867, 2454119.296, 338.5303365, 0.3079140638},
    {2454191.5, 2454374.5, 1.042293706, 0.04182627806, 146.7482265, 2454124.113, 336.5510702, 0.294209489},
    {2454374.5, 2455562.5, 1.042810826, 0.04143096626, 146.7863557, 2454512.858, 336.4601578, 0.2943195766},
    {2455562.5, 2455927.5, 1.042950389, 0.04141689778, 146.930165, 2455680.118, 336.4380048, 0.2939527214},
    {2455927.5, 2459580.5, 1.042929842, 0.04146134714, 146.9129272, 2456069.114, 336.4246243, 0.2937938987},
}};

// Eight contiguous rows; a JD after the last hi gets "invalid (2)" from messengerorbit.
constexpr std::array<OrbitElementRow, 8> kMessenger{{
    {2453220.5, 2453586.5, 1.001663657, 0.08168951593, 256.3280663, 2453124.628, 311.1249723, 6.84501398},
    {2453586.5, 2454033.5, 0.8019447095, 0.2658523305, 2.063396659, 2453456.712, 130.5447285, 2.66421663},
    {2454033.5, 2454257.5, 0.7228282328, 0.2463851525, 57.90967596, 2453985.644, 46.47221279, 8.212210577},
    {2454257.5, 2454480.5, 0.5282648297, 0.4182978788, 358.5284078, 2454202.96, 48.37960301, 7.403689053},
    {2454480.5, 2454746.5, 0.5077205481, 0.3828930538, 6.424844764, 2454488.928, 49.03726285, 6.92082162},
    {2454746.5, 2455104.5, 0.4665958466, 0.3520983388, 19.43142669, 2454754.834, 48.33131986, 7.003009661},
    {2455104.5, 2455640.5, 0.4392148766, 0.3109620289, 32.58748902, 2455109.303, 48.31869849, 7.008490679},
    {2455640.5, 2459658.5, 0.4216103227, 0.2700790584, 24.60386393, 2455637.41, 55.97165375, 7.889636531},
}};

// No elements across the Jupiter fly-by, 2448620.5 < JD <= 2448700.5.
constexpr std::array<OrbitElementRow, 4> kUlysses{{
    {2448180.5, 2448620.5, 9.030365512, 0.8897464401, 7.97351253, 2448177.155, 13.36294633, 1.997907686},
    {2448700.5, 2450921.5, 3.373607543, 0.6031503056, 358.8812466, 2449788.992, 338.1812752, 79.13419308},
    {2450921.5, 2453187.5, 3.37373411, 0.6031132414, 358.9804732, 2452053.179, 338.1356025, 79.12197709},
    {2453187.5, 2454831.5, 3.402423449, 0.5905943669, 359.2550174, 2454330.786, 338.0855551, 78.64681204},
}};

// One row with no upper end: only times at or before its lo are rejected.
constexpr std::array<OrbitElementRow, 1> kComet67P{{
    {2448180.5, kNoEnd, 3.463242237, 0.6410532328, 12.77321923, 2457247.531, 50.15180618, 7.040848763},
}};

// Position of a body from its element table at (iYr, Doy). A time outside
// the rows ends the run: "invalid (1)" before the first row, "invalid (2)" in
// a gap between rows, after_last after the last row.
void table_orbit(std::span<const OrbitElementRow> rows, std::string_view facility,
                 std::string_view after_last, int iYr, float Doy, float POS[3], float VVECT[5]) {
    // Julian Date in double precision, compared against each row's exclusive lo and inclusive hi.
    const double jd = julian_date(iYr, Doy);

    const OrbitElementRow* row = nullptr;
    // Caught first so an early time gets "invalid (1)"; the search below would also fail, but
    // could not tell this case from a gap.
    if (jd <= rows.front().lo) {
        say(facility, "E", "time", "invalid (1)");
        return;
    }
    // First matching row wins. Because lo is exclusive and hi inclusive, a boundary such as JD
    // 2454132.5 falls only in the first STEREO A row.
    for (const auto& r : rows) {
        if (r.lo < jd && jd <= r.hi) {
            row = &r;
            break;
        }
    }
    if (row == nullptr) {
        // Past the last hi the caller's after_last message is used; otherwise the JD lies in a gap
        // between rows, such as Ulysses at JD 2448650.
        say(facility, "E", "time", jd > rows.back().hi ? after_last : std::string_view("invalid (2)"));
        return;
    }

    // Node plus argument of perihelion; the sum fills both slots 4 and 5 of the element record.
    const double peri = row->node + row->omega;
    float gElement[6];  // the element record handed to the orbit
    // Table doubles are narrowed to the single-precision record keplerorbit takes.
    gElement[0] = static_cast<float>(row->a);
    gElement[1] = static_cast<float>(row->e);
    gElement[2] = static_cast<float>(row->inc);
    gElement[3] = static_cast<float>(row->node);
    gElement[4] = static_cast<float>(peri);
    gElement[5] = static_cast<float>(peri);
    // Time since perihelion can be negative: with STEREO A row 1 at JD 2454120, 2454120 -
    // 2454210.608 = -90.608 days.
    keplerorbit(jd - row->jd_peri, 1.0f, 0.0f, gElement, POS, VVECT);
}

// Helios perihelion passages: JD - 2440000 and longitude of perihelion.
struct HeliosOrbit {
    float a;
    float e;
    // Number of entries of day and lng in use; Helios 2 uses 8 of the 12 slots and leaves the rest
    // zero.
    int n;
    // Perihelion times as JD - 2440000, matching d in hosorbit.
    std::array<double, 12> day;
    std::array<float, 12> lng;
};

// Entry 0 is Helios 1, entry 1 is Helios 2; each pairs one fixed a and e with its perihelion list.
constexpr std::array<HeliosOrbit, 2> kHelios{{
    {0.6471445f, 0.521757f, 12,
     {2486.8840, 2677.0120, 2867.1609, 3057.2964, 3247.4368, 3437.5974, 3627.7590, 3817.9238,
      4008.0879, 4388.4097, 4578.7280, 4768.7290},
     {257.8521f, 257.8493f, 257.8570f, 257.8478f, 257.8448f, 257.8496f, 257.8517f, 257.8518f,
      257.8530f, 257.8465f, 257.8542f, 257.9780f}},
    {0.6372573f, 0.543814f, 8,
     {2885.6035, 3071.2551, 3257.0435, 3442.8564, 3628.7136, 3814.5830, 4000.4678, 4186.3477},
     {294.2079f, 294.2007f, 294.2332f, 294.2353f, 294.2470f, 294.2528f, 294.2577f, 294.2553f}},
}};

// Any iH other than 1 selects Helios 2.
const HeliosOrbit& helios(int iH) { return kHelios[iH == 1 ? 0 : 1]; }

// Fixed STEREO element sets: a, e, i, Om, pi, L0, and their time origins.
constexpr float kStereoAFixed[6] = {0.9622965f, 0.005911967f, 0.12519191f, 214.3494f, 306.8833f, 306.8833f};
constexpr float kStereoBFixed[6] = {1.0422931f, 0.041831404f, 0.29426292f, 336.5675f, 483.29657f, 483.29657f};
// Each fixed set is propagated over JD minus its origin.
constexpr double kStereoAOrigin = 2454300.0;
constexpr double kStereoBOrigin = 2454124.0;

// Longitude callback shared by stereoa8 and stereob8.
float stereo_longitude(void (*orbit)(int, float, float*, float*), int iYr, double Doy8) {
    // Zeroed before the orbit routine is called, so pos and vel start from defined values.
    float pos[3] = {};
    float vel[5] = {};
    // A negative iYr selects ecliptic output; the year itself is its magnitude.
    const int year = iYr < 0 ? -iYr : iYr;
    const auto doy = static_cast<float>(Doy8);
    orbit(year, doy, pos, vel);
    // Longitude reduced below 360 degrees, e.g. 370.5 becomes 10.5.
    float lng = std::fmod(pos[0], 360.0f);
    if (iYr < 0) return lng;
    // lng and lat are converted in place by ecliptic_heliographic; only the longitude is returned.
    float lat = pos[1];
    ecliptic_heliographic(0, year, doy, lng, lat);
    return lng;
}

}  // namespace

// Spans over the static tables, valid for the program's lifetime.
std::span<const OrbitElementRow> stereoa_elements() { return kStereoA; }
std::span<const OrbitElementRow> stereob_elements() { return kStereoB; }
std::span<const OrbitElementRow> messenger_elements() { return kMessenger; }
std::span<const OrbitElementRow> ulysses_elements() { return kUlysses; }
std::span<const OrbitElementRow> comet67pcg_elements() { return kComet67P; }

// Each wrapper supplies its table, facility name and the message for times after the last row.
void stereoaorbit(int iYr, float Doy, float POS[3], float VVECT[5]) {
    table_orbit(kStereoA, "StereoAOrbit", "invalid (2)", iYr, Doy, POS, VVECT);
}

void stereoborbit(int iYr, float Doy, float POS[3], float VVECT[5]) {
    table_orbit(kStereoB, "StereoBOrbit", "invalid (2)", iYr, Doy, POS, VVECT);
}

void messengerorbit(int iYr, float Doy, float POS[3], float VVECT[5]) {
    table_orbit(kMessenger, "MessengerOrbit", "invalid (2)", iYr, Doy, POS, VVECT);
}

void ulyssesorbit(int iYr, float Doy, float POS[3], float VVECT[5]) {
    // Ulysses says "invalid (3)" past its end, so that case differs from its fly-by gap, which
    // says "invalid (2)".
    table_orbit(kUlysses, "UlyssesOrbit", "invalid (3)", iYr, Doy, POS, VVECT);
}

void comet67pcgorbit(int iYr, float Doy, float POS[3], float VVECT[5]) {
    table_orbit(kComet67P, "Comet67PCGOrbit", "invalid (2)", iYr, Doy, POS, VVECT);
}

// Linear scan over the n entries in use. The strict < keeps the earlier of two equal distances.
// Example, Helios 1 at d = 2580: 93.116 to entry 0 against 97.012 to entry 1, so 0 is returned.
int hosorbit_nearest_perihelion(int iH, double d) {
    const HeliosOrbit& h = helios(iH);
    int best = 0;
    double best_distance = std::fabs(d - h.day[0]);
    for (int k = 1; k < h.n; ++k) {
        const double distance = std::fabs(d - h.day[k]);
        if (distance < best_distance) {
            best = k;
            best_distance = distance;
        }
    }
    return best;
}

void hosorbit(int iH, int iYr, float Doy, float& r, float& lng, float& vr, float& vt) {
    float element[6] = {};
    float pos[3] = {};
    float vel[5] = {};
    const HeliosOrbit& h = helios(iH);
    // Same JD - 2440000 origin as the perihelion list.
    const double d = julian_date(iYr, Doy) - 2440000.0;
    const int k = hosorbit_nearest_perihelion(iH, d);
    element[0] = h.a;
    element[1] = h.e;
    // Zero inclination and node put the orbit in the ecliptic plane.
    element[2] = 0.0f;
    element[3] = 0.0f;
    element[4] = h.lng[k];
    element[5] = h.lng[k];
    // d - h.day[k] is negative before the chosen perihelion.
    keplerorbit(d - h.day[k], 1.0f, 0.0f, element, pos, vel);
    // pos[2] is the distance and pos[0] the longitude; vel[4] and vel[3] give the radial and
    // tangential speeds.
    r = pos[2];
    lng = pos[0];
    vr = vel[4];
    vt = vel[3];
}

void stereoorbit(int ID, int iYr, float Doy, float POS[3]) {
    float vel[5] = {};
    // Years before 2007 return without touching POS. Early 2007 and a bad ID only print a line and
    // still compute; a bad ID goes to the else branch, STEREO B.
    if (iYr < 2007) {
        std::fputs(" STEREO A or B orbit data not valid\n", stdout);
        return;
    }
    if (iYr == 2007 && Doy < 90.0f) std::fputs(" STEREO A or B orbit data inaccurate.\n", stdout);
    if (ID != 1 && ID != 2) std::fputs(" Enter either STEREO A or STEREO B (1 or 2).\n", stdout);

    const double jd = julian_date(iYr, Doy);
    if (ID == 1) {
        // One element set per spacecraft at every date, unlike the time-ranged tables behind
        // stereoaorbit.
        keplerorbit(jd - kStereoAOrigin, 1.0f, 0.0f, kStereoAFixed, POS, vel);
    } else {
        keplerorbit(jd - kStereoBOrigin, 1.0f, 0.0f, kStereoBFixed, POS, vel);
    }
}

// Passes stereoaorbit as the orbit callback; stereob8 does the same with stereoborbit.
float stereoa8(std::int32_t iYr, double Doy8) { return stereo_longitude(stereoaorbit, iYr, Doy8); }

float stereob8(std::int32_t iYr, double Doy8) { return stereo_longitude(stereoborbit, iYr, Doy8); }
