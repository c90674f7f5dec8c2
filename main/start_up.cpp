// start_up.cpp - the first phase of a run.
#include "main/start_up.hpp"

#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#if defined(__SSE__) || defined(__x86_64__)
#include <pmmintrin.h>
#include <xmmintrin.h>
#endif

#include "input/observatories.hpp"
#include "output/t3d_record.hpp"
#include "science/carrington.hpp"
#include "support/arrays.hpp"
#include "support/command_line.hpp"
#include "support/environment.hpp"
#include "support/fixed_format.hpp"
#include "support/padded_text.hpp"

namespace {

// Year, day and tolerance seed map_tzero for JDCar, and the same year and day go to n_carrington
// for NCoff.
constexpr std::int32_t kTableYear = 1985;  // JDCar starts with the first rotation of this year
constexpr float kTableDoy = 1.0f;
constexpr float kTableTolerance = 0.01f;   // days
constexpr float kFrequencyPreset = 327.0f; // MHz
constexpr float kSizePreset = 0.1f;        // arcsec
constexpr float kXCPreset = 5000.0f;       // Earth XC of entries no reader filled
// Blank lengths: CARG is refilled to this length before ForeignArg, and spec is the buffer that
// foreignfile writes a template into.
constexpr std::size_t kSwitchLength = 100; // CARG
constexpr std::size_t kTemplateLength = 100;  // CWILDGENS

// The command-line words of the observatories (input/observatories.hpp): "W=W"
// compared whole, "gen=W" whole or by its first 8 characters; the word as typed
// is compared (trimmed for a whole-word test).
bool whole_word(std::string_view typed, std::string_view word) { return trimmed_text(typed) == word; }
// The first 8 characters, untrimmed (all of them when the word is shorter), must equal the key
// word exactly. A key word longer than 8 characters can therefore never match here.
bool first8_word(std::string_view typed, std::string_view word) {
    return typed.substr(0, std::min<std::size_t>(typed.size(), 8)) == word;
}
// Joins key and value around "=". For example, own_word builds "W=W" for an observatory whose word
// is W.
std::string key_word(std::string_view key, std::string_view value) {
    return std::string(key).append("=").append(value);
}
bool own_word(const Observatory& o, std::string_view typed) {
    return o.own_word && whole_word(typed, key_word(o.word, o.word));
}
// gen_word_first8 picks the 8-character prefix test. Otherwise the trimmed word must equal
// kGeneralWordKey=word exactly.
bool general_word(const Observatory& o, std::string_view typed) {
    const std::string word = key_word(kGeneralWordKey, o.word);
    return o.gen_word_first8 ? first8_word(typed, word) : whole_word(typed, word);
}

}  // namespace

// Sets FTZ and DAZ in the calling thread's control register only, and does nothing on builds
// without SSE.
void flush_denormals() {
#if defined(__SSE__) || defined(__x86_64__)
    _MM_SET_FLUSH_ZERO_MODE(_MM_FLUSH_ZERO_ON);
    _MM_SET_DENORMALS_ZERO_MODE(_MM_DENORMALS_ZERO_ON);
#endif
}

// The floating-point control is per thread, so each thread of the region must call flush_denormals
// itself.
void start_parallel_loops() {
#pragma omp parallel
    flush_denormals();
}

void take_command_line(RunModel& m) {
    RunTexts& t = m.texts;
    // n goes in as the number of word slots and comes back as the number of words found.
    for (std::string& w : t.cVar_) w.assign(cap::nWordLength, ' ');
    t.CARG.assign(kSwitchLength, ' ');
    int n = cap::nWords;
    ForeignArg(" ", n, t.cVar_, t.CARG);
    m.run.NWORDS = n;

    // Clears every system first, so only systems named on this command line end with ISYS(k) = k.
    for (int k = 1; k <= cap::nSystems; ++k) m.settings.ISYS(k) = 0;

    static const RecordFormat line("(A,I3,1X,A64)");
    std::string spec(kTemplateLength, ' ');
    // Each word is tested against every observatory, and one word may pass both tests. A later
    // word for the same slot overwrites its template.
    for (int i = 1; i <= n; ++i) {
        write_records(stdout, line, {std::string_view("I, cVar(I)"), i, std::string_view(t.cVar(i))});
        t.CCVAR = t.cVar(i);
        for (const Observatory& o : kObservatories) {
            const int k = slot_number(o.slot);
            if (own_word(o, t.CCVAR)) m.settings.ISYS(k) = k;
            if (general_word(o, t.CCVAR)) {
                // CCVAR is passed as a one-element span, so foreignfile searches only the current
                // word.
                foreignfile(1, std::span<const std::string>(&t.CCVAR, 1), kGeneralWordKey, spec);
                t.CWILDGENS(k) = trimmed_text(spec);
                m.settings.ISYS(k) = k;
            }
        }
    }
    std::fflush(stdout);
}

void start_up(RunModel& m) {
    flush_denormals();
    start_parallel_loops();
    // T3D_Read_B later reads this time-dependent bit to choose per-time reading over a single
    // corotating read.
    t3d_set_mode(30, 1);
    take_command_line(m);
    m.settings.SCALE = {0.0f, 1.0f, 0.0f, 1.0f};
    ideletesymbol(CSYM);

    // JDCar must exist before the time grids are built, since MkTimes is handed m.JDCar.
    map_tzero(earth, kTableYear, kTableDoy, kTableTolerance, cap::nCar, m.JDCar.data());
    std::int32_t year = kTableYear;  // n_carrington overwrites its arguments
    float doy = kTableDoy;
    m.run.NCoff = n_carrington(year, doy);

    // Every one of the NLmax entries of both source lists gets each preset. XC also fills every
    // XCint_ slot of both time grids.
    const int n = m.lists.NLmax;
    arrr4constant(n, kFrequencyPreset, m.lists.velocity.FREQ.data());
    arrr4constant(n, kFrequencyPreset, m.lists.gwork.FREQ.data());
    arrr4constant(n, kSizePreset, m.lists.velocity.SIZE.data());
    arrr4constant(n, kSizePreset, m.lists.gwork.SIZE.data());
    arrr4constant(n, kXCPreset, m.lists.velocity.XCE.data());
    arrr4constant(n, kXCPreset, m.lists.gwork.XCE.data());
    m.velocity.grid.XCint_.fill(kXCPreset);
    m.glevel.grid.XCint_.fill(kXCPreset);
}
