// text.hpp - fixed-length, blank-padded texts.
//
// Conventions used by every routine of the system:
// - A text argument that is only read is a std::string_view; its size() is the
//   declared length of the buffer, trailing blanks included.
// - A text the routine writes is a std::span<char> over the caller's buffer
//   (a char array, or a std::string already sized to the declared length); the
//   routine never changes its length: what it writes is cut at the end or padded
//   with blanks, and the routine returns the length of what it produced.
// - The trimmed length ignores trailing blanks, NULs and tabs (itrim).
#pragma once

#include <span>
#include <string>
#include <string_view>

// Position of the last character that is not a blank, NUL or tab; 0 if none.
int itrim(std::string_view text);
