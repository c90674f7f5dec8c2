// os_services.hpp - the operating-system services: programs, the command
// line, directories and files, the date and time, the process exit.
//
// Results are 1 for success and 0 for failure unless said otherwise. Text
// results go blank-padded into the caller's buffer (cut at its length).
// Nothing here runs a command interpreter.
#pragma once

#include <span>
#include <string_view>

// iosspawncmd  Run a program and wait for it.
//   command  the program and its arguments separated by blanks; it is split
//            at blanks into an argument vector and run directly (searched on
//            PATH), never through a shell, so no character of it has a
//            special meaning
//   flag     not used (callers pass 0)
// Returns 1 when the program ran and ended with status 0, else 0. A blank
// command runs nothing and returns 0. Standard output is flushed first.
int iosspawncmd(std::string_view command, int flag);

// iosgetforeign  The process's command-line arguments (without the program
// name), in order, joined by single blanks into text (cut at its length);
// length := the trimmed length. Returns 1 when the text is not blank.
// The arguments are those given to os_set_arguments, or else those the
// process was started with.
int iosgetforeign(int& length, std::span<char> text);

// os_set_arguments  Give the services the program's argc and argv (the main
// program calls it first thing).
void os_set_arguments(int argc, char** argv);

// OSExitCmd  End the process with the given exit status. A command that is
// not blank is first written as one line into "OSExitCmd.tmp" in the
// temporary directory (replacing an older file), when a unit can be had.
// Never returns.
[[noreturn]] void OSExitCmd(std::string_view command, int status);

// ioscheckdirectory  Whether directory names a directory the process could
// change into. On success returns 1 and appends "/" to the text when its last
// character is not "/" and the buffer has room; otherwise returns 0 and
// leaves the text alone. The working directory is not changed.
int ioscheckdirectory(std::span<char> directory);

// iosgetdirectory  The working directory, ending in "/". Returns 1, or 0 when
// it cannot be read.
int iosgetdirectory(std::span<char> directory);

// iossetdirectory  Change the working directory. Returns 1 on success.
int iossetdirectory(std::string_view directory);

// iosdeletefile  Delete a file. Returns 1 on success.
int iosdeletefile(std::string_view name);

// iosrenamefile  Rename a file. Returns 1 on success.
int iosrenamefile(std::string_view old_name, std::string_view new_name);

// iosprotect  File protection: nothing to do on this platform; returns 1.
int iosprotect();

// OSGetDateAndTime  The current local date and time as the 23 characters
// DD-MON-YYYY hh:mm:ss.00 (seconds always with ".00"), e.g.
// "05-MAR-2007 09:04:07.00".
void OSGetDateAndTime(std::span<char> text);

// The same text for a given date and time (year below 100: 2000 added).
void format_date_and_time(int year, int month, int day, int hour, int minute, int second,
                          std::span<char> text);
