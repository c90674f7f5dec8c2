/*
 * Places a NOAA-supplied or WSO source-surface map file in Carrington time from the numbers in its
 * name, then, for NOAA series, refines the nominal time from the file's contents or from the
 * directory's "datefile.dat". list_noaa first sets beg, end and an estimated tnom from the name
 * and only then tries the better sources in order: FITS keys or a text OBSTIME record, then
 * datefile_time. A later source is tried only when the earlier one gave no time, so the estimate
 * survives when none of them has one. Radius and unit are set before any check, so a skipped file
 * still returns them.
 */
#include "output/map_file_list.hpp"

#include <fitsio.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>

#include "input/ips_geometry.hpp"
#include "output/map_file_grid.hpp"
#include "output/say_fts.hpp"
#include "science/carrington.hpp"
#include "science/frames.hpp"
#include "science/sun_ephemeris.hpp"
#include "support/calendar.hpp"
#include "support/environment.hpp"
#include "support/file_open.hpp"
#include "support/file_spec.hpp"
#include "support/fixed_format.hpp"
#include "support/gzip_copy.hpp"
#include "support/number_parse.hpp"
#include "support/os_services.hpp"
#include "support/padded_text.hpp"
#include "support/say.hpp"
#include "support/time_parse.hpp"
#include "support/units.hpp"

namespace {

constexpr float kNominalBeforeEnd = 0.152f;  // estimated observation time before a NOAA map's end
// One datefile record holds eight numbers: Julian date less 2440000, four unused values, rotation,
// longitude and version.
constexpr int kDateFileNumbers = 8;
constexpr std::string_view kEndMark = "_______";
constexpr std::string_view kObsTime = "OBSTIME=";

float default_radius() { return static_cast<float>(15.0 * kSolarRadiusAU); }

// Up to three numbers out of text: rotation, longitude, version.
int name_numbers(std::string_view text, std::array<float, 3>& v) {
    // n goes in as the capacity of v and comes back as the count of numbers found.
    int n = 3;
    Str2Flt(text, n, v.data());
    return n;
}

// R + 1 - L/360 - NCoff, the whole rotations taken together first.
float map_edge(float R, float L, std::int32_t NCoff) {
    // Subtracting NCoff from R before adding the fraction keeps float precision; for example
    // R=2000, L=90, NCoff=1642 gives 359 - 0.25 = 358.75.
    return (R - static_cast<float>(NCoff) + 1.0f) - L / 360.0f;
}

int version_of(float V) {
    int v = 0;
    // A non-finite or out-of-range V gives version 0 instead of overflowing the int.
    return nint_within(V, -999999, 999999, v) ? v : 0;
}

// The Carrington variable of an OBSTIME text (template "Quil").
float obstime_xc(std::string_view text, std::int32_t NCoff) {
    Time2 T;
    Time2Split("Quil", stripped_text(text), T);
    std::int32_t N = 0;
    double f = 0.0;
    Time2Carrington(0, T, N, f);
    // The fraction of the rotation is added to the rotation number less the offset, in double
    // before narrowing to float.
    return static_cast<float>(f + static_cast<double>(N - NCoff));
}

// OBSTIME and RSS of a FITS map; true with a time. Missing keys are not errors.
bool fits_keys(std::string_view facility, const std::string& file, std::int32_t NCoff, float& tnom,
               float& radius) {
    const GzReadCopy readable(facility, file);
    fitsfile* f = nullptr;
    int status = 0;
    // Failing to open ends the run through say_fts, so f is open below.
    if (fits_open_diskfile(&f, readable.path().c_str(), READONLY, &status) != 0) say_fts(facility, "E", status);
    char obstime[FLEN_VALUE] = {};
    const bool have = fits_read_key(f, TSTRING, "OBSTIME", obstime, nullptr, &status) == 0;
    if (!have) {
        // CFITSIO calls do nothing while status is nonzero, so a missing OBSTIME must be cleared
        // before RSS can be read.
        status = 0;
        fits_clear_errmsg();
    }
    float rss = 0.0f;
    // Only a positive finite RSS replaces the default; it is in solar radii and is converted to
    // AU.
    if (fits_read_key(f, TFLOAT, "RSS", &rss, nullptr, &status) == 0 && std::isfinite(rss) && rss > 0.0f)
        radius = rss * static_cast<float>(kSolarRadiusAU);
    // Cleared whether or not RSS was read, so a missing key does not make the close fail.
    status = 0;
    fits_clear_errmsg();
    if (fits_close_file(f, &status) != 0) say_fts(facility, "E", status);
    // The time is converted only after the file is closed; tnom keeps its estimate when OBSTIME is
    // absent.
    if (have) tnom = obstime_xc(obstime, NCoff);
    return have;
}

// Opens a file by its name, quietly; the unit or 0.
int open_by_name(std::string_view path) {
    char name[kPathLength];
    put_padded(name, path);
    int flags = OPEN_GIVEN | OPEN_NOSEARCH | OPEN_ONCE | OPEN_SEQUENTIAL | OPEN_FORMATTED | OPEN_QUIET;
    int unit = 0, recl = 0;
    // OPEN_QUIET keeps a failed open silent; callers decide whether 0 is an error.
    return bOpenFile(flags, unit, name, recl) ? unit : 0;
}

// An "OBSTIME=" record ahead of the first "CT" record of a text map; true
// with a time.
bool text_obstime(std::string_view facility, const std::string& file, std::int32_t NCoff, float& tnom) {
    int unit = open_by_name(file);
    if (unit == 0) say(facility, "E", "#" + file, "read error");
    std::string line, time;
    bool have = false;
    for (;;) {
        if (!lun_read_line(unit, line)) {
            // End of file without a read error means neither CT nor OBSTIME was found: no time, no
            // error.
            const bool failed = std::ferror(lun_file(unit)) != 0;
            unit = ifreelun(unit);
            if (failed) say(facility, "E", "#" + file, "read error or empty file");
            break;
        }
        // A line of underscores before OBSTIME or CT is reported as an error that ends the run.
        if (line.compare(0, kEndMark.size(), kEndMark) == 0) {
            unit = ifreelun(unit);
            say(facility, "E", "#" + file, "read error or empty file");
        }
        // A CT record marks the map data, so no OBSTIME can follow.
        if (line.compare(0, 2, "CT") == 0) break;
        if (line.compare(0, kObsTime.size(), kObsTime) == 0) {
            time = line.substr(kObsTime.size());
            have = true;
            break;
        }
    }
    unit = ifreelun(unit);
    if (have) tnom = obstime_xc(time, NCoff);
    return have;
}

// The Carrington variable of Earth at Julian date J.
float earth_xc_at(double J, std::int32_t NCoff) {
    std::int32_t year = 0;
    float doy = 0.0f;
    julian_date_to_doy(J, year, doy);
    double slng = 0.0, slat = 0.0, sdist = 0.0;
    sunnewcomb(0, year, doy, slng, slat, sdist);
    // The Sun's longitude plus 180 degrees is Earth's ecliptic longitude; latitude comes in
    // arcseconds and is negated and turned into degrees.
    float lng = static_cast<float>(std::fmod(slng + 180.0, 360.0));
    float lat = static_cast<float>(-slat / 3600.0);
    ecliptic_heliographic(0, year, doy, lng, lat);
    // Double fmod brings a negative longitude into 0..360, e.g. -30 becomes 330.
    const float Lh = std::fmod(std::fmod(lng, 360.0f) + 360.0f, 360.0f);
    std::int32_t y = year;
    float d = doy;
    const std::int32_t N = n_carrington(y, d);
    // Earth's heliographic longitude falls as time goes on, so 1 - Lh/360 is the fraction of
    // rotation N already passed.
    return (1.0f - Lh / 360.0f) + static_cast<float>(N - NCoff);
}

// The map's record of "datefile.dat"; true with a time.
bool datefile_time(std::string_view facility, std::string_view prefix, const std::string& path,
                   std::string_view name, std::int32_t NCoff, float& tnom) {
    std::error_code ec;
    // A missing datefile is not an error; the caller keeps its current tnom.
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    int unit = open_by_name(path);
    if (unit == 0) return false;
    std::string line;
    if (!lun_read_line(unit, line)) {
        unit = ifreelun(unit);
        return false;
    }
    // The numbers of the first record set the layout of every record.
    std::array<double, kDateFileNumbers> v{};
    int n = kDateFileNumbers;
    str2flt_xfora(true);
    str2dbl(line, n, v.data());
    char layout[kPathLength];
    const int length = str2flt_format(layout);
    // The derived layout is reported so a misread first record can be seen in the output.
    say(facility, "I", "Format", std::string_view(layout, static_cast<std::size_t>(length)));
    const RecordFormat format(std::string_view(layout, static_cast<std::size_t>(length)));

    static const RecordFormat key("(A3,I4.4,'_',I3.3,'_',I1)");
    const std::string name1 = std::string(name) + "_1";
    bool found = false;
    // The loop starts on the first record already in line, re-reading it with the derived format.
    bool more = format.valid();
    while (more) {
        if (!read_record(format, line, {std::span<double>(v)})) break;
        int rotation = 0, longitude = 0, version = 0;
        if (nint_within(v[5], 0, 9999, rotation) && nint_within(v[6], 0, 999, longitude) &&
            nint_within(v[7], 0, 9, version)) {
            // Longitude 0 names the same map as longitude 360 of the next rotation, e.g. rotation
            // 1999 longitude 0 becomes 2000_360.
            if (longitude == 0) {
                ++rotation;
                longitude = 360;
            }
            char text[13];
            // Thirteen characters: prefix, rotation, underscore, longitude, underscore, version;
            // e.g. "nso" 2000 90 1 gives nso2000_090_1.
            write_record(key, text, {prefix, rotation, longitude, version});
            const std::string_view t(text, sizeof text);
            // A version-1 record also matches a name written without its version, such as
            // nso2000_090.
            if (t == name || (version == 1 && t == name1)) {
                tnom = earth_xc_at(v[0] + 2440000.0, NCoff);
                found = true;
                break;
            }
        }
        more = lun_read_line(unit, line);
    }
    unit = ifreelun(unit);
    return found;
}

int list_noaa(std::string_view facility, std::string_view prefix, std::string_view file_in, std::int32_t NCoff,
              float& tnom, float& beg, float& end, int& version, float& radius, float& unit) {
    const std::string file(trimmed_text(file_in));
    radius = default_radius();
    unit = kMapFieldUnit;
    isetfilespec(file);
    const std::string dir = filespec_text(1, 3);
    const std::string name = filespec_text(4, 4);
    const std::string type = filespec_text(5, 5);
    char datefile[kPathLength];
    const int dl = ifilepath(dir, 0, {}, "datefile.dat", datefile);

    std::array<float, 3> v{};
    const int n = name_numbers(name, v);
    // Two numbers mean no version in the name, which counts as version 1.
    if (n == 2) {
        v[2] = 1.0f;
    } else if (n != 3) {
        // Any other count skips the file with a warning instead of ending the run.
        say(facility, "W", "#" + file, "invalid file name");
        return 0;
    }
    const float X0 = map_edge(v[0], v[1], NCoff);
    beg = X0 - 1.0f;
    end = X0;
    tnom = X0 - kNominalBeforeEnd;
    version = version_of(v[2]);

    const bool timed = type.starts_with(".fts") ? fits_keys(facility, file, NCoff, tnom, radius)
                                                : text_obstime(facility, file, NCoff, tnom);
    // When the datefile has no record for the map, tnom keeps the estimate X0 - 0.152.
    if (!timed) datefile_time(facility, prefix, std::string(datefile, static_cast<std::size_t>(dl)), name, NCoff, tnom);
    return 1;
}

}  // namespace

int blist_wso(std::string_view file, std::int32_t NCoff, float& tnom, float& beg, float& end, int& version,
              float& radius, float& unit) {
    radius = default_radius();
    unit = kMapFieldUnit;
    isetfilespec(trimmed_text(file));
    std::array<float, 3> v{};
    switch (name_numbers(filespec_text(4, 5), v)) {
        // One number is a rotation alone, taken as longitude 360; it falls through to set version
        // 1, so a name with just 2000 gives beg = 2000 - NCoff.
        case 1: v[1] = 360.0f; [[fallthrough]];
        case 2: v[2] = 1.0f; break;
        case 3: break;
        default: return 0;
    }
    beg = map_edge(v[0], v[1], NCoff);
    tnom = beg + 0.5f;
    end = beg + 1.0f;
    version = version_of(v[2]);
    return 1;
}

int BList_NSO_NOAA(std::string_view file, std::int32_t NCoff, float& tnom, float& beg, float& end, int& version,
                   float& radius, float& unit) {
    return list_noaa("BList_NSO_NOAA", "nso", file, NCoff, tnom, beg, end, version, radius, unit);
}

int BList_WSO_NOAA(std::string_view file, std::int32_t NCoff, float& tnom, float& beg, float& end, int& version,
                   float& radius, float& unit) {
    return list_noaa("BList_WSO_NOAA", "wso", file, NCoff, tnom, beg, end, version, radius, unit);
}
