// file_open.hpp - opening data files on program units.
//
// iOpenFile takes a unit and opens a named file with the status, access, form
// and record length its flags select; bOpenFile finds the file with the
// wildcard search, can ask the user for the name, reads ".gz" files through a
// decompressed scratch copy, retries or stops on failure, and leaves the
// opened file in the current file spec. The stream is attached to the unit
// (lun_file); the caller releases the unit with ifreelun.
//
// Files are C streams. An unformatted sequential file is a sequence of records,
// each a 4-byte length n (native byte order), n bytes of data and the same
// length again; a direct-access file is a sequence of fixed-length records; a
// formatted sequential file is text, one record a line.
#pragma once

#include <span>
#include <string>
#include <string_view>

// Flag bits of iOpenFile.
inline constexpr int OPEN_SEQUENTIAL = 0x10;     // else direct access
inline constexpr int OPEN_FORMATTED = 0x20;      // else unformatted
inline constexpr int OPEN_NORECL = 0x80;         // unformatted sequential without record length
inline constexpr int OPEN_HELIOS = 0x100;        // Helios photometer file (record length found)
inline constexpr int OPEN_NEW = 0x400;           // status NEW (else OLD)
inline constexpr int OPEN_SCRATCH = 0x800;       // status scratch
inline constexpr int OPEN_APPEND = 0x1000;       // append (OLD, without 0x80)
inline constexpr int OPEN_RECL_BYTES = 0x8000;   // record length in bytes, not 4-byte words
inline constexpr int OPEN_RECL_REPORT = 0x10000; // return the record length of the open file
// Flag bits of bOpenFile (all bits above are passed on to iOpenFile).
inline constexpr int OPEN_GIVEN = 0x1;           // the name is given (else asked for)
inline constexpr int OPEN_EXISTS = 0x2;          // existence check only
inline constexpr int OPEN_ONCE = 0x4;            // no second attempt
inline constexpr int OPEN_STOP = 0x8;            // a failure stops the run
inline constexpr int OPEN_TRYFORMS = 0x40;       // try the four access/form combinations
inline constexpr int OPEN_NOSEARCH = 0x200;      // open a given name unchanged
inline constexpr int OPEN_ANY = 0x2000;          // status "???": OLD when present, else NEW
inline constexpr int OPEN_QUIET = 0x20000;       // no information line

// iOpenFile  Take a unit and open the file on it.
//   flags  iOpenFile bits
//   name   the file name
//   recl   in: record length (4-byte words, or bytes with 0x8000); out: the
//          record length in 4-byte words (0 after a failure)
// Returns the unit (30-40), or 0 when no unit is free (silently) or the open
// failed (warning "error status " + the status: -1 for a direct-access open
// without a positive record length, 22 for a file whose content does not have
// the unformatted sequential record structure, else the system error number).
int iOpenFile(int flags, std::string_view name, int& recl);

// bOpenFile  Find and open a file.
//   flags  in: the bits above; out (with 0x40): the combination that worked
//   unit   out: the unit, 0 on failure (1 for a found file with 0x2)
//   name   in: the name (or the default of the prompt); out: the resolved name
//          on success, unchanged on failure
//   recl   in and out as for iOpenFile
// Returns true when opened (or found, with 0x2). After a failure that returns,
// the current file spec and name are as before the call.
bool bOpenFile(int& flags, int& unit, std::span<char> name, int& recl);

// bOpenFile_name  The name bOpenFile gives back for a given name (flags
// without 0x2 and the prompt: 0x1 set), found the same way but without
// opening anything, for writers that open the file by other means: the
// wildcard search's full name of a new or old file, or the name unchanged
// with 0x200; the current file spec is set to it as bOpenFile sets it.
//   name  in: the name; out: the resolved name (unchanged on failure)
// False, with nothing changed, when the search fails.
bool bOpenFile_name(int flags, std::string& name);

// HOSInquire  Record length, in 4-byte words, of a Helios photometer file;
// 0 when the file is not recognised. Stops the run for an invalid photometer
// code, inconsistent or invalid record lengths, or no free unit.
int HOSInquire(std::string_view name, int& recl);

// bhosname  True when the name part of the file name is a Helios photometer
// file name, A76U1_123 or B78V2_045_0021 (probe, year, colour, photometer,
// "_", day of year [, "_", orbit]); then probe 1 (A) or 2 (B), year (+1900),
// colour 1-3 (U, B, V) and photometer (1-5 or 9). All 0 and false otherwise.
bool bhosname(std::string_view name, int& probe, int& year, int& colour, int& photometer);
