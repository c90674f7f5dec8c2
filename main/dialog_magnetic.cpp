// dialog_magnetic.cpp - the run dialog: source-surface magnetic maps, the
// map types named on the command line and the field factors.
#include <algorithm>
#include <string>
#include <string_view>

#include "input/run_stop.hpp"
#include "main/run_dialog.hpp"
#include "output/bfield_maps.hpp"
#include "output/bfield_scaling.hpp"
#include "support/command_line.hpp"
#include "support/padded_text.hpp"
#include "support/prompts.hpp"

namespace {

// The spec buffer is refilled with this many blanks before each map-type lookup, so a shorter
// answer never keeps the tail of an earlier one.
constexpr std::size_t kMagTemplateLength = 256;

// Whether any of the four map sources gave field component c (1 rr, 2 rc,
// 3 tc, 4 nc).
bool component_given(const BField& b, int c) {
    // Flags are numbered 4 * source + c over sources 0..3, so component c = 2 checks flags 2, 6,
    // 10 and 14.
    for (int source = 0; source < 4; ++source)
        if (b.BWILDMAG(4 * source + c)) return true;
    return false;
}

}  // namespace

void ask_magnetic(RunModel& m) {
    RunSettings& s = m.settings;
    RunVariables& r = m.run;
    BField& b = m.bfield;
    // The result of the map-directory check becomes the default answer of the prompt below.
    s.BMAGNETIC = BField_Choose_3(b, cap::nWords, m.texts.cVar_);  // reports the map directories
    askyn("Do you want to make magnetic source surface maps?$yes", s.BMAGNETIC);
    if (!s.BMAGNETIC) return;

    std::string spec(kMagTemplateLength, ' ');
    for (int k = 1; k <= cap::nMagTypes; ++k) {
        // A type's flag is set only when its trimmed command-line text is non-empty.
        b.BWILDMAG(k) = false;
        foreignfile(-(r.NWORDS + 1), m.texts.cVar_, bfield_map_key(k), spec);
        b.CWILDMAG(k) = trimmed_text(spec);
        b.BWILDMAG(k) = !b.CWILDMAG(k).empty();
    }
    // The dialog goes on only if at least one map type was named; otherwise the run stops.
    s.BMAGNETIC = std::any_of(b.BWILDMAG_.begin(), b.BWILDMAG_.end(), [](bool f) { return f; });
    if (!s.BMAGNETIC) input_plain_stop("You requested magnetic maps but didn't specify one correct path to find them.");

    askyn("Do you want to produce magnetic field 3D files?$yes", s.BMAGEXX);
    askyn("Do you want to extract magnetic fields?$yes", s.BMAGEX);

    const bool rr = component_given(b, 1), rc = component_given(b, 2), tc = component_given(b, 3),
               nc = component_given(b, 4);
    // A component no source gave gets factor 0 and is not asked. A radial component gets 1 when
    // the other radial one is also present, else 2: with rr and rc both given, both default to 1;
    // with rr alone, it defaults to 2.
    r.BFACTRR = !rr ? 0.0f : rc ? 1.0f : 2.0f;
    r.BFACTRC = !rc ? 0.0f : rr ? 1.0f : 2.0f;
    r.BFACTTC = !tc ? 0.0f : (rr || rc) ? 1.0f : 2.0f;
    // The normal closed factor defaults to 2 whenever that component is given, whatever else is
    // present.
    r.BFACTNC = nc ? 2.0f : 0.0f;
    if (r.BFACTRR != 0.0f) askr4("Multiplicative factor for CSSS fields?", r.BFACTRR);
    if (r.BFACTRC != 0.0f) askr4("Multiplicative factor for radial closed fields?", r.BFACTRC);
    if (r.BFACTTC != 0.0f) askr4("Multiplicative factor for tangential closed fields?", r.BFACTTC);
    if (r.BFACTNC != 0.0f) askr4("Multiplicative factor for normal closed fields?", r.BFACTNC);
    // The adjust question is asked only when some factor is non-zero. The call below runs whenever
    // BADJUST holds.
    if (r.BFACTRR != 0.0f || r.BFACTRC != 0.0f || r.BFACTTC != 0.0f || r.BFACTNC != 0.0f)
        askyn("Adjust field factors for possible known effects?$yes", s.BADJUST);
    if (s.BADJUST)
        adjust_bf(b.BWILDMAG_, cap::nMagTypes, r.iYrWork, r.DoyWork, r.BFACTRR, r.BFACTRC, r.BFACTTC,
                  r.BFACTNC);
}

