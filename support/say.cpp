// Provisional message facility: line layout, "#" pieces, 80-character records
// and the stop rule. Logging, the "#" path ident and the unit clean-up on a stop
// come with the operating-system services.
#include "support/say.hpp"

#include "science/time_templates.hpp"
#include "support/text.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string_view trimmed(std::string_view s) { return s.substr(0, itrim(s)); }

void write_record_lines(const std::string& line) {
    for (std::size_t at = 0; at < line.size(); at += 80) {
        std::string rec = line.substr(at, 80);
        std::fputs(rec.c_str(), stdout);
        std::fputc('\n', stdout);
    }
}

}  // namespace

void say(std::string_view facility, std::string_view severity, std::string_view ident,
         std::string_view text) {
    static constexpr std::string_view letters = "WSEIF";
    const char first = severity.empty() ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(severity[0])));
    std::size_t pos = letters.find(first);
    if (first == ' ' || pos == std::string_view::npos) pos = 1;
    const char letter = letters[pos];

    bool stops = false;
    if (ident.size() >= 4) {
        std::string head(ident.substr(0, 4));
        for (auto& c : head) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        stops = head == "STOP";
    }
    if (!stops) stops = letter == 'E' || letter == 'F';

    std::string prefix;
    const auto fac = trimmed(facility), sev = trimmed(severity), idt = trimmed(ident);
    if (!fac.empty() || !sev.empty() || !idt.empty()) {
        prefix = "%";
        if (!fac.empty()) prefix.append(fac).append("-");
        if (!sev.empty()) prefix.append(sev).append("-");
        if (!idt.empty()) {
            if (idt.front() == '<' && idt.back() == '>') {
                std::string templ = idt == "<time>" ? std::string("YYYY/MN/DD hh:mm:ss")
                                                    : std::string(idt.substr(1, std::min<std::size_t>(idt.size() - 2, 20)));
                std::string stamp = ctime2system(templ);
                prefix.append(stamp.substr(0, itrim(templ)));
            } else {
                prefix.append(idt);
            }
            prefix.append(",");
        }
        prefix.append(" ");
        if (prefix.size() > 256) prefix.resize(256);
    }

    const auto body = trimmed(text);
    std::size_t start = 0;
    bool first_piece = true;
    while (start <= body.size()) {
        std::size_t hash = body.find('#', start);
        if (hash == std::string_view::npos) hash = body.size();
        const auto piece = body.substr(start, hash - start);
        if (!piece.empty()) {
            std::string line = prefix;
            if (!first_piece && !line.empty()) line[0] = '-';
            line.append(piece);
            if (line.size() > 256) line.resize(256);
            write_record_lines(line);
        }
        first_piece = false;
        start = hash + 1;
    }
    if (stops) {
        std::fflush(stdout);
        std::exit(static_cast<int>(pos));
    }
}

void saytoosmall(std::string_view facility, std::string_view severity, std::string_view name,
                 int value) {
    std::string ident(trimmed(name));
    ident += "=" + std::to_string(value);
    say(facility, severity, ident, "parameter too small");
}

void stop_here(std::string_view text) {
    std::string line = " STOP: ";
    line.append(text);
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    std::exit(0);
}
