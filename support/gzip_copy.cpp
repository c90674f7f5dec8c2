// Decompression of ".gz" data files into private temporary copies.
#include "support/gzip_copy.hpp"

#include "support/environment.hpp"
#include "support/file_spec.hpp"
#include "support/os_services.hpp"
#include "support/say.hpp"
#include "support/padded_text.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace {

// The private directories made by this process, removed when it ends.
struct PrivateDirectory {
    std::string parent;  // the temporary directory it was made in
    std::string path;
};
std::vector<PrivateDirectory> private_directories;
pid_t owner_pid = 0;

void remove_private_directories() {
    // A forked child shares the table but not the directories' ownership.
    if (getpid() != owner_pid) return;
    std::error_code ignored;
    for (const auto& d : private_directories) std::filesystem::remove_all(d.path, ignored);
    private_directories.clear();
}

// A new directory only the owner can enter, inside parent; empty on failure.
std::string make_private_directory(const std::string& parent) {
    std::string templ = parent;
    if (templ.empty() || templ.back() != '/') templ += '/';
    templ += "ht_gz_XXXXXX";
    if (::mkdtemp(templ.data()) == nullptr) return {};
    return templ;
}

// This process's private directory inside the current temporary directory.
std::string private_directory() {
    const std::string parent = temporary_directory();
    if (owner_pid != getpid()) {
        if (owner_pid == 0) std::atexit(remove_private_directories);
        private_directories.clear();  // a forked child makes its own
        owner_pid = getpid();
    }
    for (const auto& d : private_directories) {
        struct stat info {};
        if (d.parent == parent && ::lstat(d.path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return d.path;
    }
    std::string path = make_private_directory(parent);
    if (!path.empty()) private_directories.push_back({parent, path});
    return path;
}

// Create leaf exclusively in dir (never through a link, owner-only); the file
// descriptor, or -1 with errno set.
int create_exclusive(const std::string& dir, const std::string& leaf, std::string& path) {
    path = dir + "/" + leaf;
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

bool write_all(int fd, const char* data, std::size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, data, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

// Decompress the gzip file source into fd; false when source is not gzip
// data, is damaged or cut short, or the copy cannot be written.
bool decompress(const std::string& source, int fd) {
    gzFile gz = gzopen(source.c_str(), "rb");
    if (gz == nullptr) return false;
    static char buffer[1 << 16];
    bool ok = true;
    bool first = true;
    for (;;) {
        const int got = gzread(gz, buffer, sizeof buffer);
        if (first && gzdirect(gz) == 1) {  // not gzip data (an empty file too)
            ok = false;
            break;
        }
        first = false;
        if (got < 0) {
            ok = false;
            break;
        }
        if (got == 0) break;
        if (!write_all(fd, buffer, static_cast<std::size_t>(got))) {
            ok = false;
            break;
        }
    }
    // Z_BUF_ERROR here means the data ended in the middle of a gzip stream.
    if (gzclose_r(gz) != Z_OK) ok = false;
    return ok;
}

}  // namespace

int iosgunzip(std::string_view name, std::span<char> copy) {
    isetfilespec(name);
    const std::string name_type = filespec_text(4, 5);
    constexpr std::string_view gz = ".gz";
    if (!name_type.ends_with(gz)) return 0;

    const std::string source(trimmed_text(name.substr(0, std::min<std::size_t>(name.size(), 256))));
    const std::string leaf = "_tmp_" + name_type.substr(0, name_type.size() - gz.size());
    std::string path;
    int fd = -1;
    if (const std::string dir = private_directory(); !dir.empty()) {
        fd = create_exclusive(dir, leaf, path);
        if (fd < 0 && errno == EEXIST) {
            // The same name is already in use by this run: a directory of its own.
            if (const std::string sub = make_private_directory(dir); !sub.empty()) fd = create_exclusive(sub, leaf, path);
        }
    }
    bool ok = fd >= 0 && path.size() <= copy.size();
    if (ok) ok = decompress(source, fd);
    if (fd >= 0) {
        if (::close(fd) != 0) ok = false;
        if (!ok) ::unlink(path.c_str());
    }
    if (!ok) {
        say("iosgunzip", "W", "#" + source, "cannot be decompressed");
        return 0;
    }
    put_padded(copy, path);
    return 1;
}

GzReadCopy::GzReadCopy(std::string_view facility, const std::string& file) : path_(file) {
    if (!file.ends_with(".gz")) return;
    char c[kPathLength];
    if (iosgunzip(file, c) != 1) say(facility, "E", "#" + file, "read error");
    path_ = trimmed_text(std::string_view(c, sizeof c));
    copy_ = true;
}

GzReadCopy::~GzReadCopy() {
    if (copy_) iosdeletefile(path_);
}
