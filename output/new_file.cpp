// new_file.cpp - output files that are created, never replaced.
#include "output/new_file.hpp"

#include <cerrno>
#include <cstring>
#include <string>

#include "support/pending_files.hpp"
#include "support/say.hpp"
#include "support/units.hpp"

namespace {

// Ends the run: the file could not be created (or given its name).
void refuse(std::string_view facility, std::string_view name, int err) {
    // Copied to a std::string so that it can be concatenated into the message.
    const std::string file(name);
    // EEXIST alone gets the not-overwritten message; every other errno is reported through
    // strerror.
    if (err == EEXIST)
        say(facility, "E", "Exists", file + " exists already; not overwritten");
    else
        say(facility, "E", "Create", file + ": " + std::strerror(err));
}

// Ends the run: what was written did not all reach the file, which is
// removed.
void write_failed(std::string_view facility, std::string_view name) {
    // The pending file is discarded before say, because severity E ends the run.
    pending_discard(name);
    say(facility, "E", "Write", std::string(name) + ": write failed");
}

// The complete file given its name; a failure ends the run.
void give_name(std::string_view facility, std::string_view name) {
    // A nonzero result is an errno, for instance EEXIST when the name appeared meanwhile.
    const int err = pending_commit(name);
    if (err != 0) refuse(facility, name, err);
}

}  // namespace

std::FILE* create_new_file(std::string_view facility, std::string_view name) {
    int err = 0;
    std::FILE* f = pending_create(name, err);
    if (f == nullptr) refuse(facility, name, err);
    return f;
}

int create_new_unit_file(std::string_view facility, std::string_view name, std::string_view nounit_text) {
    int unit = 0;
    if (!bGetLun(unit, name)) say(facility, "E", "NOUNIT", nounit_text);
    int err = 0;
    std::FILE* f = pending_create(name, err);
    if (f == nullptr) {
        // The unit is released before refuse, which ends the run.
        unit = ifreelun(unit);
        refuse(facility, name, err);
    }
    lun_attach(unit, f, pending_path(name));
    return unit;
}

void close_new_file(std::string_view facility, std::string_view name, std::FILE* file) {
    // The error flag must be read before fclose, because the stream cannot be queried once it is
    // closed.
    const bool failed = std::ferror(file) != 0;
    if (std::fclose(file) != 0 || failed) write_failed(facility, name);
    give_name(facility, name);
}

void commit_new_file(std::string_view facility, std::string_view name) { give_name(facility, name); }

int release_new_unit_file(std::string_view facility, std::string_view name, int unit) {
    std::FILE* f = lun_file(unit);
    // A null stream counts as no failure; the flush brings buffered write errors to light before
    // the unit is freed.
    const bool failed = f != nullptr && (std::fflush(f) != 0 || std::ferror(f) != 0);
    unit = ifreelun(unit);
    if (failed) write_failed(facility, name);
    give_name(facility, name);
    return unit;
}

NewNamedFile::NewNamedFile(std::string_view facility, std::string_view name) : facility_(facility), name_(name) {
    // The stream is closed at once; only the pending file remains for later opens by name.
    std::fclose(create_new_file(facility_, name_));
}

NewNamedFile::~NewNamedFile() {
    // Without commit, the temporary file is removed.
    if (!committed_) pending_discard(name_);
}

void NewNamedFile::commit() {
    // Set first, so the destructor never discards a file whose commit was attempted.
    committed_ = true;
    give_name(facility_, name_);
}
