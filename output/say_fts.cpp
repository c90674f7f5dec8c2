/*
 * Reports a failed FITS call as a sequence of messages: the status code, each message taken from
 * the library's error stack, and a closing line at the caller's severity.
 */
#include "output/say_fts.hpp"

#include <fitsio.h>

#include <string>

#include "support/padded_text.hpp"
#include "support/say.hpp"
#include "support/text.hpp"

void say_fts(std::string_view facility, std::string_view severity, int status) {
    say("say_fts", "I", "<time>", ".#.#error code " + cint2str(status));
    char message[FLEN_ERRMSG];
    while (fits_read_errmsg(message) != 0) say("", "", "... fts", trimmed_text(message));
    say(facility, severity, "fts", "end of error stack");
}
