// environment.hpp - environment names, paths built from them, and symbols.
//
// Environment names are those of the process environment; a leading "$" on a
// name is dropped before the lookup. The directory-valued names (values that
// begin with "/") are also kept in a cache, read once from the process
// environment sorted by name (at most 100 entries), which serves the walk of
// iGetLogical("#next_name#") and the display form of paths (ihidelogical).
//
// Text results go blank-padded into the caller's buffer (cut at its length);
// returned lengths leave out trailing blanks. Main thread only.
#pragma once

#include <span>
#include <string>
#include <string_view>

// ---------------------------------------------------------------------------
// iGetLogical  The value of an environment name.
//   name   "NAME" or "$NAME" (only a first "$" is dropped); blank gives 0
//   value  receives the value, or blanks
// Returns the trimmed length of the value, 0 when the name is blank, unset or
// empty.
//
// With the name "#next_name#" the call walks the cache instead: each call
// hands out the entry after the one handed out last, value := its value and
// name_out := "$" + its name, and returns the value's length; past the last
// entry the walk starts again and the call returns 0 with name_out and value
// blank, so every complete walk ends with one 0.
int iGetLogical(std::string_view name, std::span<char> value);
int iGetLogical(std::string_view name, std::span<char> value, std::span<char> name_out);

// ihidelogical  The display form of a path: the longest value of a cached
// name that is a leading part of the path (a plain character prefix) is
// replaced by "$" and the name, and one "/" right after it is kept as the
// separator: with HOME=/home/u, /home/u/dat/x.dat -> $HOME/dat/x.dat. A path
// that no value prefixes is shown unchanged. Returns the trimmed length.
int ihidelogical(std::string_view path, std::span<char> display);

// chidelogical  The display form as a 256-character text.
std::string chidelogical(std::string_view path);

// ifilepath  The path top/sub1/.../subn/file.
//   top    a directory, or "$NAME" (translated; kept literally, "$"
//          included, when unset); blank means "./"
//   nsub   number of subdirectories used from subs
//   subs   subdirectory texts; "$NAME" is translated, or becomes NAME when
//          unset
//   file   the file name (may be blank)
//   out    receives the path (256 characters at most)
// Returns the length of the path written.
//   ("$HOME", 2, {"dat", "proxy"}, "x.txt") -> /home/u/dat/proxy/x.txt
//   ("", 0, {}, "x.txt")                   -> ./x.txt
int ifilepath(std::string_view top, int nsub, std::span<const std::string_view> subs,
              std::string_view file, std::span<char> out);

// temporary_directory  The directory for temporary files: the value of TEMP,
// else of TMPDIR, else "/tmp".
std::string temporary_directory();

// ---------------------------------------------------------------------------
// Logical names and symbols. This platform has no symbol table and no way to
// define environment names for the caller's shell: these are empty
// operations that return 0; igetsymbol blanks the value (symbol undefined).
int ideletelogical(std::string_view name);
int isetlogical(std::string_view name, std::string_view value, std::string_view table);
int igetsymbol(std::string_view name, std::span<char> value);
int isetsymbol(std::string_view name, std::string_view value);
int ideletesymbol(std::string_view name);
