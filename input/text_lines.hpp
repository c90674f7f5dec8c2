// text_lines.hpp - lines of a text file opened outside the program unit table
// (the in-situ files, the coupling files of outside models).
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

// read_text_line - the next line of f into line, without its line end ("\n"
// or "\r\n"), cut after max_length characters (the rest of a longer line is
// passed over). Returns false at the end of the file (no characters left) or
// on a read error.
bool read_text_line(std::FILE* f, std::string& line, std::size_t max_length = std::string::npos);

// open_text_file - opens the existing file named by name (trailing blanks
// not part of it) for reading; nullptr when it does not open.
std::FILE* open_text_file(std::string_view name);
