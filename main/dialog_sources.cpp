// dialog_sources.cpp - the run dialog, first part: mode, iterations,
// reference distance, kinds, IPS systems, in-situ data and fits, templates.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>

#include "input/cambridge_sources.hpp"
#include "input/ips_geometry.hpp"
#include "input/observatories.hpp"
#include "input/run_stop.hpp"
#include "main/ips_systems.hpp"
#include "main/run_dialog.hpp"
#include "support/command_line.hpp"
#include "support/padded_text.hpp"
#include "support/prompts.hpp"
#include "support/say.hpp"

namespace {

// These numbers match the choices 1 to 4 of the in-situ prompts. Passing 0 to set_craft clears all
// four flags.
enum Craft { kACE = 1, kACE2 = 2, kWind = 3, kCELIAS = 4 };

// Each template is read into a blank buffer of this length and then trimmed.
constexpr std::size_t kIPSTemplateLength = 100;     // CWILDNAGOYA, CWILDOOTY
constexpr std::size_t kInsituTemplateLength = 80;   // CWILDACE and kin
constexpr std::size_t kInsituShown = 75;            // characters of a template printed

// The texts that differ by in-situ craft (index: craft - 1).
constexpr std::string_view kFitDensity[] = {
    "Fit in-situ density data to ACE level 0 data?$yes", "Fit in-situ density data to ACE level 2 data?$yes",
    "Fit in-situ density data to Wind?$yes", "Fit in-situ density data to CELIAS?$yes"};
constexpr std::string_view kFitMean[] = {"Fit mean g-level to ACE_L0?$yes", "Fit mean g-level to ACE_L2?$yes",
                                         "Fit mean g-level to Wind?$yes", "Fit mean g-level to CELIAS?$yes"};

// The dialog's choices 1 to 4 of IPS systems are the observatories of the same
// slot numbers, but for the g-level list's second choice, the Cambridge maps.
static_assert(system_number(IpsSystem::Kelm) == slot_number(ObservatorySlot::Kelm) &&
              system_number(IpsSystem::EISCAT) == slot_number(ObservatorySlot::EISCAT) &&
              system_number(IpsSystem::Ooty) == slot_number(ObservatorySlot::Ooty) &&
              system_number(IpsSystem::Nagoya) == slot_number(ObservatorySlot::Nagoya));

// The question of a kind's IPS system, its choices named as the observatories'
// rows name them ("Use velocity data from: Kelm, EISCAT, Ooty, Nagoya, Gen,?"),
// with the default choice.
std::string system_question(bool velocity, int default_choice) {
    // The loop covers choices 1 to 4, which equal the observatory slots by the static_assert
    // above. For example, the velocity question ends "Gen,?$1$4" when Nagoya is the default.
    std::string q(velocity ? "Use velocity data from: " : "Use G-level data from: ");
    for (int k = system_number(IpsSystem::Kelm); k <= system_number(IpsSystem::Nagoya); ++k) {
        const bool cambridge = !velocity && k == system_number(IpsSystem::Cambridge);
        q.append(cambridge ? std::string_view("Cambridge") : find_observatory(k)->name).append(", ");
    }
    return q.append("Gen,?$1$").append(std::to_string(default_choice));
}

// The stop of a kind asked from the Kelm system, whose reconstructions are
// not supported.
void kelm_stop(bool velocity) {
    const std::string name(observatory(ObservatorySlot::Kelm).name);
    input_plain_stop(velocity ? "Sorry: The " + name + " Velocity reconstructions are not yet supported. Try another."
                              : "Sorry: The " + name + " density reconstructions are not supported. Try another.");
}

// This is true when any ISYS entry is non-zero.
bool any_ips_system(const RunSettings& s) {
    return std::any_of(s.ISYS_.begin(), s.ISYS_.end(), [](int k) { return k != 0; });
}

// Exactly one flag is set for a craft 1 to 4. Any other number clears all four.
void set_craft(int craft, bool& ace, bool& ace2, bool& wind, bool& celias) {
    ace = craft == kACE;
    ace2 = craft == kACE2;
    wind = craft == kWind;
    celias = craft == kCELIAS;
}

// An IPS file template: the key's word, or the key's default file info (the
// key is the observatory's command-line word).
std::string ips_template(const RunModel& m, std::string_view key) {
    std::string spec(kIPSTemplateLength, ' ');
    foreignfile(m.run.NWORDS, m.texts.cVar_, key, spec);
    return std::string(trimmed_text(spec));
}

// An in-situ file template: the key's word, else the fixed path; printed.
std::string insitu_template(const RunModel& m, std::string_view key, std::string_view fixed) {
    std::string spec(kInsituTemplateLength, ' ');
    foreignfile(-(m.run.NWORDS + 1), m.texts.cVar_, key, spec);
    // An empty answer falls back to the fixed path. The path is blank-padded, so the 75 characters
    // printed stay within the 80-character buffer.
    if (trimmed_text(spec).empty()) put_padded(spec, fixed);
    std::fwrite(spec.data(), 1, kInsituShown, stdout);
    std::fputc('\n', stdout);
    return std::string(trimmed_text(spec));
}

void ask_mode_and_kinds(RunModel& m) {
    RunSettings& s = m.settings;
    RunVariables& r = m.run;
    askyn("Forecast mode?$no", r.bForecast);
    if (r.bForecast) {
        ask_integer_within("Offset between local computer time and UT (hours)?", s.IOFFUT, -kMostHourOffset,
                           kMostHourOffset, "hours of local time from UT");
        // Forecast runs halve both minimum line-of-sight counts by integer division, so 5 becomes
        // 2.
        s.NLVMIN /= 2;
        s.NLGMIN /= 2;
    }
    // The per-pass records hold passes 0..199: at most 199 iterations.
    aski4("Number of iterations?$0$199", s.NITERT);
    askr4("Deconvolution distance (AU; 0=solar surface)?", s.RRS);
    s.RRS = distance_answer(s.RRS);
    // Choice 1 is velocity, 2 is g-level and 3 is both. The default is both.
    int kinds = 3;
    askwhat("Deconvolve: velocity, G-level, both?$1$3", kinds);
    r.bVcon = kinds == 1 || kinds == 3;
    r.bGcon = kinds == 2 || kinds == 3;
}

void ask_velocity_data(RunModel& m) {
    RunSettings& s = m.settings;
    RunVariables& r = m.run;
    // Without a velocity reconstruction, only the mv^2 map is offered.
    if (!r.bVcon) {
        askyn("Do you want to make a velocity map using mv^2 = con?$no", s.BVMV2);
        return;
    }
    int choice = system_number(IpsSystem::Nagoya);
    askwhat(system_question(true, choice), choice);
    r.iVSystem = choice;
    const IpsSystem system = velocity_system(r);
    // Each of these systems sets its own minimum elongation default. Other systems keep the
    // current value.
    switch (system) {
        case IpsSystem::Kelm: s.XELOWV = 35.0f; break;
        case IpsSystem::EISCAT: s.XELOWV = 3.0f; break;
        case IpsSystem::Ooty:
        case IpsSystem::Nagoya: s.XELOWV = 11.5f; break;
        default: break;
    }
    // The stop depends only on whether any ISYS entry is non-zero, whatever system was chosen.
    if (!any_ips_system(s))
        input_plain_stop(
            "You asked for a General input velocity IPS file but did not specify its path. Please specify the path.");
    if (system == IpsSystem::Kelm) kelm_stop(true);
    s.BVMV2 = false;
    // EISCAT velocity uses 4 as NLOSWV, and every other system uses 1.
    s.NLOSWV = system == IpsSystem::EISCAT ? 4 : 1;

    aski4("Minimum # of velocity lines of sight to use in the reconstruction?", s.NLVMIN);
    askyn("Use in-situ velocity in the 3D reconstructions?$yes", r.bInsituV);
    if (!r.bInsituV) return;
    // The prompt's default is choice 3, which is Wind.
    int craft = kWind;
    askwhat("Use in-situ velocity from: ACE_L0, ACE_L2, Wind, CELIAS$1$3", craft);
    set_craft(craft, r.bVACE, r.bVACE2, r.bVWind, r.bVCELIAS);
    askr4("Minimum velocity for in-situ velocity values?", s.VVMIN);
    askr4("Maximum velocity for in-situ velocity values?", s.VVMAX);
}

void ask_glevel_data(RunModel& m) {
    RunSettings& s = m.settings;
    RunVariables& r = m.run;
    if (!r.bGcon) {
        askyn("Do you want to make a density map using mv^2 = con?", s.BGMV2);
        // Clearing bFitD makes ask_density_fits clear the density craft flags and the mean g-level
        // fit.
        r.bFitD = false;
        return;
    }
    int choice = 0;
    // The default follows the velocity system: Ooty, Nagoya, else Gen.
    const IpsSystem v = velocity_system(r);
    // The default g-level system is the velocity system when that is Ooty or Nagoya, else Gen.
    askwhat(system_question(false, system_number(v == IpsSystem::Ooty || v == IpsSystem::Nagoya ? v : IpsSystem::Gen)),
            choice);
    r.iGSystem = choice;
    const IpsSystem system = glevel_system(r);
    if (!any_ips_system(s))
        input_plain_stop(
            "You asked for a General input density IPS file but did not specify its path. Please specify the path.");
    if (system == IpsSystem::Kelm) kelm_stop(false);
    s.BGMV2 = false;
    // This is the text SetGipsy receives when the Cambridge maps are chosen.
    m.texts.CCAM = "$CAM";
    s.NLOSWG = system == IpsSystem::Cambridge ? 2 : 1;

    aski4("Minimum # of density lines of sight to use in the reconstruction?", s.NLGMIN);
    askyn("Use in-situ density in the 3D reconstructions?$yes", r.bFitD);
}

// Group D: the density craft (default: the in-situ velocity craft, else
// ACE_L0), whether its densities refit the 1-AU density, their limits, and
// whether the mean g-level is fitted to them.
void ask_density_fits(RunModel& m) {
    RunSettings& s = m.settings;
    RunVariables& r = m.run;
    if (!r.bFitD) {
        set_craft(0, r.bDACE, r.bDACE2, r.bDWind, r.bDCELIAS);
        r.bFitGmean = false;
        return;
    }
    // The default density craft follows the velocity craft. ACE_L0 is the default when velocity
    // used ACE_L0 or no in-situ craft.
    int craft = r.bVACE2 ? kACE2 : r.bVWind ? kWind : r.bVCELIAS ? kCELIAS : kACE;
    const std::string question = "Use in-situ density from: ACE_L0, ACE_L2, Wind, CELIAS$1$" + std::to_string(craft);
    askwhat(question, craft);
    set_craft(craft, r.bDACE, r.bDACE2, r.bDWind, r.bDCELIAS);
    // A "no" here only skips the density limits. The craft stays set and the mean g-level question
    // is still asked.
    askyn(kFitDensity[craft - 1], r.bFitD);
    if (r.bFitD) {
        askr4("Minimum density for fit in-situ density values?", s.DMIN);
        askr4("Maximum density for fit in-situ density values?", s.DMAX);
    }
    askyn(kFitMean[craft - 1], r.bFitGmean);
}

void resolve_templates(RunModel& m) {
    const RunVariables& r = m.run;
    RunTexts& t = m.texts;
    const IpsSystem v = velocity_system(r), g = glevel_system(r);
    // EISCAT velocity runs also read the Nagoya template.
    if (v == IpsSystem::EISCAT || v == IpsSystem::Nagoya || g == IpsSystem::Nagoya)
        t.CWILDNAGOYA = ips_template(m, observatory(ObservatorySlot::Nagoya).word);
    if (v == IpsSystem::Ooty || g == IpsSystem::Ooty)
        t.CWILDOOTY = ips_template(m, observatory(ObservatorySlot::Ooty).word);
    if (r.bVACE || r.bDACE) t.CWILDACE = insitu_template(m, "ace", "/zshare/dat/insitu/acesw_????.hravg");
    if (r.bVACE2 || r.bDACE2) t.CWILDACE2 = insitu_template(m, "swace", "/zshare/dat/insitu/swace_????.hravg");
    if (r.bVWind || r.bDWind)
        t.CWILDWIND = insitu_template(m, "wind", "/zshare/dat/insitu/wind_swe/????_WIND_hourly_averages");
    // Forecast runs read the real-time CELIAS files. The velocity and density templates share the
    // one path.
    const std::string_view celias = r.bForecast ? "/zshare/dat/insitu/realcelias/celias_realtime.hravg*"
                                                : "/zshare/dat/insitu/celias_????.hravg";
    if (r.bVCELIAS) t.CWILDVCELIAS = insitu_template(m, "celias", celias);
    if (r.bDCELIAS) t.CWILDDCELIAS = insitu_template(m, "celias", celias);
}

}  // namespace

// An answer outside low..high restores the previous value and asks again. When high is INT_MAX,
// the warning gives only the lower bound, e.g. "rotations averaged must be at least 0".
void ask_integer_within(std::string_view question, int& value, int low, int high, std::string_view what) {
    for (;;) {
        const int before = value;
        aski4(question, value);
        if (value >= low && value <= high) return;
        std::string range = "at least " + std::to_string(low);
        if (high < std::numeric_limits<int>::max())
            range = "from " + std::to_string(low) + " to " + std::to_string(high);
        say("VORN2020", "W", "Range", std::string(what) + " must be " + range);
        value = before;
    }
}

// A negative answer is a count of solar radii: -2 becomes 2 * kSolarRadiusAU. Any result below one
// solar radius, including 0, becomes the solar surface.
float distance_answer(float r) {
    const float solar_radius = static_cast<float>(kSolarRadiusAU);
    if (r < 0.0f) r = -r * solar_radius;
    return std::max(r, solar_radius);
}

// The order matters. The kinds set in the first step decide what the next steps ask, the density
// fits need bFitD from the g-level step, and the templates need the chosen systems and crafts.
void ask_sources(RunModel& m) {
    ask_mode_and_kinds(m);
    ask_velocity_data(m);
    ask_glevel_data(m);
    ask_density_fits(m);
    if (glevel_system(m.run) == IpsSystem::Cambridge)
        SetGipsy(m.texts.CCAM, 0, m.run.iCamMode, m.settings.MJDFRST, m.settings.MJDLAST);
    resolve_templates(m);
}
