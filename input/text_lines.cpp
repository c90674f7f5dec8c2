// text_lines.cpp - lines of a text file opened outside the unit table.
#include "input/text_lines.hpp"

#include "support/padded_text.hpp"

// Characters beyond max_length are read and dropped up to the newline, and a last line without a
// newline is still returned; false comes only from EOF with nothing read, or from a read error.
bool read_text_line(std::FILE* f, std::string& line, std::size_t max_length) {
    line.clear();
    int c;
    while ((c = std::getc(f)) != EOF && c != '\n')
        if (line.size() < max_length) line.push_back(static_cast<char>(c));
    if (c == EOF && (line.empty() || std::ferror(f))) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

// The name is trimmed into a std::string because fopen needs a null-terminated path.
std::FILE* open_text_file(std::string_view name) {
    const std::string path(trimmed_text(name));
    return std::fopen(path.c_str(), "r");
}
