// T3D file names and the run marker.
#include "output/t3d_file_name.hpp"

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>

#include "output/t3d_record.hpp"
#include "science/carrington.hpp"
#include "support/bad_values.hpp"
#include "support/file_spec.hpp"
#include "support/number_parse.hpp"
#include "support/padded_text.hpp"
#include "support/say.hpp"
#include "support/text.hpp"
#include "support/wildcard_search.hpp"

namespace {

constexpr std::size_t kTimeRoom = 16;  // room for the time after the prefix

// The run marker: -1 until the first time-dependent file of the run is named;
// and the stems (prefix and time) of the names the run may write, when known.
struct RunMarker {
    int icount_prev = -1;
    std::set<std::string> planned;
};
RunMarker g_marker;

// n zero-filled to `digits` digits (n >= 0).
std::string zero_filled(int n, int digits) {
    std::string s = std::to_string(n);
    if (static_cast<int>(s.size()) < digits) s.insert(0, static_cast<std::size_t>(digits) - s.size(), '0');
    return s;
}

// The name split into the text up to its name part's end (directory and name
// part) and its type part (from the first "." of the name part on).
struct NameParts {
    std::string head, type;
};

NameParts split_name(std::string_view name) {
    isetfilespec(trimmed_text(name));
    return {filespec_text(1, 4), filespec_text(5, 5)};
}

// Up to `room` numbers of a text (Str2Flt); their count.
int numbers_of(std::string_view text, float* values, int room) {
    int count = room;
    Str2Flt(text, count, values);
    return count < 0 ? room : count;
}

// The prefix and time of a T3D name: the prefix (trailing blanks dropped)
// and the Carrington time NCoff + xc with four decimals.
std::string stem_of(std::string_view prefix, std::int32_t NCoff, float xc) {
    const std::string_view own = trimmed_text(prefix);
    std::string name(own.size() + kTimeRoom, ' ');
    put_padded(name, own);
    const int n = xcvarformat(NCoff, xc, name);
    return name.substr(0, static_cast<std::size_t>(std::max(n, 0)));
}

// The highest marker among existing files whose names begin with stem and,
// when `planned_only`, whose stem (name part and the first five characters of
// the type part) is one of the planned stems.
int highest_marker(const std::string& stem, bool planned_only = false) {
    int m = 0;
    std::string found(1024, ' ');
    for (int r = iSearch(11, stem + "*", found); r == 1; r = iSearch(10, "", found)) {
        const NameParts p = split_name(found);
        if (planned_only) {
            const std::size_t slash = p.head.rfind('/');
            const std::string own = p.head.substr(slash == std::string::npos ? 0 : slash + 1) + p.type.substr(0, 5);
            if (!g_marker.planned.contains(own)) continue;
        }
        float v[8];
        if (numbers_of(p.type, v, 8) >= 2) {
            std::int32_t k = 0;
            if (t3d_word_int(v[1], k) && k > m) m = k;
        }
    }
    return m;
}

// The marker of a new run: one more than the highest marker under the first
// stem's time, moved by 0, -1, +1, -2, +2 ten-thousandths of a rotation, with
// every prefix a run writes.
int find_marker(std::string_view name) {
    std::string stem(trimmed_text(name));
    int code = 0;
    t3d_marker_num(0, stem, code);
    const NameParts p = split_name(stem);
    // The prefix: the name part before its four rotation digits.
    const std::size_t cut = p.head.size() >= 4 ? p.head.size() - 4 : 0;
    const std::size_t slash = p.head.rfind('/');
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    const std::string dir = p.head.substr(0, start);
    const std::string own = start <= cut ? p.head.substr(start, cut - start) : std::string();
    const std::string digits = p.head.substr(cut) + p.type;

    int m = 0;
    for (const int offset : {0, -1, 1, -2, 2}) {
        std::string moved = dir + own + digits;
        int c = code + offset;
        t3d_marker_num(1, moved, c);
        const std::string rest = moved.substr(dir.size() + own.size());
        m = std::max(m, highest_marker(dir + own + rest));
        for (const std::string_view prefix : T3D_PREFIXES)
            if (prefix != own) m = std::max(m, highest_marker(dir + std::string(prefix) + rest));
        if (m > 0) break;
    }
    // Above every marker under a name the run may write.
    if (!g_marker.planned.empty())
        for (const std::string_view prefix : T3D_PREFIXES) m = std::max(m, highest_marker(dir + std::string(prefix), true));
    return m + 1;
}

}  // namespace

void t3d_marker_num(int mode, std::span<char> name, int& code) {
    const NameParts p = split_name(std::string_view(name.data(), name.size()));
    if (mode == 0) {
        float a[8], b[8];
        const std::size_t slash = p.head.rfind('/');
        const std::string_view part = std::string_view(p.head).substr(slash == std::string::npos ? 0 : slash + 1);
        const int na = numbers_of(part, a, 8);
        const int nb = p.type.size() > 1 ? numbers_of(std::string_view(p.type).substr(1), b, 8) : 0;
        std::int32_t ia = 0, ib = 0;
        if (na > 0) t3d_word_int(a[na - 1], ia);
        if (nb > 0) t3d_word_int(b[0], ib);
        code = ia * 10000 + ib;
        return;
    }
    // Floor division, so that decimals below 0 borrow from the rotation.
    int a = code / 10000, b = code % 10000;
    if (b < 0) b += 10000, a -= 1;
    std::string head = p.head, type = p.type;
    const std::string ra = zero_filled(a, 4), rb = zero_filled(b, 4);
    if (head.size() >= 4) head.replace(head.size() - 4, 4, ra.substr(ra.size() - 4));
    if (type.size() >= 5) type.replace(1, 4, rb.substr(rb.size() - 4));
    put_padded(name, head + type);
}

void t3d_plan_files(std::int32_t NCoff, std::span<const float> times) {
    g_marker.planned.clear();
    for (const float xc : times) {
        const float rotation = static_cast<float>(NCoff) + xc;
        if (!(rotation >= 0.0f && rotation < 10000.0f)) continue;  // never named
        for (const std::string_view prefix : T3D_PREFIXES) g_marker.planned.insert(stem_of(prefix, NCoff, xc));
    }
}

int T3D_marker(std::span<char> name, int& marker) {
    if (g_marker.icount_prev == -1) {
        g_marker.icount_prev = find_marker(std::string_view(name.data(), name.size()));
        say("T3D_marker", "I", "new", "marker " + std::to_string(g_marker.icount_prev));
    }
    marker = g_marker.icount_prev;
    std::string text(trimmed_text(std::string_view(name.data(), name.size())));
    text += "_" + zero_filled(marker, 5);
    put_padded(name, text);
    return itrim(std::string_view(name.data(), name.size()));
}

int t3d_file_name(std::string_view prefix, std::span<char> name) {
    std::int32_t NCoff = 0;
    float xc = 0.0f;
    if (!t3d_file_time(NCoff, xc))
        say("T3D_header", "E", "Time", "Carrington time of the file is bad or outside rotations 0-9999");
    put_padded(name, stem_of(prefix, NCoff, xc));

    std::int32_t marker = 0;
    if (t3d_get_mode(T3D_BIT_TIMEDEP) == 1) T3D_marker(name, marker);
    t3d_iset(T3D_MARKER, 1, &marker);

    std::int32_t iter[2];
    t3d_iget(7, 2, iter);
    if (iter[0] != badi4() && iter[1] != badi4() && 0 < iter[0] && iter[0] <= iter[1]) {
        const int digits = static_cast<int>(std::to_string(iter[1]).size());
        std::string text(trimmed_text(std::string_view(name.data(), name.size())));
        text += "_" + zero_filled(iter[0], digits);
        put_padded(name, text);
    }
    return itrim(std::string_view(name.data(), name.size()));
}
