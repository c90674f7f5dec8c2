// pending_files.hpp - new files written under a temporary name and given
// their own name only when complete.
//
// A file created here is never seen half written under its name. It is made
// as a temporary file in the same directory,
//   "." name "." process-id "-" n ".part"
// (hidden, so that a search for names beginning with a product's prefix never
// finds it; the process id and the exclusive creation keep the temporary
// files of two runs in one directory apart), written there, and given its
// name by a rename that cannot replace a file: renameat2 with
// RENAME_NOREPLACE, or link and unlink where the file system has no such
// rename. A name that exists already (a symbolic link too) is refused when
// the file is created and again when it is committed.
//
// Until it is committed or discarded the file is pending. A pending file
// left when the process ends (a stop through say, any other exit) is
// removed: whatever was written of it is lost, and nothing appears under its
// name.
//
// Names are matched as absolute paths, so "x.txt", "./x.txt" and the full
// path of x.txt in the working directory are one name. Main thread only.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

// pending_create  Creates the temporary file of the new file `name` and opens
// it for writing.
//   err  out: 0, or the reason of a failure (errno): EEXIST when the name
//        exists already, EBUSY when the name is pending already
// Returns the stream (the caller closes it before pending_commit), or
// nullptr on failure.
std::FILE* pending_create(std::string_view name, int& err);

// pending_commit  Gives the pending file `name` its name, without replacing
// anything. Returns 0, or the reason of a failure (EEXIST: a file of that
// name appeared meanwhile; ENOENT: the name is not pending); the file is no
// longer pending afterwards and a temporary file that was not renamed is
// removed.
int pending_commit(std::string_view name);

// pending_discard  Removes the temporary file of the pending `name`; nothing
// when the name is not pending.
void pending_discard(std::string_view name);

// pending_path  The temporary file of the pending `name`; empty when the name
// is not pending.
std::string pending_path(std::string_view name);

// pending_reopen  A new stream for reading and writing on the temporary file
// of the pending `name` (for writers that open their file by name more than
// once), positioned at its start and emptied when `empty`.
//   err  out: 0, or the reason of a failure (ENOENT: not pending)
// Returns nullptr on failure.
std::FILE* pending_reopen(std::string_view name, bool empty, int& err);
