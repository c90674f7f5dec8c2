// Environment names, the cache of directory-valued names and their use in
// paths, and the (empty) symbol service.
#include "support/environment.hpp"

#include "support/file_spec.hpp"
#include "support/padded_text.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// The process environment as NUL-terminated "NAME=value" strings, walked only by build_cache.
extern char** environ;

namespace {

constexpr int kCacheSize = 100;
constexpr std::size_t kEntryLen = 256;

// Cached lines "NAME=/value", each cut to 256 characters.
char cache[kCacheSize][kEntryLen];
// Also acts as the built flag: an environment without any directory value leaves it 0, so
// build_cache scans again on every call.
int cache_count = 0;
// Index of the next cache entry that the "#next_name#" walk hands out.
int cache_handed = 0;  // entries handed out by the current walk

std::string_view entry(int i) { return trimmed_text(std::string_view(cache[i], kEntryLen)); }
// Every cached line holds "=", so find never fails here; the name is the text before it and the
// value the text after it.
std::string_view entry_name(int i) { return entry(i).substr(0, entry(i).find('=')); }
std::string_view entry_value(int i) { return entry(i).substr(entry(i).find('=') + 1); }

// Fill the cache from the process environment, sorted by name: every
// "NAME=value" line (cut to 256 characters) whose value is not blank and
// begins with "/".
void build_cache() {
    if (cache_count > 0) return;
    std::vector<std::string_view> lines;
    for (char** e = environ; e != nullptr && *e != nullptr; ++e) lines.emplace_back(*e);
    // Only the name parts are compared, so the cache and the walk come out in name order.
    std::sort(lines.begin(), lines.end(), [](std::string_view a, std::string_view b) {
        return a.substr(0, a.find('=')) < b.substr(0, b.find('='));
    });
    for (std::string_view line : lines) {
        // The line is cut before trimming, so a value longer than 256 characters is stored
        // shortened.
        line = trimmed_text(line.substr(0, std::min(line.size(), kEntryLen)));
        const auto eq = line.find('=');
        // A line is kept only if its value is non-empty and starts with "/": "HOME=/home/u" is
        // kept, while "LANG=C" and "X=" are dropped.
        if (eq == std::string_view::npos || eq + 1 >= line.size() || line[eq + 1] != '/') continue;
        if (cache_count == kCacheSize) {
            // The loop goes on after the cache is full, so this message is printed once for each
            // line that does not fit.
            std::fputs(" iGetLogical, not all env vars processed\n", stdout);
            continue;
        }
        put_padded(cache[cache_count++], line);
    }
    // A new build always restarts the walk at the first entry.
    cache_handed = 0;
}

// The value of an environment name ("$" already dropped), trimmed; empty
// when unset.
std::string_view lookup(std::string_view name) {
    // getenv needs a NUL-terminated name, hence the copy into a std::string.
    const std::string key(trimmed_text(name));
    if (key.empty()) return {};
    const char* value = std::getenv(key.c_str());
    return value == nullptr ? std::string_view() : trimmed_text(value);
}

// Write value blank-padded into out; its trimmed length there (a value cut
// at out's length may end in blanks).
int put_value(std::span<char> out, std::string_view value) {
    put_padded(out, value);
    // The length is measured in out, not in value: "abc" written into a 2-character buffer gives
    // "ab" and returns 2.
    return itrim(std::string_view(out.data(), out.size()));
}

std::string_view drop_dollar(std::string_view name) {
    if (!name.empty() && name.front() == '$') name.remove_prefix(1);
    return name;
}

}  // namespace

int iGetLogical(std::string_view name, std::span<char> value, std::span<char> name_out) {
    const auto key = trimmed_text(name);
    // Any name other than the walk key is looked up directly in the environment, without the
    // cache, so names whose value does not begin with "/" are found too.
    if (key != "#next_name#") {
        return put_value(value, lookup(drop_dollar(key)));
    }
    build_cache();
    // Past the last entry the counter resets, so the next call starts a new walk from the first
    // entry.
    if (cache_handed >= cache_count) {
        cache_handed = 0;
        put_padded(name_out, "");
        put_padded(value, "");
        return 0;
    }
    const int i = cache_handed++;
    put_padded(name_out, std::string("$").append(entry_name(i)));
    return put_value(value, entry_value(i));
}

int iGetLogical(std::string_view name, std::span<char> value) { return iGetLogical(name, value, {}); }

int ifilepath(std::string_view top, int nsub, std::span<const std::string_view> subs,
              std::string_view file, std::span<char> out) {
    std::string path(trimmed_text(top));
    if (!path.empty() && path.front() == '$') {
        const auto value = lookup(path.substr(1));
        // An unset or blank translation keeps "$NAME" literally as the top directory.
        if (!value.empty()) path.assign(value);
    }
    if (path.empty()) path = "./";
    if (path.back() != '/') path += '/';
    // nsub is clamped to the range 0 to subs.size(), so a negative or oversized count cannot read
    // outside subs.
    const int n = std::max(0, std::min(nsub, static_cast<int>(subs.size())));
    for (int k = 0; k < n; ++k) {
        std::string_view sub = trimmed_text(subs[static_cast<std::size_t>(k)]);
        if (!sub.empty() && sub.front() == '$') {
            const auto value = lookup(sub.substr(1));
            sub = value.empty() ? sub.substr(1) : value;
        }
        path.append(sub);
        // Slashes go only between the subdirectories; the one before the file comes from the check
        // that follows the loop.
        if (k + 1 < n) path += '/';
    }
    if (path.back() != '/') path += '/';
    path.append(trimmed_text(file));
    // The path is cut to 256 characters before being written, so an overlong path loses the end of
    // its file name.
    if (path.size() > kPathLength) path.resize(kPathLength);
    return put_padded(out, path);
}

int ihidelogical(std::string_view path, std::span<char> display) {
    const auto p = trimmed_text(path.substr(0, std::min(path.size(), kPathLength)));
    build_cache();
    int best = -1;
    std::size_t best_len = 0;
    for (int i = 0; i < cache_count; ++i) {
        const auto v = entry_value(i);
        if (v.size() > p.size() || p.substr(0, v.size()) != v) continue;
        // Only a strictly longer value replaces the current best, so among equal lengths the first
        // entry in name order wins.
        if (best < 0 || v.size() > best_len) {
            best = i;
            best_len = v.size();
        }
    }
    if (best < 0) return put_value(display, p);
    std::string_view rest = p.substr(best_len);
    // One slash is dropped because ifilepath adds its own separator after the top.
    if (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
    char joined[kPathLength];
    const std::string top(entry_name(best));
    // The bare name is passed as a plain directory text, and "$" is prepended afterwards: with
    // DAT=/data, /data/a.txt gives rest "a.txt", joined "DAT/a.txt" and display "$DAT/a.txt"; a
    // path equal to the value gives "$DAT/".
    const int n = ifilepath(top, 0, {}, rest, joined);
    return put_value(display, std::string("$").append(joined, static_cast<std::size_t>(n)));
}

std::string chidelogical(std::string_view path) {
    // The returned text keeps its blank padding to 256 characters.
    std::string display(kPathLength, ' ');
    ihidelogical(path, display);
    return display;
}

std::string temporary_directory() {
    // TEMP takes precedence over TMPDIR; a blank value counts as unset, and the search moves on.
    for (const char* name : {"TEMP", "TMPDIR"}) {
        const auto value = lookup(name);
        if (!value.empty()) return std::string(value);
    }
    return "/tmp";
}

int ideletelogical(std::string_view) { return 0; }

int isetlogical(std::string_view, std::string_view, std::string_view) { return 0; }

int igetsymbol(std::string_view, std::span<char> value) {
    put_padded(value, "");
    return 0;
}

int isetsymbol(std::string_view, std::string_view) { return 0; }

int ideletesymbol(std::string_view) { return 0; }
