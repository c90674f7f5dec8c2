// The message facility: message lines, the optional message log, and the
// stop rule with its exit statuses.
#include "support/say.hpp"

#include "science/time_templates.hpp"
#include "support/environment.hpp"
#include "support/os_services.hpp"
#include "support/padded_text.hpp"
#include "support/units.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::string_view kLetters = "WSEIF";
constexpr std::size_t kLineLen = 256;
constexpr std::size_t kRecordLen = 80;
constexpr std::size_t kTemplateLen = 20;

// Persistent state of say: the line buffer, the time template of a time
// ident, the log file's unit (0: no log open) and its path.
std::string line_buffer;
char time_template[kTemplateLen];
int log_unit = 0;
char log_path[kLineLen];

std::string upper(std::string_view s) {
    std::string u(s);
    for (auto& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

// The value of a symbol, trimmed and upper-cased; defined tells whether the
// symbol exists.
std::string symbol(std::string_view name, bool& defined) {
    char value[kLineLen];
    defined = igetsymbol(name, value) != 0;
    return upper(trimmed_text(std::string_view(value, sizeof value)));
}

void cut(std::string& s) {
    if (s.size() > kLineLen) s.resize(kLineLen);
}

// Open the message log "say.txt" in the temporary directory for appending;
// false (and no unit kept) when no unit is free or the file cannot be opened.
bool open_log() {
    const int n = ifilepath(temporary_directory(), 0, {}, "say.txt", log_path);
    const std::string path(log_path, static_cast<std::size_t>(n));
    int unit = iGetLun(path);
    if (unit == 0) return false;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
    std::FILE* f = fd >= 0 ? ::fdopen(fd, "a") : nullptr;
    if (f == nullptr) {
        if (fd >= 0) ::close(fd);
        unit = ifreelun(unit);
        return false;
    }
    lun_attach(unit, f, path);
    log_unit = unit;
    return true;
}

// The ident as shown in the prefix.
std::string shown_ident(std::string_view ident) {
    if (ident.front() == '#') {
        char display[kLineLen];
        const int n = ihidelogical(ident.substr(1), display);
        return std::string(display, static_cast<std::size_t>(n));
    }
    if (ident.size() >= 2 && ident.front() == '<' && ident.back() == '>') {
        std::memset(time_template, ' ', kTemplateLen);
        const std::string_view templ =
            ident == "<time>" ? std::string_view("YYYY/MN/DD hh:mm:ss") : ident.substr(1, ident.size() - 2);
        std::memcpy(time_template, templ.data(), std::min(templ.size(), kTemplateLen));
        const std::string_view t(time_template, kTemplateLen);
        const std::string stamp = ctime2system(t);
        return stamp.substr(0, std::min(stamp.size(), static_cast<std::size_t>(itrim(t))));
    }
    return std::string(ident);
}

// Write one line in records of at most 80 characters.
void write_records(std::FILE* out, const std::string& line) {
    for (std::size_t at = 0; at < line.size(); at += kRecordLen) {
        const std::size_t n = std::min(kRecordLen, line.size() - at);
        std::fwrite(line.data() + at, 1, n, out);
        std::fputc('\n', out);
    }
}

}  // namespace

void say(std::string_view facility, std::string_view severity, std::string_view ident,
         std::string_view text) {
    // 1. The severity letter; anything not in the table counts as S.
    const char first = severity.empty() ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(severity[0])));
    std::size_t pos = kLetters.find(first);
    if (pos == std::string_view::npos) pos = kLetters.find('S');
    const char letter = kLetters[pos];
    const int status = static_cast<int>(pos);

    // 2. The switches.
    bool defined = false;
    const bool suppressed = symbol("LIB__SIGNAL_QUIET", defined).find(letter) != std::string::npos;
    const auto idt = trimmed_text(ident);
    bool stops = idt.size() >= 4 && upper(idt.substr(0, 4)) == "STOP";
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
        std::string& line = line_buffer;
        line.clear();
        const auto fac = trimmed_text(facility);
        const auto sev = trimmed_text(severity);
        const bool has_prefix = !fac.empty() || !sev.empty() || !idt.empty();
        if (has_prefix) {
            line = "%";
            if (!fac.empty()) line.append(fac).append("-");
            cut(line);
            if (!sev.empty() && line.size() < kLineLen) line.append(sev).append("-");
            cut(line);
            if (!idt.empty() && line.size() < kLineLen) line.append(shown_ident(idt)).append(",");
            cut(line);
            line.append(" ");
            cut(line);
        }
        const std::size_t prefix_len = line.size();

        // 5-6. One line per non-empty piece between "#"s, in records.
        std::FILE* out = log_on ? lun_file(log_unit) : stdout;
        const auto body = trimmed_text(text);
        std::size_t start = 0;
        bool first_piece = true;
        while (!body.empty() && start <= body.size()) {
            std::size_t hash = body.find('#', start);
            if (hash == std::string_view::npos) hash = body.size();
            if (hash > start) {
                line.resize(prefix_len);
                line.append(body.substr(start, hash - start));
                cut(line);
                if (!written_nowhere && out != nullptr) write_records(out, line);
            }
            if (first_piece && has_prefix) line[0] = '-';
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
    static char ident[kLineLen];
    std::memset(ident, ' ', sizeof ident);
    const std::string text = std::string(trimmed_text(name)) + "=" + std::to_string(value);
    std::memcpy(ident, text.data(), std::min(text.size(), sizeof ident));
    say(facility, severity, std::string_view(ident, sizeof ident), "parameter too small");
}

void stop_here(std::string_view text) {
    std::fputs(" STOP: ", stdout);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    std::exit(0);
}
