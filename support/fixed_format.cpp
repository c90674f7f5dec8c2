#include "support/fixed_format.hpp"

#include <algorithm>
#include <bit>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

using Item = RecordFormat::Item;

// ---------------------------------------------------------------------------
// Layout parsing
// ---------------------------------------------------------------------------

constexpr std::size_t kMaxItems = 200000;  // expanded descriptors of one layout

class LayoutParser {
public:
    LayoutParser(std::string_view text, std::string& literals) : s_(text), literals_(literals) {}

    // Parses the whole layout into `out`; sets `reversion` to the first item of
    // the last top-level group. Returns an error text, empty on success.
    std::string parse(std::vector<Item>& out, std::size_t& reversion) {
        skip_blanks();
        bool outer = false;
        if (i_ < s_.size() && s_[i_] == '(') {
            outer = true;
            ++i_;
        }
        reversion = 0;
        if (!parse_list(out, 0, &reversion)) return error_;
        skip_blanks();
        if (outer) {
            if (i_ >= s_.size() || s_[i_] != ')') return fail("missing \")\"");
            ++i_;
            skip_blanks();
        }
        if (i_ < s_.size()) return fail("unexpected \"" + std::string(1, s_[i_]) + "\"");
        return {};
    }

private:
    std::string fail(const std::string& why) {
        if (error_.empty()) error_ = why + " at column " + std::to_string(i_ + 1);
        return error_;
    }

    void skip_blanks() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t')) ++i_;
    }

    // Reads an unsigned number; -1 when none is there.
    int number() {
        skip_blanks();
        if (i_ >= s_.size() || s_[i_] < '0' || s_[i_] > '9') return -1;
        long v = 0;
        while (i_ < s_.size() && ((s_[i_] >= '0' && s_[i_] <= '9') || s_[i_] == ' ')) {
            if (s_[i_] != ' ') v = std::min(v * 10 + (s_[i_] - '0'), 100000000L);
            ++i_;
        }
        return static_cast<int>(v);
    }

    bool append(std::vector<Item>& out, const Item& item, int count) {
        if (out.size() + static_cast<std::size_t>(count) > kMaxItems) {
            fail("layout too long");
            return false;
        }
        out.insert(out.end(), static_cast<std::size_t>(count), item);
        return true;
    }

    // A list of items up to the ")" that closes it (not consumed) or the end.
    bool parse_list(std::vector<Item>& out, int depth, std::size_t* reversion) {
        if (depth > 20) {
            fail("groups nested too deeply");
            return false;
        }
        for (;;) {
            skip_blanks();
            if (i_ >= s_.size() || s_[i_] == ')') return true;
            if (s_[i_] == ',') {
                ++i_;
                continue;
            }
            const int given = number();
            const int count = given < 0 ? 1 : given;
            if (given == 0) {
                fail("repeat count 0");
                return false;
            }
            if (i_ >= s_.size()) {
                fail("count without descriptor");
                return false;
            }
            const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(s_[i_])));
            if (c == '(') {
                ++i_;
                std::vector<Item> group;
                if (!parse_list(group, depth + 1, nullptr)) return false;
                if (i_ >= s_.size() || s_[i_] != ')') {
                    fail("missing \")\"");
                    return false;
                }
                // An empty group gives nothing to read or write, however often
                // it is repeated; refusing it also keeps a large repeat count of
                // nothing from spinning through the insert loop below.
                if (group.empty()) {
                    fail("empty group");
                    return false;
                }
                ++i_;
                if (reversion) *reversion = out.size();
                if (out.size() + group.size() * static_cast<std::size_t>(count) > kMaxItems) {
                    fail("layout too long");
                    return false;
                }
                for (int r = 0; r < count; ++r) out.insert(out.end(), group.begin(), group.end());
                continue;
            }
            if (c == '/') {
                ++i_;
                if (!append(out, Item{Item::NewRecord, '/', 0, -1, 0, 0}, count)) return false;
                continue;
            }
            if (c == '\'' || c == '"') {
                if (given >= 0) {
                    fail("repeat count before a literal");
                    return false;
                }
                if (!literal(out, c)) return false;
                continue;
            }
            if (c == 'X') {
                ++i_;
                if (!append(out, Item{Item::Skip, 'X', count, -1, 0, 0}, 1)) return false;
                continue;
            }
            if (c == 'I' || c == 'F' || c == 'E' || c == 'D' || c == 'A') {
                ++i_;
                Item item{Item::Int, c, 0, -1, 0, 0};
                const int w = number();
                if (c == 'A') {
                    item.kind = Item::Text;
                    item.width = std::max(w, 0);
                    if (w == 0) {
                        fail("width 0");
                        return false;
                    }
                } else {
                    if (w <= 0) {
                        fail(std::string("width missing after ") + c);
                        return false;
                    }
                    item.width = w;
                    skip_blanks();
                    const bool point = i_ < s_.size() && s_[i_] == '.';
                    if (point) ++i_;
                    const int d = point ? number() : -1;
                    if (point && d < 0) {
                        fail("digits missing after \".\"");
                        return false;
                    }
                    if (d > RecordFormat::kMaxDigits) {
                        fail("more than " + std::to_string(RecordFormat::kMaxDigits) + " digits");
                        return false;
                    }
                    if (c == 'I') {
                        item.kind = Item::Int;
                        item.digits = d;
                        if (d > w) {
                            fail("more digits than width");
                            return false;
                        }
                    } else if (c == 'F') {
                        item.kind = Item::Fixed;
                        if (d < 0) {
                            fail("decimals missing after F");
                            return false;
                        }
                        item.digits = d;
                    } else {
                        item.kind = Item::Exp;
                        if (d < 0) {
                            fail(std::string("digits missing after ") + c);
                            return false;
                        }
                        item.digits = d;
                        skip_blanks();
                        if (i_ < s_.size() && (s_[i_] == 'E' || s_[i_] == 'e')) {
                            ++i_;
                            const int e = number();
                            if (e <= 0) {
                                fail("exponent digits missing");
                                return false;
                            }
                            if (e > RecordFormat::kMaxDigits) {
                                fail("more than " + std::to_string(RecordFormat::kMaxDigits) + " exponent digits");
                                return false;
                            }
                            item.exp_digits = e;
                        }
                    }
                }
                if (!append(out, item, count)) return false;
                if (item.kind != Item::Skip) has_data_ = true;
                continue;
            }
            fail("unknown descriptor \"" + std::string(1, s_[i_]) + "\"");
            return false;
        }
    }

    bool literal(std::vector<Item>& out, char quote) {
        ++i_;
        const std::size_t start = literals_.size();
        for (;;) {
            if (i_ >= s_.size()) {
                fail("unterminated literal");
                return false;
            }
            if (s_[i_] == quote) {
                if (i_ + 1 < s_.size() && s_[i_ + 1] == quote) {
                    literals_ += quote;
                    i_ += 2;
                    continue;
                }
                ++i_;
                break;
            }
            literals_ += s_[i_++];
        }
        return append(out,
                      Item{Item::Literal, '\'', static_cast<int>(literals_.size() - start), -1, 0,
                           static_cast<int>(start)},
                      1);
    }

    std::string_view s_;
    std::size_t i_ = 0;
    std::string& literals_;
    std::string error_;

public:
    bool has_data_ = false;
};

// Why a layout spans too many columns (all its records together), or empty.
std::string columns_error(std::span<const Item> items) {
    long long columns = 0;
    for (const Item& item : items) columns += item.width;
    if (columns <= RecordFormat::kMaxColumns) return {};
    return "layout of " + std::to_string(columns) + " columns, more than " +
           std::to_string(RecordFormat::kMaxColumns);
}

bool is_data(const Item& item) {
    return item.kind == Item::Int || item.kind == Item::Fixed || item.kind == Item::Exp ||
           item.kind == Item::Text;
}

// ---------------------------------------------------------------------------
// Decimal digits, rounded to the nearest with halves away from zero
// ---------------------------------------------------------------------------

// Number of binary digits after the point of a finite, non-negative double: the
// exact decimal expansion has exactly that many decimals.
int binary_fraction_digits(double ax) {
    if (ax == std::floor(ax)) return 0;
    int e = 0;
    const double m = std::frexp(ax, &e);  // ax = m * 2^e, 0.5 <= m < 1
    const auto mi = static_cast<std::uint64_t>(std::ldexp(m, 53));
    return 53 - e - std::countr_zero(mi);
}

// Adds one unit in the last digit of a digit text (which may hold a "."); a carry
// out of the first digit puts a "1" in front. Returns the new length.
int increment_digits(char* buf, int len) {
    for (int i = len - 1; i >= 0; --i) {
        if (buf[i] == '.') continue;
        if (buf[i] == '9') {
            buf[i] = '0';
            continue;
        }
        ++buf[i];
        return len;
    }
    std::memmove(buf + 1, buf, static_cast<std::size_t>(len));
    buf[0] = '1';
    return len + 1;
}

// Powers of ten that are exact doubles, and the bound below which the
// integer part of a double is exact (2^53).
constexpr double kExactPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12};
constexpr int kMaxExactPower = 12;
constexpr double kExactIntegers = 9007199254740992.0;

// The integer q written with d decimals, "%.*f" style ("0.0500" for q = 500,
// d = 4; no "." when d = 0). `buf` holds at least 22 + d characters.
int scaled_integer_text(std::uint64_t q, int d, char* buf) {
    char rev[24];
    int n = 0;
    for (int i = 0; i < d; ++i, q /= 10) rev[n++] = static_cast<char>('0' + q % 10);
    const int decimals = n;
    do {
        rev[n++] = static_cast<char>('0' + q % 10);
        q /= 10;
    } while (q > 0);
    int len = 0;
    for (int i = n - 1; i >= decimals; --i) buf[len++] = rev[i];
    if (d > 0) {
        buf[len++] = '.';
        for (int i = decimals - 1; i >= 0; --i) buf[len++] = rev[i];
    }
    buf[len] = '\0';
    return len;
}

// |x| with d decimals, as "%.*f" but with exact halves rounded away from zero.
// `buf` must hold 330 + d characters.
//
// When |x| 10^d is an exact double below 2^53 (every float of a field's
// usual size with up to 12 decimals: its 24-bit mantissa times 5^d fits in
// 53 bits), that product is the exact decimal expansion shifted by d places
// and the digits come from integer arithmetic; else from the C library.
int fixed_text(double ax, int d, char* buf, std::size_t size) {
    if (d <= kMaxExactPower && ax < kExactIntegers / kExactPowers[d] && size >= 24 + static_cast<std::size_t>(d)) {
        const double p = ax * kExactPowers[d];
        if (std::fma(ax, kExactPowers[d], -p) == 0.0) {
            double q = std::floor(p);
            if (p - q >= 0.5) q += 1.0;  // nearest, an exact half away from zero
            return scaled_integer_text(static_cast<std::uint64_t>(q), d, buf);
        }
    }
    const int k = binary_fraction_digits(ax);
    if (k != d + 1) return std::snprintf(buf, size, "%.*f", d, ax);  // no exact half possible
    int len = std::snprintf(buf, size, "%.*f", d + 1, ax);          // exact
    const char last = buf[--len];
    if (d == 0) --len;  // the "."
    if (last >= '5') len = increment_digits(buf, len);
    buf[len] = '\0';
    return len;
}

// The s significant digits of ax > 0 (finite) and the decimal exponent x with
// ax ~ 0.ddd * 10^x, halves rounded away from zero. digits must hold s + 1 chars.
void significant_digits(double ax, int s, char* digits, int& x) {
    char b[400];
    std::snprintf(b, sizeof b, "%.*e", s - 1, ax);
    const char* e = std::strchr(b, 'e');
    int ex = std::atoi(e + 1);
    // digits of the printf form
    int n = 0;
    for (const char* p = b; p < e; ++p)
        if (*p >= '0' && *p <= '9') digits[n++] = *p;
    const int j = s - 1 - ex;  // decimals of the last digit kept
    const int k = binary_fraction_digits(ax);
    if (j >= 0 && k == j + 1) {
        int len = fixed_text(ax, j, b, sizeof b);
        n = 0;
        bool lead = true;
        for (int i = 0; i < len; ++i) {
            if (b[i] == '.') continue;
            if (lead && b[i] == '0') continue;
            lead = false;
            if (n < s + 1) digits[n++] = b[i];
        }
        if (n > s) {  // a carry added a digit
            n = s;
            ++ex;
        }
    } else if (j < 0 && k == 0) {
        const int len = std::snprintf(b, sizeof b, "%.0f", ax);  // exact integer
        std::memcpy(digits, b, static_cast<std::size_t>(s));
        n = s;
        ex = len - 1;
        if (b[s] >= '5') {
            if (increment_digits(digits, s) > s) ++ex;  // "999" -> "1000": keep "100"
        }
    }
    while (n < s) digits[n++] = '0';
    digits[s] = '\0';
    x = ex + 1;
}

// The longest text a number field can hold (I, F, E or D with at most
// kMaxDigits digits): F of the largest double, with a sign, its 309 integer
// digits, the point and the decimals. E texts are shorter: a sign, "0.", the
// digits, the letter, the exponent's sign and digits.
constexpr int kMaxNumberText = 1 + 309 + 1 + RecordFormat::kMaxDigits;
static_assert(kMaxNumberText >= 1 + 2 + RecordFormat::kMaxDigits + 2 + RecordFormat::kMaxDigits);

void fill(std::span<char> field, char c) { std::fill(field.begin(), field.end(), c); }

// Right-justifies text in the field; false (asterisks) when it does not fit.
bool place(std::span<char> field, std::string_view text) {
    if (text.size() > field.size()) {
        fill(field, '*');
        return false;
    }
    const std::size_t lead = field.size() - text.size();
    std::fill(field.begin(), field.begin() + static_cast<std::ptrdiff_t>(lead), ' ');
    std::memcpy(field.data() + lead, text.data(), text.size());
    return true;
}

bool place_non_finite(std::span<char> field, double value) {
    if (std::isnan(value)) return place(field, "NaN");
    if (field.size() >= 9) return place(field, value < 0 ? "-Infinity" : "Infinity");
    return place(field, value < 0 ? "-Inf" : "Inf");
}

// ---------------------------------------------------------------------------
// Reading engine
// ---------------------------------------------------------------------------

std::string_view strip_line_end(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    return line;
}

class RecordReader {
public:
    RecordReader(std::string_view first, const LineSource* lines) : line_(strip_line_end(first)), lines_(lines) {}

    bool next_record() {
        if (!lines_) return false;
        std::string_view next;
        if (!lines_->next(next)) return false;
        line_ = strip_line_end(next);
        pos_ = 0;
        return true;
    }

    void skip(int n) { pos_ += static_cast<std::size_t>(n); }

    // The next w columns (possibly short of w: the rest reads as blanks).
    std::string_view take(int w) {
        const std::size_t at = std::min(pos_, line_.size());
        pos_ += static_cast<std::size_t>(w);
        return line_.substr(at, static_cast<std::size_t>(w));
    }

private:
    std::string_view line_;
    const LineSource* lines_;
    std::size_t pos_ = 0;
};

bool read_text(const Item& item, RecordReader& in, const ReadTarget& t) {
    if (t.kind() == ReadTarget::String) {
        auto& s = *static_cast<std::string*>(t.data());
        const int w = item.width > 0 ? item.width : static_cast<int>(s.size());
        const std::string_view f = in.take(w);
        s.assign(f);
        s.resize(static_cast<std::size_t>(w), ' ');
        return true;
    }
    if (t.kind() != ReadTarget::Chars) return false;
    char* dst = static_cast<char*>(t.data());
    const std::size_t len = t.length();
    const std::size_t w = item.width > 0 ? static_cast<std::size_t>(item.width) : len;
    const std::string_view f = in.take(static_cast<int>(w));
    // The field padded with blanks to w: f[i] for i < f.size(), else blank.
    auto at = [&](std::size_t i) { return i < f.size() ? f[i] : ' '; };
    if (w >= len) {
        for (std::size_t i = 0; i < len; ++i) dst[i] = at(w - len + i);
    } else {
        for (std::size_t i = 0; i < len; ++i) dst[i] = i < w ? at(i) : ' ';
    }
    return true;
}

bool read_number(const Item& item, RecordReader& in, const ReadTarget& t, std::size_t element) {
    const std::string_view f = in.take(item.width);
    if (item.kind == Item::Int) {
        long long v = 0;
        if (!read_int_field(f, v)) return false;
        switch (t.kind()) {
            case ReadTarget::Int:
                if (v < INT_MIN || v > INT_MAX) return false;
                static_cast<int*>(t.data())[element] = static_cast<int>(v);
                return true;
            case ReadTarget::Float:
                static_cast<float*>(t.data())[element] = static_cast<float>(v);
                return true;
            case ReadTarget::Double:
                static_cast<double*>(t.data())[element] = static_cast<double>(v);
                return true;
            default:
                return false;
        }
    }
    switch (t.kind()) {
        case ReadTarget::Float:
            return read_real_field(f, item.digits, static_cast<float*>(t.data())[element]);
        case ReadTarget::Double:
            return read_real_field(f, item.digits, static_cast<double*>(t.data())[element]);
        default:
            return false;
    }
}

bool read_engine(const RecordFormat& format, std::string_view first, const LineSource* lines,
                 std::span<const ReadTarget> targets) {
    if (!format.valid()) return false;
    const auto items = format.items();
    RecordReader in(first, lines);
    std::size_t idx = 0;
    for (const ReadTarget& t : targets) {
        for (std::size_t e = 0; e < t.count(); ++e) {
            // Advance to the next data descriptor.
            for (;;) {
                if (idx == items.size()) {
                    if (!format.repeats_data() || !in.next_record()) return false;
                    idx = format.reversion();
                    continue;
                }
                const Item& item = items[idx];
                if (is_data(item)) break;
                if (item.kind == Item::NewRecord) {
                    if (!in.next_record()) return false;
                } else {
                    in.skip(item.width);  // nX, or the columns of a literal
                }
                ++idx;
            }
            const Item& item = items[idx++];
            const bool ok = item.kind == Item::Text ? (t.count() == 1 && read_text(item, in, t))
                                                    : read_number(item, in, t, e);
            if (!ok) return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// Writing engine
// ---------------------------------------------------------------------------

class StringSink {
public:
    explicit StringSink(std::string& out) : out_(out) {}
    void blanks(int n) { pending_ += n; }
    void put(std::string_view s) {
        flush();
        out_.append(s);
    }
    void new_record() {
        pending_ = 0;
        out_ += '\n';
    }

private:
    void flush() {
        if (pending_ > 0) out_.append(static_cast<std::size_t>(pending_), ' ');
        pending_ = 0;
    }
    std::string& out_;
    int pending_ = 0;
};

class SpanSink {
public:
    explicit SpanSink(std::span<char> out) : out_(out) {}
    void blanks(int n) { pending_ += n; }
    void put(std::string_view s) {
        for (; pending_ > 0; --pending_) raw(' ');
        for (char c : s) raw(c);
    }
    void new_record() {
        pending_ = 0;
        raw('\n');
    }
    std::size_t length() const { return pos_; }

private:
    void raw(char c) {
        if (pos_ < out_.size()) out_[pos_++] = c;
    }
    std::span<char> out_;
    std::size_t pos_ = 0;
    int pending_ = 0;
};

// Writes one value element by a data descriptor; false when they do not suit each other.
template <typename Sink>
bool write_field(const Item& item, const WriteValue& v, std::size_t element, Sink& sink) {
    if (item.kind == Item::Text) {
        if (v.kind() != WriteValue::Text) {
            const int w = item.width > 0 ? item.width : 1;
            for (int i = 0; i < w; ++i) sink.put("*");
            return false;
        }
        const std::string_view s = v.text();
        const std::size_t w = item.width > 0 ? static_cast<std::size_t>(item.width) : s.size();
        if (w > s.size()) sink.blanks(static_cast<int>(w - s.size()));
        sink.put(s.substr(0, w));
        return true;
    }
    // A number is formatted into the last columns of its field: no number
    // text is longer than the buffer, so the columns before it are blank,
    // unless the number does not fit (then the whole field holds asterisks).
    char buf[kMaxNumberText];
    const int w = item.width;
    const int fw = std::min(w, static_cast<int>(sizeof buf));
    std::span<char> field(buf, static_cast<std::size_t>(fw));
    bool ok = v.kind() != WriteValue::Text;
    bool fits = false;
    if (ok && item.kind == Item::Int) {
        if (v.kind() == WriteValue::Int) {
            fits = write_int_field(field, v.int_at(element), item.digits);
        } else {
            const double r = std::round(v.real_at(element));
            if (std::fabs(r) < 9.2e18)
                fits = write_int_field(field, static_cast<long long>(r), item.digits);
            else
                ok = false;  // no integer to write
        }
    } else if (ok && item.kind == Item::Fixed) {
        fits = write_fixed_field(field, v.real_at(element), item.digits);
    } else if (ok) {
        fits = write_exp_field(field, v.real_at(element), item.digits, item.exp_digits, item.letter);
    }
    if (!fits) {
        for (int i = 0; i < w; ++i) sink.put("*");
        return ok;
    }
    if (w > fw) sink.blanks(w - fw);
    sink.put(std::string_view(buf, field.size()));
    return ok;
}

template <typename Sink>
bool write_engine(const RecordFormat& format, std::span<const WriteValue> values, Sink& sink) {
    if (!format.valid()) return false;
    const auto items = format.items();
    bool ok = true;
    std::size_t vi = 0, ei = 0;
    // Skip empty arrays.
    auto settle = [&] {
        while (vi < values.size() && ei >= values[vi].fields()) {
            ++vi;
            ei = 0;
        }
    };
    settle();
    std::size_t idx = 0;
    for (;;) {
        if (idx == items.size()) {
            if (vi == values.size()) break;
            if (!format.repeats_data()) return false;
            sink.new_record();
            idx = format.reversion();
            continue;
        }
        const Item& item = items[idx];
        if (is_data(item)) {
            if (vi == values.size()) break;
            if (!write_field(item, values[vi], ei, sink)) ok = false;
            ++ei;
            settle();
        } else if (item.kind == Item::Skip) {
            sink.blanks(item.width);
        } else if (item.kind == Item::Literal) {
            sink.put(format.literal(item));
        } else {
            sink.new_record();
        }
        ++idx;
    }
    return ok;
}

}  // namespace

// ---------------------------------------------------------------------------

RecordFormat::RecordFormat(std::string_view layout) {
    LayoutParser parser(layout, literals_);
    error_ = parser.parse(items_, reversion_);
    has_data_ = parser.has_data_;
    if (error_.empty() && items_.empty()) error_ = "empty layout";
    if (error_.empty()) error_ = columns_error(items_);
    if (!error_.empty()) {
        items_.clear();
        reversion_ = 0;
        has_data_ = false;
    }
    repeats_data_ = std::any_of(items_.begin() + static_cast<std::ptrdiff_t>(reversion_), items_.end(), is_data);
}

long long WriteValue::int_at(std::size_t i) const {
    if (!array_) return kind_ == Int ? int_ : static_cast<long long>(std::llround(dbl_));
    switch (kind_) {
        case Int:
            return static_cast<const int*>(ptr_)[i];
        case Float:
            return std::llround(static_cast<const float*>(ptr_)[i]);
        default:
            return std::llround(static_cast<const double*>(ptr_)[i]);
    }
}

double WriteValue::real_at(std::size_t i) const {
    if (!array_) return kind_ == Int ? static_cast<double>(int_) : dbl_;
    switch (kind_) {
        case Int:
            return static_cast<const int*>(ptr_)[i];
        case Float:
            return static_cast<const float*>(ptr_)[i];
        default:
            return static_cast<const double*>(ptr_)[i];
    }
}

bool read_record(const RecordFormat& format, std::string_view line, std::span<const ReadTarget> targets) {
    return read_engine(format, line, nullptr, targets);
}

bool read_records(const RecordFormat& format, std::string_view first, LineSource lines,
                  std::span<const ReadTarget> targets) {
    return read_engine(format, first, &lines, targets);
}

bool append_records(const RecordFormat& format, std::string& out, std::span<const WriteValue> values) {
    StringSink sink(out);
    const bool ok = write_engine(format, values, sink);
    if (format.valid()) out += '\n';
    return ok;
}

int write_record(const RecordFormat& format, std::span<char> text, std::span<const WriteValue> values) {
    SpanSink sink(text);
    write_engine(format, values, sink);
    const std::size_t n = sink.length();
    std::fill(text.begin() + static_cast<std::ptrdiff_t>(n), text.end(), ' ');
    return static_cast<int>(n);
}

bool write_records(std::FILE* stream, const RecordFormat& format, std::span<const WriteValue> values) {
    thread_local std::string buffer;
    buffer.clear();
    const bool ok = append_records(format, buffer, values);
    return std::fwrite(buffer.data(), 1, buffer.size(), stream) == buffer.size() && ok;
}

namespace {

// The w and d of a layout that is one Fw.d descriptor repeated: every item the
// same F descriptor, the layout starting again from its beginning.
bool single_fixed_descriptor(const RecordFormat& format, int& w, int& d) {
    const auto items = format.items();
    if (!format.valid() || items.empty() || format.reversion() != 0) return false;
    const RecordFormat::Item& first = items.front();
    if (first.kind != RecordFormat::Item::Fixed) return false;
    for (const RecordFormat::Item& item : items)
        if (item.kind != first.kind || item.width != first.width || item.digits != first.digits) return false;
    w = first.width;
    d = first.digits;
    return w > 0;
}

// The digits of q with d decimals ("%.*f" of q / 10^d; for d = 0 the digits
// and a "."), written backwards so as to end at `end`. Returns the length;
// below_one tells whether the integer part is 0.
template <typename U>
int scaled_digits(U q, int d, char* end, bool& below_one) {
    char* p = end;
    if (d == 0) *--p = '.';
    for (int i = 0; i < d; ++i, q /= 10) *--p = static_cast<char>('0' + q % 10);
    if (d > 0) *--p = '.';
    below_one = q == 0;
    do {
        *--p = static_cast<char>('0' + q % 10);
        q /= 10;
    } while (q > 0);
    return static_cast<int>(end - p);
}

// The Fw.d field of value into the w characters at dst, as write_field makes
// it. A float's |value| 10^d (d <= 12) is an exact double (its 24-bit
// mantissa times 5^d fits in 53 bits): below 2^53, and when the text fits,
// the digits come straight from that integer, rounded as fixed_text rounds;
// anything else goes through write_fixed_field.
void put_fixed_field(char* dst, int w, int d, float value) {
    const double ax = std::fabs(static_cast<double>(value));
    if (std::isfinite(value) && d >= 0 && d <= kMaxExactPower && ax < kExactIntegers / kExactPowers[d]) {
        const double p = ax * kExactPowers[d];
        std::uint64_t q = static_cast<std::uint64_t>(p);  // p >= 0: its integer part
        if (p - static_cast<double>(q) >= 0.5) ++q;
        const bool negative = value < 0 && q != 0;
        // The text from the right (a "0" below 1, dropped when there is no
        // room for it); in 32 bits when the number allows.
        char text[32];
        bool below_one = false;
        int len = q <= UINT32_MAX ? scaled_digits(static_cast<std::uint32_t>(q), d, text + sizeof text, below_one)
                                  : scaled_digits(q, d, text + sizeof text, below_one);
        int at = static_cast<int>(sizeof text) - len;
        if ((negative ? 1 : 0) + len > w && d > 0 && below_one) ++at, --len;
        if (negative) text[--at] = '-', ++len;
        if (len <= w) {
            std::memset(dst, ' ', static_cast<std::size_t>(w - len));
            std::memcpy(dst + (w - len), text + at, static_cast<std::size_t>(len));
            return;
        }
    }
    char buf[kMaxNumberText];
    const int fw = std::min(w, static_cast<int>(sizeof buf));
    if (!write_fixed_field(std::span<char>(buf, static_cast<std::size_t>(fw)), value, d)) {
        std::memset(dst, '*', static_cast<std::size_t>(w));
        return;
    }
    std::memset(dst, ' ', static_cast<std::size_t>(w - fw));
    std::memcpy(dst + (w - fw), buf, static_cast<std::size_t>(fw));
}

}  // namespace

bool append_real_records(const RecordFormat& format, std::string& out, std::span<const float> values) {
    int w = 0, d = 0;
    if (!single_fixed_descriptor(format, w, d)) return append_records(format, out, {values});
    // Records of `per` fields, each ending in '\n'; no values: one empty record.
    const std::size_t per = format.items().size(), n = values.size();
    const std::size_t records = n == 0 ? 1 : (n + per - 1) / per;
    const std::size_t start = out.size();
    out.resize(start + n * static_cast<std::size_t>(w) + records);
    char* p = out.data() + start;
    for (std::size_t i = 0; i < n; ++i) {
        put_fixed_field(p, w, d, values[i]);
        p += w;
        if ((i + 1) % per == 0 || i + 1 == n) *p++ = '\n';
    }
    if (n == 0) *p = '\n';
    return true;
}

// ---------------------------------------------------------------------------
// Single fields
// ---------------------------------------------------------------------------

bool read_int_field(std::string_view field, long long& value) {
    bool negative = false, sign = false, digit = false;
    unsigned long long v = 0;
    for (const char c : field) {
        if (c == ' ') continue;
        if ((c == '+' || c == '-') && !sign && !digit) {
            sign = true;
            negative = c == '-';
            continue;
        }
        if (c < '0' || c > '9') return false;
        digit = true;
        if (v > (ULLONG_MAX - 9) / 10) return false;
        v = v * 10 + static_cast<unsigned>(c - '0');
        if (v > static_cast<unsigned long long>(LLONG_MAX)) return false;
    }
    if (sign && !digit) return false;
    value = negative ? -static_cast<long long>(v) : static_cast<long long>(v);
    return true;
}

namespace {

// Parses a real field into a decimal text "digitsEexp" that from_chars reads.
// Returns the length of the text, 0 for an all-blank field, -1 when the field
// does not read.
int real_field_text(std::string_view field, int decimals, char* out, std::size_t size) {
    constexpr int kMaxDigits = 40;  // significant digits kept; later ones only shift the exponent
    bool negative = false, sign = false, point = false, exponent = false;
    int ndig = 0, shift = 0;  // value = digits * 10^(shift + exp)
    bool any_digit = false, any = false;
    long exp = 0;
    bool exp_negative = false, exp_sign = false, exp_digit = false;
    char digits[kMaxDigits];
    for (std::size_t i = 0; i < field.size(); ++i) {
        const char c = field[i];
        if (c == ' ') continue;
        any = true;
        if (!exponent) {
            if ((c == '+' || c == '-') && !sign && !any_digit && !point) {
                sign = true;
                negative = c == '-';
            } else if (c >= '0' && c <= '9') {
                any_digit = true;
                if (ndig == 0 && c == '0') {
                    if (point) --shift;
                } else if (ndig < kMaxDigits) {
                    digits[ndig++] = c;
                    if (point) --shift;
                } else if (!point) {
                    ++shift;
                }
            } else if (c == '.' && !point) {
                point = true;
            } else if ((c == 'E' || c == 'e' || c == 'D' || c == 'd' || c == 'Q' || c == 'q') && any_digit) {
                exponent = true;
            } else if ((c == '+' || c == '-') && any_digit) {
                exponent = true;
                exp_sign = true;
                exp_negative = c == '-';
            } else {
                return -1;
            }
        } else {
            if ((c == '+' || c == '-') && !exp_sign && !exp_digit) {
                exp_sign = true;
                exp_negative = c == '-';
            } else if (c >= '0' && c <= '9') {
                exp_digit = true;
                exp = std::min(exp * 10 + (c - '0'), 100000L);
            } else {
                return -1;
            }
        }
    }
    if (!any) return 0;
    if (!any_digit || (exponent && !exp_digit)) return -1;
    if (!point && !exponent) shift -= decimals;
    if (ndig == 0) {
        out[0] = negative ? '-' : '0';
        out[1] = '0';
        return negative ? 2 : 1;
    }
    const long total = shift + (exp_negative ? -exp : exp);
    int n = 0;
    if (negative) out[n++] = '-';
    std::memcpy(out + n, digits, static_cast<std::size_t>(ndig));
    n += ndig;
    n += std::snprintf(out + n, size - static_cast<std::size_t>(n), "e%ld", total);
    return n;
}

template <typename T>
bool read_real(std::string_view field, int decimals, T& value) {
    char text[80];
    const int n = real_field_text(field, decimals, text, sizeof text);
    if (n < 0) return false;
    if (n == 0) {
        value = 0;
        return true;
    }
    T v{};
    const auto r = std::from_chars(text, text + n, v);
    if (r.ec == std::errc::result_out_of_range) {
        // Too small for the type reads as zero; too large does not read.
        const char* e = std::strchr(text, 'e');
        if (e && e[1] == '-') {
            value = text[0] == '-' ? -T(0) : T(0);
            return true;
        }
        return false;
    }
    if (r.ec != std::errc()) return false;
    value = v;
    return true;
}

}  // namespace

bool read_real_field(std::string_view field, int decimals, double& value) {
    return read_real(field, decimals, value);
}

bool read_real_field(std::string_view field, int decimals, float& value) {
    return read_real(field, decimals, value);
}

bool write_int_field(std::span<char> field, long long value, int min_digits) {
    const unsigned long long mag =
        value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    // Iw.0 writes a zero as blanks only.
    if (min_digits == 0 && value == 0) {
        fill(field, ' ');
        return true;
    }
    char rev[24];
    int k = 0;
    unsigned long long m = mag;
    do {
        rev[k++] = static_cast<char>('0' + m % 10);
        m /= 10;
    } while (m != 0);
    // The text is the sign, zeros up to min_digits digits, and the digits,
    // written straight into the field (min_digits may be as wide as it).
    const std::size_t digits = static_cast<std::size_t>(std::max(k, min_digits));
    const std::size_t len = (value < 0 ? 1 : 0) + digits;
    if (len > field.size()) {
        fill(field, '*');
        return false;
    }
    char* p = field.data();
    p = std::fill_n(p, field.size() - len, ' ');
    if (value < 0) *p++ = '-';
    p = std::fill_n(p, digits - static_cast<std::size_t>(k), '0');
    while (k > 0) *p++ = rev[--k];
    return true;
}

bool write_fixed_field(std::span<char> field, double value, int decimals) {
    if (!std::isfinite(value)) return place_non_finite(field, value);
    const double ax = std::fabs(value);
    const int w = static_cast<int>(field.size());
    const int d = std::max(decimals, 0);
    if (d > RecordFormat::kMaxDigits) {
        fill(field, '*');
        return false;
    }
    // fixed_text's 330 + d characters, and a sign in front.
    char buf[400];
    static_assert(sizeof buf >= 1 + 330 + RecordFormat::kMaxDigits);
    int len = fixed_text(ax, d, buf + 1, sizeof buf - 1);
    char* p = buf + 1;
    bool zero = true;
    for (int i = 0; i < len; ++i)
        if (p[i] >= '1' && p[i] <= '9') zero = false;
    if (d == 0) p[len++] = '.';
    const bool negative = value < 0 && !zero;
    // The leading "0" of a value below 1 is dropped when the field has no room for it.
    if ((negative ? 1 : 0) + len > w && d > 0 && p[0] == '0') {
        ++p;
        --len;
    }
    if (negative) {
        *--p = '-';
        ++len;
    }
    return place(field, std::string_view(p, static_cast<std::size_t>(len)));
}

bool write_exp_field(std::span<char> field, double value, int digits, int exp_digits, char letter) {
    if (!std::isfinite(value)) return place_non_finite(field, value);
    if (digits <= 0 || digits > RecordFormat::kMaxDigits || exp_digits > RecordFormat::kMaxDigits) {
        fill(field, '*');
        return false;
    }
    const double ax = std::fabs(value);
    char mant[RecordFormat::kMaxDigits + 1];
    int x = 0;
    if (ax == 0.0) {
        std::memset(mant, '0', static_cast<std::size_t>(digits));
        mant[digits] = '\0';
    } else {
        significant_digits(ax, digits, mant, x);
    }
    // A sign, "0.", the digits, the letter, the exponent's sign and digits, NUL.
    char buf[1 + 2 + RecordFormat::kMaxDigits + 2 + RecordFormat::kMaxDigits + 1];
    int n = 0;
    const bool negative = value < 0 && ax != 0.0;
    if (negative) buf[n++] = '-';
    const int zero_at = n;
    buf[n++] = '0';
    buf[n++] = '.';
    std::memcpy(buf + n, mant, static_cast<std::size_t>(digits));
    n += digits;
    const int ax_exp = std::abs(x);
    if (exp_digits > 0) {
        int limit = 1;
        for (int i = 0; i < exp_digits && limit < 100000000; ++i) limit *= 10;
        if (ax_exp >= limit) {
            fill(field, '*');
            return false;
        }
        n += std::snprintf(buf + n, sizeof buf - static_cast<std::size_t>(n), "%c%c%0*d", letter,
                           x < 0 ? '-' : '+', exp_digits, ax_exp);
    } else if (ax_exp <= 99) {
        n += std::snprintf(buf + n, sizeof buf - static_cast<std::size_t>(n), "%c%c%02d", letter,
                           x < 0 ? '-' : '+', ax_exp);
    } else if (ax_exp <= 999) {
        n += std::snprintf(buf + n, sizeof buf - static_cast<std::size_t>(n), "%c%03d", x < 0 ? '-' : '+',
                           ax_exp);
    } else {
        fill(field, '*');
        return false;
    }
    std::string_view text(buf, static_cast<std::size_t>(n));
    if (text.size() > field.size()) {
        // Drop the optional leading zero.
        std::memmove(buf + zero_at, buf + zero_at + 1, static_cast<std::size_t>(n - zero_at - 1));
        text = std::string_view(buf, static_cast<std::size_t>(n - 1));
    }
    return place(field, text);
}
