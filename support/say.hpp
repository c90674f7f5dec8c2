// say.hpp - the message facility.
//
// say(facility, severity, ident, text) writes one or more message lines on
// standard output and decides whether the program ends here. A line reads
//   "%" facility "-" severity "-" ident ", " text
// with empty fields left out; "#" in the text starts a new line, whose "%" is
// replaced by "-". Severities are looked up by their first letter in "WSEIF";
// E and F stop, as does any ident whose first four letters are "STOP" in any
// case. A stop closes every program unit and exits with the letter's position
// in "WSEIF" minus one (W 0, S 1, E 2, I 3, F 4).
#pragma once

#include <string_view>

void say(std::string_view facility, std::string_view severity, std::string_view ident,
         std::string_view text);

// say(facility, severity, name + "=" + value, "parameter too small").
void saytoosmall(std::string_view facility, std::string_view severity, std::string_view name,
                 int value);

// Writes " STOP: " and the text, then ends the process with status 0.
[[noreturn]] void stop_here(std::string_view text);
