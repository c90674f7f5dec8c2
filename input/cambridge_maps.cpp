/*
 * Loads one day of the 14-beam, time-stepped g-map files into per-cell tables of sky and
 * heliographic geometry with a g value for each cell. ReadG builds the file name from the MJD and
 * opens it. For unedited files it lets ReadGHD check the header and take base and scale from it.
 * It then reads every data row through read_row before computing anything, so a damaged file
 * leaves the tables untouched. Each beam with data at each time step gets its geometry and g
 * value; the remaining cells are left bad.
 */
#include "input/cambridge_maps.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "input/ips_geometry.hpp"
#include "support/calendar.hpp"
#include "science/carrington.hpp"
#include "science/frames.hpp"
#include "science/los_geometry.hpp"
#include "science/sun_ephemeris.hpp"
#include "support/arrays.hpp"
#include "support/int_conversion.hpp"
#include "support/bad_values.hpp"
#include "support/degree_trig.hpp"
#include "support/environment.hpp"
#include "support/file_open.hpp"
#include "support/file_spec.hpp"
#include "support/fixed_format.hpp"
#include "support/number_parse.hpp"
#include "support/padded_text.hpp"
#include "support/say.hpp"
#include "support/text.hpp"
#include "support/units.hpp"

// Beam declinations in degrees, in column order; a DEC_LIST header must match them exactly, and
// ReadG uses them as each beam's pointing declination.
const float DECREF[kGBeams] = {-7.8f, 1.9f, 9.8f, 16.9f, 23.4f, 29.5f, 35.4f,
                               41.0f, 46.6f, 52.1f, 57.7f, 63.2f, 68.9f, 74.8f};

namespace {

constexpr int kHeaderLength = 100;

// ---- ReadGHD ----

// The current header line, cut or blank-padded to 100 characters (kept from
// one line of a header to the tests that follow it).
char header_line[kHeaderLength];

// Returns false at end of file or on a read failure, leaving header_line holding the previous
// line.
bool next_header_line(int unit) {
    static std::string line;  // reused from record to record, so reading allocates nothing
    if (!lun_read_line(unit, line)) return false;
    put_padded(header_line, line);
    return true;
}

// Searches the whole padded line, so a key anywhere in it counts, not just at the start.
bool holds(std::string_view key) { return locfirst(key, std::string_view(header_line, kHeaderLength)) > 0; }

// The numbers of the current line (at most n; a line with more counts as n).
int numbers(int n, float* values) {
    // Zeroing first means slots beyond the numbers actually found read as 0 rather than stale
    // values.
    std::fill(values, values + n, 0.0f);
    int count = n;
    // The count goes in as the limit and comes back as the number found, possibly negative, hence
    // the abs below.
    Str2Flt(std::string_view(header_line, kHeaderLength), count, values);
    return std::abs(count);
}

// The file name (trimmed, cut to the 100 characters of the message) + reason.
void header_error(std::string_view file, const char* severity, const char* ident, std::string_view reason) {
    std::string text(trimmed_text(file));
    text += reason;
    if (text.size() > kHeaderLength) text.resize(kHeaderLength);
    say("ReadGHD", severity, ident, text);
}

// The "UTSTART: " line: true when it names the day MJD.
bool start_is(std::int32_t MJD) {
    float v[5];
    // Five numbers means the month is given as letters; three or four means it is given as a
    // number.
    const int n = numbers(5, v);
    char month[3] = {' ', ' ', ' '};
    std::int32_t day = 0, mon = 0, year = 0;
    if (n == 5) {
        // 12-JAN-1991 hh:mm:ss: the hyphen makes the year negative; the month
        // letters follow the hyphen of the second piece of text.
        if (!trunc_to_int(v[0], day) || !trunc_to_int(-v[1], year)) return false;
        char crumbs[2][20];
        int total = 0, nc = 2;
        str2flt_crumbs(total, nc, crumbs);
        if (nc < 2) return false;
        // The letters start one past the hyphen that opens the second piece of text, e.g. "-JAN"
        // gives "JAN".
        std::copy_n(crumbs[1] + 1, 3, month);
        if (time2month(std::string_view(month, 3)) == 0) return false;  // no month to check against
    } else if (n >= 3) {
        // Two-digit years are moved forward by 1900, so 91 becomes 1991.
        if (!trunc_to_int(v[0], day) || !trunc_to_int(v[1], mon) || !trunc_to_int(1900.0f + v[2], year))
            return false;
    } else {
        return false;
    }
    std::int32_t doy = 0;
    // Mode 0 turns the date into a day of year; only one month form is filled, with the other left
    // blank or 0.
    date_doy(0, year, month, mon, day, doy);
    float fdoy = static_cast<float>(doy);
    double jd = 0.0, epoch = 0.0;
    julian(0, year, fdoy, jd, epoch);
    // The Julian day is rounded to a whole MJD, so the time of day in the line is not compared.
    return std::lround(jd - kMJDZero) == MJD;
}

// ---- ReadG ----

// A two-column hexadecimal field: blanks are ignored, an all-blank field is 0.
bool hex_field(const char* f, float& code) {
    int v = 0;
    for (int i = 0; i < 2; ++i) {
        const char c = f[i];
        if (c == ' ') continue;
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else
            return false;
        // Example: "1F" gives 16*1+15 = 31, " 7" gives 7, and "  " gives 0.
        v = 16 * v + d;
    }
    code = static_cast<float>(v);
    return true;
}

// Ended means the file ran out; Damaged means a line was read but a field in it does not parse.
enum class Row { Read, Ended, Damaged };

// Reads one data row: codes (unedited) or g-levels (edited) of the 14 beams.
Row read_row(int unit, std::int32_t iEdited, float* row) {
    // Unedited rows hold 14 two-character hexadecimal codes, while edited rows hold 14
    // eight-column real g values.
    static const RecordFormat hex_row("(14A2)");
    static const RecordFormat edited_row("(14F8.3)");
    static std::string line;  // reused from record to record, so reading allocates nothing
    if (!lun_read_line(unit, line)) return Row::Ended;
    if (iEdited == 1)
        return read_record(edited_row, line, {std::span<float>(row, kGBeams)}) ? Row::Read : Row::Damaged;
    static char fields[kGBeams][2];  // with targets, laid out once for every row
    static const ReadTarget targets[kGBeams] = {
        fields[0], fields[1], fields[2],  fields[3],  fields[4],  fields[5],  fields[6],
        fields[7], fields[8], fields[9], fields[10], fields[11], fields[12], fields[13]};
    if (!read_record(hex_row, line, std::span<const ReadTarget>(targets))) return Row::Damaged;
    for (int j = 0; j < kGBeams; ++j)
        if (!hex_field(fields[j], row[j])) return Row::Damaged;
    return Row::Read;
}

// Edited files mark no data with a value of 0 or less, and unedited files with a code below 1, so
// code 0 is empty.
bool has_data(std::int32_t iEdited, float value) { return iEdited == 1 ? value > 0.0f : value >= 1.0f; }

}  // namespace

// Scans header lines until "MAP:"; ok is true only then, and base and scale change only when a
// MAP_PARAMS line gives at least four numbers.
void ReadGHD(std::int32_t MJD, int unit, std::string_view file, bool& ok, float& base, float& scale) {
    ok = false;
    bool more = next_header_line(unit);
    while (more) {
        // Each test below runs on every line, so one line may satisfy several keys.
        if (holds("UTSTART: ") && !start_is(MJD)) {
            header_error(file, "E", "ERRJD", " : inconsistent file date");
            return;
        }
        if (holds("NDEC:")) {
            float v[kGBeams];
            numbers(1, v);
            int count = 0;
            if (!trunc_to_int(v[0], count) || count != kGBeams) {
                header_error(file, "E", "ERRDECL", " : funny # declinations");
                return;
            }
            // DEC_LIST must be the very next line after NDEC, which consumes that line here.
            if (!next_header_line(unit) || !holds("DEC_LIST:")) {
                header_error(file, "E", "ERRDECL", " : NDEC record not followed by DEC_LIST record");
                return;
            }
            if (numbers(kGBeams, v) < kGBeams) {
                header_error(file, "E", "ERRDECL", " : incorrect number of declinations read");
                return;
            }
            for (int i = 0; i < kGBeams; ++i) {
                if (v[i] != DECREF[i]) {
                    header_error(file, "E", "ERRDECL", " : unexpected declination found");
                    return;
                }
            }
        }
        if (holds("NTIME:")) {
            float v[1];
            numbers(1, v);
            int count = 0;
            if (!trunc_to_int(v[0], count) || count != kGSteps) {
                header_error(file, "E", "ERRTIME", " : funny # times");
                return;
            }
        }
        if (holds("MAP_PARAMS:")) {
            float v[6];
            if (numbers(6, v) >= 4) {
                // The third and fourth numbers of the line are taken as base and scale.
                base = v[2];
                scale = v[3];
            }
        }
        if (holds("MAP:")) {
            ok = true;
            return;
        }
        more = next_header_line(unit);
    }
    // Reached only when the file ends before a "MAP:" line, so ok stays false.
    header_error(file, "W", "ERRHEADER", " : no proper end of header identified");
}

// On return, status is 0 if the file did not open, 1 if at least one cell was filled, and
// otherwise 3.
void ReadG(std::string_view dir, int nCar, const double* JDCar, std::int32_t MJD, std::int32_t iEdited, float R,
           float V, float power, std::int32_t& status, float& XCmin, float& XCmax, GDayTables& T,
           std::span<char> daytext, bool report) {
    char path[kPathLength];
    float rows[kGSteps][kGBeams];

    if (iEdited != 0 && iEdited != 1) say("ReadG", "E", "INVTYP", "invalid type: must be 0/1");

    // "g" + MJD + "." or "e" + MJD + ".dat"
    char digits[5];
    // The integer width is set to 5 for the MJD digits and then restored, so other callers keep
    // their setting.
    const int old = int2strset(5);
    int2str(MJD, digits);
    int2strset(old);
    const std::string_view mjd(digits, 5);
    static std::string file;
    file.assign(iEdited == 1 ? "e" : "g");
    file.append(mjd);
    file.append(iEdited == 1 ? ".dat" : ".");
    ifilepath(dir, 0, {}, file, path);

    status = 0;
    int flags = OPEN_NOSEARCH | OPEN_NORECL | OPEN_FORMATTED | OPEN_SEQUENTIAL | OPEN_ONCE | OPEN_GIVEN;
    int unit = 0, recl = 0;
    if (!bOpenFile(flags, unit, path, recl)) return;
    const std::string_view full = trimmed_text(std::string_view(path, kPathLength));

    // From here on, every early return leaves status 3.
    status = 3;
    // Header. Base and scale stay 0 unless the header gives them.
    bool ok = false;
    float base = 0.0f, scale = 0.0f;
    if (iEdited == 0) {
        ReadGHD(MJD, unit, full, ok, base, scale);
    } else {
        std::string line;
        ok = lun_read_line(unit, line);
    }
    // Frees the unit before warning, so no skipped day leaves a file open.
    auto skip_day = [&](std::string_view why) {
        unit = ifreelun(unit);
        say("ReadG", "W", full, why);
    };
    if (!ok) return skip_day("is an empty file");
    // Base must be positive and scale nonzero for the conversion of codes to g below.
    if (iEdited == 0 && !(scale != 0.0f && base > 0.0f))
        return skip_day("has no usable MAP_PARAMS: day skipped");

    // All rows first: a damaged day is skipped as a whole.
    for (int k = 0; k < kGSteps; ++k) {
        const Row got = read_row(unit, iEdited, rows[k]);
        if (got == Row::Ended) return skip_day("ends before its 72 data rows: day skipped");
        if (got == Row::Damaged) return skip_day("holds a data field that does not read: day skipped");
    }
    unit = ifreelun(unit);

    // The day.
    double jd = static_cast<double>(MJD) + kMJDZero, epoch = 0.0;
    std::int32_t year = 0;
    float doy = 0.0f;
    // Mode 1 goes from the Julian day back to year and fractional day of year.
    julian(1, year, doy, jd, epoch);
    std::int32_t iday = static_cast<std::int32_t>(std::lround(doy));
    char month[3] = {' ', ' ', ' '};
    std::int32_t mon = 0, mday = 0;
    // Mode 1 derives month letters and day of month from the day of year, for the day text.
    date_doy(1, year, month, mon, mday, iday);

    // A day outside the Carrington table cannot be placed.
    const int ncar = -std::abs(nCar);
    // The first and last step midpoints bound every time used below, so checking both covers the
    // day.
    const float first = static_cast<float>(iday) + 0.5f / kGSteps;
    const float last = static_cast<float>(iday) + (kGSteps - 0.5f) / kGSteps;
    if (xmap_sc_pos(earth, year, first, ncar, JDCar) == badr4() ||
        xmap_sc_pos(earth, year, last, ncar, JDCar) == badr4()) {
        say("ReadG", "W", full, "lies outside the Carrington table: day skipped");
        return;
    }

    // Cells are set bad first, so beams without data stay marked bad.
    arri4bad(kGCells, T.IYRS_T);
    for (float* t : {T.DOYS_T, T.XDS_T, T.XLS_T, T.XLL_T, T.XDL_T, T.XCE_T, T.XC_T, T.YL_T, T.XE_T, T.XR_T, T.XV_T,
                     T.XG_T})
        arrr4bad(kGCells, t);

    int count = 0;
    for (int k = 1; k <= kGSteps; ++k) {
        // Each step is centred in its slot: with 72 steps, k=1 gives t=0.5/72 and k=72 gives
        // 71.5/72.
        const float t = (static_cast<float>(k) - 0.5f) / static_cast<float>(kGSteps);
        const float d = static_cast<float>(iday) + t;
        const float sec = t * 86400.0f;

        double sun_lng = 0.0, sun_lat = 0.0, sun_dist = 0.0;
        sunnewcomb(0, year, d, sun_lng, sun_lat, sun_dist);
        const float sl = static_cast<float>(sun_lng);
        const float xce = xmap_sc_pos(earth, year, d, ncar, JDCar);

        const float A = t_gst(year, iday, sec) + (-0.095f);
        float sun_ra = sl, sun_dec = static_cast<float>(sun_lat / 3600.0);
        ecliptic_equator(0, year, d, sun_ra, sun_dec);
        // Hour-angle-like offset between the sidereal angle and the Sun's right ascension, kept
        // for each cell as XR_T.
        const float dA = ra_offset_reduce(A - sun_ra);

        const float* row = rows[k - 1];
        for (int j = 1; j <= kGBeams; ++j) {
            const float value = row[j - 1];
            if (!has_data(iEdited, value)) continue;
            const int c = GDayTables::cell(k, j);

            // The beam points at right ascension A and declination DECREF, converted here to
            // ecliptic coordinates.
            float lng = A, lat = DECREF[j - 1];
            ecliptic_equator(1, year, d, lng, lat);
            T.IYRS_T[c] = year;
            T.DOYS_T[c] = d;
            T.XDS_T[c] = static_cast<float>(sun_dist);
            T.XLS_T[c] = sl;
            T.XLL_T[c] = lng - sl;
            T.XDL_T[c] = lat;
            T.XCE_T[c] = xce;

            float plng = lng - sl, plat = lat;
            // The starting distance along the line of sight is kept at 0.25 or more; point_on_los
            // updates s, and that result becomes r.
            float s = std::max(0.25f, cosd(lat) * cosd(lng - sl));
            float elo = 0.0f, angle = 0.0f;
            std::int32_t side = 1;
            point_on_los(plng, plat, s, elo, angle, side);
            const float r = s;

            float hlng = plng - 180.0f + sl, hlat = plat;
            ecliptic_heliographic(0, year, d, hlng, hlat);
            const float xcp = xmap_obs_pos(xce, hlng);
            // A nonzero V shifts the Carrington position by (R - r)/V times the unit constant; V
            // of 0 leaves it unshifted and avoids dividing by zero.
            if (V != 0.0f) {
                const float dr = R - r;
                T.XC_T[c] = static_cast<float>(static_cast<double>(xcp) +
                                               static_cast<double>(dr) * kAUperKmsInRotations / static_cast<double>(V));
            } else {
                T.XC_T[c] = xcp;
            }
            T.YL_T[c] = hlat;
            // Elongation is signed by the side point_on_los reports.
            T.XE_T[c] = static_cast<float>(side) * elo;
            T.XR_T[c] = dA;
            T.XV_T[c] = 0.0f;

            float g = value;
            // Codes become g as base^(code/scale - 1): base 10, scale 50 and code 100 give 10, and
            // code 50 gives 1.
            if (iEdited == 0) g = std::pow(base, value / scale - 1.0f);
            // Divides by r^power; a power of 0 skips the division.
            if (power != 0.0f) g = g / std::pow(r, power);
            T.XG_T[c] = g;
            ++count;
        }
    }
    arrr4getminmax(-kGCells, T.XC_T, XCmin, XCmax);

    // Day text: full name, day-MON-year, count, " pnts".
    static const RecordFormat layout("(A,I4,A,A,A,I4,I6,A)");
    write_record(layout, daytext,
                 {full, mday, std::string_view("-"), std::string_view(month, 3), std::string_view("-"), year, count,
                  std::string_view(" pnts")});
    if (report) say("", "", "", std::string_view(daytext.data(), daytext.size()));
    // A day that reads but has no data in any beam keeps status 3.
    if (count > 0) status = 1;
}
