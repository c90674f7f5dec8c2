// run_stop.cpp - console lines of the readers' own, and ending the run after
// one.
#include "input/run_stop.hpp"

#include <cstdio>
#include <cstdlib>

#include "support/console_line.hpp"
#include "support/units.hpp"

void put_console_line(std::string_view text) { console_line(text); }

void input_plain_stop(std::string_view line) {
    if (!line.empty()) put_console_line(line);
    std::fflush(stdout);
    ifreealllun();
    std::exit(0);
}
