// console_line.hpp - free-format console lines.
//
// The one rule of the system for a free-format ("list-directed") console line,
// that is, every console line that is neither a prompt, nor a line laid out by
// a descriptor list (support/fixed_format.hpp), nor a `say` message:
//
//   - a line begins with a blank;
//   - each item follows after one blank, in the order given;
//   - an integer is written in its plain digits, with a minus sign when
//     negative: 7, -12, 30000;
//   - a single-precision real in the shortest form of up to 7 significant
//     digits (printf "%.7g": trailing zeros and a trailing point dropped,
//     exponent form when the decimal exponent is below -4 or 7 and up):
//     400, 0.65, 2100.123, 1e+10, -1.701412e+38;
//   - a double-precision real the same with up to 12 significant digits
//     ("%.12g"): 51544.5, 2100.12345678;
//   - a text as it stands, its own leading and trailing blanks kept (so a
//     text that ends in a blank, followed by a number, shows two blanks:
//     "There were ", 3 gives " There were  3");
//   - a logical as T or F;
//   - a line without items holds one blank.
//
//   console_line("Into extractdvd.f nT, XCstrt =", NTG, XCstrt);  // " Into extractdvd.f nT, XCstrt = 44 2100.5"
//   console_line();                                                // " "
//
// console_text(items...) returns the items as the rule lays them out, each
// behind its blank, without the line end; pieces made by it can be appended to
// a leading text to build a line of a varying number of items:
//
//   std::string line("XCintV");
//   for (int i = 1; i <= n; ++i) line += console_text(i, XCint(i));
//   console_line(line);                                            // " XCintV 1 2100.5 2 2100.75 ..."
//
// Each line is written with one call on standard output, so lines written
// from parallel loops do not interleave.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>

namespace console_detail {

void add_text(std::string& s, std::string_view v);
void add_integer(std::string& s, long long v);
void add_unsigned(std::string& s, unsigned long long v);
void add_real(std::string& s, double v, int digits);
void put_line(const std::string& items);

template <typename T>
void add(std::string& s, const T& v) {
    if constexpr (std::is_same_v<T, bool>) {
        add_text(s, v ? "T" : "F");
    } else if constexpr (std::is_same_v<T, char>) {
        add_text(s, std::string_view(&v, 1));
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        add_integer(s, static_cast<long long>(v));
    } else if constexpr (std::is_integral_v<T>) {
        add_unsigned(s, static_cast<unsigned long long>(v));
    } else if constexpr (std::is_same_v<T, float>) {
        add_real(s, static_cast<double>(v), 7);
    } else if constexpr (std::is_floating_point_v<T>) {
        add_real(s, static_cast<double>(v), 12);
    } else {
        add_text(s, std::string_view(v));
    }
}

}  // namespace console_detail

// The items as the free-format rule lays them out, each behind one blank; no
// line end.
template <typename... Items>
std::string console_text(const Items&... items) {
    std::string s;
    (console_detail::add(s, items), ...);
    return s;
}

// Writes one free-format line of the items on standard output.
template <typename... Items>
void console_line(const Items&... items) {
    console_detail::put_line(console_text(items...));
}
