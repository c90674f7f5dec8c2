// The current file spec, directory fragments and unique names.
#include "support/file_spec.hpp"

#include "support/time_templates.hpp"
#include "support/padded_text.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <random>
#include <string>

#include <unistd.h>

namespace {

// Parts are numbered 1 to 6, as in the header, and part k lives in SPEC[k - 1].
constexpr int kParts = 6;
constexpr int kDirectory = 3, kName = 4, kType = 5;

// The current spec; part k lives in SPEC[k - 1].
FileSpecParts SPEC;
// Static storage leaves SPEC full of zero bytes, not blanks. ensure_ready blanks it once before
// the first read, unless isetfilespec has already filled it.
bool spec_ready = false;

void ensure_ready() {
    if (spec_ready) return;
    for (auto& part : SPEC) std::memset(part, ' ', kPathLength);
    spec_ready = true;
}

// The view points into SPEC, so it only holds until the next change of the spec.
std::string_view part(int k) { return trimmed_text(std::string_view(SPEC[k - 1], kPathLength)); }

void set_part(FileSpecParts& spec, int k, std::string_view text) { put_padded(spec[k - 1], text); }

// The parse of a file name into six parts.
void parse(std::string_view name, FileSpecParts& spec) {
    // Every part is blanked first. Parse never fills node, device or version, and an empty name
    // leaves all six parts blank.
    for (auto& p : spec) std::memset(p, ' ', kPathLength);
    std::string_view rest = trimmed_text(name.substr(0, std::min(name.size(), kPathLength)));
    if (rest.empty()) return;
    std::string dir;
    // Only the first dot after the last "/" splits name from type: "/a/b/x.tar.gz" gives directory
    // "/a/b/", name "x" and type ".tar.gz".
    if (const auto slash = rest.rfind('/'); slash != std::string_view::npos) {
        dir.assign(rest.substr(0, slash + 1));
        rest.remove_prefix(slash + 1);
    }
    const auto dot = rest.find('.');
    // A name without a dot gets type ".", so name.type joined is longer than 1 whenever a name is
    // present. "/a/b/" gives just ".".
    if (dot == std::string_view::npos) {
        set_part(spec, kName, rest);
        set_part(spec, kType, ".");
    } else {
        set_part(spec, kName, rest.substr(0, dot));
        set_part(spec, kType, rest.substr(dot));
    }
    // This fires only when the first "//" ends the text: "/a//" becomes "/a/", but "//a//" is
    // kept, because find returns 0.
    if (dir.size() >= 2 && dir.find("//") == dir.size() - 2) dir.pop_back();
    set_part(spec, kDirectory, dir);
}

// i1 above 6 is left as given, so i1 > i2 makes igetfilespec return 0 and iputfilespec copy
// nothing.
void normalise_range(int& i1, int& i2) {
    if (i1 < 1) i1 = 1;
    if (i2 < 1 || i2 > kParts) i2 = kParts;
}

// The directory text without its final "/" (d less its last character).
std::string_view less_final_slash(std::string_view d) {
    if (!d.empty() && d.back() == '/') d.remove_suffix(1);
    return d;
}

std::string full_fragment(std::string_view d) {
    if (d.size() < 2) return {};
    return std::string(less_final_slash(d));
}

// For "a/b/", the trimmed "a/b" gives "a".
std::string top_fragment(std::string_view d) {
    if (d.size() < 2 || d.front() == '/') return {};
    const auto e = less_final_slash(d);
    return std::string(e.substr(0, e.find('/')));
}

// The parent fragment; false when there is none ("@@").
bool parent_fragment(std::string_view d, std::string& out) {
    // For "/a/b/c/" this gives "/a/b". For "/a/" the slash is at 0, so the result is blank and
    // true. For "a/" there is no slash, so the result is false.
    out.clear();
    if (d.size() < 2) return false;
    const auto e = less_final_slash(d);
    const auto slash = e.rfind('/');
    if (slash == std::string_view::npos) return false;
    out.assign(e.substr(0, slash));
    return true;
}

std::string last_fragment(std::string_view d) {
    if (d.size() < 2) return {};
    const auto e = less_final_slash(d);
    const auto slash = e.rfind('/');
    return std::string(slash == std::string_view::npos ? e : e.substr(slash + 1));
}

// Parse never fills parts 1 and 2, so this is empty unless ifilestructure loaded a buffer that
// sets them.
std::string nodes_and_device() { return std::string(part(1)).append(part(2)); }

// hhmmss of the local time followed by eight pseudo-random digits.
std::string unique_digits() {
    // The generator is seeded once per process, so later calls continue the same sequence.
    static std::mt19937 generator;
    static bool seeded = false;
    if (!seeded) {
        generator.seed(static_cast<std::mt19937::result_type>(getpid()));
        seeded = true;
    }
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    // Rounding can reach nine digits: 0.999999996 * 1e8 rounds to 100000000 and is clamped.
    long digits = std::lround(uniform(generator) * 100000000.0);
    if (digits > 99999999) digits = 99999999;  // r close to 1 would need nine digits
    char buf[24];
    std::snprintf(buf, sizeof buf, "%08ld", digits);
    // The result is the six time characters followed by the eight zero-padded digits.
    return ctime2system("hhmmss").substr(0, 6) + buf;
}

}  // namespace

// Setting spec_ready keeps ensure_ready from blanking the spec that was just parsed.
int isetfilespec(std::string_view name) {
    parse(name, SPEC);
    spec_ready = true;
    return 1;
}

int igetfilespec(int i1, int i2, std::span<char> out) {
    ensure_ready();
    normalise_range(i1, i2);
    std::fill(out.begin(), out.end(), ' ');
    if (i1 > i2) return 0;
    const std::size_t room = out.size();
    std::size_t len = 0;
    // The overflow mark appears only while parts remain. For parts 3-5 with out of 10, "/a/b/"
    // fills 5, "longname" is cut to 5, and part 5 then finds no room, so the result is
    // "/a/b/longn@ " and 10.
    for (int k = i1; k <= i2; ++k) {
        if (len >= room) {
            if (room >= 2) out[room - 2] = '@';
            if (room >= 1) out[room - 1] = ' ';
            return static_cast<int>(room);
        }
        const auto p = part(k);
        const std::size_t n = std::min(p.size(), room - len);
        std::memcpy(out.data() + len, p.data(), n);
        len += n;
    }
    return static_cast<int>(len);
}

std::string filespec_text(int i1, int i2) {
    std::string out(kParts * kPathLength, ' ');
    // Six full parts always fit, so this text is never cut or marked.
    out.resize(static_cast<std::size_t>(igetfilespec(i1, i2, out)));
    return out;
}

int iputfilespec(int i1, int i2, std::string_view name) {
    ensure_ready();
    normalise_range(i1, i2);
    FileSpecParts given;
    parse(name, given);
    for (int k = i1; k <= i2; ++k) {
        const auto p = trimmed_text(std::string_view(given[k - 1], kPathLength));
        // Skipping blank parts and a lone "." keeps the current values. With spec "/a/b/y.dat",
        // putting "x" gives "/a/b/x.dat". A blank name has a blank type, which is copied.
        if (k == kType ? p == "." : p.empty()) continue;
        std::memcpy(SPEC[k - 1], given[k - 1], kPathLength);
    }
    return 1;
}

// Callers save with mode 0 and restore afterwards, around temporary uses of the spec.
int ifilestructure(int mode, FileSpecParts& buffer) {
    ensure_ready();
    if (mode == 0) {
        std::memcpy(buffer, SPEC, sizeof SPEC);
    } else {
        std::memcpy(SPEC, buffer, sizeof SPEC);
    }
    return 1;
}

int ifullfragment(std::string_view dir, std::span<char> out) { return put_padded(out, full_fragment(trimmed_text(dir))); }

int itopfragment(std::string_view dir, std::span<char> out) { return put_padded(out, top_fragment(trimmed_text(dir))); }

int iparentfragment(std::string_view dir, std::span<char> out) {
    std::string parent;
    if (!parent_fragment(trimmed_text(dir), parent)) return put_padded(out, CNOWHERE);
    return put_padded(out, parent);
}

int ilastfragment(std::string_view dir, std::span<char> out) { return put_padded(out, last_fragment(trimmed_text(dir))); }

// An unknown code writes nothing into out.
int igetdirectoryfragment(int code, std::span<char> out) {
    ensure_ready();
    const auto dir = part(kDirectory);
    switch (code) {
        case 0: return ifullfragment(dir, out);
        case 1: return itopfragment(dir, out);
        case 2: return iparentfragment(dir, out);
        case 3: return ilastfragment(dir, out);
        default: return 0;
    }
}

// For "/a/" the parent fragment is blank, so the result is "/".
int igetparentdirectory(std::span<char> out) {
    ensure_ready();
    std::string parent;
    if (!parent_fragment(part(kDirectory), parent)) return put_padded(out, CNOWHERE);
    return put_padded(out, nodes_and_device() + parent + "/");
}

int igettopdirectory(std::span<char> out) {
    ensure_ready();
    return put_padded(out, nodes_and_device() + top_fragment(part(kDirectory)) + "/");
}

int idir2file(std::string_view dir, std::span<char> out) {
    isetfilespec(dir);
    std::string parent;
    // A joined name.type longer than 1 means a file name is present, so dir is not a directory
    // spec.
    if (std::string(part(kName)).append(part(kType)).size() > 1) {
        put_padded(out, "");
        return 0;
    }
    if (!parent_fragment(part(kDirectory), parent)) {
        put_padded(out, CNOWHERE);
        return 0;
    }
    // "/a/b/c/" gives parent "/a/b", then "/", then the last fragment "c".
    return put_padded(out, nodes_and_device() + parent + "/" + last_fragment(part(kDirectory)));
}

int ifile2dir(std::string_view name, std::span<char> out) {
    isetfilespec(name);
    const std::string name_type = std::string(part(kName)).append(part(kType));
    if (name_type.size() <= 1) {
        put_padded(out, "");
        return 0;
    }
    // Type "." marks a name without a dot, so "b" gives "b/" while "b.d" gives "b.d/".
    const std::string own = part(kType) == "." ? std::string(part(kName)) : name_type;
    return put_padded(out, nodes_and_device() + std::string(part(kDirectory)) + own + "/");
}

int iuniquename(std::string_view name, std::span<char> out) {
    ensure_ready();
    // A name holding "?" is used as text, cut to the size of out, and the spec is not read.
    // Otherwise the spec is saved, reparsed and restored at the end.
    const bool has_mark = name.find('?') != std::string_view::npos;
    FileSpecParts saved;
    std::string text;
    if (has_mark) {
        text.assign(name.substr(0, std::min(name.size(), out.size())));
    } else {
        std::memcpy(saved, SPEC, sizeof SPEC);
        isetfilespec(name);
        text.assign(part(kName)).append("?");
    }
    if (const auto mark = text.find('?'); mark != std::string::npos) text.replace(mark, 1, unique_digits());
    if (has_mark) {
        put_padded(out, text);
    } else {
        set_part(SPEC, kName, text);
        // Rebuilding from the spec puts the directory and type back around the new name:
        // "/tmp/x.dat" becomes "/tmp/x", then the 14 characters, then ".dat".
        igetfilespec(1, 6, out);
        std::memcpy(SPEC, saved, sizeof SPEC);
    }
    return itrim(std::string_view(out.data(), out.size()));
}
