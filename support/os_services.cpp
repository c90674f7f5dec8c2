// Operating-system services: running programs without a shell, the command
// line, directories and files, the date and time, and the process exit.
#include "support/os_services.hpp"

#include "support/console_line.hpp"
#include "support/environment.hpp"
#include "support/padded_text.hpp"
#include "support/units.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Passed to posix_spawnp so the child inherits the current environment.
extern char** environ;

namespace {

std::string as_string(std::string_view s) { return std::string(trimmed_text(s)); }

// Arguments given by the main program; empty when none were given.
std::vector<std::string> given_arguments;
// Tells an empty argument list given by os_set_arguments apart from none being given, so only the
// second case reads the process record.
bool arguments_given = false;

// The arguments the process was started with, read from the process's own
// command-line record.
std::vector<std::string> start_arguments() {
    std::vector<std::string> args;
    // The record holds each argument ended by a NUL; where it cannot be opened, the list is empty.
    std::FILE* f = std::fopen("/proc/self/cmdline", "rb");
    if (f == nullptr) return args;
    std::string current;
    int c = 0;
    while ((c = std::fgetc(f)) != EOF) {
        if (c == '\0') {
            args.push_back(current);
            current.clear();
        } else {
            current.push_back(static_cast<char>(c));
        }
    }
    std::fclose(f);
    if (!args.empty()) args.erase(args.begin());  // the program name
    return args;
}

}  // namespace

int iosspawncmd(std::string_view command, int /*flag*/) {
    // Words are split at blanks and tabs with no quoting, and the first word is looked up along
    // PATH by posix_spawnp; the flag is ignored.
    std::vector<std::string> words;
    std::string_view rest = trimmed_text(command);
    while (!rest.empty()) {
        const auto start = rest.find_first_not_of(" \t");
        if (start == std::string_view::npos) break;
        rest.remove_prefix(start);
        const auto end = std::min(rest.find_first_of(" \t"), rest.size());
        words.emplace_back(rest.substr(0, end));
        rest.remove_prefix(end);
    }
    if (words.empty()) return 0;
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    // Buffered output is flushed so it appears before the child's output.
    std::fflush(stdout);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return 0;
    int status = 0;
    // The wait is retried when a signal interrupts it; any other error counts as failure.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return 0;
    }
    // 1 only when the child exited normally with status 0; a child ended by a signal gives 0.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 1 : 0;
}

void os_set_arguments(int argc, char** argv) {
    given_arguments.clear();
    for (int i = 1; i < argc; ++i) given_arguments.emplace_back(argv[i]);
    arguments_given = true;
}

int iosgetforeign(int& length, std::span<char> text) {
    const std::vector<std::string> args = arguments_given ? given_arguments : start_arguments();
    std::string joined;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i > 0) joined += ' ';
        joined += args[i];
    }
    put_padded(text, joined);
    // length is the trimmed length of text, so a joined line longer than text is cut and returns
    // only what fit.
    length = itrim(std::string_view(text.data(), text.size()));
    return length > 0 ? 1 : 0;
}

void OSExitCmd(std::string_view command, int status) {
    const auto cmd = trimmed_text(command);
    int unit = 0;
    // For a non-blank command, the command is written as one line to OSExitCmd.tmp in the
    // temporary directory; if no unit is free or the file does not open, the exit still happens.
    if (!cmd.empty()) {
        char path[256];
        const int n = ifilepath(temporary_directory(), 0, {}, "OSExitCmd.tmp", path);
        const std::string file(path, static_cast<std::size_t>(n));
        if (bGetLun(unit, file)) {
            // An older file is replaced, never written through a symbolic link.
            if (std::FILE* f = lun_open_write(unit, file, false))
                std::fprintf(f, "%.*s\n", static_cast<int>(cmd.size()), cmd.data());
            unit = ifreelun(unit);
        }
    }
    std::fflush(stdout);
    std::exit(status);
}

int ioscheckdirectory(std::span<char> directory) {
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd) == nullptr) return 0;
    const auto dir = trimmed_text(std::string_view(directory.data(), directory.size()));
    if (dir.empty()) return 0;
    const std::string name(dir);
    struct stat info {};
    if (::stat(name.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return 0;
    if (::access(name.c_str(), X_OK) != 0) return 0;
    // On success a "/" is added in place when the buffer has room after the trimmed name: "data"
    // in an 8-character buffer becomes "data/".
    if (dir.back() != '/' && dir.size() < directory.size()) directory[dir.size()] = '/';
    return 1;
}

int iosgetdirectory(std::span<char> directory) {
    char cwd[4096];
    // A directory name longer than the buffer gives 0; otherwise the name is written with a
    // trailing "/", blank-padded.
    if (getcwd(cwd, sizeof cwd) == nullptr) return 0;
    std::string dir(cwd);
    if (dir.empty() || dir.back() != '/') dir += '/';
    put_padded(directory, dir);
    return 1;
}

int iossetdirectory(std::string_view directory) {
    return ::chdir(as_string(directory).c_str()) == 0 ? 1 : 0;
}

int iosdeletefile(std::string_view name) { return ::unlink(as_string(name).c_str()) == 0 ? 1 : 0; }

int iosrenamefile(std::string_view old_name, std::string_view new_name) {
    return std::rename(as_string(old_name).c_str(), as_string(new_name).c_str()) == 0 ? 1 : 0;
}

int iosprotect() { return 1; }

void format_date_and_time(int year, int month, int day, int hour, int minute, int second,
                          std::span<char> text) {
    static constexpr std::string_view months = "JANFEBMARAPRMAYJUNJULAUGSEPOCTNOVDEC";
    // Two-digit years are read as 20yy, and the month is clamped to 1..12 so the name lookup stays
    // within the table.
    if (year < 100) year += 2000;
    const int m = std::clamp(month, 1, 12);
    char buf[48];
    // Gives "DD-MON-YYYY hh:mm:ss.00", with seconds always written as two digits.
    std::snprintf(buf, sizeof buf, "%02d-%.3s-%04d %02d:%02d:%d%d.00", day, months.data() + 3 * (m - 1), year,
                  hour, minute, second / 10, second % 10);
    put_padded(text, buf);
}

void OSGetDateAndTime(std::span<char> text) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (now == static_cast<std::time_t>(-1) || localtime_r(&now, &local) == nullptr) {
        // The clock cannot be read: day 1 of 2004 stands in for it.
        char bogus[23];
        format_date_and_time(2004, 1, 1, 0, 0, 0, bogus);
        console_line("OSGetDateAndTime: returning bogus system time ", std::string_view(bogus, sizeof bogus));
        put_padded(text, std::string_view(bogus, sizeof bogus));
        return;
    }
    format_date_and_time(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                         local.tm_sec, text);
}
