// dialog_outputs.cpp - the run dialog, last part: output choices, time series
// at bodies, and the source-surface magnetic maps with their field factors.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "main/reading_phase.hpp"
#include "main/run_dialog.hpp"
#include "support/padded_text.hpp"
#include "support/prompts.hpp"
#include "support/say.hpp"

namespace {


// Radial level of a height h (AU) on the 3D grid, dRR apart from RRS. The
// distance in levels is cut to the grid before rounding, so that a height far
// beyond it gives the top level (and one far below it a level under 1).
int level_at(float h, float RRS) {
    const float levels = std::clamp((h - RRS) / cap::dRR, -1.0f, static_cast<float>(cap::nRad));
    return std::min(static_cast<int>(std::lround(levels)) + 1, cap::nRad);
}
int lower_level(float h, float RRS) { return h <= RRS ? 1 : level_at(h, RRS); }
int upper_level(float h, float RRS) { return level_at(h, RRS); }

// Intermediate sub-steps of a 3D time series: the series has steps x
// (sub-steps + 1) slots, which must fit the NT3Dmax slots of the 3D stage.
// Asked until the answer fits. The step counts asked leave the grids at least
// 2 steps; the guard keeps the division whatever count comes in.
void ask_substeps(std::string_view question, int steps, int& substeps) {
    const int most = cap::NT3Dmax / std::max(steps, 1) - 1;
    for (;;) {
        const int before = substeps;
        aski4(question, substeps);
        if (substeps >= 0 && substeps <= most) return;
        say("VORN2020", "W", "NT3Dmax",
            std::to_string(steps) + " steps x (" + std::to_string(substeps) + "+1) > " + std::to_string(cap::NT3Dmax) +
                " slots: at most " + std::to_string(most) + " sub-steps");
        substeps = std::clamp(before, 0, most);
    }
}

// Steps of the g-level time grid, over which the 3D time series run (the
// velocity grid's when only velocity is reconstructed).
int series_steps(const RunModel& m) {
    const bool forecast = m.run.bForecast;
    if (m.run.bGcon) return most_grid_steps(grid_request(m.gridG.NT, forecast), m.settings.ANDAYG);
    return most_grid_steps(grid_request(m.gridV.NT, forecast), m.settings.ANDAYV);
}

// The prompts of a high-resolution product ("nv3h" files or their base):
// lower and upper height, and which error limits which quantity.
struct HighResolution {
    std::string_view min_height, max_height, dens_by_dens, dens_limit, vel_by_dens, vel_by_vel, vel_limit,
        dens_by_vel;
    float top;  // default upper height, AU
};
constexpr HighResolution kFiles = {
    "Minimum high-resolution height in AU?",
    "Maximum high-resolution height in AU?",
    "Do you want the density error to limit HR densities?$no",
    "What density L.O.S. crossing limit?",
    "Do you want the density error to limit HR velocities?$no",
    "Do you want the velocity error to limit HR velocities?$no",
    "What velocity L.O.S. crossing limit?",
    "Do you want the velocity error to limit HR densities?$no",
    3.0f};
constexpr HighResolution kBase = {
    "Minimum high-resolution base height in AU?",
    "Maximum high-resolution base height in AU?",
    "Do you want the den error to limit HR base densities?$no",
    "What base density L.O.S. crossing limit?",
    "Do you want the den error to limit HR base velocities?$no",
    "Do you want the vel error to limit HR base velocities?$no",
    "What base velocity L.O.S. crossing limit?",
    "Do you want the vel error to limit HR base densities?$no",
    0.25f};

// The settings one high-resolution product's prompts write.
struct HighResolutionSettings {
    float &hmin, &hmax;
    int &lmin, &lmax;
    bool &dens_by_dens, &vel_by_dens, &vel_by_vel, &dens_by_vel;
    float &dens_limit, &vel_limit;
};

void ask_high_resolution(const HighResolution& p, float RRS, HighResolutionSettings v) {
    v.hmin = RRS;
    askr4(p.min_height, v.hmin);
    v.lmin = lower_level(v.hmin, RRS);
    v.hmax = p.top;
    askr4(p.max_height, v.hmax);
    v.lmax = std::max(v.lmin, upper_level(v.hmax, RRS));
    askyn(p.dens_by_dens, v.dens_by_dens);
    if (v.dens_by_dens) {
        askr4(p.dens_limit, v.dens_limit);
        askyn(p.vel_by_dens, v.vel_by_dens);
    }
    askyn(p.vel_by_vel, v.vel_by_vel);
    if (v.vel_by_vel) {
        v.vel_by_dens = false;
        askr4(p.vel_limit, v.vel_limit);
        askyn(p.dens_by_vel, v.dens_by_vel);
        if (v.dens_by_vel) v.dens_by_dens = false;
    }
}

// The body prompts: body number, condition on the working year, and the two
// texts (series from the maps with holes, from the filled maps).
struct BodyPrompt {
    int body;
    int year_below;     // asked when year < this (0: always)
    int year_from;      // asked when year >= this (0: always)
    std::string_view holes, filled;
};
constexpr BodyPrompt kBodyPrompts[] = {
    {3, 0, 0, "Output an Earth parameter file?$no", "Output an Earth parameter filled file?$yes"},
    {1, 0, 0, "Output a Mercury parameter file?$no", "Output a Mercury parameter filled file?$no"},
    {2, 0, 0, "Output a Venus parameter file?$no", "Output a Venus parameter filled file?$no"},
    {4, 0, 0, "Output a Mars parameter file?$no", "Output a Mars parameter filled file?$no"},
    {10, 2009, 0, "Output a Ulysses parameter file?$no", "Output a Ulysses parameter filled file?$no"},
    {13, 0, 2007, "Output a STEREO A parameter file?$no", "Output a STEREO A parameter filled file?$no"},
    {14, 0, 2007, "Output a STEREO B parameter file?$no", "Output a STEREO B parameter filled file?$no"},
    {15, 0, 2007, "Output a MESSENGER parameter file?$no", "Output a MESSENGER parameter filled file?$no"},
    {16, 0, 0, "Output a Comet 67P parameter file?$no", "Output a Comet 67P filled parameter file?$no"},
};

bool body_asked(const BodyPrompt& p, int year) {
    return (p.year_below == 0 || year < p.year_below) && (p.year_from == 0 || year >= p.year_from);
}

}  // namespace

void ask_outputs(RunModel& m) {
    RunSettings& s = m.settings;
    RunVariables& r = m.run;
    askyn("Do you want to output model-source files?$no", s.BWRITEMS);
    askyn("Do you want to output l.o.s. source surface maps?$no", s.BWRITELOS);
    askyn("Do you want one shift matrix per iteration?$no", r.bOneShift);
    askyn("Output good source files?$yes", s.BSOURCE);
    askyn("Output three D error files?$no", s.BWRERR);

    r.MODE3D1 = -2;
    r.MODE3D2 = -2;
    r.NINTER1 = 3;
    r.NINTER2 = 3;
    r.IHRMIN = 1;
    r.IHRBMIN = 1;
    r.IHRBMAX = cap::nRad;
    const int steps = series_steps(m);
    askyn("Output 3D files with holes?$no", s.BWRITE3D1);
    if (s.BWRITE3D1) {
        ask_substeps("Number of intermediate rotation densities with holes?", steps, r.NINTER1);
        askyn("Remove a further 1/r beyond 1 AU?$no", s.BONEOR1);
        r.MODE3D1 = s.BONEOR1 ? 1 : 0;
    }
    askyn("Output 3D mostly filled files?$no", s.BWRITE3D2);
    if (s.BWRITE3D2) {
        ask_substeps("Number of intermediate filled rotation densities?", steps, r.NINTER2);
        askyn("Remove a further 1/r beyond 1 AU?$no", s.BONEOR2);
        r.MODE3D2 = s.BONEOR2 ? 1 : 0;
    }
    askyn("Output 3D high resolution files?$no", s.BWRITE3D_HR);
    if (s.BWRITE3D_HR)
        ask_high_resolution(kFiles, s.RRS,
                            {r.HRMIN, r.HRMAX, r.IHRMIN, r.IHRMAX, s.BDDENER, s.BVDENER, s.BVVERER, s.BDVERER,
                             s.ERDLOS, s.ERVLOS});
    askyn("Output completely filled 3D files?$no", s.BWRITE3DO);
    askyn("Output a 3D high resolution base?$no", s.BWRITE3D_HRB);
    if (s.BWRITE3D_HRB)
        ask_high_resolution(kBase, s.RRS,
                            {r.HRBMIN, r.HRBMAX, r.IHRBMIN, r.IHRBMAX, s.BDDENERB, s.BVDENERB, s.BVVERERB,
                             s.BDVERERB, s.ERDLOSB, s.ERVLOSB});
}

void ask_bodies(RunModel& m) {
    const int year = m.run.iYrWork;
    for (const BodyPrompt& p : kBodyPrompts)
        if (body_asked(p, year)) askyn(p.holes, m.bodies.BEXTRACT(p.body));
    for (const BodyPrompt& p : kBodyPrompts)
        if (body_asked(p, year)) askyn(p.filled, m.bodies.BEXTRACTF(p.body));
}

