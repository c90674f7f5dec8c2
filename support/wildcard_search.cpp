// Wildcard search: name resolution, in-process directory listings, and the
// directory check, default directory and file copy built on them.
#include "support/wildcard_search.hpp"

#include "support/file_spec.hpp"
#include "support/environment.hpp"
#include "support/os_services.hpp"
#include "support/padded_text.hpp"
#include "support/say.hpp"
#include "support/text.hpp"

#include <dirent.h>
#include <fnmatch.h>
#include <locale.h>
#include <string.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

// This limit applies separately to the part before the first dot and to the part after it.
constexpr std::size_t kPartMax = 128;  // longest name or extension part

std::string cut_path(std::string_view s) {
    return std::string(s.substr(0, std::min(s.size(), kPathLength)));
}

// ---- services of the environment and the file spec ----

std::string env_value(std::string_view name) {
    if (trimmed_text(name) == "#next_name#") return {};  // never start the name walk
    // iGetLogical reports the length of the value; zero or a negative length gives an empty
    // string.
    std::string value(kPathLength, ' ');
    const int n = iGetLogical(trimmed_text(name), value);
    return n > 0 ? value.substr(0, static_cast<std::size_t>(n)) : std::string();
}

std::string current_dir() {
    std::string dir(kPathLength + 1, ' ');
    // A result other than 1 from iosgetdirectory is treated as having no current directory.
    if (iosgetdirectory(dir) != 1) return {};
    return std::string(trimmed_text(dir));
}

bool dir_exists(std::string_view dir) {
    std::string buf(dir);
    buf.append(2, ' ');
    return ioscheckdirectory(buf) == 1;
}

void spec_set(std::string_view name) { isetfilespec(name); }

std::string display(std::string_view path) { return std::string(trimmed_text(chidelogical(path))); }

// ---- path components ----

bool valid_char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           c == '-' || c == '_' || c == '.' || c == ',' || c == '*' || c == '?';
}

bool valid_component(std::string_view name) {
    if (!std::all_of(name.begin(), name.end(), valid_char)) return false;
    // The split is at the first dot. "a.b.c" has name "a" and extension "b.c", and ".profile" is
    // valid with an empty name. "." and "" are rejected because both parts are empty.
    const std::size_t dot = name.find('.');
    const std::size_t lname = dot == std::string_view::npos ? name.size() : dot;
    const std::size_t lext = dot == std::string_view::npos ? 0 : name.size() - dot - 1;
    return lname <= kPartMax && lext <= kPartMax && (lname > 0 || lext > 0);
}

// Appends one directory component to dir (which ends in "/"): "." and empty
// are skipped, ".." drops the last component. False for an invalid component
// or ".." at the root.
bool add_component(std::string& dir, std::string_view comp) {
    if (comp.empty() || comp == ".") return true;
    if (comp == "..") {
        if (dir.size() <= 1) return false;
        // The search starts before the trailing "/". Example: "/usr/lib/" finds the "/" at index 4
        // and is cut to "/usr/".
        const std::size_t prev = dir.rfind('/', dir.size() - 2);
        if (prev == std::string::npos) return false;
        dir.resize(prev + 1);
        return true;
    }
    if (!valid_component(comp)) return false;
    dir.append(comp).append("/");
    return true;
}

// Steps shared by bvalidpath and iSearch: base directory, directory components
// and last component. Returns false when the text cannot be resolved.
bool resolve(std::string_view text, std::string& dir, std::string& pattern) {
    text = trimmed_text(text);
    std::size_t start = 0;
    // Base directory: the current directory for empty or relative text, HOME for "~/", and the
    // root for a leading "/". start skips the prefix that was consumed.
    if (text.empty()) {
        dir = current_dir();
    } else if (text.substr(0, 2) == "~/") {
        dir = env_value("HOME");
        start = 2;
    } else if (text.front() == '/') {
        dir = "/";
        start = 1;
    } else {
        dir = current_dir();
    }
    // With no HOME value or no current directory there is nothing to resolve against.
    if (dir.empty()) return false;
    if (dir.back() != '/') dir += '/';

    const std::size_t last = text.rfind('/');
    const std::size_t dir_end = (last == std::string_view::npos || last < start) ? start : last + 1;
    std::size_t pos = start;
    while (pos < dir_end) {
        std::size_t slash = text.find('/', pos);
        // Empty components from "//" reach add_component, which skips them.
        if (slash == std::string_view::npos || slash >= dir_end) slash = dir_end;
        if (!add_component(dir, text.substr(pos, slash - pos))) return false;
        pos = slash + 1;
    }
    pattern = std::string(text.substr(dir_end));
    if (pattern == "..") {  // a last ".." names the directory above
        if (!add_component(dir, pattern)) return false;
        pattern.clear();
    }
    // A pattern of "." or one with a character outside the allowed set, such as a blank, makes the
    // whole text unresolvable.
    if (!pattern.empty() && (pattern == "." || !valid_component(pattern))) return false;
    dir = cut_path(dir);
    return true;
}

// Environment names: a whole text naming a variable, or a leading "$NAME/".
std::string translate(std::string_view in) {
    std::string text(trimmed_text(in));
    if (!text.empty()) {
        // The whole text is first tried as a name for env_value; if it has a value, that value
        // replaces the text.
        std::string whole = env_value(text);
        if (!whole.empty()) text = whole;
    }
    if (!text.empty() && text.front() == '$') {
        const std::size_t slash = text.find('/');
        // Only "$NAME/" with a slash is expanded. Example: "$DATA/x.dat" with value "/d" becomes
        // "/d/x.dat". A bare "$NAME" is left as it is.
        if (slash != std::string::npos) {
            std::string value = env_value(std::string_view(text).substr(1, slash - 1));
            if (!value.empty()) {
                if (value.back() != '/') value += '/';
                text = value + text.substr(slash + 1);
            }
        }
    }
    return cut_path(text);
}

// ---- the listing ----

struct Listing {
    // One listing exists for the whole run and is shared by bosfind and iSearch, so starting a new
    // search discards any listing still being read.
    std::vector<std::string> entries;
    std::size_t next = 0;
    bool open = false;
};

Listing& listing() {
    static Listing l;
    return l;
}

void close_listing() {
    Listing& l = listing();
    l.entries.clear();
    l.next = 0;
    l.open = false;
}

bool has_wildcard(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }

// Sort like a plain listing: by the collation of the environment's LC_COLLATE
// (the process locale is left alone), ties by bytes.
void sort_names(std::vector<std::string>& names) {
    locale_t loc = newlocale(LC_COLLATE_MASK, "", static_cast<locale_t>(nullptr));
    // If the environment's collation cannot be loaded, "C" is used. If neither loads, every
    // comparison falls back to byte order.
    if (loc == static_cast<locale_t>(nullptr))
        loc = newlocale(LC_COLLATE_MASK, "C", static_cast<locale_t>(nullptr));
    std::sort(names.begin(), names.end(), [loc](const std::string& a, const std::string& b) {
        const int c = loc ? strcoll_l(a.c_str(), b.c_str(), loc) : 0;
        return c != 0 ? c < 0 : a < b;
    });
    if (loc) freelocale(loc);
}

// Lists directory dir for pattern. A directory that cannot be opened gives an
// empty listing.
void start_listing(const std::string& dir, const std::string& pattern, bool all, int kind) {
    close_listing();
    Listing& l = listing();
    l.open = true;
    // An empty pattern outside all-mode leaves an open but empty listing, so the first read ends
    // it.
    if (pattern.empty() && !all) return;
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) return;
    const std::string prefix = dir.back() == '/' ? dir : dir + "/";
    std::string path;
    while (const dirent* e = readdir(d)) {
        const std::string_view nm(e->d_name);
        if (nm == "." || nm == "..") continue;
        if (all) {
            // In all-mode, hidden names are dropped. Otherwise FNM_PERIOD means a leading dot only
            // matches a pattern that starts with a literal dot.
            if (nm.front() == '.') continue;
        } else if (fnmatch(pattern.c_str(), e->d_name, FNM_PERIOD) != 0) {
            continue;
        }
        path.assign(prefix).append(nm);
        struct stat st {};
        // lstat does not follow links, so a link to a directory counts as a non-directory. Entries
        // that vanish before lstat are skipped.
        if (lstat(path.c_str(), &st) != 0) continue;
        const bool is_dir = S_ISDIR(st.st_mode);
        // kind 1 keeps only directories; any other kind keeps only non-directories.
        if (is_dir != (kind == 1)) continue;
        l.entries.emplace_back(nm);
    }
    closedir(d);
    sort_names(l.entries);
}

// Next entry of the open listing, or false (listing released) at its end.
bool read_listing(std::string& name) {
    Listing& l = listing();
    name.clear();
    if (!l.open || l.next >= l.entries.size()) {
        // Reaching the end releases the listing, so every later read also returns false until a
        // new listing starts.
        close_listing();
        return false;
    }
    name = l.entries[l.next++];
    return true;
}

// ---- persistent state of the search ----

struct SearchState {
    std::string directory;  // resolved absolute directory, ending in "/"
    std::string pattern;    // pattern of the last new search
    int kind = 0;           // 1: the last new search was for directories
};

SearchState& state() {
    static SearchState s;
    return s;
}

bool list_and_read(int action, std::string_view path, int kind, std::string& name) {
    const std::string p(trimmed_text(path));
    const std::size_t slash = p.rfind('/');
    // A path without a slash is listed in the current directory.
    const std::string dir = slash == std::string::npos ? std::string(".") : p.substr(0, slash + 1);
    const std::string pattern = slash == std::string::npos ? p : p.substr(slash + 1);
    // In all-mode every non-hidden entry of the requested kind is kept, so "*.*" also yields names
    // without a dot.
    const bool all = action >= 2 || pattern == "*.*";
    start_listing(dir, pattern, all, kind);
    const bool found = read_listing(name);
    if (!has_wildcard(pattern)) close_listing();  // a plain name matches once at most
    return found;
}

}  // namespace

bool bosfind(int action, std::string_view path, int kind, std::span<char> name) {
    std::string entry;
    // action 1 or more starts a new listing; 0 or a negative value reads the next entry of the
    // open one.
    const bool found = action >= 1 ? list_and_read(action, path, kind, entry) : read_listing(entry);
    // When nothing is found, name is blank-filled.
    put_padded(name, entry);
    return found;
}

bool bosfindclose() {
    close_listing();
    return true;
}

bool bvalidfilename(int /*x*/, std::string_view name) { return valid_component(trimmed_text(name)); }

bool bvalidfragment(int mode, int length, std::string_view fragment, int& position,
                    std::span<char> path) {
    const std::string_view frag = fragment.substr(0, std::clamp<std::size_t>(length, 0, fragment.size()));
    const int room = static_cast<int>(path.size());
    // position is clamped to 0..size of path, so the writes below stay inside path.
    position = std::clamp(position, 0, room);
    // In mode 1 a fragment names a directory: "." changes nothing, and ".." moves up one
    // component.
    if (mode == 1 && frag == ".") return true;
    if (mode == 1 && frag == "..") {
        // Back to the "/" before the last component of path(1:position).
        int p = position - 1;  // index of the trailing "/"
        if (p <= 0) return false;
        --p;
        while (p >= 0 && path[static_cast<std::size_t>(p)] != '/') --p;
        if (p < 0) return false;
        position = p + 1;
        std::fill(path.begin() + position, path.end(), ' ');
        return true;
    }
    if (!valid_component(frag)) return false;
    std::string add(frag);
    if (mode == 1) add += '/';
    // When the addition does not fit, false is returned and path and position are unchanged.
    if (position + static_cast<int>(add.size()) > room) return false;
    std::copy(add.begin(), add.end(), path.begin() + position);
    position += static_cast<int>(add.size());
    return true;
}

bool bvalidpath(std::string_view in, std::span<char> dir, std::span<char> name) {
    std::string d, p;
    const bool ok = resolve(in, d, p);
    // On failure both outputs are blank-filled.
    put_padded(dir, ok ? d : std::string());
    put_padded(name, ok ? p : std::string());
    return ok;
}

int iSearch(int action, std::string_view in, std::span<char> out) {
    const int a = action < 0 ? -action : action;
    // The sign of action selects directories, the units digit selects the operation and the tens
    // digit silences warnings. Example: -11 is a quiet directory search, and 11 is a quiet file
    // search.
    const int units = a % 10;
    const bool quiet = (a / 10) % 10 != 0;
    SearchState& s = state();

    if (units == 0) {
        std::string match;
        const bool found = read_listing(match);
        // A continued match is prefixed with the directory saved by the last new search.
        const std::string result = found ? s.directory + match : std::string();
        put_padded(out, result);
        spec_set(result);
        return found ? 1 : 0;
    }

    const std::string text = translate(in);
    std::string dir, pattern;
    // Return code 2 means the text could not be resolved or its directory does not exist.
    if (!resolve(text, dir, pattern)) {
        if (!quiet) say("iSearch", "W", "error", "parsing " + display(text));
        put_padded(out, "");
        return 2;
    }
    spec_set(dir + pattern);
    if (!dir_exists(dir)) {
        if (!quiet) say("iSearch", "W", "error", "parsing " + display(text));
        put_padded(out, "");
        return 2;
    }
    // A pattern that names an existing directory becomes the directory. Example: "/usr" resolves
    // to "/" and "usr", then becomes "/usr/" with an empty pattern, and the call returns 1 with
    // that directory.
    if (!pattern.empty() && dir_exists(dir + pattern)) {
        dir = cut_path(dir + pattern + "/");
        pattern.clear();
    }
    spec_set(dir + pattern);
    if (pattern.empty()) {
        put_padded(out, dir);
        return 1;
    }

    s.kind = action < 0 ? 1 : 0;
    s.directory = dir;
    s.pattern = pattern;
    std::string match;
    // Only the first match is returned here; further matches come from calls with units digit 0.
    if (list_and_read(1, dir + pattern, s.kind, match)) {
        const std::string result = cut_path(dir + match);
        put_padded(out, result);
        spec_set(result);
        return 1;
    }
    if (!quiet) say("iSearch", "W", "error", "searching for " + display(dir + pattern));
    // With no match, out still receives the searched path and the call returns 0.
    put_padded(out, dir + pattern);
    return 0;
}

int icheckdirectory(std::string_view name) {
    std::string dirspec(kPathLength, ' ');
    // The directory form from ifile2dir is used when it has a length; otherwise the trimmed name
    // is searched as given.
    const int n = ifile2dir(trimmed_text(name), dirspec);
    const std::string work = n > 0 ? dirspec.substr(0, static_cast<std::size_t>(n)) : std::string(trimmed_text(name));
    std::string out(kPathLength, ' ');
    const int result = iSearch(11, work, out);
    if (result == 2) return 0;
    if (result == 1) return 1;
    std::string file(kPathLength, ' ');
    // After a search that found no match, the text that filespec_text(1, 3) gives is turned back
    // into a file name by idir2file and searched once more; without such a name the directory is
    // reported as found.
    const int m = idir2file(filespec_text(1, 3), file);
    if (m <= 0) return 1;
    return iSearch(11, std::string_view(file).substr(0, static_cast<std::size_t>(m)), out) == 1 ? 1 : 0;
}

int igetdefaultdir(std::span<char> out) {
    // "./" checks the current directory; the text of filespec_text(1, 3) read after that check is
    // taken as the default directory.
    if (icheckdirectory("./") != 1) return 0;
    const std::string dir = filespec_text(1, 3);
    put_padded(out, dir);
    return static_cast<int>(std::min(dir.size(), out.size()));
}

int ioscopyfile(std::string_view source, std::string_view destination) {
    std::string out(kPathLength, ' ');
    // A destination that already exists is never overwritten; the call returns 0 without copying.
    // When the destination is missing, this search prints a warning.
    if (iSearch(1, destination, out) == 1) return 0;
    std::error_code ec;
    std::filesystem::copy_file(std::filesystem::path(std::string(trimmed_text(source))),
                               std::filesystem::path(std::string(trimmed_text(destination))), ec);
    // The copy's error code is not examined; success means only that the destination can now be
    // found.
    return iSearch(1, destination, out) == 1 ? 1 : 0;
}
