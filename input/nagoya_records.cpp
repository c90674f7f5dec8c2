// nagoya_records.cpp - the 66-column Nagoya IPS record.
#include "input/nagoya_records.hpp"

#include <algorithm>
#include <string>

#include "input/ips_geometry.hpp"
#include "input/record_fields.hpp"
#include "support/calendar.hpp"
#include "science/carrington.hpp"
#include "science/los_geometry.hpp"
#include "science/sun_ephemeris.hpp"
#include "support/bad_values.hpp"
#include "support/fixed_format.hpp"
#include "support/units.hpp"

namespace {

// The record layout (the 40-character run-time text of the format).
const RecordFormat& nagoya_format() {
    static const RecordFormat format("(A9,3I2,F6.2,F5.2,I4,I5,I4,3I5,I4,F8.5) ");
    return format;
}

// The record shared by the reader and the processor.
struct NagoyaRecord {
    char name[9];
    int year = 0, month = 0, day = 0;
    float UT = 0, dist = 0;
    int plat = 0, plng = 0, hlat = 0, clng = 0, rotation = 0, speed = 0, dspeed = 0;
    float glevel = 0;
    char text[66];
    int line = 0;
};
// Kept between calls on purpose: the reader hands it to the processor.
NagoyaRecord g_rec;

}  // namespace

int ireadnagoyan8(int iU, int first) {
    static std::string line;  // reused from record to record, so reading allocates nothing
    NagoyaRecord& r = g_rec;
    if (!lun_read_line(iU, line)) return -1;
    if (!read_record(nagoya_format(), line,
                     {r.name, r.year, r.month, r.day, r.UT, r.dist, r.plat, r.plng, r.hlat, r.clng, r.rotation,
                      r.speed, r.dspeed, r.glevel}))
        return 1;
    write_record(nagoya_format(), r.text,
                 {std::string_view(r.name, 9), r.year, r.month, r.day, r.UT, r.dist, r.plat, r.plng, r.hlat, r.clng,
                  r.rotation, r.speed, r.dspeed, r.glevel});
    if (r.year < 50) r.year += 100;
    r.line = first == 1 ? 1 : r.line + 1;
    return 0;
}

int iprocessnagoyan8(int& iRec, int nCar, const double* JDCar, int NCoff, float XCend, float RRS,
                     std::span<char> cSrcVG, std::span<char> cSrc, std::int32_t& iYrS, double& DoyS, float& XCE,
                     float& XC, float& YL, float& V, float& G, float& dRA, float& XLS, float& Dist, float& XLL,
                     float& XDL, float& XE) {
    const NagoyaRecord& r = g_rec;
    if (r.speed == 0) return 0;

    iRec = r.line;
    copy_record_text(cSrcVG, {r.text, sizeof r.text});
    copy_record_text(cSrc, {r.name, sizeof r.name});

    iYrS = r.year + 1900;
    DoyS = day_of_year(iYrS, r.month, r.day) + static_cast<double>(r.UT) / 24.0;

    XCE = xmap_sc_pos8(earth8, iYrS, DoyS, -nCar, JDCar);
    if (XCE == badr4()) return 0;
    if (XCE > XCend) return 2;

    // P's own Carrington variable, traced back to the reference distance:
    // the sum rounded to single precision before the offset is taken off.
    const float xcp = static_cast<float>(r.rotation) + (360.0f - static_cast<float>(r.clng)) / 360.0f;
    const float dr = RRS - r.dist;
    const float traced = static_cast<float>(static_cast<double>(xcp) + static_cast<double>(dr) *
                                                                          kAUperKmsInRotations /
                                                                          static_cast<double>(r.speed));
    XC = traced - static_cast<float>(NCoff);

    YL = static_cast<float>(r.hlat);
    V = static_cast<float>(r.speed);
    G = r.glevel;

    // P seen from Earth: the point geometry with the Sun and Earth exchanged.
    float lng = static_cast<float>(r.plng), lat = static_cast<float>(r.plat), s = r.dist, elo = 0, angle = 0;
    std::int32_t iside = 1;
    point_on_los(lng, lat, s, elo, angle, iside);
    XLL = lng;
    XDL = lat;
    XE = -static_cast<float>(iside) * angle;

    double sun_lng = 0, sun_lat = 0, sun_dist = 0;
    sunnewcomb8(0, iYrS, DoyS, sun_lng, sun_lat, sun_dist);
    XLS = static_cast<float>(sun_lng);
    Dist = static_cast<float>(sun_dist);

    dRA = ra_offset_ecliptic(iYrS, static_cast<float>(DoyS), XLS, XLL, XDL);
    return 1;
}
