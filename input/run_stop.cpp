// run_stop.cpp - ending the run after a console line of the readers' own.
#include "input/run_stop.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/units.hpp"

void input_plain_stop(std::string_view line) {
    if (!line.empty()) {
        std::string text = " ";
        text.append(line);
        text.push_back('\n');
        std::fputs(text.c_str(), stdout);
    }
    std::fflush(stdout);
    ifreealllun();
    std::exit(0);
}
