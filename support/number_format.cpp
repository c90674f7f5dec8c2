#include "support/number_format.hpp"

#include "support/fixed_format.hpp"
#include "support/padded_text.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Work texts: the fixed-point part (at most 12 characters) followed by the
// exponent, and the assembled result.
char work[64];
char result[64];

// Formats |x| (x finite) by the digit code with a fixed-point part of at most
// `width` characters and `default_digits` significant digits by default.
// The rounded field is read back as a double for both routines, so that the
// zeros written after S significant digits stay zeros (123.456 with code -9
// gives 123.456000, not the float's 123.456001).
// Returns the length of the text in `result`.
int format_real(double x, int code, int width, int default_digits) {
    const bool negative = x < 0;
    const double ax = std::fabs(x);
    const long long acode = code < 0 ? -static_cast<long long>(code) : code;
    int s = static_cast<int>(std::min<long long>(acode / 100, 8));
    if (s == 0) s = default_digits;
    const int d = static_cast<int>(acode % 100);

    // 1. Round to s significant digits, as 0.ddd * 10^e; values from 0.1 up to
    //    10^s (and zero) are written in fixed point with the decimals s allows,
    //    others keep the mantissa 0.ddd and set the exponent aside.
    char exp_text[32];
    const std::size_t exp_width = static_cast<std::size_t>(s + 8);
    write_exp_field(std::span<char>(exp_text, exp_width), ax, s);
    exp_text[exp_width] = '\0';
    // exp_text: blanks, "0." and s digits, then "E+ee" (or "+eee")
    const char* zero = std::find(exp_text, exp_text + exp_width, '.') - 1;
    const char* tail = zero + 2 + s;
    const int e = ax == 0.0 ? 0 : std::atoi(*tail == 'E' ? tail + 1 : tail);
    const bool mantissa = ax != 0.0 && (e < 0 || e > s);
    std::span<char> field(work, static_cast<std::size_t>(width));
    if (!mantissa) {
        write_fixed_field(field, ax, ax == 0.0 ? s - 1 : s - e);
    } else {
        // "0.ddd", right-justified in the field
        std::fill(field.begin(), field.end(), ' ');
        std::memcpy(work + width - (s + 2), zero, static_cast<std::size_t>(s + 2));
    }

    // 2. Where the field has blanks in front and fewer than d decimals, move it to
    //    the left and append zeros.
    const int point = static_cast<int>(std::find(field.begin(), field.end(), '.') - field.begin()) + 1;
    int leading = 0;
    while (leading < width && work[leading] == ' ') ++leading;
    const int shifts = std::min(leading, std::max(0, d - (width - point)));
    const int p = point - shifts;

    // 3. Read the field back (at most s significant digits survive) and write it
    //    again with the decimals wanted, as far as the field allows.
    double v = 0;
    read_real_field(std::string_view(work, static_cast<std::size_t>(width)), 0, v);
    int exponent = mantissa ? e : 0;
    const int w2 = std::min(d + p, width);
    const int d2 = std::min(d, width - p);
    std::span<char> out(work, static_cast<std::size_t>(w2));
    if (mantissa) {
        if (write_fixed_field(out, v * 10.0, d2))
            --exponent;  // the mantissa now reads d.ddd
        else
            write_fixed_field(out, v, d2);
    } else {
        write_fixed_field(out, v, d2);
    }
    int n = w2;

    // 4. Drop trailing zeros and a trailing "." for codes of 0 or more.
    if (code >= 0) {
        while (n > 0 && work[n - 1] == '0') --n;
        if (n > 0 && work[n - 1] == '.') --n;
    }

    // 5. Assemble: sign, the fixed-point part without blanks, the exponent.
    int len = 0;
    if (negative) result[len++] = '-';
    const int start = len;
    for (int i = 0; i < n; ++i)
        if (work[i] != ' ') result[len++] = work[i];
    if (len == start) result[len++] = '0';
    if (exponent != 0) len += std::snprintf(result + len, sizeof result - static_cast<std::size_t>(len), "E%d", exponent);
    return len;
}

// The assembled result, blank-padded into text; its full length.
int put(int len, std::span<char> text) {
    put_padded(text, std::string_view(result, static_cast<std::size_t>(len)));
    return len;
}

int format_non_finite(double x) {
    const char* t = std::isnan(x) ? "NaN" : x < 0 ? "-Inf" : "Inf";
    std::strcpy(result, t);
    return static_cast<int>(std::strlen(t));
}

}  // namespace

int flt2str(float value, int code, std::span<char> text) {
    const double x = value;
    return put(std::isfinite(x) ? format_real(x, code, 10, 6) : format_non_finite(x), text);
}

int dbl2str(double value, int code, std::span<char> text) {
    return put(std::isfinite(value) ? format_real(value, code, 12, 8) : format_non_finite(value), text);
}

std::string cflt2str(float value, int code) {
    std::string text(14, ' ');
    flt2str(value, code, text);
    return text;
}
