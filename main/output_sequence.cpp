// output_sequence.cpp - the products of a run in their fixed order, and the
// normal end.
#include "main/output_sequence.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "main/map_fill_chain.hpp"
#include "main/output_setup.hpp"
#include "output/body_series.hpp"
#include "output/t3d_record.hpp"
#include "output/write3d_high_res.hpp"
#include "output/write3d_series.hpp"
#include "support/console_line.hpp"
#include "support/say.hpp"

namespace {

// Line-of-sight resolution (observer distances) and segments of both kinds.
constexpr float kLosResolution = 0.05f;
// The same count goes into both words 44 and 45, once for velocity and once for g-level.
constexpr std::int32_t kLosSegments = 40;

// The good-source files.
void write_good_sources(const RunModel& m) {
    const GoodSourceTypes types = goodsource_types(velocity_system(m.run), glevel_system(m.run));
    const SourceLists& L = m.lists;
    const RunVariables& r = m.run;
    // Each list is passed with its own count and the run's NL and N_IN values, velocity first and
    // then g-level.
    writegoodsourcefiles(types.velocity, types.glevel, L.velocity, L.NBSV, r.NLV, r.N_INV, L.gread, L.NBSG, r.NLG,
                         r.N_ING);
}

// The line before a time series: what it is, the first map window, the first
// step centre and the period's start.
void series_line(const RunModel& m, std::string_view what) {
    // The line shows the first g-level window, XCtbeg and XCstrt.
    console_line(what, m.gridG.XCbe(1, 1), m.gridG.XCtbeg, m.run.XCstrt);
}

// A time series of density and speed at the bodies of `flags`, with NINTER2
// sub-steps per g-level step.
void body_series(RunModel& m, std::span<const bool> flags, std::string_view codes) {
    // body_series_maps reads m.run.NINTER2, so it has to be set before the maps are gathered;
    // later writers that pass r.NINTER2 see kSubSteps from here on.
    m.run.NINTER2 = kSubSteps;
    Extractdvd(m.run.bForecast, flags, codes, cap::nBodies, body_series_maps(m), output_setup(m).body_period);
}

// The high-resolution files of one kind ("nv3h" or "nv3b") over the levels
// asked for (heights in AU as the dialog took them).
void high_res_files(RunModel& m, std::string_view prefix, float hmin, float hmax, int IHRMIN, int IHRMAX,
                    const CrossingLimits& limits) {
    // CPRE and NINTER2 are set before output_setup and the writer read them.
    m.texts.CPRE = prefix;
    m.run.NINTER2 = kSubSteps;
    // kmin <= kmax always holds here. For example, with nRad = 31, IHRMAX = 50 and IHRMIN = 40,
    // both become 31.
    const LevelRange k = high_res_levels(IHRMIN, IHRMAX);
    console_line(hmin, hmax, k.kmin, k.kmax);
    const OutputSetup o = output_setup(m);
    write3d_infotd3dM_HR_3(0, m.texts.CPRE, o.iteration, o.count, kRefinement, m.run.NINTER2, o.block, k.kmin,
                           k.kmax, o.period, o.settings, limits, m.maps.ANMAPD, m.maps.ANMAPV, m.maps.VMAPD,
                           m.maps.DMAP, o.traceback, high_res_of(m.m3d));
}

// DMAP scaled from the reference distance to 1 AU by (RRS / R1AU)^FALLOFFD
// (up) and back.
float dmap_scale_up(const RunSettings& s) { return std::pow(s.RRS / R1AU, s.FALLOFFD); }
// This factor is the reciprocal of dmap_scale_up's, so applying both restores DMAP up to rounding.
// For example, a ratio of 0.1 with FALLOFFD = 2 scales by 0.01 up and 100 back.
float dmap_scale_back(const RunSettings& s) { return std::pow(R1AU / s.RRS, s.FALLOFFD); }

}  // namespace

FilledSeriesPlan filled_series_plan(bool bForecast, bool BMAGNETIC, bool BMAGEX) {
    FilledSeriesPlan p;
    // The three conditions split on BMAGNETIC and BMAGEX, so no two flags can both be true. For
    // example, bForecast false, BMAGNETIC true and BMAGEX false leave all three flags false.
    p.magnetic = BMAGNETIC && BMAGEX;
    p.forecast = bForecast && BMAGNETIC && !BMAGEX;
    p.final = !BMAGNETIC;
    return p;
}

bool complete_filling_runs(bool bForecast, bool BWRITE3DO, bool BWRITE3D_HRB) {
    return BWRITE3DO || BWRITE3D_HRB || !bForecast;
}

GoodSourceTypes goodsource_types(IpsSystem velocity, IpsSystem glevel) {
    GoodSourceTypes t;
    // The g-level layout is chosen first and becomes the velocity default. Velocity Ooty with
    // glevel Nagoya gives velocity kOotyRecords and glevel kNagoyaRecords, while an unlisted
    // velocity system takes the g-level layout.
    t.glevel = glevel == IpsSystem::Ooty  ? kOotyRecords
               : glevel == IpsSystem::Gen ? kGeneralRecords
                                          : kNagoyaRecords;
    t.velocity = t.glevel;
    if (velocity == IpsSystem::EISCAT || velocity == IpsSystem::Nagoya) t.velocity = kNagoyaRecords;
    if (velocity == IpsSystem::Ooty) t.velocity = kOotyRecords;
    if (velocity == IpsSystem::Gen) t.velocity = kGeneralRecords;
    return t;
}

LevelRange high_res_levels(int IHRMIN, int IHRMAX) {
    LevelRange k;
    k.kmax = std::min(IHRMAX, cap::nRad);
    k.kmin = std::min(IHRMIN, k.kmax);
    return k;
}

void set_run_t3d_words(const RunModel& m) {
    // Each pair is written velocity first and then g-level.
    const std::int32_t counts[] = {m.run.NLV, m.run.NLG};
    t3d_iset(T3D_NLV, 2, counts);
    const float resolution[] = {kLosResolution, kLosResolution};
    t3d_set(42, 2, resolution);
    const std::int32_t segments[] = {kLosSegments, kLosSegments};
    t3d_iset(44, 2, segments);
    const float per_bin[] = {m.settings.ANLIMITV, m.settings.ANLIMITG};
    t3d_set(46, 2, per_bin);
}

void output_sequence(RunModel& m) {
    const RunSettings& s = m.settings;
    RunVariables& r = m.run;
    // The plan is computed once, before any step runs.
    const FilledSeriesPlan filled = filled_series_plan(r.bForecast, s.BMAGNETIC, s.BMAGEX);

    set_run_t3d_words(m);                                                        // 1
    // The file times must be planned before the first writer names a file.
    plan_t3d_files(m);
    if (s.BSOURCE) write_good_sources(m);                                        // 2
    report_removed_sources(m);                                                   // 3
    fill_maps_with_holes(m);                                                     // 4

    // VMAPD is refreshed after each new form of VMAP (here, after step 10 and in step 13), before
    // any product reads it.
    carry_vmap_to_glevel_grid(m, s.CONSTV);                                      // 5
    series_line(m, " Before the first Extractdvd");
    body_series(m, m.bodies.BEXTRACT_, CPREFIX);

    {                                                                            // 6
        m.texts.CPRE = "nv3d";
        const OutputSetup o = output_setup(m);
        SlotSeries series = slot_series_of(m.m3d);
        write3D_infotd3D_3(r.MODE3D1, m.texts.CPRE, o.iteration, o.count, r.NINTER1, o.block, o.settings,
                           m.maps.VMAPD, m.maps.DMAP, o.traceback, matrices_of(m.m3d), series);
        // Every slot's window is reset to the first g-level window because Extractd3D in step 9
        // reads m.m3d.XCBE.
        for (int slot = 1; slot <= cap::NT3Dmax; ++slot) {
            m.m3d.XCBE(1, slot) = m.gridG.XCbe(1, 1);
            m.m3d.XCBE(2, slot) = m.gridG.XCbe(2, 1);
        }
        console_line("Out of write3D_infotd3D_3");
    }

    // The error maps are built even when BWRERR is off.
    make_error_maps(m);                                                          // 7
    if (s.BWRERR) {                                                              // 8
        const OutputSetup o = output_setup(m);
        console_line("Before the error1 (L.O.S. crossings) write");
        m.texts.CPRE = "er1_";
        // CPRE is reset before each call, so each writer gets its own prefix.
        write3d_infotd3dm_3(2, m.texts.CPRE, o.iteration, o.count, 0, o.block, o.settings, m.maps.ANMAPV,
                            m.maps.ANMAPD, o.traceback, matrices_of(m.m3d));
        console_line("Before the error2 (projected weights) write");
        m.texts.CPRE = "er2_";
        write3d_infotd3dm_3(2, m.texts.CPRE, o.iteration, o.count, 0, o.block, o.settings, m.maps.AWTMAPV,
                            m.maps.AWTMAPD, o.traceback, matrices_of(m.m3d));
    }

    if (!r.bForecast) {                                                          // 9
        series_line(m, " Before Extractd3D");
        // This call gets NINTER1 + 1 sub-steps, unlike the NINTER1 given to "nv3d".
        Extractd3D(m.bodies.BEXTRACT_, s.RRS, cap::dRR, m.m3d.XCBE, m.gridG, cap::nLng, cap::nLat, cap::nRad,
                   r.NINTER1 + 1, m.m3d.V3DT_, m.m3d.D3DT_, output_setup(m).body_period);
    }

    // The second form of the maps replaces the first, so VMAPD has to be carried again.
    fill_maps_mostly(m);                                                         // 10
    carry_vmap_to_glevel_grid(m, s.CONSTV);
    {
        m.texts.CPRE = "nv3f";
        const OutputSetup o = output_setup(m);
        SlotSeries series = slot_series_of(m.m3d);
        // r.NINTER2 is kSubSteps here because body_series set it in step 5.
        write3D_infotd3D_3(r.MODE3D2, m.texts.CPRE, o.iteration, o.count, r.NINTER2, o.block, o.settings,
                           m.maps.VMAPD, m.maps.DMAP, o.traceback, matrices_of(m.m3d), series);
    }

    // DMAP is scaled to 1 AU only around the high-resolution files and is scaled back even when
    // BWRITE3D_HR is off.
    scale_dmap(m, dmap_scale_up(s));                                             // 11
    if (s.BWRITE3D_HR) {
        console_line("Before second write3D_infotd at High Resolution");
        high_res_files(m, "nv3h", r.HRMIN, r.HRMAX, r.IHRMIN, r.IHRMAX,
                       CrossingLimits{s.BDDENER, s.BVDENER, s.BVVERER, s.BDVERER, s.ERDLOS, s.ERVLOS});
    }
    scale_dmap(m, dmap_scale_back(s));

    if (filled.forecast) {                                                       // 12
        series_line(m, " Before 2nd Extractdvd");
        body_series(m, m.bodies.BEXTRACTF_, CPREFIXF);
    }

    if (complete_filling_runs(r.bForecast, s.BWRITE3DO, s.BWRITE3D_HRB)) {       // 13
        fill_maps_completely(m);
        if (same_time_grid(m)) console_line("Copy array from VMAP to VMAPD directly");
        // This call uses a width factor of CONSTG * ANDAYG, unlike the CONSTV passed before.
        carry_vmap_to_glevel_grid(m, s.CONSTG * s.ANDAYG);
        console_line("Before third write3D_infotd");
        if (s.BWRITE3DO) {
            // Each file kind scales and restores DMAP on its own, so DMAP is back at RRS between
            // "nv3o" and "nv3b".
            scale_dmap(m, dmap_scale_up(s));
            m.texts.CPRE = "nv3o";
            r.NINTER2 = kSubSteps;
            const OutputSetup o = output_setup(m);
            write3d_infotd3dm_3(0, m.texts.CPRE, o.iteration, o.count, r.NINTER2, o.block, o.settings,
                                m.maps.VMAPD, m.maps.DMAP, o.traceback, matrices_of(m.m3d));
            scale_dmap(m, dmap_scale_back(s));
        }
        if (s.BWRITE3D_HRB) {
            scale_dmap(m, dmap_scale_up(s));
            console_line();
            console_line("Before third write3D_infotd of High Resolution base");
            high_res_files(m, "nv3b", r.HRBMIN, r.HRBMAX, r.IHRBMIN, r.IHRBMAX,
                           CrossingLimits{s.BDDENERB, s.BVDENERB, s.BVVERERB, s.BDVERERB, s.ERDLOSB, s.ERVLOSB});
            scale_dmap(m, dmap_scale_back(s));
        }
    }

    // The magnetic products decide on BMAGEXX and BMAGEX themselves.
    if (s.BMAGNETIC) magnetic_products(m);                                       // 14

    if (filled.final) {                                                          // 15
        series_line(m, " Before Final Extractdvd");
        body_series(m, m.bodies.BEXTRACTF_, CPREFIXF);
    }
}

void run_end() {
    say("VORN2020", "S", "Stop", "program successfully completed");
    // abort makes sure control never returns from a function declared [[noreturn]].
    std::abort();  // not reached: an ident beginning "Stop" ends the process in say

}
