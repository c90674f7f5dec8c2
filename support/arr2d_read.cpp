// Reader of two-dimensional arrays from text files (free layout or fixed) and
// from unformatted binary records.
#include "support/arr2d_read.hpp"

#include "support/arrays.hpp"
#include "support/bad_values.hpp"
#include "support/file_open.hpp"
#include "support/fixed_format.hpp"
#include "support/number_format.hpp"
#include "support/number_parse.hpp"
#include "support/padded_text.hpp"
#include "support/say.hpp"
#include "support/units.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int kMaxValues = 512;       // values in one record
constexpr std::size_t kRecordLen = 2048;  // characters or bytes of one record

constexpr std::string_view kTypeNames[] = {"ASCII", "BYTE", "SHORT INT", "LONG INT", "REAL"};
constexpr int kValueSize[] = {0, 1, 2, 4, 4};

// Persistent work storage: one record and its values.
struct Work {
    std::string line;
    unsigned char bytes[kRecordLen];
    float values[kMaxValues];
    char format[100];
    char last_format[100];
};

Work& work() {
    static Work w;
    return w;
}

void warn(std::string_view ident, std::string_view text) { say("iFltArr", "W", ident, text); }
void inform(std::string_view ident, std::string_view text) { say("iFltArr", "I", ident, text); }

bool is_comment(std::string_view line) { return !line.empty() && line.front() == ';'; }

// Parses one text record into the work values; returns the count (at most 512)
// and writes its rebuilt layout into layout.
int parse_record(std::string_view line, std::span<char> layout) {
    Work& w = work();
    str2flt_exp(true);
    int count = kMaxValues;
    Str2Flt(line, count, w.values);
    str2flt_format(layout);
    return std::abs(count);
}

// Reads the next text record that is not blank and not a comment.
bool next_data_line(int unit, std::string& line) {
    while (lun_read_line(unit, line)) {
        if (line.size() > kRecordLen) line.resize(kRecordLen);
        if (itrim(line) > 0 && !is_comment(line)) return true;
    }
    return false;
}

// Reads one binary record (length, data, length) into the work bytes (at most
// 2048 kept); its length in bytes, or -1 at the end of the file or for a
// damaged record.
int read_binary_record(std::FILE* f) {
    std::int32_t head = 0, tail = 0;
    if (std::fread(&head, 4, 1, f) != 1) return -1;
    if (head < 0) return -1;
    const std::size_t take = std::min<std::size_t>(static_cast<std::size_t>(head), kRecordLen);
    if (std::fread(work().bytes, 1, take, f) != take) return -1;
    if (static_cast<std::size_t>(head) > take && std::fseek(f, head - static_cast<long>(take), SEEK_CUR) != 0)
        return -1;
    if (std::fread(&tail, 4, 1, f) != 1 || tail != head) return -1;
    return head;
}

// Values of one binary record into the work values; returns their count.
// Non-finite REAL values are stored as bad and counted in nans.
int decode_binary(int nbytes, int dtype, bool swap, bool packed, int& nans) {
    Work& w = work();
    nbytes = std::min(nbytes, static_cast<int>(kRecordLen));
    if (packed) {
        const int nbits = std::min(nbytes * 8, kMaxValues);
        for (int k = 0; k < nbits; ++k) w.values[k] = static_cast<float>((w.bytes[k / 8] >> (7 - k % 8)) & 1);
        return nbits;
    }
    const int size = kValueSize[dtype];
    const int nv = std::min(nbytes / size, kMaxValues);
    if (swap && size > 1) cvswap(1, size, nv, w.bytes);
    for (int k = 0; k < nv; ++k) {
        const unsigned char* p = w.bytes + static_cast<std::ptrdiff_t>(k) * size;
        switch (dtype) {
            case 1: w.values[k] = static_cast<float>(p[0]); break;
            case 2: {
                std::int16_t v;
                std::memcpy(&v, p, 2);
                w.values[k] = static_cast<float>(v);
                break;
            }
            case 3: {
                std::int32_t v;
                std::memcpy(&v, p, 4);
                w.values[k] = static_cast<float>(v);
                break;
            }
            default: {
                float v;
                std::memcpy(&v, p, 4);
                if (!std::isfinite(v)) {
                    v = badr4();
                    ++nans;
                }
                w.values[k] = v;
            }
        }
    }
    return nv;
}

// Values per record of the data, from its first record.
int binary_values_per_record(int nbytes, int dtype, bool packed) {
    return packed ? nbytes * 8 : nbytes / kValueSize[dtype];
}

}  // namespace

int iFltArr(std::string_view file_in, int type, float wold, float wnew, float (*combine)(float, float),
            float maskvalue, int /*n*/, int& nx, int& ny, std::span<int, 4> pads, float* array) {
    Work& w = work();
    const std::string file(trimmed_text(file_in));
    const int dtype = type % 10;
    const int orient = (type / 10) % 10;
    const int flip = orient % 4;
    const bool transposed = orient >= 4 && orient <= 7;
    const int mask_digit = (type / 100) % 10;
    const bool ascii = dtype == 0;
    const bool swap = !ascii && (type / 10000) % 10 == 1;
    const bool packed = !ascii && (type / 100000) % 10 == 1;
    const bool fixed = ascii && (type / 1000000) % 10 == 1;
    if (dtype > 4 || orient > 7) {
        warn("Type", "unknown array type " + std::to_string(type));
        return 0;
    }
    const bool preread = (type / 1000) % 10 == 1 || nx * ny == 0 ||
                         std::any_of(pads.begin(), pads.end(), [](int p) { return p < 0; });

    // 2. Open and find the values per record R.
    int flags = ascii ? 0x2B5 : 0x295;
    int unit = 0, recl = 0;
    std::string name(256, ' ');
    put_padded(name, file);
    if (!bOpenFile(flags, unit, name, recl)) return 0;
    std::FILE* f = lun_file(unit);
    int R = 0;
    if (ascii) {
        if (!next_data_line(unit, w.line)) {
            warn("ReadError", "on file " + file);
            ifreelun(unit);
            return 0;
        }
        R = parse_record(w.line, w.format);
        std::memcpy(w.last_format, w.format, sizeof w.format);
        inform("Format", trimmed_text(std::string_view(w.format, sizeof w.format)));
    } else {
        const int nbytes = read_binary_record(f);
        if (nbytes < 0) {
            warn("ReadError", "on file " + file);
            ifreelun(unit);
            return 0;
        }
        R = binary_values_per_record(nbytes, dtype, packed);
        if (R > kMaxValues) {
            warn("NMAXTooSmall", std::to_string(nbytes) + " bytes/record =" + std::to_string(R) +
                                     " values (max. allowed: " + std::to_string(kMaxValues) + ")");
            ifreelun(unit);
            return 0;
        }
    }

    // 3. Count the records from the first data record on.
    int nrec = 0;
    if (preread) {
        inform("PreRead", "to determine number of records");
        nrec = 1;
        if (ascii) {
            while (lun_read_line(unit, w.line)) ++nrec;
        } else {
            while (read_binary_record(f) >= 0) ++nrec;
        }
    }

    // 4-5. Rewind; dimensions and derived pads.
    std::rewind(f);
    inform("Reading", std::string(kTypeNames[dtype]) + " array from " + file);
    if (nx == 0) nx = transposed ? nrec : R;
    if (ny == 0) ny = transposed ? R : nrec;
    if (nx <= 0 || ny <= 0) {  // a negative dimension cannot be read either
        warn("NoDim", "unable to determine array dimensions");
        ifreelun(unit);
        return 0;
    }
    bool derive[4] = {false, false, false, false};
    for (int k = 0; k < 4; k += 2) {
        if (pads[k] == -1) derive[k] = true;
        else if (pads[k + 1] == -1) derive[k + 1] = true;
        if (pads[k] == -1) pads[k] = 0;
        if (pads[k + 1] == -1) pads[k + 1] = 0;
    }
    for (int k = 0; k < 4; ++k) {
        if (!derive[k]) continue;
        const bool along = (k < 2) != transposed;  // along the records
        const int dim = k < 2 ? nx : ny;
        const int opposite = pads[k ^ 1];
        pads[k] = std::max(dim - opposite - (along ? R : nrec), 0);
    }

    // 6. The data block inside the pads, in the stored (unflipped) orientation.
    flipflop(flip, nx, ny, array);
    // Pads below -1 mean nothing: they count as no pad (the block never
    // reaches outside the array).
    int p1 = std::max(pads[0], 0), p2 = std::max(pads[1], 0), p3 = std::max(pads[2], 0), p4 = std::max(pads[3], 0);
    if (flip == 1 || flip == 3) std::swap(p1, p2);
    if (flip == 2 || flip == 3) std::swap(p3, p4);
    const float bad = badr4();
    for (int j = 1; j <= ny; ++j)
        for (int i = 1; i <= nx; ++i)
            if (i <= p1 || i > nx - p2 || j <= p3 || j > ny - p4) array[(j - 1) * nx + (i - 1)] = bad;
    const int bx = std::max(nx - p1 - p2, 0), by = std::max(ny - p3 - p4, 0);
    const int count = bx * by;
    const int RR = transposed ? by : bx;
    const int first = p1 + p3 * nx + 1;

    // 7-8. Read and store.
    // The array element of the i-th value (from 0) of the block.
    auto cell = [&](int i) -> float& {
        return array[(transposed ? (i / RR) + (i % RR) * nx : (i / RR) * nx + (i % RR)) + first - 1];
    };
    auto store = [&](int i, float v) {
        float& c = cell(i);
        if (v == bad || (mask_digit == 1 && (c == bad || v == maskvalue))) c = bad;
        else if (wold == 0 && wnew == 0) c = combine ? combine(c, v) : v;
        else c = wnew * v + wold * c;
    };
    RecordFormat layout;
    if (fixed) layout = RecordFormat(trimmed_text(std::string_view(w.format, sizeof w.format)));
    int stored = 0, nans = 0;
    bool more = true;
    while (stored < count && more) {
        int nv = 0;
        if (ascii) {
            if (!lun_read_line(unit, w.line)) break;
            if (w.line.size() > kRecordLen) w.line.resize(kRecordLen);
            if (is_comment(w.line)) continue;
            if (fixed) {
                if (itrim(w.line) == 0) continue;
                if (!read_record(layout, w.line, {std::span<float>(w.values, static_cast<std::size_t>(R))})) break;
                nv = R;
            } else {
                nv = parse_record(w.line, w.format);
                if (nv > 0 && std::memcmp(w.format, w.last_format, sizeof w.format) != 0) {
                    std::memcpy(w.last_format, w.format, sizeof w.format);
                    inform("Format", trimmed_text(std::string_view(w.format, sizeof w.format)));
                }
            }
            if (nv > RR) {
                warn("NotAsc", "Probably not an ASCII file");
                break;
            }
        } else {
            const int nbytes = read_binary_record(f);
            if (nbytes < 0) break;
            nv = decode_binary(nbytes, dtype, swap, packed, nans);
        }
        for (int k = 0; k < nv && stored < count; ++k) store(stored++, w.values[k]);
    }
    if (stored < count) {
        warn("Incmplt", "Incomplete array read from file");
        for (int i = stored; i < count; ++i) cell(i) = bad;
    }

    // 9. A plain read flags the minimum (the file's own flag) as bad.
    if (mask_digit == 0 && maskvalue == bad && wold == 0 && wnew != 0) {
        const float amin = *std::min_element(array, array + nx * ny);
        for (int i = 0; i < nx * ny; ++i)
            if (array[i] == amin) array[i] = bad;
    }

    // 10.
    if (nans > 0)
        warn("DirtNaN", "0 dirty zeros and " + std::to_string(nans) + " NaN values to " +
                            std::string(trimmed_text(cflt2str(bad, 4))));
    warn("Stored", std::to_string(R) + "x" + std::to_string(nrec) + " file in " + std::to_string(nx) + "x" +
                       std::to_string(ny) + " array");
    ifreelun(unit);
    flipflop(flip, nx, ny, array);
    return static_cast<int>(file.size());
}
