// command_line.hpp - words of the command line and compact file info texts.
//
// The program is started with words such as key=value. ForeignArg splits the
// command line into words and "-" switches; foreignfile finds the value of a
// key among the words and turns it (or a default) into a full wildcard file
// spec through FileSelection.
//
// Word arrays are std::string elements whose size() is the declared length of
// each word (the caller sizes them; words are cut or blank-padded to it).
#pragma once

#include <span>
#include <string>
#include <string_view>

// ForeignArg  Split the command line (all arguments joined with single blanks,
// 500 characters) into words.
//   separator  1-character text; the separator, a blank and "-" end a word,
//              unless the character after them is a digit; "--" stands for a
//              literal "-" inside a word
//   n          in: capacity of words; out: number of words stored (words
//              beyond the capacity are dropped)
//   words      receive the words; words[0] equal to "quiet" on entry
//              suppresses the listing of the words through say
//   switches   receives the switch words ("-" and what follows), one after
//              the other without separator
// The listing of the words (one say line per word, then "key" and the
// switches) is followed by a warning for every switch word that holds a "/":
// almost surely the rest of a path that a "-" split off its word
// (wso_rr=/data/ips-maps/* gives the word "wso_rr=/data/ips" and the switch
// "-maps/*"; wso_rr=/data/ips--maps/* keeps the path whole).
void ForeignArg(std::string_view separator, int& n, std::span<std::string> words,
                std::span<char> switches);

// The splitting of ForeignArg applied to a given command line (ForeignArg
// passes the process's own). Lists nothing.
void foreign_split(std::string_view line, std::string_view separator, int& n,
                   std::span<std::string> words, std::span<char> switches);

// foreignfile  The file spec for key.
//   n     number of words to search; negative: |n| - 1 words, and a blank spec
//         when the key is absent (else the default info key + ",,daily")
//   key   looked for followed by "=" in lower or in upper case, at the start of
//         a word or after a character that is neither a letter nor a digit;
//         the value is the rest of the word; a later word wins
//   spec  receives FileSelection of the value, or blank
void foreignfile(int n, std::span<const std::string> words, std::string_view key,
                 std::span<char> spec);

// FileSelection  Full wildcard file spec for a file info text
// name[,top[,sub1,sub2,...]]:
// - an info holding "*" or "?" is returned unchanged;
// - in the name "(k)" (or "[k]" when there are no parentheses) becomes k "?"
//   ("(0)": "*"), brackets without a number are dropped with their content,
//   and "????" is appended to the type when no "?" is left;
// - the top is a directory or environment name (default $DAT, then a first
//   subdirectory named after the name), at most 8 subdirectories follow.
// A blank info, a blank name and a missing directory end the run (status 2).
void FileSelection(std::string_view info, std::span<char> spec);
