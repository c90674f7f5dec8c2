// console_line.cpp - the pieces of a free-format console line (rule in
// console_line.hpp).
#include "support/console_line.hpp"

#include <cstdio>

namespace console_detail {

// Every item, numbers included, passes through here, so each piece gets exactly one leading blank
// while the text's own blanks stay as they are.
void add_text(std::string& s, std::string_view v) {
    s.push_back(' ');
    s.append(v);
}

void add_integer(std::string& s, long long v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lld", v);
    add_text(s, buf);
}

void add_unsigned(std::string& s, unsigned long long v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%llu", v);
    add_text(s, buf);
}

void add_real(std::string& s, double v, int digits) {
    char buf[48];
    // The precision comes from digits, which the header's add sets to 7 for float and 12 for
    // double: 2100.123f at 7 digits gives "2100.123".
    std::snprintf(buf, sizeof buf, "%.*g", digits, v);
    add_text(s, buf);
}

void put_line(const std::string& items) {
    // An empty item list still yields a one-blank line; the line end is added before the single
    // fwrite, so the line leaves in one call.
    std::string line = items.empty() ? std::string(" ") : items;
    line.push_back('\n');
    std::fwrite(line.data(), 1, line.size(), stdout);
}

}  // namespace console_detail
