// say.hpp - the message facility.
//
// say(facility, severity, ident, text) writes one or more message lines and
// decides whether the program ends here.
//
// Lines. The first line reads
//   "%" facility "-" severity "-" ident ", " text
// with the facility (and its "-"), the severity (and its "-") or the ident
// (and its ",") left out when blank; when all three are blank there is no
// prefix and the text starts in column 1. The ident is shown
//   - "#path": as the display form of the path (ihidelogical: the longest
//     leading directory held by an environment name written "$NAME");
//   - "<time>": as the local date and time "YYYY/MN/DD hh:mm:ss"; any other
//     "<template>" as the time in that template (cut to 20 characters);
//   - otherwise trimmed, as it stands.
// The trimmed text is cut at every "#"; each non-empty piece makes one line,
// and after the first piece (printed or empty) the "%" becomes "-". A blank
// text prints nothing. Lines are cut at 256 characters and written in records
// of at most 80 characters, on standard output (or in the message log
// "say.txt" of the temporary directory when the switch LIB__SIGNAL_FILE is
// "1").
//
// Stops. The severity letter is the first character of the severity,
// upper-cased, looked up in "WSEIF"; any other letter counts as S. E and F
// stop; so does any message whose ident begins with the four letters "STOP"
// in any case ("Stop", "StopPlay"). A stop closes and frees every unit 30-40,
// deleting scratch files, and ends the process with the letter's position in
// "WSEIF" minus one: W 0, S 1, E 2, I 3, F 4.
//
// Main thread only.
#pragma once

#include <string_view>

void say(std::string_view facility, std::string_view severity, std::string_view ident,
         std::string_view text);

// saytoosmall  say(facility, severity, name + "=" + value, "parameter too
// small"): the ident is the trimmed name, "=" and the value's digits.
void saytoosmall(std::string_view facility, std::string_view severity, std::string_view name,
                 int value);

// stop_here  Writes " STOP: " and the text as one line on standard output and
// ends the process with status 0; closes no units.
[[noreturn]] void stop_here(std::string_view text);
