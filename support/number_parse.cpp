/*
 * Scans a line for numbers and stores each one into the caller's array as a float, a double or a
 * 32-bit integer, while also rebuilding a fixed-field layout and the text pieces between the
 * numbers. parse drives all of it. For each number it records the gap before it through add_crumb,
 * builds a descriptor, reads the value with the fixed-field readers, and joins equal descriptors
 * in a row into runs through add_descriptor and flush_run. All state sits in one ParserState
 * shared with the switch setters, which must be called before the parse they affect.
 * str2flt_format and str2flt_crumbs read back the last parse.
 */
#include "support/number_parse.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstring>
#include <limits>

#include "support/fixed_format.hpp"
#include "support/padded_text.hpp"
#include "support/say.hpp"
#include "support/text.hpp"

namespace {

// Layout text past 100 characters is silently dropped, so it can end in the middle of an item;
// only the first 20 crumbs are kept, each cut or padded to 20 characters.
constexpr int kMaskLength = 100;
constexpr int kLayoutLength = 100;
constexpr int kCrumbs = 20;
constexpr int kCrumbLength = 20;
constexpr int kDescriptorLength = 20;

enum class Kind { Real4, Real8, Int4 };

// Everything the parser keeps between calls: switches and mask for the next
// parse, layout and crumbs of the last one. Fixed size, never allocated, and
// constant-initialised (usable from any static initialiser).
struct ParserState {
    // Set by str2flt_exp, str2flt_int, str2flt_ffori and str2flt_xfora, and cleared at the end of
    // parse (the first three only after a real parse).
    bool bexp = false;
    bool bint = false;
    bool bffori = false;
    bool bxfora = false;
    std::array<bool, kMaskLength> masked{};  // mask character other than "1"

    std::array<char, kLayoutLength> layout{};
    int layout_len = 0;
    // ncrumbs keeps counting past kCrumbs and crumb_total adds every crumb's full length, even
    // though only the first kCrumbs texts are stored.
    char crumbs[kCrumbs][kCrumbLength]{};
    int ncrumbs = 0;
    int crumb_total = 0;

    // The descriptor of the current run of equal fields, and its length.
    char run[kDescriptorLength]{};
    int run_desc_len = 0;
    // run_len 0 means no pending run; flush_run writes the run to the layout and sets it back to
    // 0.
    int run_len = 0;
};

// constinit makes the state ready before any dynamic initialiser, so a switch set from another
// static initialiser is not lost.
constinit ParserState state;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

void append_layout_item(std::string_view item) {
    auto put = [](char c) {
        if (state.layout_len < kLayoutLength) state.layout[state.layout_len++] = c;
    };
    if (state.layout_len > 0) put(',');
    for (char c : item) put(c);
}

// Appends the pending run of equal descriptors, as "3F6.2" or "I4".
void flush_run() {
    if (state.run_len == 0) return;
    char item[kDescriptorLength + 12];
    int len = 0;
    // A count prefix only for runs longer than one: three "F6.2" in a row give "3F6.2", a single
    // one gives "F6.2".
    if (state.run_len > 1) len = static_cast<int>(std::to_chars(item, item + 12, state.run_len).ptr - item);
    std::memcpy(item + len, state.run, state.run_desc_len);
    append_layout_item(std::string_view(item, len + state.run_desc_len));
    state.run_len = 0;
}

// Records the text between two numbers (or before the first, after the last).
void add_crumb(std::string_view piece) {
    // The pending run of numbers is written first, so the layout keeps numbers and crumbs in text
    // order.
    flush_run();
    const int len = static_cast<int>(piece.size());
    char item[16];
    char* end = item;
    // A 5-character crumb is described as "A5", or as "5X" with the X switch.
    if (!state.bxfora) *end++ = 'A';
    end = std::to_chars(end, item + 14, len).ptr;
    if (state.bxfora) *end++ = 'X';
    append_layout_item(std::string_view(item, end - item));
    if (state.ncrumbs < kCrumbs) put_padded(state.crumbs[state.ncrumbs], piece);
    ++state.ncrumbs;
    state.crumb_total += len;
}

// Adds one number's descriptor to the current run, or starts a new run.
void add_descriptor(std::string_view desc) {
    if (state.run_len > 0 && desc == std::string_view(state.run, state.run_desc_len)) {
        ++state.run_len;
        return;
    }
    flush_run();
    state.run_desc_len = static_cast<int>(std::min<std::size_t>(desc.size(), kDescriptorLength));
    std::memcpy(state.run, desc.data(), state.run_desc_len);
    state.run_len = 1;
}

// The number's field is read exactly as the fixed-field reader reads it with
// the number's descriptor (decimals: d of Fw.d or Ew.d, 0 for Iw). A field
// that does not read there (a stray sign or "." among its leading blanks) is
// read from the number's own characters.

// As a real; a magnitude beyond the type's range gives an infinity with the
// number's sign.
template <typename T>
T read_real(std::string_view field, std::string_view body, int decimals) {
    T value{};
    if (read_real_field(field, decimals, value) || read_real_field(body, decimals, value)) return value;
    const T inf = std::numeric_limits<T>::infinity();
    // Neither the field nor the body read: the sign comes from the body's first character, so only
    // a leading "-" gives minus infinity.
    return body.front() == '-' ? -inf : inf;
}

// As an integer (I fields only); false when it lies beyond the 32-bit range.
bool read_int32(std::string_view field, std::string_view body, std::int32_t& value) {
    long long v = 0;
    if (!read_int_field(field, v) && !read_int_field(body, v)) return false;
    // Read as long long first, so a value past 32 bits is caught here rather than wrapping.
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) return false;
    value = static_cast<std::int32_t>(v);
    return true;
}

// The parse shared by Str2Flt, str2dbl and str2int.
int parse(std::string_view text, int capacity, Kind kind, void* values) {
    // A negative capacity counts as 0: the first number then triggers the too-small warning and
    // count ends as 0.
    capacity = std::max(capacity, 0);
    const int len = itrim(text);
    const bool allow_point = kind != Kind::Int4;
    const bool allow_exp = state.bexp && kind != Kind::Int4;
    // Positions are 1-based, matching the mask, and never pass the trimmed length.
    auto ch = [&](int p) { return text[p - 1]; };
    auto usable = [&](int p) { return p <= len && (p > kMaskLength || !state.masked[p - 1]); };
    auto digit_at = [&](int p) { return usable(p) && is_digit(ch(p)); };

    state.layout_len = 0;
    state.ncrumbs = 0;
    state.crumb_total = 0;
    state.run_len = 0;

    int count = 0;
    int lastend = 0;
    // Blanks just before a number; they become part of its field and widen it.
    int blanks = 0;
    int p = 1;
    while (p <= len) {
        const char c = ch(p);
        // A masked position resets the blank count, so a field never reaches back across it.
        if (!usable(p)) {
            blanks = 0;
            ++p;
            continue;
        }
        if (c == ' ') {
            ++blanks;
            ++p;
            continue;
        }
        bool starts = false;
        if (is_digit(c))
            starts = true;
        else if (c == '+' || c == '-')
            starts = digit_at(p + 1) ||
                     (allow_point && usable(p + 1) && ch(p + 1) == '.' && digit_at(p + 2));
        else if (c == '.')
            starts = allow_point && digit_at(p + 1);
        if (!starts) {
            // A stray "+", "-" or "." keeps the blank count, so it can land inside the next
            // number's field; read_real and read_int32 handle that case by falling back to the
            // body.
            if (!is_digit(c) && c != '.' && c != '+' && c != '-') blanks = 0;
            ++p;
            continue;
        }

        const int field_start = p - blanks;
        // Example: in "ab 12", field_start is 3 and lastend is 0, so the crumb is "ab".
        if (field_start > lastend + 1) {
            add_crumb(text.substr(lastend, field_start - 1 - lastend));
            lastend = field_start - 1;
        }

        // The body: sign, digits and at most one ".".
        int q = p;
        if (c == '+' || c == '-') ++q;
        bool point = false;
        int decimals = 0;
        // A second "." ends the number: "1.2.3" gives "1.2" and then ".3". decimals counts digits
        // after the point ("12.50" gives 2).
        while (usable(q) && (is_digit(ch(q)) || (allow_point && ch(q) == '.' && !point))) {
            if (ch(q) == '.')
                point = true;
            else if (point)
                ++decimals;
            ++q;
        }
        char exp_letter = 0;
        // The letter belongs to the number only if a digit follows it (after an optional sign).
        // "1.5E-3" becomes E6.1, while in "1.5E" the "E" stays a crumb.
        if (allow_exp && usable(q) && std::strchr("DdEe", ch(q)) != nullptr) {
            int r = q + 1;
            if (usable(r) && (ch(r) == '+' || ch(r) == '-')) ++r;
            if (digit_at(r)) {
                exp_letter = static_cast<char>(std::toupper(static_cast<unsigned char>(ch(q))));
                q = r;
                while (digit_at(q)) ++q;
            }
        }
        const int end = q - 1;

        ++count;
        // After the break, the rest of the text from lastend on, including the number not stored,
        // becomes one trailing crumb.
        if (count > capacity) {
            say("Str2Flt", "W", "Array", "too small to contain all numbers");
            count = -capacity;
            break;
        }

        // The descriptor.
        const int width = end - field_start + 1;
        char desc[kDescriptorLength];
        char* d = desc;
        const bool integer_looking = !point && exp_letter == 0;
        if (exp_letter != 0) {
            *d++ = exp_letter;
            d = std::to_chars(d, desc + 10, width).ptr;
            *d++ = '.';
            d = std::to_chars(d, desc + 19, decimals).ptr;
        } else if (point || (state.bffori && kind != Kind::Int4)) {
            *d++ = 'F';
            d = std::to_chars(d, desc + 10, width).ptr;
            *d++ = '.';
            d = std::to_chars(d, desc + 19, decimals).ptr;
        } else {
            *d++ = 'I';
            d = std::to_chars(d, desc + 19, width).ptr;
        }

        // The value, read from the field.
        const std::string_view field = text.substr(field_start - 1, width);
        const std::string_view body = text.substr(p - 1, end - p + 1);
        const int i = count - 1;
        switch (kind) {
            case Kind::Real4: {
                float* out = static_cast<float*>(values);
                std::int32_t k = 0;
                // The integer's bit pattern is copied with memcpy into the float slot; an integer
                // that does not fit 32 bits is stored as a real instead.
                if (integer_looking && state.bint && read_int32(field, body, k))
                    std::memcpy(out + i, &k, sizeof k);
                else
                    out[i] = read_real<float>(field, body, decimals);
                break;
            }
            case Kind::Real8:
                static_cast<double*>(values)[i] = read_real<double>(field, body, decimals);
                break;
            case Kind::Int4: {
                std::int32_t k = 0;
                if (!read_int32(field, body, k)) {
                    // Beyond the 32-bit range: the nearest 32-bit integer.
                    k = body.front() == '-' ? std::numeric_limits<std::int32_t>::min()
                                            : std::numeric_limits<std::int32_t>::max();
                }
                static_cast<std::int32_t*>(values)[i] = k;
                break;
            }
        }
        add_descriptor(std::string_view(desc, d - desc));

        // lastend holds the 1-based position of the number's last character, which is also the
        // 0-based start of the next crumb.
        lastend = end;
        blanks = 0;
        p = end + 1;
    }
    flush_run();
    // Trailing blanks are never a crumb, because len is the trimmed length.
    if (len > lastend) add_crumb(text.substr(lastend, len - lastend));

    // str2int leaves the exponent, integer and ffori switches set for the next real parse.
    if (kind != Kind::Int4) {
        state.bexp = false;
        state.bint = false;
        state.bffori = false;
    }
    state.bxfora = false;
    state.masked.fill(false);
    return count;
}

}  // namespace

int Str2Flt(std::string_view text, int& count, float* values) {
    count = parse(text, count, Kind::Real4, values);
    return count;
}

int str2dbl(std::string_view text, int& count, double* values) {
    count = parse(text, count, Kind::Real8, values);
    return count;
}

int str2int(std::string_view text, int& count, std::int32_t* values) {
    count = parse(text, count, Kind::Int4, values);
    return count;
}

void str2flt_exp(bool flag) { state.bexp = flag; }
void str2flt_int(bool flag) { state.bint = flag; }
void str2flt_ffori(bool flag) { state.bffori = flag; }
void str2flt_xfora(bool flag) { state.bxfora = flag; }

void str2flt_mask(std::string_view mask) {
    state.masked.fill(false);
    const std::size_t n = std::min<std::size_t>(mask.size(), kMaskLength);
    // Any character other than "1" blocks its position; past the end of a shorter mask, positions
    // stay usable.
    for (std::size_t i = 0; i < n; ++i) state.masked[i] = mask[i] != '1';
    if (mask.size() > kMaskLength) say("Str2Flt", "W", "Mask", "not completely used");
}

int str2flt_format(std::span<char> layout) {
    // The layout holds at most 100 characters, so the brackets fit in 102.
    char text[kLayoutLength + 2];
    text[0] = '(';
    std::memcpy(text + 1, state.layout.data(), state.layout_len);
    text[state.layout_len + 1] = ')';
    return put_padded(layout, std::string_view(text, static_cast<std::size_t>(state.layout_len + 2)));
}

void str2flt_crumbs(int& total, int& n, char (*crumbs)[20]) {
    total = state.crumb_total;
    // n is kept between 0 and the number of crumbs actually stored.
    n = std::max(0, std::min({n, kCrumbs, state.ncrumbs}));
    for (int i = 0; i < n; ++i) std::memcpy(crumbs[i], state.crumbs[i], kCrumbLength);
}

bool bstr2flt(std::string_view text, int n, float* values) {
    str2flt_exp(true);
    int count = n;
    Str2Flt(text, count, values);
    // count is minus n when the text held more numbers, so that fails too; leading and
    // between-number blanks join the fields, so a crumb_total of 0 means only blanks stood outside
    // the numbers.
    return count == n && state.crumb_total == 0;
}

bool bstr2dbl(std::string_view text, int n, double* values) {
    str2flt_exp(true);
    int count = n;
    str2dbl(text, count, values);
    return count == n && state.crumb_total == 0;
}
