// Writer of two-dimensional arrays as text files with a fitted bad-value flag.
#include "support/arr2d_write.hpp"

#include "support/time_templates.hpp"
#include "support/array_view.hpp"
#include "support/bad_values.hpp"
#include "support/file_open.hpp"
#include "support/file_spec.hpp"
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
#include <limits>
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

// The file name as bOpenFile sees it in a buffer of kPathLength characters.
std::string cut_name(std::string_view name) {
    std::string buf(kPathLength, ' ');
    put_padded(buf, name);
    return std::string(trimmed_text(buf));
}

// The flags of bOpenFile for a call of the given mode.
int open_flags(int mode) {
    const bool fresh = mode % 2 != 0, silent = mode >= 2;
    return 0x2D | (fresh ? 0x2010 : 0x1200) | (silent ? 0x20000 : 0);
}

// The format of a call taken apart, with its bad value and its flag.
struct Prepared {
    Layout l;
    std::string ftext;  // the flag as text; empty when the descriptor has none
    bool integer = false;
    // The bad value of the descriptor: badi4 taken as a real for I, else badr4.
    // The array's own bad cells (badr4) count as bad under an I descriptor too:
    // they are written as the flag and left as they are.
    float bad = 0, flag = 0, bad4 = 0;
    bool is_bad(float v) const { return v == bad || v == bad4; }
};

Prepared prepared(std::string_view format, int count) {
    Prepared p;
    p.l = analyse(format, count);
    p.ftext = flag_text(p.l);
    p.integer = p.l.letter == 'I';
    p.bad = p.integer ? static_cast<float>(badi4()) : badr4();
    p.flag = p.ftext.empty() ? p.bad : std::strtof(p.ftext.c_str(), nullptr);
    p.bad4 = badr4();
    return p;
}

// The smallest and largest good value of the n cells, as a scan in cell order
// that starts from the first good value finds them: a first good value that
// is NaN stays (so no value compares beyond the flag); later NaNs never
// replace a number. False when no cell is good.
bool good_range(const Prepared& p, const float* array, int n, float& vmin, float& vmax) {
    int first = n;
    float lo = std::numeric_limits<float>::infinity(), hi = -lo;
#pragma omp parallel for schedule(static) reduction(min : first, lo) reduction(max : hi)
    for (int i = 0; i < n; ++i) {
        const float v = array[i];
        if (p.is_bad(v)) continue;
        first = std::min(first, i);
        if (!std::isnan(v)) lo = std::min(lo, v), hi = std::max(hi, v);
    }
    if (first == n) return false;
    if (std::isnan(array[first])) lo = hi = array[first];
    vmin = lo;
    vmax = hi;
    return true;
}

// Values that the flag's field cannot hold are made bad, with a warning, and
// bad cells take the flag, to be written as it.
void flag_values(const Prepared& p, float* array, int n, std::string_view file) {
    if (p.flag == p.bad) return;
    const float flag = p.flag, bad = p.bad;
    // Values outside [flag, -flag] cannot be told from the flag: flag them bad.
    float vmin = 0, vmax = 0;
    if (good_range(p, array, n, vmin, vmax) && (vmin < flag || vmax > -flag)) {
#pragma omp parallel for schedule(static)
        for (int i = 0; i < n; ++i)
            if (!p.is_bad(array[i]) && (array[i] < flag || array[i] > -flag)) array[i] = bad;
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
    if (flagged > 0) say("Wr2DArr", "W", file, "Bad value flag " + p.ftext + " already present in file");
}

// The flagged cells bad again after their text is made.
void restore_values(const Prepared& p, float* array, int n) {
    if (p.flag == p.bad) return;
    const float flag = p.flag, bad = p.bad;
#pragma omp parallel for schedule(static)
    for (int i = 0; i < n; ++i)
        if (array[i] == flag) array[i] = bad;
}

// The records of rows 1..ny of a, formatted by the threads in parallel: each
// band of contiguous rows into its own piece of the text. Their texts joined
// are the same for any thread count.
void row_bands(Arr2DText& text, const RecordFormat& data, const Array2<float>& a, int nx, int ny, int width) {
    const int count = std::max(1, std::min(omp_get_max_threads(), ny));
    std::string* bands = text.add_pieces(static_cast<std::size_t>(count)).data();
#pragma omp parallel for schedule(static) num_threads(count)
    for (int band = 0; band < count; ++band) {
        const int first = 1 + static_cast<int>(static_cast<long long>(ny) * band / count);
        const int last = static_cast<int>(static_cast<long long>(ny) * (band + 1) / count);
        std::string& t = bands[band];
        t.reserve(static_cast<std::size_t>(last - first + 1) * (static_cast<std::size_t>(nx) * width + 16));
        for (int j = first; j <= last; ++j)
            append_real_records(data, t, std::span<const float>(&a(1, j), static_cast<std::size_t>(nx)));
    }
}

// The text of a call after its file is open: for a new file the creation
// line (with the file's full name) and the flag line, then the comments and
// the records.
void compose(Arr2DText& text, const Prepared& p, bool fresh, std::string_view full_name, int nx, int ny,
             const float* array, bool transpose, int ncomment, std::span<const std::string> comments) {
    std::string& out = text.add_piece();
    if (fresh) {
        const std::string stamp = ctime2system("YYYY/MN/DD hh:mm:ss").substr(0, 19);
        out.append("; ").append(full_name).append(" created on ").append(stamp).append("\n");
        const RecordFormat flag_format(p.l.flag_line);
        if (p.integer)  // the flag as the integer it reads as (-9999; badi4 for wide fields)
            append_records(flag_format, out, {std::string_view("; Bad value flag: "), std::stoll(p.ftext)});
        else
            append_records(flag_format, out, {std::string_view("; Bad value flag: "), static_cast<double>(p.flag)});
    }
    const int nc = std::clamp(ncomment, 0, static_cast<int>(comments.size()));
    for (int i = 0; i < nc; ++i) {
        const std::string_view c = trimmed_text(comments[static_cast<std::size_t>(i)]);
        if (!c.empty()) out.append("; ").append(c).append("\n");
    }

    const RecordFormat data(p.l.data);
    const Array2<float> a(const_cast<float*>(array), std::max(nx, 0), std::max(ny, 0));
    // The records: for rows of reals, bands of rows formatted in parallel;
    // else one row or column at a time.
    if (!transpose && !p.integer) {
        row_bands(text, data, a, nx, ny, p.l.width);
        return;
    }
    // With an I descriptor in double, so that bad cells come out as the
    // integer flag itself.
    const int nrec = transpose ? nx : ny, len = transpose ? ny : nx;
    const double iflag = p.integer && !p.ftext.empty() ? static_cast<double>(std::stoll(p.ftext)) : p.flag;
    std::vector<double> line(static_cast<std::size_t>(std::max(len, 0)));
    for (int r = 1; r <= nrec; ++r) {
        for (int k = 1; k <= len; ++k) {
            const float v = transpose ? a(r, k) : a(k, r);
            line[static_cast<std::size_t>(k - 1)] = p.integer && (v == p.flag || p.is_bad(v)) ? iflag : v;
        }
        append_records(data, out, {std::span<const double>(line)});
    }
}

}  // namespace

std::string& Arr2DText::add_piece() { return add_pieces(1).front(); }

std::span<std::string> Arr2DText::add_pieces(std::size_t count) {
    if (pieces_.size() < used_ + count) pieces_.resize(used_ + count);
    const std::span<std::string> added(pieces_.data() + used_, count);
    for (std::string& piece : added) piece.clear();
    used_ += count;
    return added;
}

bool Arr2DText::write_to(std::FILE* stream) const {
    for (const std::string& piece : pieces())
        if (std::fwrite(piece.data(), 1, piece.size(), stream) != piece.size()) return false;
    return std::fflush(stream) == 0;
}

void arr2d_format(Arr2DText& text, int mode, int nx, int ny, float* array, std::string_view file_in,
                  std::string_view format, bool transpose, int ncomment, std::span<const std::string> comments) {
    const std::string file(trimmed_text(file_in));
    const int n = std::max(nx, 0) * std::max(ny, 0);
    const Prepared p = prepared(format, transpose ? ny : nx);
    flag_values(p, array, n, file);
    std::string name = cut_name(file);
    if (!bOpenFile_name(open_flags(mode), name)) say("bOpenFile", "E", "StopPlay", "Exit");
    compose(text, p, mode % 2 != 0, cut_name(name), nx, ny, array, transpose, ncomment, comments);
    restore_values(p, array, n);
}

void Wr2DArr(int mode, int nx, int ny, float* array, std::string_view file_in, std::string_view format,
             bool transpose, int ncomment, std::span<const std::string> comments) {
    const std::string file(trimmed_text(file_in));
    const bool fresh = mode % 2 != 0;
    const bool silent = mode >= 2;
    const int n = std::max(nx, 0) * std::max(ny, 0);
    const Prepared p = prepared(format, transpose ? ny : nx);
    flag_values(p, array, n, file);

    int flags = open_flags(mode);
    int unit = 0, recl = 0;
    std::string name(kPathLength, ' ');
    put_padded(name, file);
    bOpenFile(flags, unit, name, recl);  // stops the run on failure
    if (!silent) say("Wr2DArr", "I", fresh ? "writing" : "appending", "to " + file);
    const int nc = std::clamp(ncomment, 0, static_cast<int>(comments.size()));
    if (!silent && nc > 0) say("Wr2DArr", "I", "Info", trimmed_text(comments[0]));

    // Kept between calls (one per thread) so that its buffers' capacity is
    // reused: writing a file of the size of the last one allocates nothing.
    thread_local Arr2DText text;
    text.clear();
    compose(text, p, fresh, trimmed_text(name), nx, ny, array, transpose, ncomment, comments);
    std::FILE* f = lun_file(unit);
    const bool written = f != nullptr && text.write_to(f);
    // A replaced file ends after the last record written.
    if (written && fresh) (void)ftruncate(fileno(f), std::ftell(f));
    ifreelun(unit);
    // Records that did not reach the file (full disk, read-only file) would be
    // lost without a word: such a write ends the run like a failed open.
    if (!written) say("Wr2DArr", "E", file, "write failed");
    restore_values(p, array, n);
}
