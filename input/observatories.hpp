// observatories.hpp - the IPS observatories a run can flag on its command
// line, one row each: the slot (ISYS number) it takes, the words that flag it,
// its name as the console prints it, and how the 166-column general format's
// lines of it read. Adding an observatory is adding a row here (and its row of
// run settings in main/observatory_settings.hpp).
//
// Slots are numbered from 1 in row order; the run's arrays of flags and
// general-format templates hold one entry per row (cap::nSystems).
//
// Command-line words of an observatory with the word W:
//   "W=W"    (own_word rows only) flags the slot; compared whole
//   "gen=W"  flags the slot and gives its general-format template; compared
//            whole, or by its first 8 characters (so that "gen=pushchino,dir"
//            is a "gen=push" word)
// Case matters in both.
#pragma once

#include <cstddef>
#include <iterator>
#include <optional>
#include <string_view>

enum class ObservatorySlot : int {
    Kelm = 1,
    EISCAT = 2,
    Ooty = 3,
    Nagoya = 4,  // STELab's array
    KSWC = 5,
    MEXART = 6,
    Pushchino = 7,
};

constexpr int slot_number(ObservatorySlot s) { return static_cast<int>(s); }

// How an observatory's lines of the general format read.
struct GeneralColumns {
    char letter;            // in the source's record text
    int frequency;          // expected, MHz
    bool stop_on_mismatch;  // another frequency stops the run, else the expected one is stored
    float default_size;     // arcsec; every line gets it
    bool second_speed;      // speed from columns 139-152, else 102-115
};

struct Observatory {
    ObservatorySlot slot;
    std::string_view name;           // as printed
    std::string_view article;        // before the name in a sentence ("an Ooty")
    std::string_view frequency_name; // names the data in the frequency message; empty: the name
    std::string_view word;           // command-line key and data-directory name
    bool own_word;                   // "W=W" flags the slot
    bool gen_word_first8;            // "gen=W" compared by its first 8 characters, else whole
    std::optional<GeneralColumns> columns;  // none: the general format's lines of it give no source
};

inline constexpr Observatory kObservatories[] = {
    {ObservatorySlot::Kelm, "Kelm", "a", "", "Kelm", true, true, std::nullopt},
    {ObservatorySlot::EISCAT, "EISCAT", "an", "", "EISCAT", true, false, std::nullopt},
    {ObservatorySlot::Ooty, "Ooty", "an", "", "ooty", true, true, GeneralColumns{'O', 327, false, 0.1f, false}},
    {ObservatorySlot::Nagoya, "Nagoya", "a", "STELab", "nagoya", true, false,
     GeneralColumns{'S', 327, true, 0.1f, false}},
    {ObservatorySlot::KSWC, "KSWC", "a", "", "KSWC", false, true, GeneralColumns{'K', 327, true, 0.1f, false}},
    {ObservatorySlot::MEXART, "MEXART", "a", "", "MEXART", false, false, GeneralColumns{'M', 140, true, 0.2f, true}},
    {ObservatorySlot::Pushchino, "Pushchino", "a", "", "push", false, true,
     GeneralColumns{'P', 110, false, 0.25f, true}},
};

inline constexpr int kObservatoryCount = static_cast<int>(std::size(kObservatories));

// The key of a general-format word ("gen=W").
inline constexpr std::string_view kGeneralWordKey = "gen";

namespace observatory_checks {

// Row i holds slot i + 1; a "gen=W" word compared by its first 8 characters is
// 8 characters long (a longer one would never match).
constexpr bool rows_well_formed() {
    for (std::size_t i = 0; i < std::size(kObservatories); ++i) {
        const Observatory& o = kObservatories[i];
        if (slot_number(o.slot) != static_cast<int>(i) + 1) return false;
        if (o.gen_word_first8 && kGeneralWordKey.size() + 1 + o.word.size() != 8) return false;
    }
    return true;
}
static_assert(rows_well_formed());

}  // namespace observatory_checks

// The row of slot k (1..kObservatoryCount); null for any other number.
constexpr const Observatory* find_observatory(int k) {
    return k >= 1 && k <= kObservatoryCount ? &kObservatories[k - 1] : nullptr;
}
constexpr const Observatory& observatory(ObservatorySlot s) { return kObservatories[slot_number(s) - 1]; }

// The name of the observatory's data in the frequency message.
constexpr std::string_view frequency_message_name(const Observatory& o) {
    return o.frequency_name.empty() ? o.name : o.frequency_name;
}
