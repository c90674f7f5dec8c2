/*
 * Checks, observatory by observatory, the three dialog questions and the RunSettings fields they
 * set, against a table of expected cases. Each case is looked up through observatory_settings and
 * compared with the question builders' output and the stored member pointers. A final count over
 * kObservatorySettings confirms that only the tabled observatories have settings of their own.
 */
#include "main/observatory_settings.hpp"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

namespace {

using R = RunSettings;

// Each observatory with settings of its own: the dialog's three questions as
// it asks them, and the settings they set (named by the observatory's letter).
struct Case {
    ObservatorySlot slot;
    const char* velocity_question;
    const char* glevel_question;
    const char* factor_question;
    // Pointers to members of RunSettings: the test compares which field is set, not any value held
    // in it.
    float R::*xelowV;
    float R::*xelowG;
    float R::*glimF;
    // Expected listed flag; in this table only MEXART and Pushchino have it true.
    bool listed;
};
const Case kCases[] = {
    {ObservatorySlot::Ooty, "Minimum elongation for Ooty V-data?$0$11.5$", "Minimum elongation for Ooty G-data?$0$11.5$",
     "Factor by which to modify Ooty g-level excursions?", &R::XELOWOV, &R::XELOWOG, &R::GLIMOF, false},
    {ObservatorySlot::Nagoya, "Minimum elongation for Nagoya V-data?$11.5$",
     "Minimum elongation for Nagoya G-data?$11.5$", "Factor by which to modify Nagoya g-level excursions?",
     &R::XELOWNV, &R::XELOWNG, &R::GLIMNF, false},
    {ObservatorySlot::KSWC, "Minimum elongation for KSWC V-data?$11.5$", "Minimum elongation for KSWC G-data?$11.5$",
     "Factor by which to modify KSWC g-level excursions?", &R::XELOWKV, &R::XELOWKG, &R::GLIMKF, false},
    {ObservatorySlot::MEXART, "Minimum elongation for MEXART V-data?$21.0$",
     "Minimum elongation for MEXART G-data?$21.0$", "Factor by which to modify MEXART g-level excursions?",
     &R::XELOWMV, &R::XELOWMG, &R::GLIMMF, true},
    {ObservatorySlot::Pushchino, "Minimum elongation for Pushchino V-data?$21.0$",
     "Minimum elongation for Pushchino G-data?$21.0$", "Factor by which to modify Pushchino g-level excursions?",
     &R::XELOWPV, &R::XELOWPG, &R::GLIMPF, true},
};

}  // namespace

TEST(ObservatorySettings, QuestionsAndSettingsOfEachObservatory) {
    for (const Case& c : kCases) {
        const ObservatorySettings& s = observatory_settings(c.slot);
        // Names the observatory in any failure message, since the loop body is shared by every
        // case.
        SCOPED_TRACE(std::string(observatory(c.slot).name));
        EXPECT_EQ(elongation_question(s, true), c.velocity_question);
        EXPECT_EQ(elongation_question(s, false), c.glevel_question);
        EXPECT_EQ(glevel_factor_question(s), c.factor_question);
        EXPECT_TRUE(s.xelowV == c.xelowV);
        EXPECT_TRUE(s.xelowG == c.xelowG);
        EXPECT_TRUE(s.glimF == c.glimF);
        EXPECT_EQ(s.listed, c.listed);
    }
    // No other observatory is asked anything.
    int asked = 0;
    // An observatory counts as asked when its xelowV pointer is non-null, so this total must equal
    // the five table entries.
    for (const ObservatorySettings& s : kObservatorySettings) asked += s.xelowV != nullptr ? 1 : 0;
    EXPECT_EQ(asked, static_cast<int>(std::size(kCases)));
}
