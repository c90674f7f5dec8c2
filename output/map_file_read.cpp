/*
 * Reads one source-surface map file, FITS or text, onto the 73-column file grid. BRead_WSO first
 * fills the whole map with badr4() and then picks a reader from the file type, so only rows
 * kMapFileRow1 onward are ever written. The FITS reader checks the image shape, reads three
 * integer keys, and places image columns by STEPLONG. The text reader walks four-record groups and
 * places each one as a column, using its rotation and longitude relative to the first group. Both
 * readers turn non-finite values into bad ones, take 30-row sine-latitude data to the 29 map rows
 * through the shared spline, and write through put_column.
 */
#include "output/map_file_read.hpp"

#include <fitsio.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "output/map_file_grid.hpp"
#include "output/say_fts.hpp"
#include "science/splines.hpp"
#include "support/arrays.hpp"
#include "support/bad_values.hpp"
#include "support/degree_trig.hpp"
#include "support/file_open.hpp"
#include "support/file_spec.hpp"
#include "support/fixed_format.hpp"
#include "support/gzip_copy.hpp"
#include "support/number_parse.hpp"
#include "support/os_services.hpp"
#include "support/padded_text.hpp"
#include "support/say.hpp"
#include "support/text.hpp"
#include "support/units.hpp"

namespace {

constexpr std::string_view kFacility = "BRead_WSO";
constexpr int kSineRows = 30;      // values of a map column on the sine-latitude grid
constexpr int kGroupValues = 32;   // at most 8 values in each of the 4 records of a group
constexpr int kRecordValues = 8;
constexpr std::string_view kEndMark = "_______";

// The source and target latitudes, in degrees, of the spline in sine_rows_to_map_rows.
struct Latitudes {
    std::array<float, kSineRows> sine{};              // the 30 sine-latitude rows, degrees
    std::array<float, kMapFileRows> rows{};           // -70..+70
};

const Latitudes& latitudes() {
    // Built once, on the first call, as a function-local static. Target row j lies at -90 + 5
    // (kMapFileRow1 + j - 2); with the first filled map row at 5, j = 1 gives -90 + 5*4 = -70 and
    // j = 29 gives +70.
    static const Latitudes lat = [] {
        Latitudes l;
        for (int j = 1; j <= kSineRows; ++j)
            l.sine[j - 1] = asind(kMapSineStart + static_cast<float>(j - 1) * kMapSineStep);
        for (int j = 1; j <= kMapFileRows; ++j)
            l.rows[j - 1] = -90.0f + 5.0f * static_cast<float>(kMapFileRow1 + j - 2);
        return l;
    }();
    return lat;
}

// Columns of nx values on the 30 sine-latitude rows (z, 30 rows of nx) onto
// the 29 rows -70..+70 (out, 29 rows of nx); a result whose nearest input is
// bad is bad.
void sine_rows_to_map_rows(int nx, const float* z, float* out) {
    const Latitudes& l = latitudes();
    // Each of the nx columns is treated as one series of 30 values and respliced onto the 29
    // target latitudes.
    SplineY(1, kSineRows, l.sine.data(), kMapFileRows, l.rows.data(), nx, z, out);
}

// Map column c (1..73) := the 29 values of rows -70..+70 (value k of col at
// col[(k - 1) * stride]).
void put_column(float* map, int c, const float* col, int stride) {
    // The map holds kMapFileLng values per row, so value k of a column lands in map row
    // kMapFileRow1 + k - 1. For example, c = 73 and k = 1 give index 72 + 73 (kMapFileRow1 - 1).
    for (int k = 1; k <= kMapFileRows; ++k)
        map[(c - 1) + kMapFileLng * (kMapFileRow1 + k - 2)] = col[(k - 1) * stride];
}

// Values that are not numbers become bad.
void nan_to_bad(int n, float* a) {
    const float bad = badr4();
    // std::isfinite also rejects infinities, so those become bad as well.
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(a[i])) a[i] = bad;
}

void warn_dropped(int dropped, std::string_view what, std::string_view why) {
    if (dropped > 0)
        say(kFacility, "W", "Dropped",
            std::to_string(dropped) + " " + std::string(what) + " outside columns 1-73" + std::string(why));
}

// The match is exact, so only these lower-case spellings select the FITS reader.
bool is_fits_type(std::string_view type) { return type == ".fts" || type == ".fit" || type == ".fits"; }

// ---- FITS maps -------------------------------------------------------------

void read_fits_map(std::string_view file, std::string_view path, float* map) {
    say(kFacility, "I", "#" + std::string(file), "reading");
    fitsfile* f = nullptr;
    int status = 0;
    // The name is a path on disk: no part of it is taken as a FITS filter.
    if (fits_open_diskfile(&f, std::string(path).c_str(), READONLY, &status) != 0)
        say_fts(kFacility, "E", status);

    int bitpix = 0, naxis = 0;
    long naxes[2] = {0, 0};
    // A CFITSIO status is cumulative: once it is nonzero, later calls return at once. Each check
    // therefore reports the first failure.
    if (fits_get_img_param(f, 2, &bitpix, &naxis, naxes, &status) != 0) say_fts(kFacility, "E", status);
    // Only 73 x 29 and 73 x 30 images are accepted. The file is closed with a separate status
    // before the report, so an earlier status is not overwritten.
    if (naxis != 2 || naxes[0] != kMapFileLng || (naxes[1] != kMapFileRows && naxes[1] != kSineRows)) {
        int ignored = 0;
        fits_close_file(f, &ignored);
        say(kFacility, "E", "Invalid", "dimensions: " + std::string(file));
    }
    const int rows = static_cast<int>(naxes[1]);

    // The three keys must be there; the report names the one that is not.
    int carrot = 0, carrlong = 0, steplong = 0;
    for (auto [key, value] : {std::pair{"CARROT", &carrot}, {"CARRLONG", &carrlong}, {"STEPLONG", &steplong}}) {
        if (fits_read_key(f, TINT, key, value, nullptr, &status) == 0) continue;
        const std::string note = "key " + std::string(key) + " not read from " + std::string(file);
        // The note goes onto the CFITSIO error-message stack before say_fts reports the status.
        fits_write_errmsg(note.c_str());
        say_fts(kFacility, "E", status);
    }

    // image has room for the 30-row case. grid takes the 29 rows produced by the spline.
    std::array<float, kMapFileLng * kSineRows> image{};
    std::array<float, kMapFileLng * kMapFileRows> grid{};
    float nul = 0.0f;
    int anynul = 0;
    // A nulval of 0 turns off CFITSIO's null-pixel checking, so undefined float pixels arrive as
    // NaN and are handled just below.
    fits_read_img(f, TFLOAT, 1, static_cast<LONGLONG>(kMapFileLng) * rows, &nul, image.data(), &anynul, &status);
    if (status != 0) say_fts(kFacility, "E", status);
    if (fits_close_file(f, &status) != 0) say_fts(kFacility, "E", status);

    // The conversion comes before the spline, so the spline sees badr4() markers rather than NaNs.
    nan_to_bad(kMapFileLng * rows, image.data());
    const float* z = image.data();
    if (rows == kSineRows) {
        sine_rows_to_map_rows(kMapFileLng, image.data(), grid.data());
        z = grid.data();
    }
    int dropped = 0;
    for (int i = 1; i <= kMapFileLng; ++i) {
        int c = 0;
        // With STEPLONG 5, image column i goes to map column i. With STEPLONG 10, image column 37
        // gives (73-37)*10/5 = 72, which is map column 1, while columns 1..36 fall outside 0..72
        // and are dropped.
        if (!nint_within(static_cast<double>(kMapFileLng - i) * steplong / 5.0, 0, kMapFileLng - 1, c)) {
            ++dropped;
            continue;
        }
        // Starting at z + (i - 1) with stride kMapFileLng walks down image column i, one image row
        // at a time.
        put_column(map, kMapFileLng - c, z + (i - 1), kMapFileLng);
    }
    warn_dropped(dropped, "image columns", " (STEPLONG " + std::to_string(steplong) + ")");
}

// ---- Text maps -------------------------------------------------------------

bool is_end_mark(const std::string& line) { return line.compare(0, kEndMark.size(), kEndMark) == 0; }

// Up to 8 numbers of text appended to v at n.
void take_values(std::string_view text, float* v, int& n) {
    // On entry, count is the room (8 values). The magnitude of the count that comes back is added
    // to n.
    int count = kRecordValues;
    Str2Flt(text, count, v + n);
    n += count < 0 ? -count : count;
}

struct GroupHead {
    int rotation = 0;
    int longitude = 0;
};

bool read_group_head(const std::string& line, GroupHead& h) {
    // Parsed once. The format skips 2 characters and reads I4 then I3, so rotation comes from
    // columns 3-6 and longitude from columns 8-10.
    static const RecordFormat head("(2X,I4,1X,I3)");
    return line.compare(0, 2, "CT") == 0 && read_record(head, line, {h.rotation, h.longitude});
}

void read_text_map(std::string_view file, std::string_view path, float* map) {
    const std::string ident = "#" + std::string(file);
    char name[kPathLength];
    put_padded(name, path);
    int flags = OPEN_GIVEN | OPEN_NOSEARCH | OPEN_ONCE | OPEN_SEQUENTIAL | OPEN_FORMATTED;
    int unit = 0, recl = 0;
    if (!bOpenFile(flags, unit, name, recl)) say(kFacility, "E", ident, "read error");

    // Frees the unit before the error report.
    auto empty_file = [&]() {
        unit = ifreelun(unit);
        say(kFacility, "E", file, "read error or empty file");
    };
    std::string line;
    bool found = false;
    while (lun_read_line(unit, line)) {
        if (is_end_mark(line)) break;
        if (line.compare(0, 2, "CT") == 0) {
            found = true;
            break;
        }
    }
    GroupHead first, head;
    // line still holds the "CT" record, and its values are read from column 11 on, below.
    if (!found || !read_group_head(line, first)) empty_file();

    // The group buffer starts bad: a short first group never takes values of
    // an earlier file.
    std::array<float, kGroupValues> values{};
    // The buffer is filled once for the whole map, not once per group. A group with fewer values
    // therefore keeps the previous group's values in the slots it does not reach.
    arrr4bad(kGroupValues, values.data());
    std::array<float, kMapFileRows> column{};
    const float bad = badr4();
    int first_count = -1, dropped = 0;
    head = first;
    bool more = true;
    while (more) {
        int n = 0;
        // The minimum guards records shorter than 10 characters.
        take_values(std::string_view(line).substr(std::min<std::size_t>(10, line.size())), values.data(), n);
        bool cut = false;
        for (int r = 2; r <= 4; ++r) {
            if (!lun_read_line(unit, line)) {
                cut = true;
                break;
            }
            take_values(line, values.data(), n);
        }
        // The first group sets the count that every later group is compared against.
        if (first_count < 0) first_count = n;
        const std::string where = "CT" + std::to_string(head.rotation) + ":" + std::to_string(head.longitude);
        // A group is only reported, never skipped; its values are still used.
        if (n != first_count || (n != kMapFileRows && n != kSineRows))
            say(kFacility, "W", "Group", where + " holds " + std::to_string(n) + " values");

        // Reversing makes the values run south first. Only the n values read are reversed.
        arrr4reverse(n, values.data(), values.data());
        if (n == kSineRows) {
            sine_rows_to_map_rows(1, values.data(), column.data());
        } else {
            // A group of 31 or 32 values gives its first 29 reversed values. With fewer than 29
            // values, slots n..28 keep the previous group's values.
            for (int k = 0; k < kMapFileRows; ++k) column[k] = values[k];
        }
        for (float& v : column)
            if (!std::isfinite(v)) v = bad;

        const float dR = static_cast<float>(head.rotation - first.rotation);
        const float dL = static_cast<float>(head.longitude - first.longitude);
        int c = 0;
        // Example: the first group is at rotation 2000, longitude 360. A group at 2000:355 gives
        // (0 + 5/360)*72 = 1, which is column 72. A group at 2000:0 gives 72, which is column 1.
        // The first group gives 0, which is column 73.
        if (nint_within((dR - dL / 360.0f) * 72.0f, 0, kMapFileLng - 1, c))
            put_column(map, kMapFileLng - c, column.data(), 1);
        else
            ++dropped;

        // A group cut off by the end of the file is still placed before the loop stops.
        if (cut) {
            say(kFacility, "W", "Map end", "file ends inside group " + where);
            break;
        }
        GroupHead next;
        if (!lun_read_line(unit, line) || is_end_mark(line) || itrim(line) == 0) {
            more = false;
        } else if (!read_group_head(line, next)) {
            say(kFacility, "W", "Map end", "record after " + where + " is not a group");
            more = false;
        } else {
            head = next;
        }
    }
    unit = ifreelun(unit);

    warn_dropped(dropped, "groups", "");
    // A full rotation ends either at longitude 0 of the first rotation (dR 0, dL -360) or at the
    // same longitude one rotation later (dR 1, dL 0).
    const int dR = head.rotation - first.rotation;
    const int dL = head.longitude - first.longitude;
    if ((dR == 0 && dL != -360) || (dR == 1 && dL != 0))
        say(kFacility, "W", "incomplete", "rotation does not cover 360 deg");
}

}  // namespace

int BRead_WSO(std::string_view file_in, int capacity, float* map, int& nLng, int& nLat) {
    const std::string file(trimmed_text(file_in));
    // The bad fill and the readers write kMapFileCells values, so smaller buffers are refused
    // first.
    if (capacity < kMapFileCells) saytoosmall(kFacility, "E", "capacity", capacity);
    // Every cell starts bad. The readers write only the rows and columns they place.
    arrr4bad(kMapFileCells, map);
    nLng = kMapFileLng;
    nLat = kMapFileLat;

    // readable stays in scope until both readers are done, because they open its path.
    const GzReadCopy readable(kFacility, file);
    isetfilespec(readable.path());
    // The type comes from the spec that isetfilespec has just set from the readable path.
    const std::string type = filespec_text(5, 5);
    if (is_fits_type(type))
        read_fits_map(file, readable.path(), map);
    else
        read_text_map(file, readable.path(), map);
    return 1;
}

// Both wrappers pass every argument straight to BRead_WSO.
int bread_nso_noaa(std::string_view file, int capacity, float* map, int& nLng, int& nLat) {
    return BRead_WSO(file, capacity, map, nLng, nLat);
}

int bread_wso_noaa(std::string_view file, int capacity, float* map, int& nLng, int& nLat) {
    return BRead_WSO(file, capacity, map, nLng, nLat);
}
