// data_directory.hpp - finding the directory that holds a kind of data file.
#pragma once

#include <span>
#include <string_view>

// SetLog2Dir  Find the directory of the data files matching a pattern.
//   mode     1: may ask the user for a directory until one holds a match (the
//            answer 0 ends the run); 2: never asks; -2: never asks and gives
//            no warning or message when nothing is found
//   name     environment name that should point to the directory
//   pattern  file-name pattern ("?" and "*" wildcards)
//   result   receives the full name of the first matching file, or blank; on
//            a non-blank result the current file spec is that file
// The directory the name translates to and the current directory are both
// searched; a match in exactly one of them (or in the translation when it is
// the current directory) is taken, matches in both are refused as ambiguous.
void SetLog2Dir(int mode, std::string_view name, std::string_view pattern, std::span<char> result);
