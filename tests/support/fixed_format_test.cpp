#include "support/fixed_format.hpp"

#include "bar_table.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

// Every allocation of this test program is counted, so that a test can check
// that a piece of code allocates nothing.
namespace {
std::atomic<long> allocations{0};
}  // namespace

// The replacements pair malloc with free; GCC cannot see that and would warn
// wherever a library allocation is inlined.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    ++allocations;
    if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

// ---------------------------------------------------------------------------
// Layouts
// ---------------------------------------------------------------------------

TEST(FixedFormatLayout, ExpandsRepeatsAndGroups) {
    const RecordFormat f("(A9,3I2, f6.2,2(1x,E12.4),/,I5.3,D10.3E3,'it''s', A)");
    ASSERT_TRUE(f.valid()) << f.error();
    std::string kinds;
    for (const auto& item : f.items()) kinds += item.letter;
    EXPECT_EQ(kinds, "AIIIFXEXE/ID'A");
    EXPECT_EQ(f.items()[4].width, 6);
    EXPECT_EQ(f.items()[4].digits, 2);
    EXPECT_EQ(f.items()[10].digits, 3);       // I5.3
    EXPECT_EQ(f.items()[11].exp_digits, 3);   // D10.3E3
    EXPECT_EQ(f.literal(f.items()[12]), "it's");
    EXPECT_EQ(f.reversion(), 5u);             // the 2(1X,E12.4) group
}

TEST(FixedFormatLayout, OuterParenthesesAndBlanksAreOptional) {
    const RecordFormat a("(A9,3I2,F6.2) ");
    const RecordFormat b("A9, 3 I2, F6.2");
    ASSERT_TRUE(a.valid());
    ASSERT_TRUE(b.valid());
    EXPECT_EQ(a.items().size(), 5u);
    EXPECT_EQ(b.items().size(), 5u);
    EXPECT_EQ(a.reversion(), 0u);
}

TEST(FixedFormatLayout, RejectsMalformedLayouts) {
    for (const char* bad : {"", "()", "(I)", "(F5)", "(E8)", "(Q5)", "(I5", "(3(I2)", "(I5)x",
                            "(0I5)", "(I3.4)", "('abc)", "(3'x')", "(F5.)"}) {
        const RecordFormat f(bad);
        EXPECT_FALSE(f.valid()) << bad;
        EXPECT_FALSE(f.error().empty()) << bad;
    }
}

TEST(FixedFormatLayout, RefusesEmptyGroupsWhateverTheirRepeatCount) {
    for (const char* bad : {"(I5,())", "(I5,2())", "(( ),I5)", "(2(I2,(,)))",
                            "(99999999()99999999()99999999()99999999())"}) {
        const RecordFormat f(bad);
        EXPECT_FALSE(f.valid()) << bad;
        EXPECT_NE(f.error().find("empty group at column"), std::string::npos) << bad << ": " << f.error();
    }
    EXPECT_TRUE(RecordFormat("(2(I2,('-')))").valid());  // a group of a literal alone is not empty
}

TEST(FixedFormatLayout, LimitsOfColumnsAndDigits) {
    struct Case {
        const char* layout;
        bool valid;
        const char* why;  // part of the error text of an invalid layout
    };
    const Case cases[] = {
        {"(222A100000000)", false, "layout of 22200000000 columns, more than 1000000"},
        {"(A1000000)", true, ""},
        {"(A999999,'x')", true, ""},
        {"(A999999,'xy')", false, "1000001 columns"},
        {"(1000(998X,I2,/))", true, ""},                        // 1000 records of 1000 columns
        {"(1000(998X,I2,/),I1)", false, "1000001 columns"},     // all records together
        {"(I100.60)", true, ""},
        {"(I100.61)", false, "more than 60 digits"},
        {"(F80.61)", false, "more than 60 digits"},
        {"(D80.61)", false, "more than 60 digits"},
        {"(E125.60E60)", true, ""},
        {"(E125.60E61)", false, "more than 60 exponent digits"},
    };
    for (const auto& c : cases) {
        const RecordFormat f(c.layout);
        EXPECT_EQ(f.valid(), c.valid) << c.layout << ": " << f.error();
        EXPECT_NE(f.error().find(c.why), std::string::npos) << c.layout << ": " << f.error();
    }
}

// ---------------------------------------------------------------------------
// Reading single fields
// ---------------------------------------------------------------------------

struct IntCase {
    const char* field;
    bool ok;
    long long value;
};

TEST(FixedFormatRead, IntegerFields) {
    const IntCase cases[] = {
        {"  123", true, 123}, {" 1 2 ", true, 12},  {"     ", true, 0},  {"", true, 0},
        {"  -12", true, -12}, {"   +7", true, 7},   {"- 1 2", true, -12}, {"  1.0", false, 0},
        {"  12a", false, 0},  {"  -  ", false, 0},  {" --1 ", false, 0}, {" 1-2 ", false, 0},
        {"99999999999999999999", false, 0},
    };
    for (const auto& c : cases) {
        long long v = -1;
        EXPECT_EQ(read_int_field(c.field, v), c.ok) << '"' << c.field << '"';
        if (c.ok) {
            EXPECT_EQ(v, c.value) << '"' << c.field << '"';
        }
    }
}

struct RealCase {
    const char* field;
    int decimals;
    bool ok;
    double value;
};

TEST(FixedFormatRead, RealFields) {
    const RealCase cases[] = {
        {"   12345", 3, true, 12.345},     // implied decimals
        {" 1 2 3 4", 3, true, 1.234},      // blanks ignored, then implied decimals
        {"     1.5", 3, true, 1.5},        // a point overrides them
        {"     -.5", 3, true, -0.5},
        {"   1.5E3", 3, true, 1500.0},
        {"   1.5D3", 3, true, 1500.0},
        {"   1.5e3", 3, true, 1500.0},
        {"  1.5E+3", 3, true, 1500.0},
        {"  1.5e-2", 3, true, 0.015},
        {"   1.5+3", 3, true, 1500.0},     // exponent sign without letter
        {"   1.5-3", 3, true, 0.0015},
        {"    15E3", 1, true, 15000.0},    // an exponent overrides the implied decimals
        {"1e5", 0, true, 100000.0},
        {"  -12345", 2, true, -123.45},
        {"   0.001", 5, true, 0.001},
        {"   00042", 0, true, 42.0},
        {"        ", 3, true, 0.0},        // all blank reads 0
        {"", 3, true, 0.0},
        {"   1.2.3", 3, false, 0},
        {"     abc", 3, false, 0},
        {"    1.5E", 3, false, 0},
        {"      E3", 3, false, 0},
        {"       .", 3, false, 0},
        {"       -", 3, false, 0},
        {"   1E3.5", 3, false, 0},
        {"  1.5E3E", 3, false, 0},
    };
    for (const auto& c : cases) {
        double v = -1;
        EXPECT_EQ(read_real_field(c.field, c.decimals, v), c.ok) << '"' << c.field << '"';
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << '"' << c.field << '"';
        }
        float f = -1;
        EXPECT_EQ(read_real_field(c.field, c.decimals, f), c.ok) << '"' << c.field << '"';
        if (c.ok) {
            EXPECT_EQ(f, static_cast<float>(c.value)) << '"' << c.field << '"';
        }
    }
}

TEST(FixedFormatRead, RealFieldsKeepFullPrecision) {
    double v = 0;
    ASSERT_TRUE(read_real_field("0.1", 0, v));
    EXPECT_EQ(v, 0.1);
    ASSERT_TRUE(read_real_field("123456789012345678901234567890123456789012345.0", 0, v));
    EXPECT_EQ(v, 1.2345678901234567890e44);
    ASSERT_TRUE(read_real_field("1E-400", 0, v));  // below the smallest double: zero
    EXPECT_EQ(v, 0.0);
    EXPECT_FALSE(read_real_field("1E400", 0, v));  // too large for a double
    float f = 0;
    EXPECT_FALSE(read_real_field("1E50", 0, f));   // too large for a float
}

// ---------------------------------------------------------------------------
// Reading records
// ---------------------------------------------------------------------------

// A 66-column observation record (the layout of the Nagoya files).
const char* const kObservationLayout = "(A9,3I2,F6.2,F5.2,I4,I5,I4,3I5,I4,F8.5) ";

TEST(FixedFormatRead, ObservationRecord) {
    const RecordFormat f(kObservationLayout);
    ASSERT_TRUE(f.valid()) << f.error();
    //                  name     yy mm dd UT    dist  lat  lng   hlt  clng  rot  v    dv   g
    const std::string line = std::string("3C48     ") + " 4" + " 1" + "15" + " 12.5 " + " 0.50" + " -10" +
                             "   30" + "  -5" + "   90" + " 2056" + "  500" + "  20" + " 0.12345";
    ASSERT_EQ(line.size(), 66u);
    char name[9];
    int yr = 0, mon = 0, day = 0, lat = 0, lng = 0, hlat = 0, clng = 0, rot = 0, v = 0, dv = 0;
    float ut = 0, dist = 0, g = 0;
    ASSERT_TRUE(read_record(f, line, {name, yr, mon, day, ut, dist, lat, lng, hlat, clng, rot, v, dv, g}));
    EXPECT_EQ(std::string(name, 9), "3C48     ");
    EXPECT_EQ(yr, 4);
    EXPECT_EQ(mon, 1);
    EXPECT_EQ(day, 15);
    EXPECT_FLOAT_EQ(ut, 12.5f);
    EXPECT_FLOAT_EQ(dist, 0.5f);
    EXPECT_EQ(lat, -10);
    EXPECT_EQ(lng, 30);
    EXPECT_EQ(hlat, -5);
    EXPECT_EQ(clng, 90);
    EXPECT_EQ(rot, 2056);
    EXPECT_EQ(v, 500);
    EXPECT_EQ(dv, 20);
    EXPECT_FLOAT_EQ(g, 0.12345f);

    // Writing the fields back gives the line in normalised form.
    char text[66];
    const int n = write_record(f, text, {std::string_view(name, 9), yr, mon, day, ut, dist, lat, lng, hlat,
                                         clng, rot, v, dv, g});
    EXPECT_EQ(n, 66);
    EXPECT_EQ(std::string(text, 66), std::string("3C48     ") + " 4" + " 1" + "15" + " 12.50" + " 0.50" + " -10" +
                                         "   30" + "  -5" + "   90" + " 2056" + "  500" + "  20" + " 0.12345");
}

TEST(FixedFormatRead, ShortLineReadsAsBlanksAndBadLineFailsAsAWhole) {
    const RecordFormat f("(I3,F6.2,I3)");
    int a = -1, c = -1;
    float b = -1;
    ASSERT_TRUE(read_record(f, "  7   150", {a, b, c}));
    EXPECT_EQ(a, 7);
    EXPECT_FLOAT_EQ(b, 1.5f);
    EXPECT_EQ(c, 0);  // past the end of the line: blank

    a = -1, b = -1, c = -1;
    EXPECT_FALSE(read_record(f, "  8   1x0  9", {a, b, c}));
    EXPECT_EQ(a, 8);    // read before the faulty field
    EXPECT_EQ(b, -1.f); // the faulty field and those after it are left alone
    EXPECT_EQ(c, -1);

    EXPECT_TRUE(read_record(f, "  1  2.00  3\r\n", {a, b, c}));  // line ends are not columns
    EXPECT_EQ(c, 3);
}

TEST(FixedFormatRead, KindsMustSuitTheDescriptors) {
    int i = 0;
    float x = 0;
    double d = 0;
    char t[3];
    EXPECT_FALSE(read_record(RecordFormat("(F5.1)"), "  1.5", {i}));  // a real into an integer
    EXPECT_FALSE(read_record(RecordFormat("(A3)"), "abc", {x}));
    EXPECT_FALSE(read_record(RecordFormat("(I3)"), "  1", {t}));
    EXPECT_TRUE(read_record(RecordFormat("(I3,I3)"), " 12 34", {x, d}));  // integers into reals
    EXPECT_EQ(x, 12.f);
    EXPECT_EQ(d, 34.0);
    EXPECT_TRUE(read_record(RecordFormat("(D6.1,E3.0)"), "2.5D-31e5", {d, x}));
    EXPECT_DOUBLE_EQ(d, 0.0025);
    EXPECT_EQ(x, 1e5f);
    EXPECT_FALSE(read_record(RecordFormat("(I12)"), " 99999999999", {i}));  // beyond int
    EXPECT_FALSE(read_record(RecordFormat("(Q3)"), "  1", {i}));            // invalid layout
}

TEST(FixedFormatRead, TextFields) {
    const RecordFormat f("(A2,1X,A6,A,2X,A3)");
    char a[4], b[4], c[4];
    std::string s;
    ASSERT_TRUE(read_record(f, "ab-cdefghWXYZ--pq", {a, b, c, s}));
    EXPECT_EQ(std::string(a, 4), "ab  ");  // narrower field: padded
    EXPECT_EQ(std::string(b, 4), "efgh");  // wider field: its last characters
    EXPECT_EQ(std::string(c, 4), "WXYZ");  // A alone: as wide as the variable
    EXPECT_EQ(s, "pq ");                   // a string holds the field, padded past the line's end

    std::string whole(5, '?');
    ASSERT_TRUE(read_record(RecordFormat("(A)"), "hello world", {whole}));
    EXPECT_EQ(whole, "hello");
}

TEST(FixedFormatRead, ArraysSkipsRecordsAndReversion) {
    const RecordFormat f("(I2,2X,3F4.1)");
    int n = 0;
    float v[3] = {};
    ASSERT_TRUE(read_record(f, " 3xx 1.5 2.5 -35", {n, std::span<float>(v)}));
    EXPECT_EQ(n, 3);
    EXPECT_FLOAT_EQ(v[0], 1.5f);
    EXPECT_FLOAT_EQ(v[1], 2.5f);
    EXPECT_FLOAT_EQ(v[2], -3.5f);

    // "/" and reversion take further lines; a single line is not enough.
    std::vector<std::string_view> rest = {"  2  3", "  4  5"};
    std::size_t next = 0;
    auto lines = [&](std::string_view& line) {
        if (next == rest.size()) return false;
        line = rest[next++];
        return true;
    };
    int a[5] = {};
    ASSERT_TRUE(read_records(RecordFormat("(I3/(2I3))"), "  1", lines, {std::span<int>(a)}));
    EXPECT_EQ(std::vector<int>(a, a + 5), (std::vector<int>{1, 2, 3, 4, 5}));
    next = 0;
    EXPECT_FALSE(read_records(RecordFormat("(I3/(2I3))"), "  1", lines, {std::span<int>(a, 6)}));
    EXPECT_FALSE(read_record(RecordFormat("(2I3)"), "  1  2", {std::span<int>(a, 3)}));
}

// ---------------------------------------------------------------------------
// Writing single fields
// ---------------------------------------------------------------------------

struct WriteCase {
    const char* layout;
    double value;  // written as int when the layout is an I descriptor and is_int
    bool is_int;
    const char* expected;
};

std::string write_one(const RecordFormat& f, const WriteCase& c) {
    std::string out;
    if (c.is_int)
        append_records(f, out, {static_cast<long long>(c.value)});
    else
        append_records(f, out, {c.value});
    if (!out.empty()) out.pop_back();  // the record's '\n'
    return out;
}

TEST(FixedFormatWrite, NumberFields) {
    const WriteCase cases[] = {
        {"I5", 42, true, "   42"},
        {"I5", -42, true, "  -42"},
        {"I5.3", 7, true, "  007"},
        {"I5.3", -7, true, " -007"},
        {"I5.0", 0, true, "     "},
        {"I3", 1234, true, "***"},
        {"I3", -99, true, "-99"},
        {"I2", -10, true, "**"},
        {"I5", 2.5, false, "    3"},  // reals are rounded, halves away from zero
        {"I5", -2.5, false, "   -3"},
        {"I5", 2.49, false, "    2"},
        {"F8.3", 1.5, false, "   1.500"},
        {"F8.3", -999.999, false, "-999.999"},
        {"F8.3", 123456.0, false, "********"},
        {"F5.2", 0.125, false, " 0.13"},  // an exact half goes away from zero
        {"F5.2", -0.125, false, "-0.13"},
        {"F4.1", 0.25, false, " 0.3"},
        {"F4.1", 0.35, false, " 0.3"},    // 0.35 is stored as 0.34999999999999997...
        {"F4.1", 0.45, false, " 0.5"},    // 0.45 is stored as 0.45000000000000001...
        {"F3.0", 2.5, false, " 3."},
        {"F4.0", -2.5, false, " -3."},
        {"F4.2", 0.5, false, "0.50"},
        {"F3.2", 0.5, false, ".50"},      // no room for the leading zero
        {"F4.2", -0.5, false, "-.50"},
        {"F5.2", -0.001, false, " 0.00"}, // no sign on a value written as zero
        {"F6.1", 99.96, false, " 100.0"},
        {"F5.1", 99.96, false, "100.0"},
        {"F4.1", 99.96, false, "****"},
        {"F12.1", -999999900.0, false, "-999999900.0"},
        {"F10.3", 0.0, false, "     0.000"},
        {"F12.1", 1e30, false, "************"},
        {"E12.4", 1234.5, false, "  0.1235E+04"},  // exact half: away from zero
        {"E12.4", -1234.5, false, " -0.1235E+04"},
        {"E12.4", 1234.4, false, "  0.1234E+04"},
        {"E10.3", 0.0, false, " 0.000E+00"},
        {"E10.3", -1.5e-7, false, "-0.150E-06"},
        {"E9.3", -1.5e-7, false, "-.150E-06"},
        {"E8.3", -1.5e-7, false, "********"},
        {"E10.3", 0.9996, false, " 0.100E+01"},
        {"E10.3", 0.1, false, " 0.100E+00"},
        {"E12.4", 1e100, false, "  0.1000+101"},
        {"E12.4E3", 1e5, false, " 0.1000E+006"},
        {"E10.2E1", 1e10, false, "**********"},
        {"D12.4", 1234.5, false, "  0.1235D+04"},
        {"E12.4", -3.0e38, false, " -0.3000E+39"},
        {"E15.8", 8.5, false, " 0.85000000E+01"},
        {"E8.1", 8.5, false, " 0.9E+01"},  // exact half at the only digit
        {"E8.1", 95.0, false, " 0.1E+03"}, // exact half of an integer, with a carry
        {"E8.1", 85.0, false, " 0.9E+02"},
        {"E8.0", 85.0, false, "********"},  // no digits to write (E w.0 serves for reading)
        {"E10.3", 0.03125, false, " 0.313E-01"},  // exact half below one
        {"E10.3", 0.0625, false, " 0.625E-01"},
    };
    for (const auto& c : cases) {
        const RecordFormat f(c.layout);
        ASSERT_TRUE(f.valid()) << c.layout;
        EXPECT_EQ(write_one(f, c), c.expected) << c.layout << " " << c.value;
    }
}

// Fields computed with exact decimal arithmetic by fixtures/fixed_format/make_reference.py.
TEST(FixedFormatWrite, AgreesWithExactDecimalReference) {
    const auto rows = read_bar_table("fixtures/fixed_format/reference.txt");
    ASSERT_GT(rows.size(), 500u) << "reference table missing";
    for (const auto& row : rows) {
        ASSERT_EQ(row.size(), 3u);
        std::string out;
        append_records(RecordFormat(row[0]), out, {std::strtod(row[1].c_str(), nullptr)});
        EXPECT_EQ(out, row[2] + "\n") << row[0] << " " << row[1];
    }
}

// |v| with d decimals from its exact decimal expansion (glibc prints a double
// exactly when asked for enough digits), rounded by hand: halves away from zero.
std::string rounded_by_hand(double v, int d) {
    char exact[512];
    std::snprintf(exact, sizeof exact, "%.200f", std::fabs(v));
    std::string s(exact);
    const std::size_t point = s.find('.');
    std::string digits = s.substr(0, point) + s.substr(point + 1, static_cast<std::size_t>(d));
    if (s[point + 1 + static_cast<std::size_t>(d)] >= '5') {
        int i = static_cast<int>(digits.size()) - 1;
        while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') digits[static_cast<std::size_t>(i--)] = '0';
        if (i < 0) digits.insert(digits.begin(), '1');
        else ++digits[static_cast<std::size_t>(i)];
    }
    const std::size_t whole = digits.size() - static_cast<std::size_t>(d);
    std::string out = digits.substr(0, whole) + "." + digits.substr(whole);
    if (v < 0 && out.find_first_of("123456789") != std::string::npos) out.insert(out.begin(), '-');
    return out;
}

// Single-precision values, the bulk of every array file, over the decimal
// counts and sizes of the products: exact halves included (x.xxxx5 with few
// binary digits) and values whose last digit sits just beside a half.
TEST(FixedFormatWrite, FloatsAgreeWithTheirExactDecimalExpansion) {
    std::uint32_t state = 12345u;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state;
    };
    std::vector<float> values = {0.5f, 1.5f, 2.5f, 0.125f, 0.03125f, 1023.96875f, -0.5f, -2.5f, 9999.99995f,
                                 0.00005f, 1.0e-7f, 123456.7f, -1701.25f};
    for (int i = 0; i < 20000; ++i) {
        const float magnitude = std::ldexp(1.0f, static_cast<int>(next() % 40) - 20);
        const float v = magnitude * (static_cast<float>(next() % 2000001) / 1000000.0f - 1.0f);
        values.push_back(v);
        values.push_back(std::nextafter(std::round(v * 16.0f) / 16.0f, 0.0f));  // beside a half
        values.push_back(std::round(v * 32.0f) / 32.0f);                         // exact halves
    }
    for (const int d : {0, 1, 2, 3, 4, 6, 9, 12}) {
        const RecordFormat f("(F40." + std::to_string(d) + ")");
        for (const float v : values) {
            std::string out;
            append_records(f, out, {v});
            std::string expected = rounded_by_hand(v, d);
            expected = std::string(40 - expected.size(), ' ') + expected + "\n";
            ASSERT_EQ(out, expected) << "F40." << d << " of " << v;
        }
    }
}

// The fast writer of real arrays gives append_records' text for every layout:
// single F descriptors repeated (fields too narrow for the "0" or the value,
// signs of zeros, halves, non-finite values, partial last records, no values)
// through its own path, other layouts through append_records.
TEST(FixedFormatWrite, RealArraysAsTheGeneralWriterWritesThem) {
    std::uint32_t state = 777u;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state;
    };
    std::vector<float> values = {0.0f, -0.0f, 0.5f, -0.5f, 2.5f, -2.5f, 0.00005f, -0.00004f, 9999.99995f,
                                 -9999.999f, 99999.99f, 0.25f, -0.25f, 1.0e-30f, -1.0e-40f, 3.0e12f, -7.5e15f,
                                 std::nanf(""), INFINITY, -INFINITY, 1234567.0f};
    for (int i = 0; i < 3000; ++i) {
        const float magnitude = std::ldexp(1.0f, static_cast<int>(next() % 36) - 18);
        const float v = magnitude * (static_cast<float>(next() % 2000001) / 1000000.0f - 1.0f);
        values.push_back(v);
        values.push_back(std::round(v * 32.0f) / 32.0f);  // exact halves
    }
    const char* formats[] = {"(F10.4)", "(017F10.4)", "(3F8.3)", "(F6.4)", "(F5.3)", "(F4.0)", "(F2.0)", "(F1.0)",
                             "(F40.12)", "(F20.13)", "(F10.4,F8.3)", "(2F5.1,I3)", "(E12.4)", "(A,F10.4)"};
    for (const char* layout : formats) {
        const RecordFormat f(layout);
        for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{7}, values.size()}) {
            const std::span<const float> v(values.data(), count);
            std::string general = "head\n", fast = "head\n";
            const bool general_ok = append_records(f, general, {v});
            const bool fast_ok = append_real_records(f, fast, v);
            ASSERT_EQ(fast, general) << layout << " " << count;
            EXPECT_EQ(fast_ok, general_ok) << layout << " " << count;
        }
    }
}

TEST(FixedFormatWrite, SingleFieldHelpersReportOverflow) {
    char field[4];
    EXPECT_TRUE(write_int_field(field, 999));
    EXPECT_FALSE(write_int_field(field, 10000));
    EXPECT_EQ(std::string(field, 4), "****");
    EXPECT_TRUE(write_fixed_field(field, 1.25, 1));
    EXPECT_EQ(std::string(field, 4), " 1.3");
    EXPECT_FALSE(write_exp_field(field, 1.0, 2));
    char wide[12];
    EXPECT_TRUE(write_fixed_field(wide, -9999.999f, 4));  // the single-precision flag value
    EXPECT_EQ(std::string(wide, 12), "  -9999.9990");
}

TEST(FixedFormatWrite, WideFieldsAndManyDigitsAreWrittenInFull) {
    // I100.60 of 5: 40 blanks, 59 zeros and the 5; the sign of -5 takes one
    // more blank.
    std::string out;
    EXPECT_TRUE(append_records(RecordFormat("(I100.60)"), out, {5}));
    EXPECT_EQ(out, std::string(40, ' ') + std::string(59, '0') + "5\n");
    out.clear();
    EXPECT_TRUE(append_records(RecordFormat("(I200.60)"), out, {-5.0}));
    EXPECT_EQ(out, std::string(139, ' ') + "-" + std::string(59, '0') + "5\n");
    char field[100];
    EXPECT_TRUE(write_int_field(field, 5, 60));
    EXPECT_EQ(std::string(field, 100), std::string(40, ' ') + std::string(59, '0') + "5");
    EXPECT_FALSE(write_int_field(std::span<char>(field, 60), -5, 60));
    EXPECT_EQ(std::string(field, 60), std::string(60, '*'));

    // A field that cannot hold its value is asterisks across its whole width.
    out.clear();
    EXPECT_FALSE(append_records(RecordFormat("(I500)"), out, {"x"}));
    EXPECT_EQ(out, std::string(500, '*') + "\n");
    out.clear();
    EXPECT_FALSE(append_records(RecordFormat("(I500)"), out, {1e30}));
    EXPECT_EQ(out, std::string(500, '*') + "\n");
    // Wide F and E fields (of any double, with up to 60 decimals or exponent
    // digits) are in the exact-decimal reference table.
}

TEST(FixedFormatWrite, TextFieldsAndSkips) {
    std::string out;
    EXPECT_TRUE(append_records(RecordFormat("(A5,'|',A2,'|',A,3X,A1)"), out, {"abc", "abc", "abc", "xyz"}));
    EXPECT_EQ(out, "  abc|ab|abc   x\n");
}

TEST(FixedFormatWrite, RecordsRepeatsAndReversion) {
    std::vector<float> row(25);
    for (int i = 0; i < 25; ++i) row[i] = static_cast<float>(i + 1) / 4.0f;
    std::string out;
    ASSERT_TRUE(append_records(RecordFormat("(10F8.2)"), out, {std::span<const float>(row)}));
    std::vector<std::string> lines;
    for (std::size_t at = 0, nl; (nl = out.find('\n', at)) != std::string::npos; at = nl + 1)
        lines.push_back(out.substr(at, nl - at));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].size(), 80u);
    EXPECT_EQ(lines[2], "    5.25    5.50    5.75    6.00    6.25");
    EXPECT_EQ(lines[0].substr(0, 16), "    0.25    0.50");

    out.clear();
    ASSERT_TRUE(append_records(RecordFormat("(A,2(I2,F4.1))"), out, {"a", 1, 1.0, 2, 2.0, 3, 3.0}));
    EXPECT_EQ(out, "a 1 1.0 2 2.0\n 3 3.0\n");  // reversion to the group

    out.clear();
    ASSERT_TRUE(append_records(RecordFormat("(I3/I3)"), out, {1, 2}));
    EXPECT_EQ(out, "  1\n  2\n");

    out.clear();
    ASSERT_TRUE(append_records(RecordFormat("(A,/,2(A,I5))"), out, {"head", "x", 1, "y", 2}));
    EXPECT_EQ(out, "head\nx    1y    2\n");
}

TEST(FixedFormatWrite, LiteralsSkipsAndRunningOutOfValues) {
    std::string out;
    ASSERT_TRUE(append_records(RecordFormat("('v=',F5.1,' km',I3,' end')"), out, {3.14}));
    EXPECT_EQ(out, "v=  3.1 km\n");  // stops at the data descriptor without a value
    out.clear();
    ASSERT_TRUE(append_records(RecordFormat("(I2,3X)"), out, {5}));
    EXPECT_EQ(out, " 5\n");          // trailing skips write nothing
    out.clear();
    ASSERT_TRUE(append_records(RecordFormat("(2X,'x')"), out, {}));
    EXPECT_EQ(out, "  x\n");
}

TEST(FixedFormatWrite, MismatchesAndLeftoversFail) {
    std::string out;
    EXPECT_FALSE(append_records(RecordFormat("(I5,A3)"), out, {"x", 4}));
    EXPECT_EQ(out, "********\n");
    out.clear();
    EXPECT_FALSE(append_records(RecordFormat("('only text')"), out, {4}));
    out.clear();
    EXPECT_FALSE(append_records(RecordFormat("(I3,(' x'))"), out, {1, 2}));  // the repeated part has no field
    EXPECT_EQ(out, "  1 x\n");
    int a = 0, b = 0;
    EXPECT_FALSE(read_record(RecordFormat("(I3,(' x'))"), "  1  2", {a, b}));
    out.clear();
    EXPECT_FALSE(append_records(RecordFormat("(I)"), out, {4}));
    EXPECT_EQ(out, "");
}

TEST(FixedFormatWrite, FixedLengthTextIsCutOrPadded) {
    char text[8];
    EXPECT_EQ(write_record(RecordFormat("(I3)"), text, {5}), 3);
    EXPECT_EQ(std::string(text, 8), "  5     ");
    EXPECT_EQ(write_record(RecordFormat("(3I4)"), text, {1, 2, 3}), 8);
    EXPECT_EQ(std::string(text, 8), "   1   2");
    EXPECT_EQ(write_record(RecordFormat("(I2/I2)"), text, {1, 2}), 5);
    EXPECT_EQ(std::string(text, 8), " 1\n 2   ");
}

TEST(FixedFormatWrite, Stream) {
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(write_records(f, RecordFormat("(1X,A,I4)"), {"n=", 12}));
    ASSERT_TRUE(write_records(f, RecordFormat("(F6.2)"), {-1.5f}));
    std::rewind(f);
    char buf[64] = {};
    const std::size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    EXPECT_EQ(std::string(buf, n), " n=  12\n -1.50\n");
}

TEST(FixedFormatWrite, WrittenValuesReadBack) {
    const RecordFormat f("(I6,F10.4,E14.6,A4)");
    const int ivals[] = {0, -1, 123456};
    const double rvals[] = {0.0, -1.5, 1234.5678, 1e-3};
    for (int i : ivals) {
        for (double r : rvals) {
            std::string out;
            ASSERT_TRUE(append_records(f, out, {i, r, r * 3.0, "ab"}));
            int i2 = 0;
            double r2 = 0, e2 = 0;
            std::string t(4, ' ');
            ASSERT_TRUE(read_record(f, out, {i2, r2, e2, t})) << out;
            EXPECT_EQ(i2, i);
            EXPECT_NEAR(r2, r, 5e-5);
            EXPECT_NEAR(e2, r * 3.0, std::fabs(r * 3.0) * 1e-6);
            EXPECT_EQ(t, "  ab");
        }
    }
}

// ---------------------------------------------------------------------------
// Record readers and writers parse their layout once and then allocate nothing
// per record.
// ---------------------------------------------------------------------------

TEST(FixedFormat, ParsedLayoutsReadAndWriteWithoutAllocating) {
    const RecordFormat f(kObservationLayout);
    const RecordFormat rows("(10F8.2)");
    ASSERT_TRUE(f.valid());
    const char* const line = "3C48      4 115 12.50 0.50 -10   30  -5   90 2056  500  20 0.12345";
    char name[9];
    int yr = 0, mon = 0, day = 0, lat = 0, lng = 0, hlat = 0, clng = 0, rot = 0, v = 0, dv = 0;
    float ut = 0, dist = 0, g = 0;
    float row[25];
    for (int i = 0; i < 25; ++i) row[i] = static_cast<float>(i) * 1.25f;
    char text[66];
    std::string out;
    out.reserve(4096);
    const long probe = allocations.load();
    ::operator delete(::operator new(16));  // the counter sees allocations
    ASSERT_EQ(allocations.load() - probe, 1);
    const long before = allocations.load();
    bool ok = true;
    for (int k = 0; k < 100; ++k) {
        ok = ok && read_record(f, line, {name, yr, mon, day, ut, dist, lat, lng, hlat, clng, rot, v, dv, g});
        write_record(f, text, {std::string_view(name, 9), yr, mon, day, ut, dist, lat, lng, hlat, clng, rot, v,
                               dv, g});
        out.clear();
        ok = ok && append_records(rows, out, {std::span<const float>(row)});
    }
    EXPECT_EQ(allocations.load() - before, 0);
    EXPECT_TRUE(ok);
    EXPECT_EQ(rot, 2056);
    EXPECT_EQ(std::string(text, 66), line);
}

TEST(FixedFormat, ArraysAndContainersTakeOneFieldPerElement) {
    const RecordFormat f("(2I3,3F5.1)");
    int ids[2] = {};
    std::vector<float> v(3);
    ASSERT_TRUE(read_record(f, "  1  2  1.5  2.5  3.5", {ids, v}));
    EXPECT_EQ(ids[1], 2);
    EXPECT_EQ(v, (std::vector<float>{1.5f, 2.5f, 3.5f}));
    std::string out;
    ASSERT_TRUE(append_records(f, out, {ids, v}));
    EXPECT_EQ(out, "  1  2  1.5  2.5  3.5\n");
}

TEST(FixedFormatWrite, AnyIntegerType) {
    std::string out;
    const std::size_t n = 42;
    const unsigned short s = 7;
    const std::uint64_t huge = ~std::uint64_t{0};  // beyond every signed count: asterisks
    EXPECT_TRUE(append_records(RecordFormat("(I4,I3)"), out, {n, s}));
    EXPECT_EQ(out, "  42  7\n");
    out.clear();
    EXPECT_TRUE(append_records(RecordFormat("(I5)"), out, {huge}));
    EXPECT_EQ(out, "*****\n");
}

}  // namespace
