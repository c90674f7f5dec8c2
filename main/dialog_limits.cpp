// dialog_limits.cpp - the run dialog, second part: time steps, selection
// limits of each kind and the reconstruction settings.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "main/ips_systems.hpp"
#include "main/observatory_settings.hpp"
#include "main/reading_phase.hpp"
#include "main/run_dialog.hpp"
#include "support/number_format.hpp"
#include "support/prompts.hpp"
#include "support/say.hpp"

namespace {

// One setting of every observatory flagged on the command line that has the
// setting, in slot order; question gives the prompt of the observatory's row.
template <typename Question>
void ask_each_flagged(RunSettings& s, float RunSettings::*ObservatorySettings::*setting, Question question) {
    for (const ObservatorySettings& o : kObservatorySettings) {
        const int k = slot_number(o.slot);
        float RunSettings::*const value = o.*setting;
        if (value != nullptr && s.ISYS(k) == k) askr4(question(o), s.*value);
    }
}

// A number prompt whose range begins at a number written at run time with
// one decimal (flt2str, digit code 1): head + low + tail.
std::string with_low(std::string_view head, float low, std::string_view tail) {
    char text[16];
    const int n = std::clamp(flt2str(low, 1, text), 0, static_cast<int>(sizeof text));
    std::string q(head);
    q.append(text, static_cast<std::size_t>(n)).append(tail);
    return q;
}

// The step count of a time grid is its request in days (grid_request) over
// the days per step, rounded, capped and made even: a request of at least half
// a step gives one step, made even two. Fewer than 2 steps cannot be worked
// with (later stages divide by the step count less one, and the 3D series by
// the step count), so the days per step are at most twice the request.
int most_days_per_step(int request) { return 2 * request; }

bool grid_has_two_steps(int request, float days) {
    return days > 0.0f && days <= static_cast<float>(most_days_per_step(request));
}

// Days per step: asked until the answer leaves at least 2 steps in the grid's
// request of `request` days.
void ask_days_per_step(std::string_view question, float& days, int request) {
    const float before = days;
    for (;;) {
        askr4(question, days);
        if (grid_has_two_steps(request, days)) return;
        if (days > 0.0f)
            say("VORN2020", "W", "Range",
                "days per step must be at most " + std::to_string(most_days_per_step(request)) + " (2 time steps in " +
                    std::to_string(request) + " days)");
        else
            say("VORN2020", "W", "Range", "days per step must be above 0");
        days = before;
    }
}

// Step counts 2..53 (the range of the prompts): the time grids hold at most
// 54 steps.
constexpr int kFewestStepCount = 2;
constexpr int kMostStepCount = 53;

// A step count: asked again while the grid it asks for would hold fewer than
// 2 steps of the days per step already given, the warning naming the smallest
// count that gives 2.
void ask_step_count(std::string_view question, int& count, float days, bool forecast) {
    for (;;) {
        const int before = count;
        aski4(question, count);
        if (grid_has_two_steps(grid_request(count, forecast), days)) return;
        int least = kFewestStepCount;
        while (least < kMostStepCount && !grid_has_two_steps(grid_request(least, forecast), days)) ++least;
        say("VORN2020", "W", "Range",
            "time values must be at least " + std::to_string(least) + " for 2 time steps");
        count = before;
    }
}

// Side of the Sun: All 0, East 1, West 2 (stored as -1).
void ask_side(std::string_view question, int& side) {
    int choice = side == -1 ? 2 : side;
    askwhat(question, choice);
    side = choice == 2 ? -1 : choice;
}

int default_limit_pass(int NITERT) { return NITERT >= 9 ? NITERT / 2 : -1; }

void ask_velocity_steps(RunModel& m) {
    RunSettings& s = m.settings;
    bool day_to_day = true;
    askyn("Deconvolve V from one day to the next?$yes", day_to_day);
    if (day_to_day) {
        ask_days_per_step("Number of days to combine for velocity?", s.ANDAYV,
                          grid_request(m.velocity.grid.NT, m.run.bForecast));
        switch (velocity_system(m.run)) {
            case IpsSystem::EISCAT: s.NMIDHRV = -1; break;
            case IpsSystem::Ooty: s.NMIDHRV = -6; break;
            default: s.NMIDHRV = -9; break;  // Nagoya, Gen
        }
        ask_integer_within("Number of hours from V UT midnight?", s.NMIDHRV, -kMostHourOffset, kMostHourOffset,
                           "hours from V UT midnight");
    }
    ask_step_count("Number of velocity time values?$2$53", m.velocity.grid.NT, s.ANDAYV, m.run.bForecast);
}

void ask_glevel_steps(RunModel& m) {
    RunSettings& s = m.settings;
    bool day_to_day = true;
    askyn("Deconvolve G from one day to the next$yes", day_to_day);
    if (day_to_day) {
        ask_days_per_step("Number of days to combine for g-level?", s.ANDAYG,
                          grid_request(m.glevel.grid.NT, m.run.bForecast));
        switch (glevel_system(m.run)) {
            case IpsSystem::Nagoya:
            case IpsSystem::Gen: s.NMIDHRG = -9; break;
            case IpsSystem::Ooty: s.NMIDHRG = -6; break;
            default: s.NMIDHRG = 0; break;
        }
        ask_integer_within("Number of hours from g UT midnight?", s.NMIDHRG, -kMostHourOffset, kMostHourOffset,
                           "hours from g UT midnight");
    }
    ask_step_count("Number of g-level time values?$2$53", m.glevel.grid.NT, s.ANDAYG, m.run.bForecast);
}

void ask_velocity_limits(RunModel& m) {
    RunSettings& s = m.settings;
    const IpsSystem system = velocity_system(m.run);
    askr4("# of V-points per bin that constitute a deconvolution?", s.ANLIMITV);
    s.LIMITOV = default_limit_pass(s.NITERT);
    aski4("Iteration at which to limit V-source deviations, -1=none?", s.LIMITOV);
    ask_side("All velocity data, East data, West data ?$0", s.IEORWV);
    if (system == IpsSystem::Gen) {
        ask_each_flagged(s, &ObservatorySettings::xelowV,
                         [](const ObservatorySettings& o) { return elongation_question(o, true); });
    } else {
        askr4("Minimum elongation for V-data??$0$180$", s.XELOWV);
    }
    askr4(with_low("Maximum elongation for V-data?$", s.XELOWV, "$180$"), s.XEHIGHV);
    askr4(with_low("Anti-Earth maximum velocity at 1 AU?$", 600.0f, "$1000.0$"), s.AEMAXV);
    askr4(with_low("Anti-Earth minimum velocity at 1 AU?$", 0.0f, "$400.0$"), s.AEMINV);
    askr4(with_low("Angular distance from Earth to begin V limit?$", 90.0f, "$180.0$"), s.AEANGV);
    askr4("Maximum RA relative to Sun for V-data?$0$180$", s.XRLIMV);
    askr4("V-map reference distance in AU (0=solar surface)?", m.velocity.RRS);
    m.velocity.RRS = distance_answer(m.velocity.RRS);
    askyn("Do you want to use a proxy map for velocity?", s.BVPROXY);
    askr4("Maximum upper limit for tomography velocity?", s.VLIM);
    askr4("Maximum lower limit for tomography velocity?", s.VLIL);
    askr4("Maximum upper limit for source velocity?", s.VLIMM);
    s.VLIML = system == IpsSystem::Nagoya || system == IpsSystem::Gen ? s.VLIL : 201.0f;
    askr4("Maximum lower limit for source velocity?", s.VLIML);
}

void ask_glevel_limits(RunModel& m) {
    RunSettings& s = m.settings;
    const IpsSystem system = glevel_system(m.run);
    const bool cambridge = system == IpsSystem::Cambridge;
    const bool ooty_nagoya_gen = system == IpsSystem::Ooty || system == IpsSystem::Nagoya || system == IpsSystem::Gen;
    askr4("# of G-points per bin that constitute a deconvolution?", s.ANLIMITG);
    s.LIMITOG = default_limit_pass(s.NITERT);
    aski4("Iteration at which to limit G-source deviations, -1=none", s.LIMITOG);
    ask_side("All G-level data, East data, West data ?$0", s.IEORWG);
    if (ooty_nagoya_gen) s.XELOWG = s.XELOWV;
    if (cambridge) s.XELOWG = 30.0f;
    if (system == IpsSystem::Gen) {
        ask_each_flagged(s, &ObservatorySettings::xelowG,
                         [](const ObservatorySettings& o) { return elongation_question(o, false); });
    } else {
        askr4("Minimum elongation for G-data?$0$180$", s.XELOWG);
    }
    if (ooty_nagoya_gen) s.XEHIGHG = 180.0f;
    if (cambridge) s.XEHIGHG = 80.0f;
    askr4(with_low("Maximum elongation for G-data?$", s.XELOWG, "$180$"), s.XEHIGHG);
    askr4(with_low("Anti-Earth maximum density at 1 AU?$", 5.0f, "$30.$"), s.AEMAXD);
    askr4(with_low("Anti-Earth minimum density at 1 AU?$", 0.0f, "$4.0$"), s.AEMIND);
    askr4(with_low("Angular distance from Earth to begin D limit?$", 90.0f, "$180.0$"), s.AEANGD);
    askr4("Maximum RA relative to Sun for G-data?$0$180$", s.XRLIMG);
    askr4("G-map reference distance in AU (0=solar surface)?", m.glevel.RRS);
    m.glevel.RRS = distance_answer(m.glevel.RRS);
    askyn("Do you want to use a proxy map for density?", s.BDPROXY);
    askr4("Maximum limit for G deconvolution?", s.GLIMP);
    askr4("Minimum limit for G deconvolution?", s.GLIMM);
    if (system == IpsSystem::Gen) {
        ask_each_flagged(s, &ObservatorySettings::glimF, glevel_factor_question);
    } else {
        askr4("Factor by which to modify g-level excursions?", s.GLIMF);
    }
}

// Group H. A velocity setting defaults to the g-level answer just given.
void ask_reconstruction_settings(RunModel& m) {
    RunSettings& s = m.settings;
    askr4("G-level time hole filter?", s.CONSTG);
    askr4("Velocity time hole filter?", s.CONSTV);
    askr4(" G-level spatial filter?", s.CONRD);
    s.CONRV = s.CONRD;
    askr4("Velocity spatial filter?", s.CONRV);
    askr4(" G-level temporal filter?", s.CONDT);
    s.CONVT = s.CONDT;
    askr4("Velocity temporal filter?", s.CONVT);
    s.PWG = glevel_system(m.run) == IpsSystem::Cambridge ? 0.15f : 0.35f;
    askr4(" G-level power to fit density?", s.PWG);
    if (m.run.bGcon) askr4("1 AU average density to fit base?", s.DEN1AU);
    s.PWV = s.PWG;
    askr4("G-level power to fit velocity?", s.PWV);
    askr4("Radial G-level falloff to fit G density?", s.PWRG);
    s.PWRV = s.PWRG;
    askr4("Radial G-level falloff to fit V density?", s.PWRV);
    askr4("Solar wind speed for G-level traceback?", s.SPEED);
    askr4("Map Extraction distance (AU; 0=solar surface)?", s.RRX);
    s.RRX = distance_answer(s.RRX);
}

}  // namespace

int most_grid_steps(int requested, float days_per_step) {
    double steps = std::round(static_cast<double>(requested) / std::max(days_per_step, 1e-6f));
    steps = std::min(steps, static_cast<double>(cap::NTmax));
    int n = static_cast<int>(steps);
    if (n % 2 != 0) ++n;
    return std::min(n, cap::NTmax - 1);
}

void ask_time_steps(RunModel& m) {
    if (m.run.bVcon) ask_velocity_steps(m);
    if (m.run.bGcon) ask_glevel_steps(m);
}

void ask_limits(RunModel& m) {
    if (m.run.bVcon) ask_velocity_limits(m);
    if (m.run.bGcon) ask_glevel_limits(m);
    ask_reconstruction_settings(m);
}
