// The message facility: message lines, the optional message log, and the
// stop rule with its exit statuses.
#include "support/say.hpp"

#include "support/time_templates.hpp"
#include "support/environment.hpp"
#include "support/os_services.hpp"
#include "support/padded_text.hpp"
#include "support/text.hpp"
#include "support/units.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>


namespace {

constexpr std::string_view kLetters = "WSEIF";
constexpr std::size_t kLineLen = 256;
constexpr std::size_t kRecordLen = 80;
constexpr std::size_t kTemplateLen = 20;

// Persistent state of say: the line buffer and the length in use, the time
// template of a time ident, the log file's unit (0: no log open) and its path.
char line_buffer[kLineLen];
std::size_t line_len = 0;
char time_template[kTemplateLen];
int log_unit = 0;
char log_path[kLineLen];

// Append text to the line, cut at 256 characters.
void put(std::string_view text) {
    const std::size_t n = std::min(text.size(), kLineLen - line_len);
    std::memcpy(line_buffer + line_len, text.data(), n);
    line_len += n;
}

bool line_full() { return line_len >= kLineLen; }

char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// The value of a symbol, trimmed and upper-cased; defined tells whether the
// symbol exists.
std::string symbol(std::string_view name, bool& defined) {
    char value[kLineLen];
    defined = igetsymbol(name, value) != 0;
    uppercase(value);
    return std::string(trimmed_text(std::string_view(value, sizeof value)));
}

// Open the message log "say.txt" in the temporary directory for appending;
// false (and no unit kept) when no unit is free or the file cannot be opened.
bool open_log() {
    const int n = ifilepath(temporary_directory(), 0, {}, "say.txt", log_path);
    const std::string_view path(log_path, static_cast<std::size_t>(n));
    int unit = iGetLun(path);
    if (unit == 0) return false;
    if (lun_open_write(unit, path, true) == nullptr) {
        unit = ifreelun(unit);
        return false;
    }
    log_unit = unit;
    return true;
}

// Append the ident (trimmed, not blank) as shown in the prefix.
void put_ident(std::string_view ident) {
    if (ident.front() == '#') {
        // A file path, in its display form.
        char display[kLineLen];
        const int n = ihidelogical(ident.substr(1), display);
        put(std::string_view(display, static_cast<std::size_t>(n)));
        return;
    }
    if (ident.size() >= 2 && ident.front() == '<' && ident.back() == '>') {
        // The current date and time in a time template.
        put_padded(time_template,
                   ident == "<time>" ? std::string_view("YYYY/MN/DD hh:mm:ss") : ident.substr(1, ident.size() - 2));
        const std::string_view t(time_template, kTemplateLen);
        const std::string stamp = ctime2system(t);
        put(std::string_view(stamp).substr(0, std::min(stamp.size(), static_cast<std::size_t>(itrim(t)))));
        return;
    }
    put(ident);
}

// Write the line in records of at most 80 characters.
void write_records(std::FILE* out) {
    for (std::size_t at = 0; at < line_len; at += kRecordLen) {
        const std::size_t n = std::min(kRecordLen, line_len - at);
        std::fwrite(line_buffer + at, 1, n, out);
        std::fputc('\n', out);
    }
}

}  // namespace

void say(std::string_view facility, std::string_view severity, std::string_view ident,
         std::string_view text) {
    // 1. The severity letter; anything not in the table counts as S.
    const char first = severity.empty() ? ' ' : upper(severity[0]);
    std::size_t pos = kLetters.find(first);
    if (pos == std::string_view::npos) pos = kLetters.find('S');
    const char letter = kLetters[pos];
    const int status = static_cast<int>(pos);

    // 2. The switches.
    bool defined = false;
    const bool suppressed = symbol("LIB__SIGNAL_QUIET", defined).find(letter) != std::string::npos;
    const auto idt = trimmed_text(ident);
    bool stops = idt.size() >= 4 && upper(idt[0]) == 'S' && upper(idt[1]) == 'T' && upper(idt[2]) == 'O' &&
                 upper(idt[3]) == 'P';
    if (!stops) {
        std::string stop_letters = symbol("LIB__SIGNAL_STOP", defined);
        if (!defined) {
            stop_letters = "EF";
        } else {
            if (stop_letters.find('E') == std::string::npos) stop_letters.insert(0, "E");
            if (stop_letters.find('F') == std::string::npos) stop_letters.insert(0, "F");
        }
        stops = stop_letters.find(letter) != std::string::npos;
    }
    const bool log_on = symbol("LIB__SIGNAL_FILE", defined) == "1";

    if (!suppressed) {
        // 3. The message log.
        bool written_nowhere = false;
        if (log_on && log_unit == 0 && !open_log()) {
            written_nowhere = true;
            stops = true;
        } else if (!log_on && log_unit != 0) {
            log_unit = ifreelun(log_unit);
        }

        // 4. The prefix.
        line_len = 0;
        const auto fac = trimmed_text(facility);
        const auto sev = trimmed_text(severity);
        const bool has_prefix = !fac.empty() || !sev.empty() || !idt.empty();
        if (has_prefix) {
            put("%");
            if (!fac.empty()) {
                put(fac);
                put("-");
            }
            if (!sev.empty() && !line_full()) {
                put(sev);
                put("-");
            }
            if (!idt.empty() && !line_full()) {
                put_ident(idt);
                put(",");
            }
            put(" ");
        }
        const std::size_t prefix_len = line_len;

        // 5-6. One line per non-empty piece between "#"s, in records.
        std::FILE* out = log_on ? lun_file(log_unit) : stdout;
        const auto body = trimmed_text(text);
        std::size_t start = 0;
        bool first_piece = true;
        while (!body.empty() && start <= body.size()) {
            std::size_t hash = body.find('#', start);
            if (hash == std::string_view::npos) hash = body.size();
            if (hash > start) {
                line_len = prefix_len;
                put(body.substr(start, hash - start));
                if (!written_nowhere && out != nullptr) write_records(out);
            }
            if (first_piece && has_prefix) line_buffer[0] = '-';
            first_piece = false;
            start = hash + 1;
        }
        if (out != nullptr && out != stdout) std::fflush(out);
    }

    // 7. The stop.
    if (stops) {
        ifreealllun();
        OSExitCmd("", status);
    }
}

void saytoosmall(std::string_view facility, std::string_view severity, std::string_view name,
                 int value) {
    // The ident name=value, built by str2str and int2str in their current
    // fill modes (by default the trimmed name, "=" and the bare digits).
    static char ident[kLineLen];
    const std::span<char> buffer(ident);
    std::size_t n = std::min(static_cast<std::size_t>(std::max(0, str2str(name, buffer))), kLineLen);
    if (n < kLineLen) {
        ident[n++] = '=';
        n += static_cast<std::size_t>(std::max(0, int2str(value, buffer.subspan(n))));
    }
    say(facility, severity, std::string_view(ident, std::min(n, kLineLen)), "parameter too small");
}

void stop_here(std::string_view text) {
    std::fputs(" STOP: ", stdout);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    std::exit(0);
}
