// padded_text.hpp - small helpers for blank-padded texts, shared across the
// support library.
#pragma once

#include "support/text.hpp"

#include <algorithm>
#include <cstring>
#include <span>
#include <string_view>

// The text without trailing blanks, NULs and tabs.
inline std::string_view trimmed_text(std::string_view s) {
    return s.substr(0, static_cast<std::size_t>(itrim(s)));
}

// The text without trailing blanks, NULs and tabs, nor leading blanks.
inline std::string_view stripped_text(std::string_view s) {
    s = trimmed_text(s);
    s.remove_prefix(std::min(s.find_first_not_of(' '), s.size()));
    return s;
}

// Write text into out, cut at out's length and blank-padded; returns the
// number of characters of text written.
inline int put_padded(std::span<char> out, std::string_view text) {
    const std::size_t n = std::min(text.size(), out.size());
    if (n > 0) std::memcpy(out.data(), text.data(), n);
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(n), out.end(), ' ');
    return static_cast<int>(n);
}
