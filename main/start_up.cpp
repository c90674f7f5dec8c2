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

#include "output/t3d_record.hpp"
#include "science/carrington.hpp"
#include "support/arrays.hpp"
#include "support/command_line.hpp"
#include "support/environment.hpp"
#include "support/fixed_format.hpp"
#include "support/padded_text.hpp"

namespace {

constexpr std::int32_t kTableYear = 1985;  // JDCar starts with the first rotation of this year
constexpr float kTableDoy = 1.0f;
constexpr float kTableTolerance = 0.01f;   // days
constexpr float kFrequencyPreset = 327.0f; // MHz
constexpr float kSizePreset = 0.1f;        // arcsec
constexpr float kXCPreset = 5000.0f;       // Earth XC of entries no reader filled
constexpr std::size_t kSwitchLength = 100; // CARG
constexpr std::size_t kTemplateLength = 100;  // CWILDGENS

// The IPS system words. A whole-word test compares the word as typed; a
// first-8 test its first eight characters. A general-format word also stores
// the template its "gen=" value gives.
struct SystemWord {
    std::string_view text;
    bool whole;    // whole word (else the first 8 characters)
    int system;    // ISYS number
    bool general;  // a "gen=" word: stores CWILDGENS(system)
};
constexpr SystemWord kSystemWords[] = {
    {"Kelm=Kelm", true, 1, false},     {"gen=Kelm", false, 1, true},     {"EISCAT=EISCAT", true, 2, false},
    {"gen=EISCAT", true, 2, true},     {"ooty=ooty", true, 3, false},    {"gen=ooty", false, 3, true},
    {"nagoya=nagoya", true, 4, false}, {"gen=nagoya", true, 4, true},    {"gen=KSWC", false, 5, true},
    {"gen=MEXART", true, 6, true},     {"gen=push", false, 7, true},
};

bool matches(const SystemWord& w, std::string_view word) {
    if (w.whole) return trimmed_text(word) == w.text;
    return word.substr(0, std::min<std::size_t>(word.size(), 8)) == w.text;
}

}  // namespace

void flush_denormals() {
#if defined(__SSE__) || defined(__x86_64__)
    _MM_SET_FLUSH_ZERO_MODE(_MM_FLUSH_ZERO_ON);
    _MM_SET_DENORMALS_ZERO_MODE(_MM_DENORMALS_ZERO_ON);
#endif
}

void start_parallel_loops() {
#pragma omp parallel
    flush_denormals();
}

void take_command_line(RunModel& m) {
    RunTexts& t = m.texts;
    for (std::string& w : t.cVar_) w.assign(cap::nWordLength, ' ');
    t.CARG.assign(kSwitchLength, ' ');
    int n = cap::nWords;
    ForeignArg(" ", n, t.cVar_, t.CARG);
    m.run.NWORDS = n;

    for (int k = 1; k <= cap::nSystems; ++k) m.settings.ISYS(k) = 0;

    static const RecordFormat line("(A,I3,1X,A64)");
    std::string spec(kTemplateLength, ' ');
    for (int i = 1; i <= n; ++i) {
        write_records(stdout, line, {std::string_view("I, cVar(I)"), i, std::string_view(t.cVar(i))});
        t.CCVAR = t.cVar(i);
        for (const SystemWord& w : kSystemWords) {
            if (!matches(w, t.CCVAR)) continue;
            if (w.general) {
                foreignfile(1, std::span<const std::string>(&t.CCVAR, 1), "gen", spec);
                t.CWILDGENS(w.system) = trimmed_text(spec);
            }
            m.settings.ISYS(w.system) = w.system;
        }
    }
    std::fflush(stdout);
}

void start_up(RunModel& m) {
    flush_denormals();
    start_parallel_loops();
    t3d_set_mode(30, 1);
    take_command_line(m);
    m.settings.SCALE = {0.0f, 1.0f, 0.0f, 1.0f};
    ideletesymbol(CSYM);

    map_tzero(earth, kTableYear, kTableDoy, kTableTolerance, cap::nCar, m.JDCar.data());
    std::int32_t year = kTableYear;  // n_carrington overwrites its arguments
    float doy = kTableDoy;
    m.run.NCoff = n_carrington(year, doy);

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
