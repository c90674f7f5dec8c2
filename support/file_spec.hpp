// file_spec.hpp - the current file spec and directory names.
//
// File names are taken apart and put together through one record kept for the
// whole run, the current file spec: six blank-padded parts of 256 characters,
//   1 node       always blank here
//   2 device     always blank here
//   3 directory  up to and including the last "/" (blank without "/")
//   4 name       after the directory, up to (not including) the first "."
//   5 type       from that "." to the end; "." alone when the name has no
//                dot; blank only when the whole spec is blank
//   6 version    always blank
// Parts 4-5 joined give name.type ("readme." for a name without a dot, "."
// for a directory such as /a/b/), so a joined length of at most 1 means that
// no file name is present.
//
// Text results go blank-padded into the caller's buffer (cut at its length);
// returned lengths leave out trailing blanks. A path is at most 256
// characters; longer input is cut. Main thread only: the file spec is shared
// state.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

// Returned where a directory has no parent.
inline constexpr std::string_view CNOWHERE = "@@";

// The longest path the file spec holds, and the room of a path buffer.
inline constexpr std::size_t kPathLength = 256;

// The file spec saved or loaded by ifilestructure: six parts of kPathLength
// characters.
using FileSpecParts = char[6][kPathLength];

// isetfilespec  Make name the current spec (all six parts replaced; a blank
// name blanks them all). A trailing "//" of the directory, when it is the
// directory's first "//", becomes "/". Returns 1.
int isetfilespec(std::string_view name);

// igetfilespec  out = parts i1..i2 of the current spec joined, each without
// trailing blanks. i1 < 1 means 1; i2 < 1 or i2 > 6 means 6; i1 > i2 gives a
// blank out and 0. When out fills up while parts remain, its last two
// characters become "@ ". Returns the length written.
int igetfilespec(int i1, int i2, std::span<char> out);

// filespec_text  igetfilespec(i1, i2) as a string, in room for all six parts
// (never cut).
std::string filespec_text(int i1, int i2);

// iputfilespec  Parse name and copy its parts i1..i2 (range as igetfilespec)
// over the current spec, skipping blank parts and a type that is a lone "."
// (a blank type is copied). Returns 1.
int iputfilespec(int i1, int i2, std::string_view name);

// ifilestructure  mode 0: copy the current spec into buffer; other modes:
// load buffer as the current spec. Returns 1.
int ifilestructure(int mode, FileSpecParts& buffer);

// Fragments of a directory text d ending in "/" (results blank and 0 when d
// is shorter than 2 characters, except iparentfragment, which gives "@@"):
//   full    d without its trailing "/"              /a/b/c/ -> /a/b/c
//   top     before the first "/" of d (less its final "/"); blank when d
//           starts with "/" (the root)               a/b/ -> a
//   parent  before the last "/" of d (less its final "/"): /a/b/c/ -> /a/b,
//           /a/ -> blank (the root); a/ and "/" -> "@@"
//   last    after the last "/" of d (less its final "/")  /a/b/c/ -> c
// Each returns the fragment's length.
int ifullfragment(std::string_view dir, std::span<char> out);
int itopfragment(std::string_view dir, std::span<char> out);
int iparentfragment(std::string_view dir, std::span<char> out);
int ilastfragment(std::string_view dir, std::span<char> out);

// igetdirectoryfragment  The fragment of the current directory part: code 0
// full, 1 top, 2 parent, 3 last. Another code leaves out unchanged and
// returns 0.
int igetdirectoryfragment(int code, std::span<char> out);

// igetparentdirectory  Parts 1-2, the parent fragment of part 3 and "/":
// /a/b/c/ -> /a/b/, /a/ -> /. "@@" and 2 when there is no parent.
int igetparentdirectory(std::span<char> out);

// igettopdirectory  Parts 1-2, the top fragment of part 3 and "/".
int igettopdirectory(std::span<char> out);

// idir2file  The file name of a directory within its parent: /a/b/c/ ->
// /a/b/c. 0 and a blank out when dir holds a file name; 0 and "@@" when it
// has no parent. Leaves dir as the current spec.
int idir2file(std::string_view dir, std::span<char> out);

// ifile2dir  The directory spec of a directory's file name: /a/b -> /a/b/,
// b -> b/, b.d -> b.d/. 0 and a blank out when name has no file part. Leaves
// name as the current spec.
int ifile2dir(std::string_view name, std::span<char> out);

// iuniquename  A name made unique: the first "?" (of name, or of the "?"
// appended to the name part when name holds none) becomes the local time of
// day as hhmmss followed by eight pseudo-random digits; the text after it
// moves right (cut at the output's length). The generator is seeded with the
// process id on the first call. The current spec is unchanged afterwards.
// Returns the trimmed length of out.
//   /tmp/LNXfind?.tmp -> /tmp/LNXfind13045201234567.tmp
//   /tmp/x.dat        -> /tmp/x13045201234567.dat
int iuniquename(std::string_view name, std::span<char> out);
