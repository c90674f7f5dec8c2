// run_stop.hpp - ending the run after a console line of the readers' own.
#pragma once

#include <string_view>

// Writes one console line (one leading blank, then the text) on standard
// output, releases every program unit (deleting scratch copies) and ends the
// process with exit status 0. An empty text writes no line.
[[noreturn]] void input_plain_stop(std::string_view line);
