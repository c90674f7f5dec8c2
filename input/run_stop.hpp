// run_stop.hpp - console lines of the readers' own, and ending the run after
// one.
#pragma once

#include <string_view>

// Writes one free-format console line holding the text (console_line of
// support/console_line.hpp: one leading blank, then the text); an empty text
// writes a line holding one blank.
void put_console_line(std::string_view text);

// Writes one console line (as put_console_line), releases every program unit
// (deleting scratch copies) and ends the process with exit status 0. An empty
// text writes no line.
[[noreturn]] void input_plain_stop(std::string_view line);
