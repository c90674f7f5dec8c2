// new_file.hpp - output files that are created, never replaced.
//
// Time series, listings, good-source files and 3D files are written as new
// files: a file of the same name left by an earlier run is never
// overwritten. A name that exists already (a symbolic link too) or cannot be
// created ends the run with the error status.
//
// A file is written under a temporary name in its directory and given its
// name only when it is complete (support/pending_files.hpp): a write that
// fails, and a run that ends before the file is complete, leave nothing under
// the file's name.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

// create_new_file - open a file that does not exist yet for formatted
// sequential writing, on a handle of the caller's own (not a program unit).
//
//   facility   the caller's message facility
//   name       the file name (relative to the working directory or a path)
// Returns the open stream; the caller closes it with close_new_file.
// Notes:
//   1. An existing name: say(facility, "E", "Exists", name + " exists
//      already; not overwritten"); any other failure: say(facility, "E",
//      "Create", name + ": " + the system's reason). Severity E ends the run
//      with exit status 2; nothing is returned then.
std::FILE* create_new_file(std::string_view facility, std::string_view name);

// create_new_unit_file - the same on a program unit: a unit is taken with
// iGetLun (none free: say(facility, "E", "NOUNIT", nounit_text)), the new
// file is created and attached to it. Returns the unit (30-40); the caller
// releases it with release_new_unit_file.
int create_new_unit_file(std::string_view facility, std::string_view name,
                         std::string_view nounit_text = "iGetLun unable to assign logical unit number");

// close_new_file - flush and close a stream of create_new_file and give the
// file its name. A failed write or close (a full disk) removes the file and
// says(facility, "E", "Write", name + ": write failed"), which ends the run;
// a file of the name that appeared meanwhile ends it as in note 1 above.
void close_new_file(std::string_view facility, std::string_view name, std::FILE* file);

// commit_new_file - give a file of create_new_file, closed by its writer
// after a complete write, its name; a file of the name that appeared
// meanwhile ends the run as in note 1 above.
void commit_new_file(std::string_view facility, std::string_view name);

// release_new_unit_file - flush the file of a create_new_unit_file unit,
// release the unit and give the file its name; a failed write ends the run
// as for close_new_file. Returns 0, so that callers write
// unit = release_new_unit_file(...);
int release_new_unit_file(std::string_view facility, std::string_view name, int unit);

// NewNamedFile - a new file that its writer opens by name, more than once
// (the 2D array writer opens and closes the file for every block it writes):
// while the object lives, every open of the name through the program's file
// layer (support/file_open.hpp) reaches the file's temporary file.
//
//   NewNamedFile file(facility, name);   // refused as create_new_file
//   Wr2DArr(3, ..., name, ...);          // first block
//   Wr2DArr(2, ..., name, ...);          // further blocks
//   file.commit();                       // the name given; failure ends the run
//
// An object destroyed without commit removes the temporary file.
class NewNamedFile {
public:
    NewNamedFile(std::string_view facility, std::string_view name);
    ~NewNamedFile();
    NewNamedFile(const NewNamedFile&) = delete;
    NewNamedFile& operator=(const NewNamedFile&) = delete;

    void commit();

private:
    std::string facility_, name_;
    bool committed_ = false;
};
