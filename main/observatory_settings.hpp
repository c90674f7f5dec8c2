// observatory_settings.hpp - what the run settings hold for each observatory
// of input/observatories.hpp, row for row: its least elongations and g-level
// factor (the dialog asks them for the observatories the command line flags;
// the general-format reads apply them), and whether the console lists its new
// sources.
#pragma once

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>

#include "input/observatories.hpp"
#include "reconstruction/run_settings.hpp"

struct ObservatorySettings {
    ObservatorySlot slot;
    float RunSettings::*xelowV;         // least elongation of its velocity sources; null: XELOWV unchanged
    float RunSettings::*xelowG;         // the same of its g-level sources; null: XELOWG unchanged
    std::string_view elongation_range;  // the range suffix of the elongation questions
    float RunSettings::*glimF;          // factor on its g-level excursions from 1; null: g-levels unchanged
    bool listed;                        // its new sources are listed on the console
};

inline constexpr ObservatorySettings kObservatorySettings[] = {
    {ObservatorySlot::Kelm, nullptr, nullptr, "", nullptr, false},
    {ObservatorySlot::EISCAT, nullptr, nullptr, "", nullptr, false},
    {ObservatorySlot::Ooty, &RunSettings::XELOWOV, &RunSettings::XELOWOG, "$0$11.5$", &RunSettings::GLIMOF, false},
    {ObservatorySlot::Nagoya, &RunSettings::XELOWNV, &RunSettings::XELOWNG, "$11.5$", &RunSettings::GLIMNF, false},
    {ObservatorySlot::KSWC, &RunSettings::XELOWKV, &RunSettings::XELOWKG, "$11.5$", &RunSettings::GLIMKF, false},
    {ObservatorySlot::MEXART, &RunSettings::XELOWMV, &RunSettings::XELOWMG, "$21.0$", &RunSettings::GLIMMF, true},
    {ObservatorySlot::Pushchino, &RunSettings::XELOWPV, &RunSettings::XELOWPG, "$21.0$", &RunSettings::GLIMPF,
     true},
};

namespace observatory_checks {

// The rows of both tables name the same slots in the same order, and an
// observatory has settings of its own exactly when the general format reads
// its lines.
constexpr bool settings_match_rows() {
    if (std::size(kObservatorySettings) != std::size(kObservatories)) return false;
    for (std::size_t i = 0; i < std::size(kObservatories); ++i) {
        const ObservatorySettings& s = kObservatorySettings[i];
        if (s.slot != kObservatories[i].slot) return false;
        const bool own = s.xelowV != nullptr && s.xelowG != nullptr && s.glimF != nullptr && !s.elongation_range.empty();
        const bool none = s.xelowV == nullptr && s.xelowG == nullptr && s.glimF == nullptr && !s.listed;
        if (kObservatories[i].columns.has_value() ? !own : !none) return false;
    }
    return true;
}
static_assert(settings_match_rows());

}  // namespace observatory_checks

// The settings row of an observatory.
constexpr const ObservatorySettings& observatory_settings(ObservatorySlot s) {
    return kObservatorySettings[slot_number(s) - 1];
}

// The dialog's questions of an observatory with settings of its own, e.g.
// "Minimum elongation for Ooty V-data?$0$11.5$", "Minimum elongation for Ooty
// G-data?$0$11.5$" and "Factor by which to modify Ooty g-level excursions?".
std::string elongation_question(const ObservatorySettings& s, bool velocity);
std::string glevel_factor_question(const ObservatorySettings& s);
