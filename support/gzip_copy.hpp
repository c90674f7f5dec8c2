// gzip_copy.hpp - decompressed copies of ".gz" data files.
#pragma once

#include <span>
#include <string>
#include <string_view>

// ---------------------------------------------------------------------------
// iosgunzip  Decompress a ".gz" file into a temporary copy.
//   name   the file name; its name and type (after the last "/") must end in
//          ".gz", else nothing is done and 0 returned
//   copy   receives the full name of the copy on success (unchanged else)
// Returns 1 when the copy was made, 0 otherwise.
//
// The copy is named "_tmp_" followed by the name and type without ".gz"
// (x.dat.gz -> _tmp_x.dat). It is created afresh, readable by the owner only,
// inside a private directory of this process in the temporary directory
// (TEMP, else TMPDIR, else /tmp), so that two runs never share a copy; a
// second copy of the same name within one run goes into a private directory
// of its own. The caller opens the copy on a unit marked scratch, so that
// releasing the unit deletes it; the private directories are removed when
// the process ends.
//
// The decompression is done in the process. A file that is not gzip data,
// or whose data are damaged or cut short, makes no copy: the warning
// "cannot be decompressed" is given (facility "iosgunzip", severity "W",
// the file name as ident) and 0 is returned, so that callers treat the
// open as failed rather than read compressed bytes as text.
// As a side effect the current file spec is set to name.
int iosgunzip(std::string_view name, std::span<char> copy);

// ---------------------------------------------------------------------------
// GzReadCopy  A data file as a reader opens it: a ".gz" file through its
// decompressed copy (iosgunzip), which is deleted when the object goes; any
// other file as it is. A copy that cannot be made ends the run with the
// message facility "E" "#" file ", read error".
class GzReadCopy {
public:
    GzReadCopy(std::string_view facility, const std::string& file);
    ~GzReadCopy();
    GzReadCopy(const GzReadCopy&) = delete;
    GzReadCopy& operator=(const GzReadCopy&) = delete;

    // The file to open: the copy, or the file itself.
    const std::string& path() const { return path_; }

private:
    std::string path_;
    bool copy_ = false;
};
