// kelm_records_variants.cpp - the 115-column Kelm IPS record.
// The program's run does not call them (its dialog refuses Kelm sources);
// tests and the variant drivers (ips_error_pairs_variants.hpp,
// pseudo_sources_variants.hpp) do.
#include "input/kelm_records_variants.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "input/ips_geometry.hpp"
#include "input/record_fields.hpp"
#include "science/carrington.hpp"
#include "science/frames.hpp"
#include "science/los_geometry.hpp"
#include "science/sun_ephemeris.hpp"
#include "support/bad_values.hpp"
#include "support/degree_trig.hpp"
#include "support/fixed_format.hpp"
#include "support/units.hpp"

namespace {

const RecordFormat& kelm_format() {
    static const RecordFormat format("(2I4,I3,I2,A,I3,5F9.1,I2,F7.1,I4,F9.1,2F7.1,F9.1)");
    return format;
}

// The record shared by the reader and the processor.
struct KelmRecord {
    int year = 0, day = 0, hour = 0, minute = 0;
    char name[9];
    int quality = 0;
    float speed = 0, dspeed = 0;
    float further[3] = {};
    int flag = 0;
    float elongation = 0;
    int longitude = 0;
    float surface_xc = 0, latitude = 0, last1 = 0, last2 = 0;
    char text[115];
    int line = 0;
};
// Kept between calls on purpose: the reader hands its record to the processor.
KelmRecord g_rec;

}  // namespace

int ireadkelmn8(int iU, int first) {
    static std::string line;  // reused from record to record, so reading allocates nothing
    KelmRecord& r = g_rec;
    if (!lun_read_line(iU, line)) return -1;
    if (!read_record(kelm_format(), line,
                     {r.year, r.day, r.hour, r.minute, r.name, r.quality, r.speed, r.dspeed,
                      std::span<float>(r.further), r.flag, r.elongation, r.longitude, r.surface_xc, r.latitude,
                      r.last1, r.last2}))
        return 1;
    write_record(kelm_format(), r.text,
                 {r.year, r.day, r.hour, r.minute, std::string_view(r.name, 9), r.quality, r.speed, r.dspeed,
                  std::span<const float>(r.further), r.flag, r.elongation, r.longitude, r.surface_xc, r.latitude,
                  r.last1, r.last2});
    r.surface_xc /= 100.0f;
    r.line = first == 1 ? 1 : r.line + 1;
    return 0;
}

int iprocesskelmn8(int& iRec, int nCar, const double* JDCar, int NCoff, float XCend, float RRS,
                   std::span<char> cSrcVG, std::span<char> cSrc, std::int32_t& iYrS, double& DoyS, float& XCE,
                   float& XC, float& YL, float& V, float& G, float& dRA, float& XLS, float& Dist, float& XLL,
                   float& XDL, float& XE) {
    const KelmRecord& r = g_rec;
    if (r.quality < 21) return 0;

    iRec = r.line;
    copy_record_text(cSrcVG, {r.text, sizeof r.text});
    copy_record_text(cSrc, {r.name, sizeof r.name});
    iYrS = r.year + 1900;
    DoyS = static_cast<double>(r.day) +
           (static_cast<double>(r.hour) + static_cast<double>(r.minute) / 60.0) / 24.0;

    XCE = xmap_sc_pos8(earth8, iYrS, DoyS, -nCar, JDCar);
    if (XCE == badr4()) return 0;
    if (XCE > XCend) return 2;

    // The record is traced to the solar surface already: trace it on from
    // one solar radius.
    const double surface = static_cast<double>(r.surface_xc) - static_cast<double>(NCoff);
    XC = static_cast<float>(surface + (static_cast<double>(RRS) - kSolarRadiusAU) / static_cast<double>(r.speed) *
                                          kAUperKmsInRotations);
    YL = r.latitude;
    V = r.speed;
    G = 0.0f;

    double sun_lng = 0, sun_lat = 0, sun_dist = 0;
    sunnewcomb8(0, iYrS, DoyS, sun_lng, sun_lat, sun_dist);
    XLS = static_cast<float>(sun_lng);
    Dist = static_cast<float>(sun_dist);

    // P at s = max(0.3, cos elongation); its Sun distance r in observer units.
    const float c = cosd(r.elongation);
    const float s = std::max(0.3f, c);
    const float rp = std::sqrt(std::max(0.0f, s * s + 1.0f - 2.0f * s * c));

    // P's Carrington variable from the surface value, and its longitude.
    const float x = static_cast<float>(surface + (static_cast<double>(rp) - kSolarRadiusAU) /
                                                     static_cast<double>(r.speed) * kAUperKmsInRotations);
    float lng = (1.0f - (x - std::trunc(x))) * 360.0f;
    float lat = r.latitude;
    ecliptic_heliographic8(1, iYrS, DoyS, lng, lat);

    // P's direction seen from the Sun, from the Sun-Earth line, turned into
    // the line of sight seen from Earth (Sun and Earth exchanged).
    float plng = lng - 180.0f - XLS, plat = lat, ps = rp, elo = 0, angle = 0;
    std::int32_t iside = 1;
    point_on_los(plng, plat, ps, elo, angle, iside);
    XLL = plng;
    XDL = plat;
    XE = -static_cast<float>(iside) * r.elongation;

    dRA = ra_offset_ecliptic(iYrS, static_cast<float>(DoyS), XLS, XLL, XDL);
    return 1;
}
