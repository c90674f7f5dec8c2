// example_wind.hpp - the known solar wind of the example and the settings the
// example's answer file (examples/example.answers) gives the reconstruction.
//
// The wind is corotating (fixed in Carrington longitude) and radial: a slow
// band about a tilted neutral line, fast wind at high latitudes.
//   band centre   lat_c(L) = tilt x sin(L - node), L the Carrington longitude
//   distance      d = |lat - lat_c(L)| (degrees)
//   speed         slow for d <= halfWidth; then rising as the smooth step
//                 x^2 (3 - 2x), x = (d - halfWidth) / rise, to fast for
//                 d >= halfWidth + rise
//   density       n(1 AU) = n1AU x (slow / V)^2 (mass flux about constant),
//                 falling as r^-2
// The example generator (make_example_data) makes every observation from
// these maps through the reconstruction's own forward model, and the test
// compares the reconstruction with them.
#pragma once

#include <cstdint>

struct ExampleWind {
    float slow = 400.0f;      // km/s
    float fast = 750.0f;      // km/s
    float halfWidth = 20.0f;  // degrees: half-width of the slow band
    float rise = 40.0f;       // degrees over which the speed rises to `fast`
    float tilt = 30.0f;       // degrees: tilt of the band's centre line
    float node = 90.0f;       // Carrington longitude where the centre line crosses the equator northward
    float n1AU = 7.0f;        // cm^-3: density of the slow wind at 1 AU

    // Heliographic latitude (degrees) of the band's centre line (the neutral
    // line) at Carrington longitude lng (degrees).
    float centre(float lng) const;
    // Speed (km/s) at heliographic latitude lat and Carrington longitude lng
    // (degrees).
    float speed(float lat, float lng) const;
    // Density at 1 AU (cm^-3) of wind of speed V.
    float density_1au(float V) const;
};

// Carrington longitude (degrees, [0, 360)) of the Carrington variable XC
// (table index plus the elapsed fraction of the rotation; the longitude
// falls as XC grows).
float example_longitude(float XC);

// The settings of the example run that the data must agree with (the
// answers of examples/example.answers). The period is one Carrington
// rotation; the velocity sources come in the Nagoya format, the g-levels in
// the general format of Ooty; in-situ speeds and densities from Wind.
namespace example {
inline constexpr float kRotation = 2100.0f;      // Carrington rotation (2010 August 9 - September 5)
inline constexpr float kRRSSolarRadii = 15.0f;   // reference distance
inline constexpr int kNMIDHR = -9;               // hours from UT midnight of the step centres
inline constexpr float kANDAY = 1.0f;            // days per step
inline constexpr int kNT = 44;                   // step count asked for
inline constexpr float kPWG = 0.35f;             // g-level power (both kinds)
inline constexpr float kPWR = 0.2f;              // radial fall-off of the weights (both kinds)
inline constexpr float kSPEED = 400.0f;          // traceback speed of the shift matrix's repairs
inline constexpr float kCONR = 14.0f;            // spatial filter of the shift matrix's hole filling
inline constexpr int kNLOSW = 1;                 // weight kind: a 327 MHz station
inline constexpr float kGLevelFactor = 1.0f;     // the Ooty g-level excursion factor answered
}  // namespace example
