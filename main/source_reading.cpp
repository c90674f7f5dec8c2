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
#include "main/reading_phase.hpp"
#include "support/arrays.hpp"
#include "support/bad_values.hpp"
#include "support/console_line.hpp"
#include "support/padded_text.hpp"

namespace {

// What differs between the IPS systems read in the general format (index
// k - 1 of the ISYS slot k): the minimum elongation of each kind, the factor
// applied to g-level excursions from 1, and the name of a system whose new
// sources are listed on the console. Slots 1 and 2 keep the kind's own
// minimum elongation and their g-levels.
struct GeneralSystem {
    float RunSettings::*xelowV;  // null: XELOWV unchanged
    float RunSettings::*xelowG;
    float RunSettings::*glimF;   // null: g-levels unchanged
    const char* listed;          // null: the new sources are not listed
};

constexpr GeneralSystem kGeneralSystems[cap::nSystems] = {
    {nullptr, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
    {&RunSettings::XELOWOV, &RunSettings::XELOWOG, &RunSettings::GLIMOF, nullptr},
    {&RunSettings::XELOWNV, &RunSettings::XELOWNG, &RunSettings::GLIMNF, nullptr},
    {&RunSettings::XELOWKV, &RunSettings::XELOWKG, &RunSettings::GLIMKF, nullptr},
    {&RunSettings::XELOWMV, &RunSettings::XELOWMG, &RunSettings::GLIMMF, "MEXART"},
    {&RunSettings::XELOWPV, &RunSettings::XELOWPG, &RunSettings::GLIMPF, "Pushchino"},
};

// A general-format read for slot k: flagged on the command line and given a
// template (a system named only by its own word, such as "nagoya=nagoya", has
// no general-format file to read).
bool general_slot_read(const RunModel& m, int k) {
    return m.settings.ISYS(k) != 0 && !trimmed_text(m.texts.CWILDGENS(k)).empty();
}

// The sources first..last of a general-format read of MEXART or Pushchino, as
// the console lists them.
void list_new_sources(const char* system, bool velocity, const SrcList& l, int first, int last) {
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
                 std::string(" ") + system + " IPS " + (velocity ? "V" : "g-level") + " sources found");
}

// The general-format read of every flagged system into one list, appending;
// the list is sorted in time afterwards.
void read_general(RunModel& m, bool velocity) {
    RunSettings& s = m.settings;
    RunVariables& r = m.run;
    SourceLists& L = m.lists;
    const SrcList& list = velocity ? L.velocity : L.gread;
    const SrcList& save = velocity ? L.vsave : L.gsave;
    int& NL = velocity ? r.NLV : r.NLG;
    for (int k = 1; k <= cap::nSystems; ++k) {
        if (!general_slot_read(m, k)) continue;
        const GeneralSystem& g = kGeneralSystems[k - 1];
        const int before = NL;
        if (velocity) {
            if (g.xelowV) s.XELOWV = s.*g.xelowV;
            readvipsn8_n(s.ISYS(k), ireadgen8_n, iprocessgen8_n, m.texts.CWILDGENS(k), cap::nCar, m.JDCar.data(),
                         false, r.XCbeg, r.XCend, r.NCoff, r.MJDend, r.RRSV, s.XELOWV, s.XEHIGHV, s.IEORWV, s.XRLIMV,
                         NL, list, save);
        } else {
            if (g.xelowG) s.XELOWG = s.*g.xelowG;
            readvipsn8_n(-s.ISYS(k), ireadgen8_n, iprocessgen8_n, m.texts.CWILDGENS(k), cap::nCar, m.JDCar.data(),
                         false, r.XCbeg, r.XCend, r.NCoff, r.MJDend, r.RRSG, s.XELOWG, s.XEHIGHG, s.IEORWG, s.XRLIMG,
                         NL, list, save);
            if (g.glimF) {
                const float F = s.*g.glimF;
                for (int i = before + 1; i <= NL; ++i) {
                    if (list.GOBS(i) != badr4()) list.GOBS(i) = 1.0f + F * (list.GOBS(i) - 1.0f);
                    if (list.DGOBS(i) > 0.0f) list.DGOBS(i) = F * list.DGOBS(i);
                }
            }
        }
        if (g.listed) list_new_sources(g.listed, velocity, list, before + 1, NL);
    }
    sort_ips_data(NL, L.NLmax, velocity ? L.RADUMV8 : L.RADUMG8, list);
}

// Step 2: the velocity IPS sources of the chosen system.
void read_velocity_ips(RunModel& m) {
    RunSettings& s = m.settings;
    RunVariables& r = m.run;
    const SourceLists& L = m.lists;
    switch (velocity_system(r)) {
        case IpsSystem::Nagoya:
        case IpsSystem::EISCAT:
            ReadVIPSn8(ireadnagoyan8, iprocessnagoyan8, m.texts.CWILDNAGOYA, cap::nCar, m.JDCar.data(), false,
                       r.XCbeg, r.XCend, r.NCoff, r.MJDend, r.RRSV, s.XELOWV, s.XEHIGHV, s.IEORWV, s.XRLIMV, r.NLV,
                       L.velocity, L.vsave);
            break;
        case IpsSystem::Ooty:
            ReadVIPSn8(ireadootyn8, iprocessootyn8, m.texts.CWILDOOTY, cap::nCar, m.JDCar.data(), false, r.XCbeg,
                       r.XCend, r.NCoff, r.MJDend, r.RRSV, s.XELOWV, s.XEHIGHV, s.IEORWV, s.XRLIMV, r.NLV, L.velocity,
                       L.vsave);
            break;
        case IpsSystem::Gen: read_general(m, true); break;
        default: break;
    }
}

// Step 3: the g-level IPS sources of the chosen system, into the list as read.
void read_glevel_ips(RunModel& m) {
    RunSettings& s = m.settings;
    RunVariables& r = m.run;
    SourceLists& L = m.lists;
    switch (glevel_system(r)) {
        case IpsSystem::Cambridge:
            readgips8(m.texts.CCAM, cap::nCar, m.JDCar.data(), r.iCamMode, false, r.bForecast, r.XCbeg, r.XCend,
                      r.NCoff, r.MJDend, s.MJDFRST, s.MJDLAST, r.RRSG, s.SPEED, s.GPOWER, s.XELOWG, s.XEHIGHG,
                      s.IEORWG, s.XRLIMG, L.NLmax, r.NLG, L.gread, 1, L.gsave);
            break;
        case IpsSystem::Ooty:
            ReadVIPSn8(ireadootyn8, iprocessootyn8, m.texts.CWILDOOTY, cap::nCar, m.JDCar.data(), false, r.XCbeg,
                       r.XCend, r.NCoff, r.MJDend, r.RRSG, s.XELOWG, s.XEHIGHG, s.IEORWG, s.XRLIMG, r.NLG, L.gread,
                       L.gsave);
            break;
        case IpsSystem::Nagoya:
            ReadVIPSn8(ireadnagoyan8, iprocessnagoyan8, m.texts.CWILDNAGOYA, cap::nCar, m.JDCar.data(), false,
                       r.XCbeg, r.XCend, r.NCoff, r.MJDend, r.RRSG, s.XELOWG, s.XEHIGHG, s.IEORWG, s.XRLIMG, r.NLG,
                       L.gread, L.gsave);
            break;
        case IpsSystem::Gen: read_general(m, false); break;
        default: break;
    }
}

// The in-situ readers of one craft: speeds into the velocity list, densities
// into the g-level list as read.
using InsituSpeedReader = void (*)(std::string_view, int, const double*, float, float, float, float, int, float, int,
                                   int, int&, SrcList&);
using InsituDensityReader = void (*)(std::string_view, int, const double*, float, float, float, float, int, float,
                                     int, int, int, int&, SrcList&);

// Step 4: the in-situ samples after the IPS sources.
void read_insitu(RunModel& m) {
    RunSettings& s = m.settings;
    RunVariables& r = m.run;
    RunTexts& t = m.texts;
    SourceLists& L = m.lists;
    r.N_INV = 0;
    r.N_ING = 0;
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
            c.read(c.templ, cap::nCar, m.JDCar.data(), r.XCbeg, r.XCend, s.VVMAX, s.VVMIN, r.NCoff, r.RRSV, L.NLmax,
                   r.NLV, r.N_INV, L.velocity);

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
            c.read(c.templ, cap::nCar, m.JDCar.data(), r.XCbeg, r.XCend, s.DMAX, s.DMIN, r.NCoff, r.RRSG, L.NLmax,
                   L.NLmax, r.NLG, r.N_ING, L.gread);

    arrr4zero(L.NLmax, L.VSSIG.data());
    arrr4zero(L.NLmax, L.GSSIG.data());
    arri4constant(L.NLmax, 1, L.NBSV.data());
    arri4constant(L.NLmax, 1, L.NBSG.data());
}

}  // namespace

void read_sources(RunModel& m) {
    RunVariables& r = m.run;
    SourceLists& L = m.lists;
    // Step 1: empty lists.
    r.NLV = 0;
    r.NLG = 0;
    arri4zero(L.NLmax, L.velocity.IYRS.data());
    arri4zero(L.NLmax, L.gread.IYRS.data());
    read_velocity_ips(m);
    read_glevel_ips(m);
    read_insitu(m);
    std::fflush(stdout);
}
