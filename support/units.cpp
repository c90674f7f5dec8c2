// The program unit table: eleven units, 30 to 40, with their status, scratch
// flag, name and the stream attached to each.
#include "support/units.hpp"

#include "support/console_line.hpp"
#include "support/file_spec.hpp"
#include "support/padded_text.hpp"
#include "support/text.hpp"

#include <cstdint>
#include <cstring>

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

constexpr int kFirstUnit = 30;
constexpr int kLastUnit = 40;
// Eleven units, numbered 30 through 40.
constexpr int kUnits = kLastUnit - kFirstUnit + 1;

// Index 0 holds unit 30, index 10 unit 40.
std::int32_t LUSTATUS[kUnits] = {};
std::int32_t LUSCRATCH[kUnits] = {};
// Each name is kPathLength characters, blank-padded and not null-terminated. init_names fills them
// with blanks before their first use.
char LUNAME[kUnits][kPathLength];
// Set by the first call to iGetLun, ilistalllun or lun_name; the blank fill happens only once per
// run.
bool luname_ready = false;

// Streams owned by the table, and the trimmed paths used to delete scratch files.
std::FILE* lu_file[kUnits] = {};
std::string lu_path[kUnits];

void init_names() {
    if (luname_ready) return;
    for (auto& name : LUNAME) std::memset(name, ' ', kPathLength);
    luname_ready = true;
}

bool in_range(int unit) { return unit >= kFirstUnit && unit <= kLastUnit; }

// Close the unit's stream, deleting its file when asked. Closing a unit
// without a stream is harmless; errors of the close are not reported.
void close_unit(int index, bool remove_file) {
    // A file is deleted only when a stream is attached, so a scratch unit without a stream removes
    // nothing.
    if (lu_file[index] != nullptr) {
        std::fclose(lu_file[index]);
        lu_file[index] = nullptr;
        if (remove_file && !lu_path[index].empty()) std::remove(lu_path[index].c_str());
    }
    // The path is cleared in every case, so a later release cannot delete a file it no longer
    // owns.
    lu_path[index].clear();
}

}  // namespace

int iGetLun(std::string_view name) {
    init_names();
    // The scan runs upward from index 0, so the lowest free number is handed out. For example,
    // with 30 and 31 in use the result is 32.
    for (int i = 0; i < kUnits; ++i) {
        if (LUSTATUS[i] == 1) continue;
        LUSTATUS[i] = 1;
        LUSCRATCH[i] = 0;
        // The new name overwrites whatever name the slot held before, cut or blank-padded to the
        // slot's length.
        put_padded(LUNAME[i], name);
        return kFirstUnit + i;
    }
    return 0;
}

bool bGetLun(int& unit, std::string_view name) {
    unit = iGetLun(name);
    return unit != 0;
}

int ifreelun(int unit) {
    // The sign is removed before the range check, so -35 releases unit 35 and also deletes its
    // file.
    const int u = unit < 0 ? -unit : unit;
    if (!in_range(u)) return 0;
    const int i = u - kFirstUnit;
    // A free unit is left untouched, so releasing it twice closes nothing.
    if (LUSTATUS[i] != 1) return 0;
    close_unit(i, unit < 0 || LUSCRATCH[i] == 1);
    LUSCRATCH[i] = 0;
    LUSTATUS[i] = 0;
    return 0;
}

int iscratchlun(int unit) {
    // The flag is set only on a unit that is in use, so marking a free unit has no effect.
    if (in_range(unit) && LUSTATUS[unit - kFirstUnit] == 1) LUSCRATCH[unit - kFirstUnit] = 1;
    return unit;
}

int ifreealllun() {
    for (int i = 0; i < kUnits; ++i) {
        // Free units pass through too; for them close_unit only clears the path.
        close_unit(i, LUSCRATCH[i] == 1);
        LUSCRATCH[i] = 0;
        LUSTATUS[i] = 0;
    }
    return 0;
}

int ilistalllun() {
    init_names();
    int used = 0;
    for (int i = 0; i < kUnits; ++i) used += LUSTATUS[i] == 1 ? 1 : 0;
    console_line("# open units: ", used, "/", kUnits);
    for (int i = 0; i < kUnits; ++i) {
        const int len = itrim(std::string_view(LUNAME[i], kPathLength));
        // Names are never cleared, so a free unit that was once named is still listed, with status
        // 0.
        if (LUSTATUS[i] != 1 && len == 0) continue;
        std::printf("%2d   %.*s\n", static_cast<int>(LUSTATUS[i]), len, LUNAME[i]);
    }
    return kUnits - used;
}

bool lun_attach(int unit, std::FILE* file, std::string_view path) {
    // On any refusal the stream stays with the caller and the table is unchanged.
    if (file == nullptr || !in_range(unit) || LUSTATUS[unit - kFirstUnit] != 1) return false;
    const int i = unit - kFirstUnit;
    // A stream already on the unit is closed first, without deleting its file.
    close_unit(i, false);
    lu_file[i] = file;
    lu_path[i].assign(path.substr(0, static_cast<std::size_t>(itrim(path))));
    return true;
}

std::FILE* lun_open_write(int unit, std::string_view path, bool append) {
    if (!in_range(unit) || LUSTATUS[unit - kFirstUnit] != 1) return nullptr;
    const std::string name(path.substr(0, static_cast<std::size_t>(itrim(path))));
    // O_NOFOLLOW makes the open fail when the last component is a symbolic link. A newly created
    // file gets mode 0600. Append mode keeps existing content; otherwise the file is truncated.
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | (append ? O_APPEND : O_TRUNC) | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return nullptr;
    std::FILE* f = ::fdopen(fd, append ? "a" : "w");
    if (f == nullptr) {
        ::close(fd);
        return nullptr;
    }
    // The unit was checked above and f is non-null, so the attach takes ownership of f.
    lun_attach(unit, f, name);
    return f;
}

std::FILE* lun_file(int unit) {
    if (!in_range(unit) || LUSTATUS[unit - kFirstUnit] != 1) return nullptr;
    return lu_file[unit - kFirstUnit];
}

bool lun_read_line(int unit, std::string& line) {
    line.clear();
    std::FILE* f = lun_file(unit);
    if (f == nullptr) return false;
    // One line buffer for the whole run, grown by getline as needed.
    static char* buffer = nullptr;
    static std::size_t capacity = 0;
    const ssize_t got = ::getline(&buffer, &capacity, f);
    if (got < 0) return false;
    std::size_t n = static_cast<std::size_t>(got);
    // "\n" is stripped first and then "\r", so a "\r\n" ending is removed completely.
    if (n > 0 && buffer[n - 1] == '\n') --n;
    if (n > 0 && buffer[n - 1] == '\r') --n;
    line.assign(buffer, n);
    return true;
}

int lun_status(int unit) { return in_range(unit) ? LUSTATUS[unit - kFirstUnit] : 0; }

int lun_scratch(int unit) { return in_range(unit) ? LUSCRATCH[unit - kFirstUnit] : 0; }

std::string lun_name(int unit) {
    init_names();
    // Out-of-range units get a kPathLength run of blanks, matching the form of an unused name.
    if (!in_range(unit)) return std::string(kPathLength, ' ');
    return std::string(LUNAME[unit - kFirstUnit], kPathLength);
}

std::string lun_path(int unit) { return in_range(unit) ? lu_path[unit - kFirstUnit] : std::string(); }
