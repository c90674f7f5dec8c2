// console_line.hpp - free-format (list-directed) console lines of the output
// writers: one leading blank, then the items one after another, separated by
// blanks; integers in their digits, reals in the shortest of up to seven
// significant digits (doubles: up to twelve), texts as they stand.
//
//   console_line(" Into extractdvd.f nT, XCstrt, XCtbeg, XCtend =", NTG, XCstrt, XCtbegG, XCtendG);
//   console_line();   // a line holding one blank
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <type_traits>

namespace console_detail {

inline void add(std::string& s, std::string_view v) {
    s.push_back(' ');
    s.append(v);
}

template <typename T>
void add(std::string& s, const T& v) {
    char buf[48];
    if constexpr (std::is_same_v<T, bool>) {
        add(s, std::string_view(v ? "T" : "F"));
        return;
    } else if constexpr (std::is_integral_v<T>) {
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v));
    } else if constexpr (std::is_same_v<T, float>) {
        std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
    } else if constexpr (std::is_floating_point_v<T>) {
        std::snprintf(buf, sizeof buf, "%.12g", static_cast<double>(v));
    } else {
        add(s, std::string_view(v));
        return;
    }
    add(s, std::string_view(buf));
}

}  // namespace console_detail

template <typename... Items>
void console_line(const Items&... items) {
    std::string s;
    (console_detail::add(s, items), ...);
    if (s.empty()) s = " ";
    s.push_back('\n');
    std::fputs(s.c_str(), stdout);
}
