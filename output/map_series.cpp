/*
 * Lists the files of a map series, then interpolates their maps in time or averages them over a
 * window. BListAll runs the template search, places each match with list_fn, keeps one file per
 * begin time and sorts the kept files by nominal time into work.list. MapReadTimes and
 * MapReadSingle each call it first, then read the files with read_fn into work.FILEMAPS.
 * MapReadTimes aligns every map in longitude to the first one, splines each grid cell over the
 * file times, and regrids each output time onto the window and the latitude grid. MapReadSingle
 * bins the overlapping maps into longitude bins, takes weighted means and regrids them. Both
 * finally multiply by the series unit factor.
 */
#include "output/map_series.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>

#include "science/carrington.hpp"
#include "science/sorting.hpp"
#include "science/splines.hpp"
#include "support/arrays.hpp"
#include "support/bad_values.hpp"
#include "support/command_line.hpp"
#include "support/console_line.hpp"
#include "support/padded_text.hpp"
#include "support/say.hpp"
#include "support/wildcard_search.hpp"

namespace {

// Output times more than this far outside [first TFILE, last TFILE] get an all-bad map.
constexpr float kTimeMargin = 0.036664f;  // rotations an output time may lie beyond the map times

std::string range_text(std::int32_t NCoff, float a, float b) {
    return "[" + cxcvarformat(NCoff, a) + "," + cxcvarformat(NCoff, b) + "]";
}

// Copies entry i of list a to entry j of list b.
void copy_entry(const MapFileList& a, int i, MapFileList& b, int j) {
    // The name goes through the trimmed view and is padded again into b's slot.
    b.set_CFILE(j, a.CFILE(i));
    b.TFILE(j) = a.TFILE(i);
    b.XCFILEBEG(j) = a.XCFILEBEG(i);
    b.XCFILEEND(j) = a.XCFILEEND(i);
    b.WFILE(j) = a.WFILE(i);
    b.NR(j) = a.NR(i);
}

// Rotates a row of nLngF values (the last repeating the first) so that
// new(m) = old(m + s) over the nLngF - 1 distinct columns; s is first
// brought into 0 .. nLngF - 2, so that a negative shift wraps round.
void rotate_row(float* row, int nLngF, int s, std::span<float> buffer) {
    // Example: with nLngF = 73 there are 72 distinct columns. s = -1 becomes 71, so new column 1
    // takes old column 72. The last entry is then reset to copy the first again.
    const int distinct = nLngF - 1;
    s = ((s % distinct) + distinct) % distinct;
    for (int m = 1; m <= distinct; ++m) buffer[m - 1] = row[(m - 1 + s) % distinct];
    for (int m = 1; m <= distinct; ++m) row[m - 1] = buffer[m - 1];
    row[nLngF - 1] = row[0];
}

// The value cut down to the dX grid: integer part plus the whole dX steps
// of its fraction.
float cut_to_grid(float x, float dX) {
    // Example: x = 2000.37 with dX = 1/72 gives 0.37/dX = 26.6, truncated to 26, so the result is
    // 2000 + 26/72 = 2000.361. trunc goes toward zero, so negative values move up.
    const float whole = std::trunc(x);
    return whole + std::trunc((x - whole) / dX) * dX;
}

}  // namespace

// ---- the list and the working storage -----------------------------------------

std::string_view MapFileList::CFILE(int i) const {
    // Names are stored in fixed slots of nNameLength characters, with slot i starting at (i - 1)
    // nNameLength.
    return trimmed_text(std::string_view(CFILE_ + static_cast<std::ptrdiff_t>(i - 1) * mapcap::nNameLength,
                                         mapcap::nNameLength));
}

void MapFileList::set_CFILE(int i, std::string_view name) {
    put_padded(std::span<char>(CFILE_ + static_cast<std::ptrdiff_t>(i - 1) * mapcap::nNameLength,
                               mapcap::nNameLength),
               name);
}

// Every array of the list is carved from store, with capacity entries each.
MapFileList MapFileList::allocate(BlockStorage& store, int capacity) {
    MapFileList l;
    l.capacity = capacity;
    l.CFILE_ = store.take<char>(static_cast<std::size_t>(capacity) * mapcap::nNameLength);
    for (Array1<float>* a : {&l.TFILE, &l.XCFILEBEG, &l.XCFILEEND, &l.WFILE})
        *a = Array1<float>(store.take<float>(static_cast<std::size_t>(capacity)), capacity);
    l.NR = Array1<int>(store.take<int>(static_cast<std::size_t>(capacity)), capacity);
    return l;
}

MapSeriesWork MapSeriesWork::allocate(BlockStorage& store) {
    MapSeriesWork w;
    w.list = MapFileList::allocate(store, mapcap::nFileMax);
    w.sorted = MapFileList::allocate(store, mapcap::nFileMax);
    w.INDX = Array1<int>(store.take<int>(mapcap::nFileMax), mapcap::nFileMax);
    w.FILEMAPS = Array1<float>(store.take<float>(mapcap::nFileStore), mapcap::nFileStore);
    w.TIMEMAPS = Array1<float>(store.take<float>(mapcap::nTimeStore), mapcap::nTimeStore);
    // TIMES has one extra entry for the time that MapReadTimes adds when all output times are
    // equal.
    w.TIMES = Array1<float>(store.take<float>(mapcap::nTimesMax + 1), mapcap::nTimesMax + 1);
    w.TEMP = Array1<float>(store.take<float>(mapcap::nBinTempMax), mapcap::nBinTempMax);
    w.SUM = Array1<float>(store.take<float>(mapcap::nBinGridMax), mapcap::nBinGridMax);
    w.WGT = Array1<float>(store.take<float>(mapcap::nBinGridMax), mapcap::nBinGridMax);
    return w;
}

// ---- BListAll ----------------------------------------------------------------

int BListAll(int mode, std::string_view templ, MapListFn list_fn, std::int32_t NCoff, float rb, float re,
             int nFileMax, MapFileList& list, MapSeriesWork& work, float& radius, float& unit) {
    // The three labels have the same width, so the report lines align.
    const std::string_view ident = mode == 0 ? "overlap    " : mode == 1 ? "bracket    " : "all        ";
    say("BListAll", "I", ident, range_text(NCoff, rb, re));
    const int room = std::min(nFileMax, list.capacity);

    char pattern[mapcap::nNameLength];
    FileSelection(templ, pattern);
    char match[mapcap::nNameLength];
    int n = 0, before = 0, after = 0;
    float series_radius = badr4(), series_unit = badr4();
    // iSearch(1, ...) starts a search on the pattern and iSearch(0, ...) gives the next match. The
    // loop ends when it stops returning 1.
    for (int found = iSearch(1, trimmed_text(std::string_view(pattern, sizeof pattern)), match); found == 1;
         found = iSearch(0, "", match)) {
        const std::string file(trimmed_text(std::string_view(match, sizeof match)));
        float tnom = 0.0f, beg = 0.0f, end = 0.0f, r = 0.0f, u = 0.0f;
        int version = 0;
        if (list_fn(file, NCoff, tnom, beg, end, version, r, u) != 1) continue;
        // Radius and unit come from the last file that list_fn places, even if that file is not
        // kept.
        series_radius = r;
        series_unit = u;

        int same = 0;
        for (int i = 1; i <= n && same == 0; ++i)
            if (list.XCFILEBEG(i) == beg) same = i;
        int pos = 0;
        if (same != 0) {
            if (version > list.NR(same)) pos = same;
        } else if (mode == 0) {
            // The overlap test is closed at rb and open at re.
            if (end >= rb && beg < re) pos = n + 1;
        } else if (mode == 1) {
            // Example with rb 2000 and re 2001: files at 1999.5 then 1999.8 share one "before"
            // slot, and the later file wins. 2000.5 is appended. 2001.2 takes the "after" slot,
            // and 2001.6 is not kept because it is not earlier.
            if (rb < tnom && tnom < re) {
                pos = n + 1;
            } else if (tnom >= re) {
                if (after == 0)
                    pos = after = n + 1;
                else if (tnom < list.TFILE(after))
                    pos = after;
            } else {
                if (before == 0)
                    pos = before = n + 1;
                else if (tnom > list.TFILE(before))
                    pos = before;
            }
        } else {
            pos = n + 1;
        }
        if (pos == 0) continue;
        // If the next position passes room, the run ends.
        if (pos > room) saytoosmall("BListAll", "E", "nFileMax", room);
        list.set_CFILE(pos, file);
        list.TFILE(pos) = tnom;
        list.XCFILEBEG(pos) = beg;
        list.XCFILEEND(pos) = end;
        list.WFILE(pos) = 1.0f;
        list.NR(pos) = version;
        // Replacing an entry reuses its slot, so n grows only on an append.
        n = std::max(n, pos);
    }

    if (n == 0) {
        radius = badr4();
        unit = badr4();
        return 0;
    }
    radius = series_radius;
    unit = series_unit;
    if (n > mapcap::nTmpMax) saytoosmall("BListAll", "E", "nTmpMax", mapcap::nTmpMax);
    // indexr4 gives the order of TFILE. The entries are gathered in that order into work.sorted
    // and copied back, so list ends up sorted in place.
    indexr4(1, n, 1, n, list.TFILE.data(), work.INDX.data());
    for (int i = 1; i <= n; ++i) copy_entry(list, work.INDX(i), work.sorted, i);
    for (int i = 1; i <= n; ++i) copy_entry(work.sorted, i, list, i);
    return n;
}

// ---- MapReadTimes --------------------------------------------------------------

int MapReadTimes(std::string_view templ, MapListFn list_fn, MapReadFn read_fn, std::int32_t NCoff, int nT,
                 const float* times, const float* wbeg, const float* wend, int& nLng, int& nLat, int stride,
                 float* maps, float& radius, MapSeriesWork& work) {
    constexpr std::string_view F = "MapReadTimes";
    const std::string ident = "#" + std::string(trimmed_text(templ));
    // A stride below 1 is treated as 1.
    stride = std::max(stride, 1);
    if (nT < 1) {
        say(F, "W", ident, "no output times");
        return 0;
    }
    if (nT > mapcap::nTimesMax) say(F, "E", "Not enough", "scratch space. Increase nBinFileMax or nTimeMax");
    const auto [tlo, thi] = std::minmax_element(times, times + nT);
    const float tmin = *tlo, tmax = *thi;

    float unit = 0.0f;
    MapFileList& list = work.list;
    // Bracket mode over [tmin, tmax] also keeps the nearest file outside each end, which gives the
    // time spline support at both ends.
    const int n = BListAll(1, templ, list_fn, NCoff, tmin, tmax, mapcap::nFileMax, list, work, radius, unit);
    if (n == 0) {
        say(F, "W", ident, "no files found");
        return 0;
    }
    if (n == 1) {
        say(F, "W", ident, "only one file found; need at least two");
        return 0;
    }

    float* store = work.FILEMAPS.data();
    int nLngF = 0, nLatF = 0;
    // The first file is read at the start of the store. Its grid sets nLngF and nLatF for the
    // whole series.
    if (read_fn(list.CFILE(1), mapcap::nFileStore, store, nLngF, nLatF) != 1 || nLngF < 2 || nLatF < 1) {
        say(F, "W", "#" + std::string(list.CFILE(1)), "read error on first file");
        return 0;
    }
    const long long nGrid = static_cast<long long>(nLngF) * nLatF;
    // dX is rotations per column: 73 longitudes give 1/72.
    const float dX = 1.0f / static_cast<float>(nLngF - 1);
    // With all output times equal one more time is interpolated and dropped:
    // the time spline needs an output range.
    const int nTS = tmax > tmin ? nT : nT + 1;
    if (n * nGrid > mapcap::nFileStore)
        say(F, "E", "Not enough", "scratch space. Increase nBinFileMax or nFileMax");
    if (nLngF > mapcap::nLngFileMax) say(F, "E", "Not enough", "scratch space. Increase nLngFileMax");
    if (nGrid * nTS > mapcap::nTimeStore)
        say(F, "E", "Not enough", "scratch space. Increase nBinFileMax or nTimeMax");

    for (int i = 1; i <= n; ++i) {
        say(F, "I", "#" + std::string(list.CFILE(i)), "@" + cxcvarformat(NCoff, list.TFILE(i)));
        if (i == 1) continue;
        // File i occupies slot i, nGrid values from the store start, and is given the room left
        // after that slot.
        float* m = store + (i - 1) * nGrid;
        int nx = 0, ny = 0;
        if (read_fn(list.CFILE(i), static_cast<int>(mapcap::nFileStore - (i - 1) * nGrid), m, nx, ny) != 1) {
            say(F, "W", "#" + std::string(list.CFILE(i)), "read error");
            return 0;
        }
        // Align to the first file in longitude.
        const float d = list.XCFILEBEG(i) - list.XCFILEBEG(1);
        int s = 0;
        // Only the fractional rotation offset matters. Example: d = 1.25 gives 0.25 / (1/72) = 18,
        // so every row is shifted by 18 columns.
        nint_within((d - std::trunc(d)) / dX, -nLngF, nLngF, s);
        if (s == 0) console_line("mapreadtimes, zero iLng=", 0);
        std::array<float, mapcap::nLngFileMax> buffer{};
        for (int l = 1; l <= nLatF; ++l) rotate_row(m + (l - 1) * nLngF, nLngF, s, buffer);
    }

    // Every cell in time.
    float* at = work.TIMES.data();
    std::copy(times, times + nT, at);
    if (nTS > nT) at[nT] = tmin + 1.0f;
    // Each of the nGrid cells is splined as its own series over the n file times. TIMEMAPS then
    // holds nGrid values per output time.
    SplineY(work.spline, 0, n, list.TFILE.data(), nTS, at, static_cast<int>(nGrid), store, work.TIMEMAPS.data());

    if (nLng == 0) {
        int k = 0;
        // Example: a window one rotation wide with dX = 1/72 gives k = 72, so nLng is 73.
        if (!nint_within((wend[0] - wbeg[0]) / dX, 0, mapcap::nBinTempMax, k))
            say(F, "E", "Not enough", "scratch space. Increase nBinTempMax");
        nLng = k + 1;
    }
    if (nLat == 0) nLat = nLatF;
    if (static_cast<long long>(nLng) * nLatF > mapcap::nBinTempMax)
        say(F, "E", "Not enough", "scratch space. Increase nBinTempMax");

    const long long nMap = static_cast<long long>(nLng) * nLat;
    const float first = list.TFILE(1) - kTimeMargin, last = list.TFILE(n) + kTimeMargin;
    float got_first = badr4(), got_last = badr4();
    for (int i = 1; i <= nT; ++i) {
        float* out = maps + (i - 1) * nMap * stride;
        const float t = times[i - 1];
        if (t < first || t > last) {
            arrr4bad(static_cast<int>(nMap), out);
            continue;
        }
        // Both the file range and the window are given end first, so output column 1 lands at the
        // window end.
        SplineGridX(work.spline, 3, list.XCFILEEND(1), list.XCFILEBEG(1), wend[0], wbeg[0], nLngF, nLatF,
                    work.TIMEMAPS.data() + (i - 1) * nGrid, nLng, work.TEMP.data());
        SplineGridY(work.spline, 1, -90.0f, 90.0f, -90.0f, 90.0f, nLng, nLatF, work.TEMP.data(), nLat, out);
        if (iarrr4valuepresent(static_cast<int>(nMap), out, badr4()) == nMap)
            say(F, "W", "Time", cxcvarformat(NCoff, t) + " contains only bad values");
        // got_first and got_last record the first and last in-span times in input order, not their
        // minimum and maximum.
        if (got_first == badr4()) got_first = t;
        got_last = t;
    }
    const std::string got = got_first == badr4() ? "[bad,bad]" : range_text(NCoff, got_first, got_last);
    say(F, "I", "Bracketed", got);
    for (int i = 1; i <= nT; ++i) {
        float* out = maps + (i - 1) * nMap * stride;
        // Every one of the nT maps is scaled, including those set bad above.
        arrr4timesconstant(-static_cast<int>(nMap), out, unit, out);
    }
    return 1;
}

// ---- MapReadSingle ---------------------------------------------------------------

int MapReadSingle(std::string_view templ, MapListFn list_fn, MapReadFn read_fn, std::int32_t NCoff, float wbeg,
                  float wend, int& nLng, int& nLat, float* map, float& radius, MapSeriesWork& work) {
    constexpr std::string_view F = "MapReadSingle";
    float unit = 0.0f;
    MapFileList& list = work.list;
    // Overlap mode keeps every file whose range meets the window.
    const int n = BListAll(0, templ, list_fn, NCoff, wbeg, wend, mapcap::nFileMax, list, work, radius, unit);
    if (n == 0) return 0;

    const float bad = badr4();
    float* file = work.FILEMAPS.data();
    float* sum = work.SUM.data();
    float* wgt = work.WGT.data();
    int nLngF = 0, nLatF = 0, nBin = 0;
    float xS = 0.0f, xE = 0.0f, dX = 0.0f;
    for (int k = 1; k <= n; ++k) {
        int nx = 0, ny = 0;
        // Each file overwrites the start of FILEMAPS. A read failure on any file returns 0 with
        // map untouched.
        if (read_fn(list.CFILE(k), kMapFileCells, file, nx, ny) != 1) return 0;
        say(F, "I", "#" + std::string(list.CFILE(k)),
            "@" + range_text(NCoff, list.XCFILEBEG(k), list.XCFILEEND(k)));
        if (k == 1) {
            nLngF = nx;
            nLatF = ny;
            if (nLngF < 2 || nLatF < 1) return 0;
            dX = 1.0f / static_cast<float>(nLngF - 1);
            // Example: wbeg 2000 and wend 2001 with dX = 1/72 give xS 2000 and xE 2001, so (xE -
            // xS)/dX is 72. nBin then becomes 73, counting edges rather than gaps.
            xS = cut_to_grid(wbeg, dX);
            xE = cut_to_grid(wend, dX);
            // xE is raised one step whenever truncation put it below wend, so the bins cover the
            // whole window.
            if (xE < wend) xE += dX;
            if (!nint_within((xE - xS) / dX, 1, mapcap::nBinGridMax, nBin)) {
                say(F, "W", "Window", range_text(NCoff, wbeg, wend) + " holds no longitude bins");
                return 0;
            }
            nBin += 1;
            if (static_cast<long long>(nBin) * nLatF > mapcap::nBinGridMax)
                say(F, "E", "Array", "too small. Increase nBinGridMax");
            arrr4zero(nBin * nLatF, sum);
            arrr4zero(nBin * nLatF, wgt);
        }
        // File column nLngF - j goes to bin c0 - j.
        int c0 = 0;
        // Example: a file beginning at xS gives c0 = nBin = 73, so file column 73 goes to bin 73
        // and column 1 to bin 1. Beginning half a rotation later gives c0 = 73 - 36 = 37, so file
        // columns 37..73 fill bins 1..37.
        if (!nint_within((list.XCFILEBEG(k) - xS) / dX, -mapcap::nBinGridMax, mapcap::nBinGridMax, c0)) continue;
        c0 = nBin - c0;
        const float w = list.WFILE(k);
        // The loop stops at the first bin or the first file column, whichever comes first.
        for (int j = 0; c0 - j >= 1 && nLngF - j >= 1; ++j) {
            const int bin = c0 - j;
            // A file that begins before xS gives c0 > nBin. Its leading columns are skipped until
            // j brings the bin back into range.
            if (bin > nBin) continue;
            for (int l = 1; l <= nLatF; ++l) {
                const float v = file[(nLngF - j - 1) + (l - 1) * nLngF];
                // Bad cells add neither value nor weight.
                if (v == bad) continue;
                sum[(bin - 1) + (l - 1) * nBin] += v * w;
                wgt[(bin - 1) + (l - 1) * nBin] += w;
            }
        }
    }

    int counted = 0;
    // If no bin received any weight, the function returns 0 and map is left as it was.
    if (arrr4total(nBin * nLatF, wgt, counted) == 0.0f) return 0;
    // Bins that received no value become bad. Every other bin holds the weighted mean.
    for (int i = 0; i < nBin * nLatF; ++i) sum[i] = wgt[i] == 0.0f ? bad : sum[i] / wgt[i];
    if (nLng == 0) nLng = nBin;
    if (nLat == 0) nLat = nLatF;
    if (static_cast<long long>(nLng) * nLatF > mapcap::nBinTempMax)
        say(F, "E", "nBinTempMax", "parameter too small");
    // The bin grid runs from xE to xS and is mapped onto wend..wbeg, so column 1 of map lies at
    // wend.
    SplineGridX(work.spline, 1, xE, xS, wend, wbeg, nBin, nLatF, sum, nLng, work.TEMP.data());
    SplineGridY(work.spline, 1, -90.0f, 90.0f, -90.0f, 90.0f, nLng, nLatF, work.TEMP.data(), nLat, map);
    arrr4timesconstant(-(nLng * nLat), map, unit, map);
    return 1;
}
