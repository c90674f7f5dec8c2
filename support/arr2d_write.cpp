// Writer of two-dimensional arrays as text files with a fitted bad-value flag.
#include "support/arr2d_write.hpp"

#include "support/time_templates.hpp"
#include "support/array_view.hpp"
#include "support/bad_values.hpp"
#include "support/file_open.hpp"
#include "support/fixed_format.hpp"
#include "support/number_format.hpp"
#include "support/padded_text.hpp"
#include "support/say.hpp"
#include "support/text.hpp"
#include "support/units.hpp"

#include <omp.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The caller's format taken apart.
struct Layout {
    char letter = 'E';        // F, I or E (anything else counts as E)
    int width = 0, decimals = 0;
    std::string data;         // the format with its repeat count: (055F10.4)
    std::string flag_line;    // (A,F10.4)
};

int number_at(const std::string& s, std::size_t pos) {
    int v = 0;
    while (pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos]))) v = 10 * v + (s[pos++] - '0');
    return v;
}

Layout analyse(std::string_view format, int count) {
    Layout l;
    std::string f(format.substr(std::min(format.find('('), format.size())));
    f = std::string(trimmed_text(f));
    uppercase(f);
    if (f.empty()) f = "(E12.4)";
    std::size_t pos = f.find('I');
    if (pos == std::string::npos) pos = f.find('F');
    if (pos == std::string::npos) pos = f.find('E');
    if (pos == std::string::npos) pos = f.size();
    l.letter = pos < f.size() ? f[pos] : 'E';
    l.width = number_at(f, pos + 1);
    const std::size_t dot = f.find('.', pos);
    l.decimals = dot != std::string::npos && dot < f.find(')', pos) ? number_at(f, dot + 1) : 0;
    std::string rep = std::string(trimmed_text(std::string_view(f).substr(1, pos > 0 ? pos - 1 : 0)));
    if (rep.empty()) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%03d", count);
        l.data = "(" + std::string(buf) + f.substr(pos);
    } else {
        l.data = f;
    }
    l.flag_line = "(A," + f.substr(pos);
    return l;
}

// The flag text of the descriptor; empty when the descriptor has none.
std::string flag_text(const Layout& l) {
    if (l.letter == 'F' && l.width >= 2) {
        std::string t(static_cast<std::size_t>(l.width), '0');
        t[0] = '-';
        const int point = l.width - l.decimals;  // 1-based position of the "."
        int nines = 0;
        for (int p = 2; p <= l.width; ++p) {
            char& c = t[static_cast<std::size_t>(p - 1)];
            if (p == point) c = '.';
            else if (nines < 7) c = '9', ++nines;
        }
        return t;
    }
    if (l.letter == 'I' && l.width >= 2) {
        if (l.width >= 11) return std::to_string(badi4());
        return "-" + std::string(static_cast<std::size_t>(l.width - 1), '9');
    }
    return {};
}

// The records of rows 1..ny of a, formatted by the threads in parallel: each
// band of contiguous rows into its own buffer of the calling thread's pool,
// which keeps the buffers (and their capacity) for the next call. Returns the
// bands in row order; their texts joined are the same for any thread count.
std::span<const std::string> row_bands(const RecordFormat& data, const Array2<float>& a, int nx, int ny, int width) {
    thread_local std::vector<std::string> pool;
    const int count = std::max(1, std::min(omp_get_max_threads(), ny));
    if (pool.size() < static_cast<std::size_t>(count)) pool.resize(static_cast<std::size_t>(count));
    std::string* bands = pool.data();
#pragma omp parallel for schedule(static) num_threads(count)
    for (int band = 0; band < count; ++band) {
        const int first = 1 + static_cast<int>(static_cast<long long>(ny) * band / count);
        const int last = static_cast<int>(static_cast<long long>(ny) * (band + 1) / count);
        std::string& t = bands[band];
        t.clear();
        t.reserve(static_cast<std::size_t>(last - first + 1) * (static_cast<std::size_t>(nx) * width + 16));
        for (int j = first; j <= last; ++j)
            append_records(data, t, {std::span<const float>(&a(1, j), static_cast<std::size_t>(nx))});
    }
    return {pool.data(), static_cast<std::size_t>(count)};
}

}  // namespace

void Wr2DArr(int mode, int nx, int ny, float* array, std::string_view file_in, std::string_view format,
             bool transpose, int ncomment, std::span<const std::string> comments) {
    const std::string file(trimmed_text(file_in));
    const bool fresh = mode % 2 != 0;
    const bool silent = mode >= 2;
    const int n = std::max(nx, 0) * std::max(ny, 0);

    const Layout l = analyse(format, transpose ? ny : nx);
    const std::string ftext = flag_text(l);
    const bool integer = l.letter == 'I';
    // The bad value of the descriptor: badi4 taken as a real for I, else badr4.
    // The array's own bad cells (badr4) count as bad under an I descriptor too:
    // they are written as the flag and left as they are.
    const float bad = integer ? static_cast<float>(badi4()) : badr4();
    const float flag = ftext.empty() ? bad : std::strtof(ftext.c_str(), nullptr);
    const float bad4 = badr4();
    auto is_bad = [bad, bad4](float v) { return v == bad || v == bad4; };

    if (flag != bad) {
        // Values outside [flag, -flag] cannot be told from the flag: flag them bad.
        float vmin = 0, vmax = 0;
        bool any = false;
        for (int i = 0; i < n; ++i) {
            if (is_bad(array[i])) continue;
            vmin = any ? std::min(vmin, array[i]) : array[i];
            vmax = any ? std::max(vmax, array[i]) : array[i];
            any = true;
        }
        if (any && (vmin < flag || vmax > -flag)) {
#pragma omp parallel for schedule(static)
            for (int i = 0; i < n; ++i)
                if (!is_bad(array[i]) && (array[i] < flag || array[i] > -flag)) array[i] = bad;
            if (vmin < flag)
                say("Wr2DArr", "W", file,
                    "Input modified ! Small values not fitting format flagged as bad#Smallest value is " +
                        cflt2str(vmin, 4));
            if (vmax > -flag)
                say("Wr2DArr", "W", file,
                    "Input modified ! Large values not fitting format flagged as bad#Largest values is " +
                        cflt2str(vmax, 4));
        }
        // Cell by cell: the same result for any thread count.
        int flagged = 0;
#pragma omp parallel for schedule(static) reduction(+ : flagged)
        for (int i = 0; i < n; ++i) {
            if (array[i] == flag) ++flagged;
            if (array[i] == bad) array[i] = flag;
        }
        if (flagged > 0) say("Wr2DArr", "W", file, "Bad value flag " + ftext + " already present in file");
    }

    int flags = 0x2D | (fresh ? 0x2010 : 0x1200) | (silent ? 0x20000 : 0);
    int unit = 0, recl = 0;
    std::string name(256, ' ');
    put_padded(name, file);
    bOpenFile(flags, unit, name, recl);  // stops the run on failure
    if (!silent) say("Wr2DArr", "I", fresh ? "writing" : "appending", "to " + file);

    std::string out;
    if (fresh) {
        const std::string stamp = ctime2system("YYYY/MN/DD hh:mm:ss").substr(0, 19);
        out = "; " + std::string(trimmed_text(name)) + " created on " + stamp + "\n";
        const RecordFormat flag_format(l.flag_line);
        if (integer)  // the flag as the integer it reads as (-9999; badi4 for wide fields)
            append_records(flag_format, out, {std::string_view("; Bad value flag: "), std::stoll(ftext)});
        else
            append_records(flag_format, out, {std::string_view("; Bad value flag: "), static_cast<double>(flag)});
    }
    const int nc = std::clamp(ncomment, 0, static_cast<int>(comments.size()));
    if (!silent && nc > 0) say("Wr2DArr", "I", "Info", trimmed_text(comments[0]));
    for (int i = 0; i < nc; ++i) {
        const std::string_view c = trimmed_text(comments[static_cast<std::size_t>(i)]);
        if (!c.empty()) out.append("; ").append(c).append("\n");
    }

    const RecordFormat data(l.data);
    const Array2<float> a(array, std::max(nx, 0), std::max(ny, 0));
    const int nrec = transpose ? nx : ny, len = transpose ? ny : nx;
    // The records: for rows of reals, bands of rows formatted in parallel
    // (below); else one row or column at a time into `out`.
    std::span<const std::string> bands;
    if (!transpose && !integer) {
        bands = row_bands(data, a, nx, ny, l.width);
    } else {
        // One row or column at a time; with an I descriptor in double, so that
        // bad cells come out as the integer flag itself.
        const double iflag = integer && !ftext.empty() ? static_cast<double>(std::stoll(ftext)) : flag;
        std::vector<double> line(static_cast<std::size_t>(std::max(len, 0)));
        for (int r = 1; r <= nrec; ++r) {
            for (int k = 1; k <= len; ++k) {
                const float v = transpose ? a(r, k) : a(k, r);
                line[static_cast<std::size_t>(k - 1)] = integer && (v == flag || is_bad(v)) ? iflag : v;
            }
            append_records(data, out, {std::span<const double>(line)});
        }
    }

    std::FILE* f = lun_file(unit);
    bool written = f != nullptr && std::fwrite(out.data(), 1, out.size(), f) == out.size();
    for (const std::string& t : bands) written = written && std::fwrite(t.data(), 1, t.size(), f) == t.size();
    written = written && std::fflush(f) == 0;
    // A replaced file ends after the last record written.
    if (written && fresh) (void)ftruncate(fileno(f), std::ftell(f));
    ifreelun(unit);
    // Records that did not reach the file (full disk, read-only file) would be
    // lost without a word: such a write ends the run like a failed open.
    if (!written) say("Wr2DArr", "E", file, "write failed");
#pragma omp parallel for schedule(static)
    for (int i = 0; i < n; ++i)
        if (array[i] == flag) array[i] = bad;
}
