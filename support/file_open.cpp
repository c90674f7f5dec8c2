// Opening data files on program units: the low-level open, the searching and
// prompting open, and the record structure of Helios photometer files.
#include "support/file_open.hpp"

#include "support/arrays.hpp"
#include "support/file_spec.hpp"
#include "support/gzip_copy.hpp"
#include "support/environment.hpp"
#include "support/os_services.hpp"
#include "support/prompts.hpp"
#include "support/padded_text.hpp"
#include "support/pending_files.hpp"
#include "support/say.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/wildcard_search.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::string_view kNoDefault = "no default";

bool read_word(std::FILE* f, std::int32_t& w) { return std::fread(&w, 4, 1, f) == 1; }

// True when the file starts with a complete unformatted sequential record
// (or is empty).
bool has_record_structure(std::FILE* f) {
    std::rewind(f);
    std::int32_t head = 0, tail = 0;
    bool ok = true;
    if (read_word(f, head)) {
        ok = head >= 0 && std::fseek(f, head, SEEK_CUR) == 0 && read_word(f, tail) && tail == head;
    }
    std::rewind(f);
    return ok;
}

// Record length in bytes of an open file as this I/O layer sees it: the fixed
// length of a direct-access file, the length of the first record of an
// unformatted sequential file, the length of the first line of a text file.
int reported_length(std::FILE* f, bool direct, bool formatted, int rl) {
    if (direct) return rl;
    const long here = std::ftell(f);
    std::rewind(f);
    int n = 0;
    if (formatted) {
        int c;
        while ((c = std::fgetc(f)) != EOF && c != '\n') ++n;
    } else {
        std::int32_t w = 0;
        if (read_word(f, w)) n = w;
    }
    std::fseek(f, here, SEEK_SET);
    return n;
}

std::FILE* open_stream(const std::string& path, int status, int& err) {
    // A new file still being written is reached at its temporary file (the
    // status NEW of its first block empties it; later blocks append).
    if (!pending_path(path).empty()) return pending_reopen(path, status != 0, err);
    std::FILE* f = nullptr;
    errno = 0;
    if (status == OPEN_NEW) {
        f = std::fopen(path.c_str(), "w+bx");
    } else if (status == OPEN_SCRATCH) {
        f = std::fopen(path.c_str(), "w+b");
    } else {
        f = std::fopen(path.c_str(), "r+b");
        if (f == nullptr && (errno == EACCES || errno == EROFS || errno == EPERM)) {
            errno = 0;
            f = std::fopen(path.c_str(), "rb");
        }
    }
    err = f == nullptr ? (errno != 0 ? errno : 5) : 0;
    return f;
}

// Persistent state of bOpenFile's dialog.
struct Dialog {
    std::string status = "OLD";   // shown in the question
    std::string answer;           // current answer and default
};

Dialog& dialog() {
    static Dialog d;
    return d;
}

// Default of the first prompt of a call: the remembered name (none on this
// platform), or for Helios files the first photometer file present.
std::string first_default(int flags) {
    std::string value(kPathLength, ' ');
    const int n = igetsymbol("DEF_FILE", value);
    std::string def = n > 0 ? value.substr(0, static_cast<std::size_t>(n)) : std::string(kNoDefault);
    if ((flags & OPEN_HELIOS) && def == kNoDefault) {
        std::string out(kPathLength, ' ');
        if (iSearch(11, "A????_???.???", out) == 1 || iSearch(11, "B????_???.???", out) == 1)
            def = trimmed_text(out);
    }
    return def;
}

// The answer to a repeated prompt, merged into the previous name.
std::string merge_answer(const std::string& previous, const std::string& answer) {
    int probe, year, colour, phot;
    if (bhosname(previous, probe, year, colour, phot) && !answer.empty()) {
        const std::size_t slash = previous.rfind('/');
        const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
        const char c = answer.front();
        if (std::strchr("123459", c) != nullptr) return previous.substr(0, base + 4) + answer;
        if (c == '_') return previous.substr(0, base + 5) + answer;
    }
    FileSpecParts saved;
    ifilestructure(0, saved);
    isetfilespec(previous);
    iputfilespec(1, 6, answer);
    const std::string merged = filespec_text(1, 6);
    ifilestructure(1, saved);
    return merged;
}

// Asks for a name; false when the answer gives up ("0").
bool ask_name(int flags, bool first, std::string& current) {
    Dialog& d = dialog();
    if (first) d.answer = first_default(flags);
    for (;;) {
        std::string buf(kPathLength, ' ');
        put_padded(buf, d.answer);
        askchar(d.status + " data file (0=STOP)", buf);
        const std::string a(trimmed_text(buf));
        if (!a.empty() && a.front() == '0') {
            d.answer = a;
            return false;
        }
        if (a == d.answer || d.answer == kNoDefault) {
            d.answer = a;
            current = a;
            return true;
        }
        const std::string merged = merge_answer(d.answer, a);
        if (merged == d.answer) continue;
        d.answer = merged;
        current = merged;
        return true;
    }
}

// The flags of bOpenFile as its attempts use them.
int attempt_flags(int f) {
    if (f & (OPEN_HELIOS | OPEN_NEW | OPEN_ANY)) f &= ~OPEN_TRYFORMS;
    if (f & OPEN_ANY) f &= ~OPEN_NEW;
    if ((f & OPEN_TRYFORMS) || (f & OPEN_HELIOS)) f &= ~(0x10 | 0x20 | OPEN_TRYFORMS | OPEN_APPEND);
    return f;
}

// The name an attempt opens: nm replaced by the file the search finds (a new
// or old file), unchanged with OPEN_NOSEARCH. st receives the status flags of
// the open (OPEN_ANY: NEW when nothing was found). False when the search
// fails or an old file is not there.
bool searched_name(int f, std::string& nm, int& st) {
    st = f;
    const bool any = (f & OPEN_ANY) != 0;
    const bool isnew = (f & OPEN_NEW) != 0;
    if (!(f & OPEN_NOSEARCH) || any) {
        std::string out(kPathLength, ' ');
        const int r = iSearch(isnew || any ? 11 : 1, nm, out);
        if (r == 2) return false;
        nm = trimmed_text(out);
        if (any) {
            st = r == 1 ? (st & ~OPEN_NEW) : (st | OPEN_NEW);
        } else if (!isnew && r != 1) {
            return false;
        }
    }
    return true;
}

// One search-and-open attempt of bOpenFile on the name nm (replaced by the
// resolved name). flags_io receives the form combination that worked.
bool attempt(int f, bool tryforms, std::string& nm, int& unit, int& recl, int& flags_io) {
    if (f & OPEN_EXISTS) {
        std::string out(kPathLength, ' ');
        if (iSearch(1, nm, out) != 1) return false;
        nm = trimmed_text(out);
        unit = 1;
        recl = 1;
        return true;
    }
    int st = f;
    if (!searched_name(f, nm, st)) return false;
    std::string open_name = nm;
    bool copy = false;
    const bool for_reading = !(st & (OPEN_NEW | OPEN_SCRATCH | OPEN_APPEND));
    if (for_reading && nm.ends_with(".gz")) {
        // A ".gz" file is read through its decompressed copy; one that cannot
        // be decompressed counts as a failed open (its compressed bytes are
        // never handed out as data). Files opened to append are written as
        // named: nothing may go into a copy that is deleted on close.
        std::string c(kPathLength, ' ');
        if (iosgunzip(nm, c) != 1) return false;
        open_name = trimmed_text(c);
        copy = true;
    }
    int u = 0;
    if (tryforms) {
        for (const int add : {0, 0x10, 0x20, 0x30}) {
            int r = recl;
            u = iOpenFile(st + add, open_name, r);
            if (u != 0) {
                recl = r;
                flags_io = (flags_io & ~0x30) | add;
                break;
            }
        }
    } else {
        u = iOpenFile(st, open_name, recl);
    }
    if (u == 0) return false;
    if (copy) {
        // The copy is only for reading: a write to it would be lost when it
        // is deleted, so its stream refuses writes.
        if (std::freopen(nullptr, "rb", lun_file(u)) == nullptr) {
            ifreelun(u);
            return false;
        }
        iscratchlun(u);
    }
    unit = u;
    return true;
}

}  // namespace

int iOpenFile(int flags, std::string_view name_in, int& recl) {
    const std::string name(trimmed_text(name_in));
    int unit = 0;
    if (!bGetLun(unit, name)) return 0;
    const int status = (flags & OPEN_SCRATCH) ? OPEN_SCRATCH : (flags & OPEN_NEW) ? OPEN_NEW : 0;

    int rl = 0;
    if (status == 0 && (flags & OPEN_HELIOS)) {
        int words = 0;
        HOSInquire(name, words);
        rl = 4 * words;
    }
    if (rl == 0 && recl > 0) rl = (flags & OPEN_RECL_BYTES) ? recl : 4 * recl;

    const bool append = (flags & OPEN_APPEND) && status == 0 && !(flags & OPEN_NORECL);
    const bool sequential = append || (flags & OPEN_SEQUENTIAL) || (flags & OPEN_APPEND);
    const bool formatted = (flags & OPEN_FORMATTED) != 0;

    int err = 0;
    std::FILE* f = nullptr;
    if (!sequential && rl < 1) err = -1;
    if (err == 0) f = open_stream(name, status, err);
    if (err == 0 && status == 0 && sequential && !formatted && !append && !has_record_structure(f)) err = 22;
    if (err != 0) {
        if (f) std::fclose(f);
        ifreelun(unit);
        say("iOpenFile", "W", name, "error status " + std::to_string(err));
        recl = 0;
        return 0;
    }
    if (append) std::fseek(f, 0, SEEK_END);
    lun_attach(unit, f, name);
    if (status == OPEN_SCRATCH) iscratchlun(unit);

    if (flags & OPEN_RECL_REPORT) {
        recl = reported_length(f, !sequential, formatted, rl) / 4;
    } else if (!append && !(sequential && !formatted && (flags & OPEN_NORECL))) {
        recl = rl / 4;
    }
    return unit;
}

bool bOpenFile(int& flags, int& unit, std::span<char> name, int& recl) {
    const bool tryforms = (flags & OPEN_TRYFORMS) && !(flags & (OPEN_HELIOS | OPEN_NEW | OPEN_ANY));
    const int f = attempt_flags(flags);
    Dialog& d = dialog();
    d.status = (f & OPEN_ANY) ? "???" : (f & OPEN_NEW) ? "NEW" : "OLD";

    const std::string caller(std::string_view(name.data(), name.size()));
    std::string current(trimmed_text(caller));
    if ((f & OPEN_GIVEN) && current.empty())
        say("bOpenFile", "E", "Try", "input requested, but no file specified");

    FileSpecParts saved;
    ifilestructure(0, saved);
    bool prompted = !(f & OPEN_GIVEN);
    bool first_prompt = true;
    for (;;) {
        if (prompted) {
            if (!ask_name(f, first_prompt, current)) break;  // "0": no further attempt
            first_prompt = false;
        } else if (!(f & OPEN_QUIET)) {
            say("bOpenFile", "I", "#" + current, d.status);
        }
        int u = 0;
        std::string nm = current;
        if (attempt(f, tryforms, nm, u, recl, flags)) {
            isetfilespec(nm);
            isetsymbol("DEF_FILE", nm);
            put_padded(name, nm);
            unit = u;
            return true;
        }
        if (f & OPEN_ONCE) break;
        prompted = true;
    }
    if (f & OPEN_STOP) say("bOpenFile", "E", "StopPlay", "Exit");
    ifilestructure(1, saved);
    put_padded(name, caller);
    unit = 0;
    return false;
}

bool bOpenFile_name(int flags, std::string& name) {
    const int f = attempt_flags(flags);
    std::string nm(trimmed_text(name));
    int st = f;
    if (nm.empty() || (f & OPEN_EXISTS) || !searched_name(f, nm, st)) return false;
    isetfilespec(nm);
    isetsymbol("DEF_FILE", nm);
    name = nm;
    return true;
}

int HOSInquire(std::string_view name_in, int& recl) {
    const std::string name(trimmed_text(name_in));
    recl = 0;
    int unit = iGetLun(name);
    if (unit == 0) say("HOSInquire", "E", "bGetLun", "unable to determine unit number");
    std::FILE* f = std::fopen(name.c_str(), "rb");
    if (f == nullptr) {
        unit = ifreelun(unit);
        return 0;
    }
    lun_attach(unit, f, name);

    // 512-byte unformatted records are read as their data words in turn; any
    // other file as a plain sequence of words.
    const bool blocked = (reported_length(f, false, false, 0) & ~3) == 512 && has_record_structure(f);
    std::int32_t remaining = 0;
    auto next_word = [&](std::uint32_t& w) -> bool {
        if (blocked && remaining == 0) {
            if (std::ftell(f) > 0) std::fseek(f, 4, SEEK_CUR);  // the previous record's closing length
            std::int32_t head = 0;
            if (!read_word(f, head) || head < 4) return false;
            remaining = head / 4;
        }
        std::int32_t v = 0;
        if (!read_word(f, v)) return false;
        if (blocked) --remaining;
        std::memcpy(&w, &v, 4);
        return true;
    };
    auto swap_halves = [](std::uint32_t& w) { cvswap(1, 2, 2, reinterpret_cast<unsigned char*>(&w)); };

    std::uint32_t w1 = 0, marker = 0;
    if (!next_word(w1) || !next_word(marker)) {
        say("HOSInquire", "W", name, "probably not a Helios file");
        unit = ifreelun(unit);
        return 0;
    }
    bool swap = false;
    auto phot_ok = [](std::uint32_t w) { return (w & 0xFFFF) >= 1 && (w & 0xFFFF) <= 3; };
    if (!phot_ok(marker)) {
        swap = true;
        swap_halves(marker);
        if (!phot_ok(marker)) say("HOSInquire", "E", "Invalid", "photometer; probably not a Helios file");
    }
    static std::uint32_t offset = 100u * 65536u;
    auto is_plain = [](std::uint32_t w) {
        const std::uint32_t c = w >> 16, p = w & 0xFFFF;
        return c >= 1 && c <= 3 && p >= 1 && p <= 3;
    };
    if (is_plain(marker)) {
        offset = 0;
    } else if (!(marker >= offset && is_plain(marker - offset))) {
        say("HOSInquire", "W", name, "probably not a Helios file");
        unit = ifreelun(unit);
        return 0;
    }
    int last = 2, markers = 1, index = 2;
    std::uint32_t w = 0;
    while (markers < 11 && next_word(w)) {
        ++index;
        if (swap) swap_halves(w);
        if (w < offset || !is_plain(w - offset)) continue;
        const int distance = index - last;
        last = index;
        ++markers;
        if (recl == 0) {
            recl = distance;
        } else if (distance != recl) {
            say("HOSInquire", "E", "NoRecl", "unable to determine record length");
        }
    }
    unit = ifreelun(unit);
    if (recl < 6 || recl > 37) say("HOSInquire", "E", name, "has invalid record length");
    return recl;
}

bool bhosname(std::string_view name_in, int& probe, int& year, int& colour, int& photometer) {
    probe = year = colour = photometer = 0;
    std::string_view nm = trimmed_text(name_in);
    if (const auto slash = nm.rfind('/'); slash != std::string_view::npos) nm.remove_prefix(slash + 1);
    nm = nm.substr(0, nm.find('.'));
    if (nm.size() != 9 && nm.size() != 14) return false;
    auto digits = [&](std::size_t at, std::size_t n, int& v) {
        v = 0;
        for (std::size_t i = at; i < at + n; ++i) {
            if (nm[i] < '0' || nm[i] > '9') return false;
            v = 10 * v + (nm[i] - '0');
        }
        return true;
    };
    const int p = nm[0] == 'A' ? 1 : nm[0] == 'B' ? 2 : 0;
    int yy = 0, doy = 0, orbit = 0;
    if (p == 0 || !digits(1, 2, yy)) return false;
    if ((p == 1 && (yy < 74 || yy > 85)) || (p == 2 && (yy < 76 || yy > 80))) return false;
    const std::size_t c = std::string_view("UBV").find(nm[3]);
    if (c == std::string_view::npos) return false;
    if (std::string_view("123459").find(nm[4]) == std::string_view::npos) return false;
    if (nm[5] != '_' || !digits(6, 3, doy) || doy < 1 || doy > 366) return false;
    if (nm.size() == 14) {
        if (nm[9] != '_' || !digits(10, 4, orbit)) return false;
        if ((p == 1 && (orbit < 2 || orbit > 129)) || (p == 2 && (orbit < 14 || orbit > 65))) return false;
    }
    probe = p;
    year = 1900 + yy;
    colour = static_cast<int>(c) + 1;
    photometer = nm[4] - '0';
    return true;
}
