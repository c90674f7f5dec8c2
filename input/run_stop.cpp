// run_stop.cpp - console lines of the readers' own, and ending the run after
// one.
#include "input/run_stop.hpp"

#include <cstdio>
#include <cstdlib>

#include "support/units.hpp"

void put_console_line(std::string_view text) {
    std::fputc(' ', stdout);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
}

void input_plain_stop(std::string_view line) {
    if (!line.empty()) put_console_line(line);
    std::fflush(stdout);
    ifreealllun();
    std::exit(0);
}
