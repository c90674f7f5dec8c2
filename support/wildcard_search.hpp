// wildcard_search.hpp - resolving file names and finding the files that match.
//
// iSearch turns a typed or templated file name into an absolute path and walks
// the files (or directories) that match the wildcards "*" and "?" in its last
// component, one per call. The directory is listed inside the process
// (opendir and fnmatch); no command interpreter is involved and no listing file
// is written. Entries are classified with lstat, so a link to a directory counts
// as a file, as in a plain listing; "." and ".." never match; names are ordinary
// text whatever their first character. Matches come in the order of a sorted
// listing (collation of the environment's LC_COLLATE).
#pragma once

#include <span>
#include <string_view>

// iSearch(action, in, out)
//   action  units digit 1-9: new search of `in`; 0: next match of the last new
//           search (`in` ignored). Tens digit 0: warnings through say; 1-9:
//           quiet. Negative: look for directories instead of files.
//   in      text to resolve: environment names ($NAME/..., or a whole text that
//           names a variable), "~/", absolute or relative paths with "." and "..".
//   out     result (may be the buffer of `in`).
// Returns 1 found (out = directory + match, SPEC holds it; a text that names a
// directory gives that directory with a trailing "/"), 0 nothing (more) found
// (new search: out = directory + pattern; next call: out blank, SPEC blank),
// 2 unresolvable text or missing directory (out blank).
int iSearch(int action, std::string_view in, std::span<char> out);

// bosfind(action, path, kind, name): action >= 1 lists the directory of path
// (up to its last "/") for the pattern after it (action >= 2, or the pattern
// "*.*": every entry not beginning with "."); 0 reads the next entry. kind 1
// lists directories, 0 everything else. name receives the entry (no directory).
// Returns true with an entry, false (name blank) when there is none.
bool bosfind(int action, std::string_view path, int kind, std::span<char> name);
// Drops the current listing; returns true.
bool bosfindclose();

// A valid path component: letters, digits and "-_.,*?", split at its first "."
// into parts of at most 128 characters that are not both empty. x is not used.
bool bvalidfilename(int x, std::string_view name);
// Validates fragment(1:length) and appends it to path after `position`
// characters (mode 1: followed by "/"; "." is skipped and ".." moves back one
// directory, false above the root), advancing position.
bool bvalidfragment(int mode, int length, std::string_view fragment, int& position,
                    std::span<char> path);
// Resolves in (no environment names, no existence check) into its absolute
// directory (with "/") and last component.
bool bvalidpath(std::string_view in, std::span<char> dir, std::span<char> name);

// 1 when name (a directory spec, or the file name of a directory) is an
// existing directory, else 0. SPEC is left as the search left it.
int icheckdirectory(std::string_view name);
// The absolute current directory with its trailing "/" into out; its length,
// or 0 when it cannot be had.
int igetdefaultdir(std::span<char> out);
// Copies source to destination unless destination exists already. Returns 1
// when the destination is found afterwards, 0 otherwise (also when it existed).
int ioscopyfile(std::string_view source, std::string_view destination);
