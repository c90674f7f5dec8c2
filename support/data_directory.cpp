// Choice of the directory that holds a kind of data file.
#include "support/data_directory.hpp"

#include "support/file_spec.hpp"
#include "support/environment.hpp"
#include "support/os_services.hpp"
#include "support/prompts.hpp"
#include "support/padded_text.hpp"
#include "support/say.hpp"
#include "support/text.hpp"
#include "support/wildcard_search.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

// Capacity of the translation and answer buffers; longer values are cut to it.
constexpr std::size_t kTextLen = 120;

// An empty directory stays empty instead of becoming "/", so joining it with a pattern leaves just
// the pattern.
std::string with_slash(std::string_view dir) {
    std::string d(trimmed_text(dir));
    if (!d.empty() && d.back() != '/') d += '/';
    return d;
}

// First file of dir matching pattern, or blank.
std::string first_match(std::string_view dir, std::string_view pattern, bool quiet) {
    std::string out(kPathLength, ' ');
    // Only a search result of 1 counts as a match; any other result gives a blank text, which
    // callers test with empty().
    if (iSearch(quiet ? 11 : 1, with_slash(dir) + std::string(trimmed_text(pattern)), out) != 1) return {};
    return std::string(trimmed_text(out));
}

// The absolute form of a directory text, or the text itself when it cannot
// be resolved.
std::string absolute_dir(std::string_view dir) {
    // The directory itself is searched in mode 11; when that does not return 1, the slashed text
    // is used, so the comparison with defdir is then textual.
    std::string out(kPathLength, ' ');
    if (iSearch(11, with_slash(dir), out) == 1) return std::string(trimmed_text(out));
    return with_slash(dir);
}

void finish(std::string_view match, std::span<char> result) {
    // The file spec is set before the result is written; finish("") blanks the result.
    isetfilespec(match);
    put_padded(result, match);
}

}  // namespace

void SetLog2Dir(int mode, std::string_view name_in, std::string_view pattern_in, std::span<char> result) {
    const std::string name(trimmed_text(name_in)), pattern(trimmed_text(pattern_in));
    const bool quiet = mode == -2;

    std::string value(kTextLen, ' ');
    const int nt = iGetLogical(name, value);
    // A negative length from the lookup is treated as 0, so trans is then empty and the
    // no-translation branch runs.
    const std::string trans = value.substr(0, static_cast<std::size_t>(std::max(nt, 0)));
    std::string defdir(kPathLength, ' ');
    // defdir shrinks to the length returned; a negative return leaves it empty, and then defmatch
    // is blank without any search.
    defdir.resize(static_cast<std::size_t>(std::max(igetdefaultdir(defdir), 0)));
    const std::string defmatch = defdir.empty() ? std::string() : first_match(defdir, pattern, quiet);

    if (trans.empty()) {
        say("SetLog2Dir", "W", "NoTrans", "no translation for logical name " + name);
    } else {
        // When the translation resolves to the default directory, the search already done there is
        // reused instead of being repeated.
        const bool same = absolute_dir(trans) == defdir;
        const std::string match = same ? defmatch : first_match(trans, pattern, quiet);
        // Accepted when the translation holds a match and either it is the default directory or
        // the default directory holds none: a match only in /data/x is taken at once.
        if (!match.empty() && (same || defmatch.empty())) {
            say("SetLog2Dir", "I", name, trans + " contains files matching " + pattern);
            finish(match, result);
            return;
        }
        if (!match.empty() && !defmatch.empty())
            say("SetLog2Dir", "I", name,
                trans + " and default directory " + defdir + "#both contain files matching " + pattern +
                    ": logical has been undefined");
        // Reached on an ambiguous match or when the translation holds nothing; only positive modes
        // delete the name and warn, while mode -2 stays silent.
        if (mode > 0) {
            ideletelogical(name);
            say("SetLog2Dir", "W", "NoTrans", "no translation for logical name " + name);
        }
    }
    // Modes 2 and -2 stop here with a blank result; the loop below is reached only in other modes.
    if (std::abs(mode) == 2) {
        finish("", result);
        return;
    }

    // The text offered as the first answer: the default directory when it holds a match, else
    // blank.
    std::string def;
    if (!defmatch.empty()) {
        say("SetLog2Dir", "I", defdir, " contains files matching " + pattern);
        def = defdir;
    }
    // "$exit=0" lets the answer 0 through the directory check; it shows the
    // question as "Set <name> directory (0=Exit)".
    const std::string question = "Set " + name + " directory$dir$exit=0";
    for (;;) {
        std::string answer(kTextLen, ' ');
        put_padded(answer, def);
        askchar(question, answer);
        const std::string a(trimmed_text(answer));
        // The answer 0 is reported with the StopPlay message, which is what the header's mode 1
        // rule describes as ending the run.
        if (a == "0") say("SetLog2Dir", "I", "StopPlay", "Exit");
        const std::string match = first_match(a, pattern, false);
        if (match.empty()) {
            // A directory without a match becomes the offered answer of the next question, so the
            // user can correct it instead of retyping.
            def = a;
            continue;
        }
        isetfilespec(match);
        // The directory text comes from the file spec just set, which is why isetfilespec must run
        // first.
        const std::string dir = filespec_text(1, 3);
        say("SetLog2Dir", "I", name, dir + " contains files matching " + pattern);
        // Per environment.hpp this is an empty operation here, so the name is not actually defined
        // for later lookups.
        isetlogical(name, dir, "PROCESS");
        finish(match, result);
        return;
    }
}
