// pending_files.cpp - new files written under a temporary name and given
// their own name only when complete.
#include "support/pending_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

// Permissions of a new file before the process's umask, as fopen gives them.
constexpr mode_t kNewFileMode = 0666;

struct Pending {
    std::string key;   // the name as an absolute path
    std::string temp;  // the temporary file
};

// The pending files of the process.
std::vector<Pending>& pending() {
    static std::vector<Pending> list;
    return list;
}

// Removes what is still pending when the process ends.
void discard_all() {
    for (const Pending& p : pending()) ::unlink(p.temp.c_str());
    pending().clear();
}

std::string key_of(std::string_view name) {
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::absolute(std::filesystem::path(name), ec);
    return (ec ? std::filesystem::path(name) : p).lexically_normal().string();
}

std::vector<Pending>::iterator find(std::string_view name) {
    std::vector<Pending>& list = pending();
    if (list.empty()) return list.end();
    const std::string key = key_of(name);
    return std::find_if(list.begin(), list.end(), [&](const Pending& p) { return p.key == key; });
}

// The temporary name of `name` with sequence number n, in name's directory.
std::string temp_name(std::string_view name, unsigned n) {
    const std::size_t slash = name.rfind('/');
    const std::size_t base = slash == std::string_view::npos ? 0 : slash + 1;
    std::string t(name.substr(0, base));
    t += '.';
    t += name.substr(base);
    t += '.' + std::to_string(::getpid()) + '-' + std::to_string(n) + ".part";
    return t;
}

// The name given to `temp` without replacing a file: renameat2 with
// RENAME_NOREPLACE, or where the file system has no such rename a hard link
// and the removal of the temporary name. Returns 0 or the reason.
int rename_new(const std::string& temp, const std::string& name) {
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0) return 0;
    const int err = errno;
    if (err != EINVAL && err != ENOSYS && err != EOPNOTSUPP && err != ENOTSUP) return err;
    if (::link(temp.c_str(), name.c_str()) != 0) return errno;
    ::unlink(temp.c_str());
    return 0;
}

}  // namespace

std::FILE* pending_create(std::string_view name_in, int& err) {
    const std::string name(name_in);
    err = 0;
    struct stat st {};
    if (name.empty() || name.back() == '/') {
        err = ENOENT;
    } else if (::fstatat(AT_FDCWD, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        err = EEXIST;
    } else if (find(name) != pending().end()) {
        err = EBUSY;
    }
    if (err != 0) return nullptr;

    static bool cleanup_registered = false;
    if (!cleanup_registered) {
        pending();  // constructed before the handler is registered: it outlives it
        std::atexit(discard_all);
        cleanup_registered = true;
    }
    static unsigned sequence = 0;
    for (;;) {
        const std::string temp = temp_name(name, ++sequence);
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
        if (fd < 0) {
            if (errno == EEXIST) continue;  // left by an earlier process of the same id
            err = errno;
            return nullptr;
        }
        std::FILE* f = ::fdopen(fd, "w");
        if (f == nullptr) {
            err = errno;
            ::close(fd);
            ::unlink(temp.c_str());
            return nullptr;
        }
        pending().push_back({key_of(name), temp});
        return f;
    }
}

int pending_commit(std::string_view name) {
    const auto it = find(name);
    if (it == pending().end()) return ENOENT;
    const std::string temp = it->temp;
    pending().erase(it);
    const int err = rename_new(temp, std::string(name));
    if (err != 0) ::unlink(temp.c_str());
    return err;
}

void pending_discard(std::string_view name) {
    const auto it = find(name);
    if (it == pending().end()) return;
    ::unlink(it->temp.c_str());
    pending().erase(it);
}

std::string pending_path(std::string_view name) {
    const auto it = find(name);
    return it == pending().end() ? std::string() : it->temp;
}

std::FILE* pending_reopen(std::string_view name, bool empty, int& err) {
    err = 0;
    const auto it = find(name);
    if (it == pending().end()) {
        err = ENOENT;
        return nullptr;
    }
    const int fd = ::open(it->temp.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | (empty ? O_TRUNC : 0));
    std::FILE* f = fd < 0 ? nullptr : ::fdopen(fd, "r+b");
    if (f == nullptr) {
        err = errno != 0 ? errno : EIO;
        if (fd >= 0) ::close(fd);
    }
    return f;
}
