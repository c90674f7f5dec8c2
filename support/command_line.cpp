// Command-line words, key lookup and file info texts.
#include "support/command_line.hpp"

#include "support/file_spec.hpp"
#include "support/number_parse.hpp"
#include "support/environment.hpp"
#include "support/os_services.hpp"
#include "support/padded_text.hpp"
#include "support/say.hpp"
#include "support/text.hpp"
#include "support/wildcard_search.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kLineLen = 500;   // the joined command line
constexpr std::size_t kInfoLen = 120;   // texts of FileSelection
constexpr std::size_t kSubLen = 20;     // one subdirectory name
constexpr int kMaxSubs = 8;             // subdirectories used
constexpr std::size_t kKeyLen = 20;     // key of foreignfile
constexpr std::size_t kValueLen = 100;  // value found by foreignfile
// Twenty "?" characters: a bracket count k takes the first k of them, so any count above 20 gives
// 20.
constexpr std::string_view CWILDCHAR = "????????????????????";

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_alnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// Position just after key + "=" where the key starts the word or follows a
// character that is neither a letter nor a digit; npos when absent.
std::size_t value_start(std::string_view word, const std::string& key) {
    // Every occurrence is tried, not only the first: in "xkey=1,key=2" with key "key" the match at
    // 1 follows the letter x and is skipped, and the match at 7 gives the value start 11.
    const std::string pat = key + "=";
    for (std::size_t p = word.find(pat); p != std::string_view::npos; p = word.find(pat, p + 1)) {
        if (p == 0 || !is_alnum(word[p - 1])) return p + pat.size();
    }
    return std::string_view::npos;
}

// Brackets in a file name: "(k)" becomes k "?" ("(0)": "*"); brackets holding
// no number are dropped with their content.
std::string expand_brackets(std::string name) {
    // Round brackets are used as soon as either "(" or ")" appears anywhere; square brackets are
    // handled only when the name has neither.
    const bool parens = name.find_first_of("()") != std::string::npos;
    const char open = parens ? '(' : '[', close = parens ? ')' : ']';
    for (;;) {
        const std::size_t a = name.find(open);
        if (a == std::string::npos) break;
        const std::size_t b = name.find(close, a + 1);
        // An opening bracket with no closing bracket after it ends the loop, and the rest of the
        // name is kept as it is.
        if (b == std::string::npos) break;
        float v[1] = {0};
        int n = 1;
        Str2Flt(std::string_view(name).substr(a + 1, b - a - 1), n, v);
        std::string repl;
        if (n != 0) {
            const long k = std::lround(v[0]);
            repl = k == 0 ? std::string("*")
                          : std::string(CWILDCHAR.substr(0, static_cast<std::size_t>(std::clamp(k, 0L, 20L))));
        }
        name.replace(a, b - a + 1, repl);
    }
    return name;
}

// The splitting of foreign_split; switch_words receives each switch word
// (without its "-").
void split_line(std::string_view line, std::string_view separator, int& n, std::span<std::string> words,
                std::span<char> switches, std::vector<std::string>& switch_words) {
    // On entry n is the capacity, clamped to 0..words.size(); on exit it is the number of words
    // stored. Words beyond the capacity are dropped, but switches are still collected.
    const std::size_t capacity = static_cast<std::size_t>(std::clamp<int>(n, 0, static_cast<int>(words.size())));
    for (auto& w : words) put_padded(w, "");
    put_padded(switches, "");
    n = 0;
    line = trimmed_text(line.substr(0, std::min(line.size(), kLineLen)));
    // Only the first character of separator counts; an empty separator means a blank.
    const char sep = separator.empty() ? ' ' : separator.front();
    auto is_delimiter = [&](char c) { return c == sep || c == ' ' || c == '-'; };
    // A digit after a delimiter keeps it inside the word (-5, 1-2, 2007-01-01);
    // a blank always ends the word: it stands between two arguments.
    auto keeps_word = [&](std::size_t i) { return line[i] != ' ' && i + 1 < line.size() && is_digit(line[i + 1]); };

    std::string word, sw;
    bool next_is_switch = false;
    // A word that follows a "-" delimiter goes to the switches. An empty word stores nothing, but
    // a "-" still marks the next word as a switch, so "- foo" yields the switch "-foo".
    auto finish = [&](char delimiter) {
        if (!word.empty()) {
            if (next_is_switch) {
                sw += "-" + word;
                switch_words.push_back(word);
                next_is_switch = false;
            } else if (static_cast<std::size_t>(n) < capacity) {
                put_padded(words[static_cast<std::size_t>(n)], word);
                ++n;
            }
        }
        if (delimiter == '-') next_is_switch = true;
        word.clear();
    };
    const std::size_t L = line.size();
    for (std::size_t i = 0; i < L; ++i) {
        const char c = line[i];
        // "a--b" becomes the single word "a-b".
        if (c == '-' && i + 1 < L && line[i + 1] == '-') {  // "--": a literal "-"
            word += '-';
            ++i;
            continue;
        }
        if (is_delimiter(c) && !keeps_word(i)) {
            finish(c);
            continue;
        }
        word += c;
    }
    // Flushes the last word, which no delimiter has ended.
    finish(' ');
    // The switches are written once, as one text such as "-v-q".
    put_padded(switches, sw);
}

// A warning for every switch word that holds a "/": almost surely the rest of
// a path that a "-" split off its word.
void warn_split_paths(const std::vector<std::string>& switch_words) {
    for (const std::string& w : switch_words) {
        if (w.find('/') == std::string::npos) continue;
        say("ForeignArg", "W", "key",
            "switch -" + w + " holds a \"/\": a path split at \"-\"?#write \"--\" for a \"-\" that is part of a word");
    }
}

}  // namespace

void foreign_split(std::string_view line, std::string_view separator, int& n,
                   std::span<std::string> words, std::span<char> switches) {
    std::vector<std::string> switch_words;
    split_line(line, separator, n, words, switches, switch_words);
}

void ForeignArg(std::string_view separator, int& n, std::span<std::string> words,
                std::span<char> switches) {
    // "quiet" is read from words[0] before split_line overwrites words.
    const bool quiet = !words.empty() && trimmed_text(words[0]) == "quiet";
    std::string line(kLineLen, ' ');
    int length = 0;
    iosgetforeign(length, line);
    std::vector<std::string> switch_words;
    split_line(line, separator, n, words, switches, switch_words);
    const std::string_view sw = trimmed_text(std::string_view(switches.data(), switches.size()));
    // Nothing is listed when quiet, or when there are neither arguments nor switches.
    if (quiet || (n == 0 && sw.empty())) return;
    say("ForeignArg", "I", "=", "========");
    for (int i = 0; i < n; ++i)
        say("ForeignArg", "I", "Arg " + std::to_string(i + 1), trimmed_text(words[static_cast<std::size_t>(i)]));
    if (!sw.empty()) say("ForeignArg", "I", "key", sw);
    warn_split_paths(switch_words);
    say("ForeignArg", "I", "=", "========");
}

void foreignfile(int n, std::span<const std::string> words, std::string_view key,
                 std::span<char> spec) {
    // The key is trimmed and cut to 20 characters, and is searched for in both its lower-case and
    // its upper-case form.
    std::string lower(trimmed_text(key).substr(0, std::min<std::size_t>(itrim(key), kKeyLen)));
    std::string upper = lower;
    lowercase(lower);
    uppercase(upper);

    // A negative n searches -n-1 words (n = -4 searches 3); the count is also capped at
    // words.size().
    const int m = std::min<int>(n < 0 ? -n - 1 : n, static_cast<int>(words.size()));
    std::string value;
    bool found = false;
    for (int i = 0; i < m; ++i) {
        const std::string_view w = trimmed_text(words[static_cast<std::size_t>(i)]);
        const std::size_t a = value_start(w, lower), b = value_start(w, upper);
        std::size_t at = std::string_view::npos;
        if (a != std::string_view::npos) at = a;
        // When both forms match, the later position wins; later words override earlier ones, so
        // the last matching word supplies the value.
        if (b != std::string_view::npos && (at == std::string_view::npos || b > at)) at = b;
        if (at == std::string_view::npos) continue;
        value = std::string(w.substr(at, kValueLen));
        found = true;
    }
    if (!found) {
        if (n < 0) {
            put_padded(spec, "");
            return;
        }
        value = lower + ",,daily";
    }
    FileSelection(value, spec);
}

void FileSelection(std::string_view info_in, std::span<char> spec) {
    // The info text is cut to 120 characters and then trimmed.
    const std::string info(trimmed_text(info_in.substr(0, std::min(info_in.size(), kInfoLen))));
    if (info.empty()) say("FileSelection", "E", "Missing", "file info");
    // Text holding any "*" or "?" is used as the spec unchanged, and no directory is checked.
    if (info.find_first_of("*?") != std::string::npos) {
        put_padded(spec, info);
        return;
    }
    std::string name, dirs;
    // With a comma the info reads "name,directories"; without one it is parsed as a file
    // specification, taking fields 1-3 as the directory and fields 4-6 as the name.
    if (const auto comma = info.find(','); comma != std::string::npos) {
        name = stripped_text(std::string_view(info).substr(0, comma));
        dirs = info.substr(comma + 1);
    } else {
        isetfilespec(info);
        dirs = filespec_text(1, 3);
        name = filespec_text(4, 6);
        if (filespec_text(5, 5) == ".") name = filespec_text(4, 4);  // a lone "." stands for no type
    }
    if (stripped_text(name).empty()) say("FileSelection", "E", info, "invalid file info");

    name = expand_brackets(name);
    if (name.find('?') == std::string::npos) name += name.find('.') == std::string::npos ? ".????" : "????";

    if (dirs.empty() || dirs.front() == ',') {
        // The data area named by DAT, and a first subdirectory named after the file.
        // The name part up to its first wildcard; for a name that begins with
        // "?", the type (without its ".") up to its first wildcard.
        const std::size_t dot = name.find('.');
        std::string lead = name.substr(0, name.find_first_of(".?*"));
        if (!name.empty() && name.front() == '?' && dot != std::string::npos) {
            const std::string type = name.substr(dot + 1);
            lead = type.substr(0, type.find_first_of("?*"));
        }
        dirs = "$DAT" + (lead.empty() ? std::string() : "," + lead) + dirs;
    }

    std::vector<std::string> parts;
    for (std::size_t p = 0;;) {
        const std::size_t q = dirs.find(',', p);
        parts.emplace_back(stripped_text(std::string_view(dirs).substr(p, q == std::string::npos ? std::string::npos : q - p)));
        if (q == std::string::npos) break;
        p = q + 1;
    }
    std::string top = parts.front();
    std::vector<std::string_view> subs;
    // At most eight subdirectories are used, each cut to 20 characters; empty parts are skipped,
    // so ",,daily" acts like ",daily".
    for (std::size_t i = 1; i < parts.size() && static_cast<int>(subs.size()) < kMaxSubs; ++i) {
        if (parts[i].empty()) continue;
        subs.push_back(std::string_view(parts[i]).substr(0, kSubLen));
    }

    std::string value(kInfoLen * 2, ' ');
    // When the top part is known to iGetLogical, its value of length nv replaces it.
    const int nv = iGetLogical(top, value);
    if (nv > 0) top = value.substr(0, static_cast<std::size_t>(nv));
    std::string joined(256, ' ');
    // The joined path is cut to the returned length, clamped to 0..256.
    const int nj = ifilepath(top, static_cast<int>(subs.size()), subs, "", joined);
    const std::string dir = joined.substr(0, static_cast<std::size_t>(std::clamp(nj, 0, 256)));
    if (icheckdirectory(dir) != 1) say("FileSelection", "E", dir, "non-existent directory");
    put_padded(spec, filespec_text(1, 3) + name);
}
