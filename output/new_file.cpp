// new_file.cpp - output files that are created, never replaced.
#include "output/new_file.hpp"

#include <cerrno>
#include <cstring>
#include <string>

#include "support/say.hpp"
#include "support/units.hpp"

namespace {

// Ends the run: the file could not be created.
void refuse(std::string_view facility, std::string_view name, int err) {
    const std::string file(name);
    if (err == EEXIST)
        say(facility, "E", "Exists", file + " exists already; not overwritten");
    else
        say(facility, "E", "Create", file + ": " + std::strerror(err));
}

void write_failed(std::string_view facility, std::string_view name) {
    say(facility, "E", "Write", std::string(name) + ": write failed");
}

}  // namespace

std::FILE* create_new_file(std::string_view facility, std::string_view name) {
    const std::string path(name);
    errno = 0;
    // "x": the name must not exist (not even as a symbolic link).
    std::FILE* f = path.empty() ? nullptr : std::fopen(path.c_str(), "wx");
    if (f == nullptr) refuse(facility, name, path.empty() ? ENOENT : (errno != 0 ? errno : EIO));
    return f;
}

int create_new_unit_file(std::string_view facility, std::string_view name, std::string_view nounit_text) {
    int unit = 0;
    if (!bGetLun(unit, name)) say(facility, "E", "NOUNIT", nounit_text);
    const std::string path(name);
    errno = 0;
    std::FILE* f = path.empty() ? nullptr : std::fopen(path.c_str(), "wx");
    if (f == nullptr) {
        const int err = path.empty() ? ENOENT : (errno != 0 ? errno : EIO);
        unit = ifreelun(unit);
        refuse(facility, name, err);
    }
    lun_attach(unit, f, path);
    return unit;
}

void close_new_file(std::string_view facility, std::string_view name, std::FILE* file) {
    const bool failed = std::ferror(file) != 0;
    if (std::fclose(file) != 0 || failed) write_failed(facility, name);
}

int release_new_unit_file(std::string_view facility, std::string_view name, int unit) {
    std::FILE* f = lun_file(unit);
    const bool failed = f != nullptr && (std::fflush(f) != 0 || std::ferror(f) != 0);
    unit = ifreelun(unit);
    if (failed) write_failed(facility, name);
    return unit;
}
