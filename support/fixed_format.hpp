// fixed_format.hpp - fixed-column records read and written by edit descriptors.
//
// A layout is a list of edit descriptors, with or without outer parentheses:
//   Iw     integer, right-justified in w columns      Iw.m  at least m digits, zero-filled
//   Fw.d   fixed-point real, d decimals               Ew.d  real as 0.ddddE+ee (Dw.d: "D")
//   Ew.dEe exponent of e digits                       Aw    w characters of text
//   A      text, as wide as the variable              nX    n columns skipped / blank
//   'txt'  literal text (written; skipped on reading) /     the record ends here
// A count before a descriptor or a parenthesised group repeats it ("3I2", "2(A,F6.1)").
// A group holds at least one item: an empty one ("()", "3()") does not parse.
// Letters may be in either case and blanks between items are ignored.
//
// Reading: each field is taken from its own columns; columns past the end of the
// line read as blanks. In number fields blanks are ignored and an all-blank field
// reads 0. A real field (F, E, D) without a decimal point has d implied decimals;
// a decimal point or an exponent ("1.5E3", "1.5D3", "1.5e+3", "1.5+3") overrides
// them. A line whose fields do not read fails as a whole: the call returns false
// (destinations before the faulty field have been assigned, later ones not).
//
// Writing: numbers are right-justified in their fields, rounded to the nearest
// with halves away from zero; a number too wide for its field fills the field with
// asterisks, as does a value whose kind does not suit its descriptor. Ew.d writes
// 0.ddddE+ee (an exponent beyond 99 as +eee without the letter; E w.0, which
// reads, has no digits to write and gives asterisks). The "0" before
// the point is left out when the field has no room for it, and a value written
// as zero has no sign. Texts of Aw wider than the text are right-justified,
// longer texts give their leading w characters. nX at the end of a record
// writes nothing.
//
// When more values than data descriptors are given, the record ends and the layout
// starts again at its last top-level parenthesised group (with that group's repeat
// count), or at its beginning when it has none: "(10F8.2)" writes 25 values as
// three records. Values run out at the next data descriptor (literals and
// skips before it are still processed). Records are separated by '\n'.
//
// Example:
//   static const RecordFormat nagoya("(A9,3I2,F6.2,F5.2,I4,I5,I4,3I5,I4,F8.5)");
//   char name[9]; int yr, mon, day; float ut, ...;
//   if (!read_record(nagoya, line, {name, yr, mon, day, ut, ...})) { ... }
//
//   std::string out;                       // reused: no allocation once grown
//   append_records(RecordFormat("(10F8.2)"), out, {std::span<const float>(row)});
//
//   char text[66];
//   write_record(nagoya, text, {std::string_view(name, 9), yr, mon, day, ut, ...});
//
// Limits: a layout spans at most RecordFormat::kMaxColumns (1000000) columns,
// its fields, skips and literals of all its records together with every
// repeat expanded (A without a width counts as no columns), so no record it
// reads or writes is longer; m of Iw.m, d of Fw.d and Ew.d and e of Ew.dEe
// are at most RecordFormat::kMaxDigits (60). A layout beyond them does not
// parse (valid() is false, error() says which limit). Every width and digit
// count within them is written in full.
//
// A layout is parsed once (the constructor allocates); reading and writing with a
// parsed layout allocate nothing (append_records only grows the caller's string).
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <ranges>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

class RecordFormat {
public:
    // One expanded edit descriptor.
    struct Item {
        enum Kind : std::uint8_t { Int, Fixed, Exp, Text, Skip, Literal, NewRecord };
        Kind kind;
        char letter;       // 'I', 'F', 'E', 'D', 'A', 'X', '\'' or '/'
        int width;         // columns (0 for A without width; length of a literal)
        int digits;        // m of Iw.m (-1 when absent), d of Fw.d / Ew.d
        int exp_digits;    // e of Ew.dEe (0 when absent)
        int literal;       // offset of a literal's text in the format's text store
    };

    // The most columns of a layout (all its records) and the most digits of a field.
    static constexpr long kMaxColumns = 1000000;
    static constexpr int kMaxDigits = 60;

    RecordFormat() = default;
    explicit RecordFormat(std::string_view layout);

    bool valid() const { return error_.empty() && !items_.empty(); }
    // Why the layout did not parse (empty when it did).
    const std::string& error() const { return error_; }

    // The layout with every repeat count expanded, and where writing or reading
    // starts again when values remain at the end of it.
    std::span<const Item> items() const { return items_; }
    std::size_t reversion() const { return reversion_; }
    std::string_view literal(const Item& item) const {
        return std::string_view(literals_).substr(static_cast<std::size_t>(item.literal),
                                                  static_cast<std::size_t>(item.width));
    }
    bool has_data() const { return has_data_; }
    // Whether the part of the layout that repeats (from reversion() on) holds a
    // data descriptor; if not, values left over at the end cannot be written.
    bool repeats_data() const { return repeats_data_; }

private:
    std::vector<Item> items_;
    std::string literals_;
    std::string error_;
    std::size_t reversion_ = 0;
    bool has_data_ = false;
    bool repeats_data_ = false;
};

// A contiguous range of int, float or double (an array of fields).
template <typename R>
concept number_range = std::ranges::contiguous_range<R> && std::ranges::sized_range<R> &&
                       (std::is_same_v<std::ranges::range_value_t<R>, int> ||
                        std::is_same_v<std::ranges::range_value_t<R>, float> ||
                        std::is_same_v<std::ranges::range_value_t<R>, double>);

// A destination of a read: a number, a fixed-length text, or an array of numbers
// (a span, a plain array, a std::vector or std::array of int, float or double;
// each element takes one field).
//  - int receives I fields; float and double receive I, F, E and D fields.
//  - std::span<char> (or a char array) is a fixed-length text: Aw with w at least
//    its length gives the last characters of the field, a narrower field is
//    padded with blanks; A alone is as wide as the buffer.
//  - std::string receives the field exactly (Aw: w characters); with A alone its
//    current size is the width.
class ReadTarget {
public:
    enum Kind : std::uint8_t { Int, Float, Double, Chars, String };
    ReadTarget(int& v) : kind_(Int), ptr_(&v), count_(1) {}
    ReadTarget(float& v) : kind_(Float), ptr_(&v), count_(1) {}
    ReadTarget(double& v) : kind_(Double), ptr_(&v), count_(1) {}
    ReadTarget(std::string& s) : kind_(String), ptr_(&s), count_(1) {}
    ReadTarget(std::span<char> s) : kind_(Chars), ptr_(s.data()), count_(1), length_(s.size()) {}
    template <std::size_t N>
    ReadTarget(char (&s)[N]) : kind_(Chars), ptr_(s), count_(1), length_(N) {}
    ReadTarget(std::span<int> a) : kind_(Int), ptr_(a.data()), count_(a.size()) {}
    ReadTarget(std::span<float> a) : kind_(Float), ptr_(a.data()), count_(a.size()) {}
    ReadTarget(std::span<double> a) : kind_(Double), ptr_(a.data()), count_(a.size()) {}
    template <typename R>
        requires(number_range<R> && !std::is_const_v<std::remove_reference_t<std::ranges::range_reference_t<R>>>)
    ReadTarget(R& a) : ReadTarget(std::span<std::ranges::range_value_t<R>>(std::ranges::data(a), std::ranges::size(a))) {}

    Kind kind() const { return kind_; }
    void* data() const { return ptr_; }
    std::size_t count() const { return count_; }
    std::size_t length() const { return length_; }

private:
    Kind kind_;
    void* ptr_;
    std::size_t count_;
    std::size_t length_ = 0;
};

// A value to write: a number, a text, or an array of numbers (a span, a plain
// array, a std::vector or std::array of int, float or double; each element takes
// one field). An integer written by F, E or D is converted to real; a real written
// by I is rounded to the nearest integer, halves away from zero.
class WriteValue {
public:
    enum Kind : std::uint8_t { Int, Float, Double, Text };
    WriteValue(int v) : kind_(Int), int_(v) {}
    WriteValue(long v) : kind_(Int), int_(v) {}
    WriteValue(long long v) : kind_(Int), int_(v) {}
    // Other integer types (unsigned counts, sizes); char and bool are not numbers here.
    template <typename I>
        requires(std::is_integral_v<I> && !std::is_same_v<I, bool> && !std::is_same_v<I, char>)
    WriteValue(I v) : kind_(Int), int_(clamp_integer(v)) {}
    WriteValue(float v) : kind_(Float), dbl_(v) {}
    WriteValue(double v) : kind_(Double), dbl_(v) {}
    WriteValue(std::string_view s) : kind_(Text), ptr_(s.data()), count_(s.size()) {}
    // A char array is a fixed-length text (a string literal without its NUL).
    template <std::size_t N>
    WriteValue(const char (&s)[N]) : kind_(Text), ptr_(s), count_(text_length(s, N)) {}
    WriteValue(const std::string& s) : WriteValue(std::string_view(s)) {}
    template <typename T, std::size_t N>
    WriteValue(std::span<T, N> a) : ptr_(a.data()), count_(a.size()), array_(true) {
        using U = std::remove_const_t<T>;
        static_assert(std::is_same_v<U, int> || std::is_same_v<U, float> || std::is_same_v<U, double>,
                      "arrays of int, float or double");
        kind_ = std::is_same_v<U, int> ? Int : std::is_same_v<U, float> ? Float : Double;
    }
    template <typename R>
        requires number_range<R>
    WriteValue(const R& a)
        : WriteValue(std::span<const std::ranges::range_value_t<R>>(std::ranges::data(a), std::ranges::size(a))) {}

    Kind kind() const { return kind_; }
    bool is_array() const { return array_; }
    // Number of fields the value fills.
    std::size_t fields() const { return array_ ? count_ : 1; }
    // Element i as an integer / a real (scalars: i = 0).
    long long int_at(std::size_t i) const;
    double real_at(std::size_t i) const;
    std::string_view text() const { return {static_cast<const char*>(ptr_), count_}; }

private:
    template <typename I>
    static long long clamp_integer(I v) {
        if constexpr (std::is_unsigned_v<I>)
            return v > static_cast<unsigned long long>(LLONG_MAX) ? LLONG_MAX : static_cast<long long>(v);
        else
            return static_cast<long long>(v);
    }
    static std::size_t text_length(const char* s, std::size_t n) {
        std::size_t k = 0;
        while (k < n && s[k] != '\0') ++k;
        return k;
    }
    Kind kind_ = Int;
    long long int_ = 0;
    double dbl_ = 0.0;
    const void* ptr_ = nullptr;
    std::size_t count_ = 0;
    bool array_ = false;
};

// Supplies the lines of a read that spans several records ("/" or reversion):
// a callable bool(std::string_view& line) returning false at the end of input.
class LineSource {
public:
    template <typename F>
        requires(!std::is_same_v<std::remove_cv_t<F>, LineSource>)
    LineSource(F& f) : ctx_(&f), fn_([](void* c, std::string_view& line) { return (*static_cast<F*>(c))(line); }) {}
    bool next(std::string_view& line) const { return fn_(ctx_, line); }

private:
    void* ctx_;
    bool (*fn_)(void*, std::string_view&);
};

// Reads one record (line) into the targets; true when every target was read.
// A layout that needs a further record fails.
bool read_record(const RecordFormat& format, std::string_view line, std::span<const ReadTarget> targets);
inline bool read_record(const RecordFormat& format, std::string_view line,
                        std::initializer_list<ReadTarget> targets) {
    return read_record(format, line, std::span<const ReadTarget>(targets.begin(), targets.size()));
}

// Reads as many records as the layout and the targets need, taking them from
// `lines`; the first record is `first`. False when a field does not read or the
// lines run out.
bool read_records(const RecordFormat& format, std::string_view first, LineSource lines,
                  std::span<const ReadTarget> targets);
inline bool read_records(const RecordFormat& format, std::string_view first, LineSource lines,
                         std::initializer_list<ReadTarget> targets) {
    return read_records(format, first, lines, std::span<const ReadTarget>(targets.begin(), targets.size()));
}

// Appends the records made from the values to `out`, each ending in '\n'.
// False when a value did not suit its descriptor (its field holds asterisks),
// when values are left over that the layout has no data descriptor for, or when
// the layout is not valid.
bool append_records(const RecordFormat& format, std::string& out, std::span<const WriteValue> values);
inline bool append_records(const RecordFormat& format, std::string& out,
                           std::initializer_list<WriteValue> values) {
    return append_records(format, out, std::span<const WriteValue>(values.begin(), values.size()));
}

// append_real_records  The same text as append_records(format, out, {values}),
// made field by field without the general engine when the layout is a single
// Fw.d repeated ("(F10.4)", "(017F10.4)"): the fast way for large arrays of
// reals. Any other layout goes through append_records.
bool append_real_records(const RecordFormat& format, std::string& out, std::span<const float> values);

// Writes the values into a fixed-length text: cut at its end, padded with blanks;
// further records follow after '\n'. Returns the number of characters produced
// (at most the text's length).
int write_record(const RecordFormat& format, std::span<char> text, std::span<const WriteValue> values);
inline int write_record(const RecordFormat& format, std::span<char> text,
                        std::initializer_list<WriteValue> values) {
    return write_record(format, text, std::span<const WriteValue>(values.begin(), values.size()));
}

// Writes the records made from the values to a stream, each ending in '\n'.
bool write_records(std::FILE* stream, const RecordFormat& format, std::span<const WriteValue> values);
inline bool write_records(std::FILE* stream, const RecordFormat& format,
                          std::initializer_list<WriteValue> values) {
    return write_records(stream, format, std::span<const WriteValue>(values.begin(), values.size()));
}

// Single fields. The readers take the field's text (its columns) and return false
// when it does not read; the writers fill the whole field (right-justified) and
// return false when the value did not fit (the field then holds asterisks).
bool read_int_field(std::string_view field, long long& value);
bool read_real_field(std::string_view field, int decimals, double& value);
bool read_real_field(std::string_view field, int decimals, float& value);
bool write_int_field(std::span<char> field, long long value, int min_digits = -1);
bool write_fixed_field(std::span<char> field, double value, int decimals);
bool write_exp_field(std::span<char> field, double value, int digits, int exp_digits = 0, char letter = 'E');
