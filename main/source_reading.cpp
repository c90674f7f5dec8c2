// source_reading.cpp - reading the IPS sources of the chosen systems and the
// in-situ samples into the run's source lists.
#include <cstdio>
#include <string>
#include <string_view>

#include "input/cambridge_sources.hpp"
#include "input/general_format.hpp"
#include "input/insitu_readers.hpp"
#include "input/ips_driver.hpp"
#include "input/nagoya_records.hpp"
#include "input/ooty_records.hpp"
#include "input/source_sort.hpp"
#include "main/observatory_settings.hpp"
#include "main/reading_phase.hpp"
#include "support/arrays.hpp"
#include "support/console_line.hpp"
#include "support/padded_text.hpp"

namespace {

// A general-format read for slot k: flagged on the command line and given a
// template (a system named only by its own word, such as "nagoya=nagoya", has
// no general-format file to read).
bool general_slot_read(const RunModel& m, int k) {
    return m.settings.ISYS(k) != 0 && !trimmed_text(m.texts.CWILDGENS(k)).empty();
}

// The sources first..last of a general-format read of an observatory whose
// new sources are listed (MEXART, Pushchino), as the console lists them.
void list_new_sources(std::string_view system, bool velocity, const SrcList& l, int first, int last) {
    std::putchar('\n');  // an empty line
    console_line(std::string(system) + (velocity ? " speed" : " g-level") + " data are input");
    for (int i = first; i <= last; ++i) {
        if (velocity)
            console_line("FREQ =", l.FREQ(i), " Size =", l.SIZE(i), " VOBS =", l.VOBS(i), " DVOBS =", l.DVOBS(i),
                         " Elong = ", l.XE(i));
        else
            console_line("FREQ =", l.FREQ(i), " Size =", l.SIZE(i), " GGOBS =", l.GOBS(i), " DGGOBS =", l.DGOBS(i),
                         " Elong = ", l.XE(i));
    }
    console_line("There were ", last - first + 1,
                 " " + std::string(system) + " IPS " + (velocity ? "V" : "g-level") + " sources found");
}

// What the IPS readers take from a kind's settings: the elongation range,
// the side of the Sun and the largest right ascension from the Sun, and the
// save-mode buffer.
struct ReadWindow {
    float& XELOW;  // XELOWV / XELOWG (the general format sets it per system)
    float XEHIGH;
    int IEORW;
    float XRLIM;
    SrcList& save;
};

ReadWindow read_window(RunModel& m, const KindState& k) {
    RunSettings& s = m.settings;
    if (k.is_velocity()) return {s.XELOWV, s.XEHIGHV, s.IEORWV, s.XRLIMV, m.lists.vsave};
    return {s.XELOWG, s.XEHIGHG, s.IEORWG, s.XRLIMG, m.lists.gsave};
}

// The general-format read of every flagged system into the kind's list as
// read, appending, in slot order; the list is sorted in time afterwards. Each
// read takes the observatory's own least elongation of the kind (Kelm and
// EISCAT keep the kind's). A g-level read passes the system number negated
// and applies the observatory's factor on the g-level excursions from 1.
void read_general(RunModel& m, KindState& k) {
    RunSettings& s = m.settings;
    RunVariables& r = m.run;
    SourceLists& L = m.lists;
    const bool velocity = k.is_velocity();
    const SrcList& list = k.read;
    const ReadWindow w = read_window(m, k);
    int& NL = k.NL;
    for (const ObservatorySettings& g : kObservatorySettings) {
        const int i = slot_number(g.slot);
        if (!general_slot_read(m, i)) continue;
        const int before = NL;
        float RunSettings::*const xelow = velocity ? g.xelowV : g.xelowG;
        if (xelow) w.XELOW = s.*xelow;
        readvipsn8_n(velocity ? s.ISYS(i) : -s.ISYS(i), ireadgen8_n, iprocessgen8_n, m.texts.CWILDGENS(i), cap::nCar,
                     m.JDCar.data(), false, r.XCbeg, r.XCend, r.NCoff, r.MJDend, k.RRS, w.XELOW, w.XEHIGH, w.IEORW,
                     w.XRLIM, NL, list, w.save);
        if (!velocity && g.glimF) srclist_scale_glevels(list, before + 1, NL, s.*g.glimF);
        if (g.listed) list_new_sources(observatory(g.slot).name, velocity, list, before + 1, NL);
    }
    sort_ips_data(NL, L.NLmax, velocity ? L.RADUMV8 : L.RADUMG8, list);
}

// The record formats the kinds share: the Nagoya-format and the Ooty-format
// files through the IPS driver.
enum class IpsFormat { none, nagoya, ooty, cambridge, general };

// The format of the system chosen for a kind (velocity: Nagoya and EISCAT in
// the Nagoya format; g-level: the Cambridge maps of their own).
IpsFormat chosen_format(const RunModel& m, const KindState& k) {
    if (k.is_velocity()) {
        switch (velocity_system(m.run)) {
            case IpsSystem::Nagoya:
            case IpsSystem::EISCAT: return IpsFormat::nagoya;
            case IpsSystem::Ooty: return IpsFormat::ooty;
            case IpsSystem::Gen: return IpsFormat::general;
            default: return IpsFormat::none;
        }
    }
    switch (glevel_system(m.run)) {
        case IpsSystem::Cambridge: return IpsFormat::cambridge;
        case IpsSystem::Ooty: return IpsFormat::ooty;
        case IpsSystem::Nagoya: return IpsFormat::nagoya;
        case IpsSystem::Gen: return IpsFormat::general;
        default: return IpsFormat::none;
    }
}

// The IPS sources of the system chosen for a kind, into its list as read.
void read_ips(RunModel& m, KindState& k) {
    RunSettings& s = m.settings;
    RunVariables& r = m.run;
    const SourceLists& L = m.lists;
    const ReadWindow w = read_window(m, k);
    switch (chosen_format(m, k)) {
        case IpsFormat::nagoya:
            ReadVIPSn8(ireadnagoyan8, iprocessnagoyan8, m.texts.CWILDNAGOYA, cap::nCar, m.JDCar.data(), false,
                       r.XCbeg, r.XCend, r.NCoff, r.MJDend, k.RRS, w.XELOW, w.XEHIGH, w.IEORW, w.XRLIM, k.NL, k.read,
                       w.save);
            break;
        case IpsFormat::ooty:
            ReadVIPSn8(ireadootyn8, iprocessootyn8, m.texts.CWILDOOTY, cap::nCar, m.JDCar.data(), false, r.XCbeg,
                       r.XCend, r.NCoff, r.MJDend, k.RRS, w.XELOW, w.XEHIGH, w.IEORW, w.XRLIM, k.NL, k.read, w.save);
            break;
        case IpsFormat::cambridge:
            readgips8(m.texts.CCAM, cap::nCar, m.JDCar.data(), r.iCamMode, false, r.bForecast, r.XCbeg, r.XCend,
                      r.NCoff, r.MJDend, s.MJDFRST, s.MJDLAST, k.RRS, s.SPEED, s.GPOWER, w.XELOW, w.XEHIGH, w.IEORW,
                      w.XRLIM, L.NLmax, k.NL, k.read, 1, w.save);
            break;
        case IpsFormat::general: read_general(m, k); break;
        case IpsFormat::none: break;
    }
}

// The in-situ readers of one craft: speeds into the velocity list, densities
// into the g-level list as read.
using InsituSpeedReader = void (*)(std::string_view, int, const double*, float, float, float, float, int, float, int,
                                   int, int&, SrcList&);
using InsituDensityReader = void (*)(std::string_view, int, const double*, float, float, float, float, int, float,
                                     int, int, int, int&, SrcList&);

// The in-situ samples after the IPS sources.
void read_insitu(RunModel& m) {
    RunSettings& s = m.settings;
    RunVariables& r = m.run;
    RunTexts& t = m.texts;
    SourceLists& L = m.lists;
    m.velocity.N_IN = 0;
    m.glevel.N_IN = 0;
    std::putchar('\n');  // an empty line
    console_line("Before the in-situ reads bVACE, bVACE2, bVWind, bVCELIAS", r.bVACE, r.bVACE2, r.bVWind,
                 r.bVCELIAS);
    console_line("Before the in-situ reads bDACE, bDACE2, bDWind, bDCELIAS", r.bDACE, r.bDACE2, r.bDWind,
                 r.bDCELIAS);
    std::putchar('\n');  // an empty line

    const struct {
        bool on;
        InsituSpeedReader read;
        const std::string& templ;
    } speeds[] = {
        {r.bVACE, readace8_v, t.CWILDACE},
        {r.bVACE2, readace28_v, t.CWILDACE2},
        {r.bVWind, readWind8_v, t.CWILDWIND},
        {r.bVCELIAS, r.bForecast ? readCELIAS8R_v : readCELIAS8_v, t.CWILDVCELIAS},
    };
    for (const auto& c : speeds)
        if (c.on)
            c.read(c.templ, cap::nCar, m.JDCar.data(), r.XCbeg, r.XCend, s.VVMAX, s.VVMIN, r.NCoff, m.velocity.RRS,
                   L.NLmax, m.velocity.NL, m.velocity.N_IN, m.velocity.read);

    const struct {
        bool on;
        InsituDensityReader read;
        const std::string& templ;
    } densities[] = {
        {r.bDACE, readace8_d, t.CWILDACE},
        {r.bDACE2, readace28_d, t.CWILDACE2},
        {r.bDWind, readWind8_d, t.CWILDWIND},
        {r.bDCELIAS, r.bForecast ? readCELIAS8R_d : readCELIAS8_d, t.CWILDDCELIAS},
    };
    for (const auto& c : densities)
        if (c.on)
            c.read(c.templ, cap::nCar, m.JDCar.data(), r.XCbeg, r.XCend, s.DMAX, s.DMIN, r.NCoff, m.glevel.RRS, L.NLmax,
                   L.NLmax, m.glevel.NL, m.glevel.N_IN, m.glevel.read);

    for (const KindState* k : {&m.velocity, &m.glevel}) arrr4zero(L.NLmax, k->SSIG.data());
    for (const KindState* k : {&m.velocity, &m.glevel}) arri4constant(L.NLmax, 1, k->NBS.data());
}

}  // namespace

void read_sources(RunModel& m) {
    // Empty lists first.
    for (KindState* k : {&m.velocity, &m.glevel}) {
        k->NL = 0;
        arri4zero(m.lists.NLmax, k->read.IYRS.data());
    }
    read_ips(m, m.velocity);
    read_ips(m, m.glevel);
    read_insitu(m);
    std::fflush(stdout);
}
