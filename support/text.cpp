/*
 * Fixed-length text helpers: trimming, copying and number writing by process-wide fill modes,
 * searching, case change, digit extraction and repair of raw VAX words. str2str and int2str read
 * their mode on each call. int2str formats every number into one static 12-character field and
 * then copies it into the destination, through icompress for modes 1 and 3.
 */
#include "support/text.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Fill modes of str2str and int2str (process-wide, main thread only).
int str2str_mode = 1;
int int2str_mode = 1;

// int2str's 12-character work field.
constexpr int kIntField = 12;
char int_field[kIntField + 1];

// Padding counts blank, NUL and tab alike, so "AB\0\t" trims to 2.
bool is_pad(char c) { return c == ' ' || c == '\0' || c == '\t'; }

void blank(std::span<char> text, std::size_t from) {
    if (from < text.size()) std::fill(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(), ' ');
}

}  // namespace

int itrim(std::string_view text) {
    int n = static_cast<int>(text.size());
    while (n > 0 && is_pad(text[n - 1])) --n;
    return n;
}

int str2strset(int mode) {
    const int old = str2str_mode;
    str2str_mode = mode;
    return old;
}

int str2str(std::string_view source, std::span<char> destination) {
    const std::size_t dlen = destination.size();
    const std::size_t slen = source.size();
    switch (str2str_mode) {
        case 1:
        case 2:
        case 3: {
            const std::size_t n = std::min(dlen, slen);
            if (n > 0) std::memmove(destination.data(), source.data(), n);
            blank(destination, n);
            // Example: source "AB  " into 6 characters gives "AB    " and returns 2 in mode 1, 4
            // in mode 2 and 6 in mode 3.
            if (str2str_mode == 1) return static_cast<int>(std::min<std::size_t>(dlen, itrim(source)));
            if (str2str_mode == 2) return static_cast<int>(n);
            return static_cast<int>(dlen);
        }
        case 4: {
            // Right-justified: a shorter source gets blanks in front, a longer one
            // gives its last characters.
            if (dlen == 0) return 0;
            // Example: "ABCDE" into 3 characters gives "CDE"; "AB" into 4 characters gives "  AB".
            if (slen >= dlen) {
                std::memmove(destination.data(), source.data() + (slen - dlen), dlen);
            } else {
                // The copy comes before the blanks, so a source overlapping the front of the
                // destination is read before the blanks overwrite it.
                if (slen > 0) std::memmove(destination.data() + (dlen - slen), source.data(), slen);
                std::fill(destination.begin(), destination.begin() + static_cast<std::ptrdiff_t>(dlen - slen), ' ');
            }
            return static_cast<int>(dlen);
        }
        default:
            return 0;
    }
}

int int2strset(int mode) {
    const int old = int2str_mode;
    int2str_mode = mode;
    return old;
}

int int2str(int value, std::span<char> destination) {
    const int mode = int2str_mode;
    // Mode 2, or any unknown mode, writes nothing and returns 0, so the destination keeps its old
    // contents.
    if (mode != 1 && mode != 3 && mode != 4 && mode != 5) return 0;
    if (mode == 5) {
        if (value < 0)
            std::memset(int_field, '*', kIntField);  // no room for a sign among twelve digits
        else
            std::snprintf(int_field, sizeof int_field, "%012d", value);
    } else {
        std::snprintf(int_field, sizeof int_field, "%12d", value);
    }
    const std::string_view field(int_field, kIntField);
    const std::size_t dlen = destination.size();
    if (mode == 1 || mode == 3) {
        // Example: 42 is formatted as "          42"; compressing leaves "42" and returns 2 in
        // mode 1, or min(destination length, 12) in mode 3.
        const int n = icompress(field, destination);
        return mode == 1 ? n : static_cast<int>(std::min<std::size_t>(dlen, kIntField));
    }
    // Modes 4 and 5: the field's last characters at the destination's right end,
    // blanks (4) or zeros (5) in front.
    const std::size_t k = std::min<std::size_t>(kIntField, dlen);
    std::fill(destination.begin(), destination.end(), mode == 4 ? ' ' : '0');
    // Example: mode 5, value 7 into 3 characters, gives the field "000000000007", and its last 3
    // characters give "007"; in mode 4, -42 gives "-42".
    if (k > 0) std::memcpy(destination.data() + (dlen - k), int_field + (kIntField - k), k);
    return static_cast<int>(dlen);
}

std::string cint2str(int value) {
    // The 14 characters hold the whole 12-character field; in mode 1 the digits come first and the
    // rest is blank.
    std::string text(14, ' ');
    int2str(value, text);
    return text;
}

int icompress(std::string_view source, std::span<char> destination) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < source.size() && n < destination.size(); ++i) {
        const char c = source[i];
        if (!is_pad(c)) destination[n++] = c;  // n <= i: safe when both are one buffer
    }
    blank(destination, n);
    return static_cast<int>(n);
}

int locfirst(std::string_view substring, std::string_view text) {
    if (substring.empty()) return 0;
    const std::size_t at = text.find(substring);
    return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

int locfirstlen(std::string_view substring, std::string_view text) {
    if (substring.empty()) return 0;
    const int at = locfirst(substring, text);
    // Example: "Z" in "ABC" gives 4, one past the end.
    return at == 0 ? static_cast<int>(text.size()) + 1 : at;
}

int loclast(std::string_view substring, std::string_view text) {
    if (substring.empty()) return 0;
    const std::size_t at = text.rfind(substring);
    return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

void uppercase(std::span<char> text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

void lowercase(std::span<char> text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
}

char d2c(int value, int power) {
    long long p = 1;
    // The loop stops once p exceeds value, because every higher digit is then 0: value 5 at power
    // 2 stops at p = 10 and gives '0'. This also keeps p from growing for large powers.
    for (int i = 0; i < power && p <= value; ++i) p *= 10;
    return static_cast<char>('0' + (value / p) % 10);
}

int iclean0(std::int32_t& word) {
    // The mask 0xFF80 covers bits 7 to 15: 0x007F passes and becomes 0, while 0x0080 does not.
    if ((word & 0xFF80) != 0) return 0;
    word = 0;
    return 1;
}

int icleannan(std::int32_t& word) {
    if (word != 0x8000) return 0;
    word = 0;
    return 1;
}
