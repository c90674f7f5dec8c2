// say_fts.hpp - reporting an error of the FITS library.
#pragma once

#include <string_view>

// say_fts  Report a FITS library error and empty the library's error stack.
//
// Given:   facility   the caller's facility name
//          severity   the caller's severity ("E" ends the run)
//          status     the FITS status code of the failed call
// Notes:
//   1. First the line facility "say_fts", severity "I", ident "<time>", text
//      ".#.#error code " and the status (14 characters); then every message of
//      the library's error stack, oldest first, with blank facility and
//      severity, ident "... fts"; last the caller's facility and severity with
//      ident "fts" and the text "end of error stack".
//   2. With severity "E" the run ends after the last line.
void say_fts(std::string_view facility, std::string_view severity, int status);
