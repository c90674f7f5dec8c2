// units.hpp - the program's file units.
//
// Files are read and written on one of eleven unit numbers, 30 to 40, handed
// out by one table that lives for the whole run. For every unit the table
// keeps
//   LUSTATUS   1 when the unit is in use, 0 when it is free,
//   LUSCRATCH  1 when the file must be deleted when the unit is released,
//   LUNAME     the name (256 characters, blank-padded) given when the unit was
//              last assigned; it is never cleared,
// and, for the C++ side, the open C stream attached to the unit and the path it
// was opened with.
//
// Taking a unit opens nothing: the caller opens the file and attaches the
// stream to the unit it got (lun_attach). Releasing the unit closes the stream
// and, for a scratch unit or a release through a negative unit number, deletes
// the file at the attached path.
//
// A typical reader:
//
//     int unit = iGetLun(name);                     // 0 when all are in use
//     if (unit == 0) return 0;
//     std::FILE* f = std::fopen(path, "r");
//     if (f == nullptr) { unit = ifreelun(unit); return 0; }
//     lun_attach(unit, f, path);                    // the table owns f now
//     std::string line;
//     while (lun_read_line(unit, line)) { ... }
//     unit = ifreelun(unit);                        // closes f (-unit: and deletes)
//
// Only the main thread uses the table.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

// ---------------------------------------------------------------------------
// iGetLun  Assign the lowest free unit.
//   name   the file name the unit is taken for (recorded in LUNAME, cut or
//          blank-padded to 256 characters)
// Returns the unit number 30-40, or 0 when all eleven are in use (nothing is
// printed then and the table is unchanged). The new unit has status 1 and
// scratch flag 0.
int iGetLun(std::string_view name);

// bGetLun  unit := iGetLun(name); true when a unit was assigned (unit 0 else).
bool bGetLun(int& unit, std::string_view name);

// ---------------------------------------------------------------------------
// ifreelun  Release a unit.
//   unit   30..40, or -40..-30 to delete the file as well
// When abs(unit) is 30-40 and that unit is in use: closes the attached stream,
// deletes the file when unit < 0 or the unit is marked scratch (the flag is
// then cleared), and marks the unit free. Anything else does nothing.
// Returns 0 always, so that callers write  unit = ifreelun(unit);
int ifreelun(int unit);

// iscratchlun  Mark an assigned unit 30-40 as scratch: its file is deleted
// when the unit is released. Other numbers (negative ones too) and free units
// are left alone. Returns the unit number unchanged.
int iscratchlun(int unit);

// ifreealllun  Release every unit 30-40, in use or not: close, delete the
// files of scratch units, clear the flags, set every status to 0. Returns 0.
int ifreealllun();

// ilistalllun  Print the table on standard output: the line
// " # open units: <n>/11", then for each unit 30-40 in use or with a
// non-blank name one line of the status in two columns, three blanks and the
// name. Returns the number of free units.
int ilistalllun();

// ---------------------------------------------------------------------------
// The C++ side of a unit.

// lun_attach  Attach an open stream to an assigned unit.
//   unit   a unit 30-40 that is in use
//   file   the open stream; the table owns it from now on and closes it when
//          the unit is released (a stream already attached is closed first)
//   path   the path the stream was opened with: the file deleted on a
//          scratch or negative release (may differ from LUNAME)
// Returns false, and takes nothing over, when file is null or the unit is
// not in use or out of range; the caller then still owns the stream.
bool lun_attach(int unit, std::FILE* file, std::string_view path);

// lun_file  The stream attached to an assigned unit 30-40, or nullptr.
std::FILE* lun_file(int unit);

// lun_read_line  Read the next record of the stream on a unit into line,
// without its line end ("\n" or "\r\n"). Returns false at the end of the file
// (line is then empty), on a read error, or when no stream is attached.
bool lun_read_line(int unit, std::string& line);

// The table itself, for units 30-40 (other numbers: 0 and a blank name).
int lun_status(int unit);          // LUSTATUS
int lun_scratch(int unit);         // LUSCRATCH
std::string lun_name(int unit);    // LUNAME, 256 characters
std::string lun_path(int unit);    // attached path, empty when none
