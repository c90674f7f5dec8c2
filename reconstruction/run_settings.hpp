// run_settings.hpp - the scalar settings of a run and its run variables.
//
// RunSettings holds the persistent settings with their presets, one per line
// with its meaning and unit; the dialog changes them, the other stages read
// them. Names pair by kind (V velocity, G g-level, D density). RunVariables
// holds what the run sets as it goes (flags of the dialog, the Carrington
// offset and the period), with no preset beyond zero / false unless noted.
// What belongs to one kind alone as the run goes (its counts, time grid and
// map reference distance) lives in the kind's bundle (main/kind_state.hpp).
#pragma once

#include <array>
#include <cstdint>

#include "reconstruction/capacities.hpp"

struct RunSettings {
    // ---- Integers ----
    // The step counts NTV and NTG live in the time grids (TimeGrid::NT,
    // preset 44), the counts of the sources in each kind's bundle.
    int IOFFUT = 7;       // local computer time minus UT (hours), for the forecast time prompt
    int NLVMIN = 50;      // fewest usable velocity sources for a velocity reconstruction (halved in forecast mode)
    int NLGMIN = 50;      // fewest usable g-level sources for a g-level reconstruction (halved in forecast mode)
    int NITERT = 18;      // iterations: the passes are 0..NITERT (at most 199)
    int NLOSWV = 1;       // line-of-sight weight kind of the velocity system (4 for EISCAT)
    int NLOSWG = 1;       // line-of-sight weight kind of the g-level system
    int MJDFRST = 46100;  // first Modified Julian Day of the data range (bound of the time prompts)
    int MJDLAST = 60000;  // last Modified Julian Day of the data range
    int LIMITOV = -1;     // pass that removes the deviant velocity sources; -1 never
    int LIMITOG = -1;     // pass that removes the deviant g-level sources; -1 never
    int NC = 1;           // rotations averaged into each map window
    int NMIDHRV = 0;      // hours from UT midnight of the velocity step centres
    int NMIDHRG = 0;      // hours from UT midnight of the g-level step centres
    int IEORWV = 0;       // side of the Sun of the velocity sources read: 0 all, 1 east, -1 west
    int IEORWG = 0;       // side of the Sun of the g-level sources read: 0 all, 1 east, -1 west
    int NAV = 0;          // averaging count of the gridding of source values onto the first maps (never asked)
    std::array<int, cap::nSystems> ISYS_{};  // IPS systems flagged on the command line: slot k holds k, else 0

    int& ISYS(int k) { return ISYS_[k - 1]; }
    int ISYS(int k) const { return ISYS_[k - 1]; }

    // ---- Reals: distances and the standard wind ----
    float RRS = -15.0f;     // deconvolution distance (AU from the Sun's centre; asked, a negative answer in
                            // solar radii): base of the radial grid of the 3D matrices and of the shift matrix,
                            // the preset of each kind's map reference distance
    float RRX = 1.0f;       // map extraction distance (AU; asked like RRS)
    float SPEED = 400.0f;   // solar wind speed of the g-level traceback and of a run without velocity (km/s)
    float DEN1AU = 5.0f;    // mean density at 1 AU (cm^-3); refitted to in-situ densities with bFitD

    // ---- Reals: filters (spatial widths in degrees, temporal widths in days) ----
    float CONRV = 14.0f;    // spatial filter of the velocity maps
    float CONRD = 14.0f;    // spatial filter of the density maps
    float CONVT = 0.65f;    // temporal filter of the velocity maps
    float CONDT = 0.65f;    // temporal filter of the density maps
    float CONSTV = 1.0f;    // time hole filter of the velocity maps (width factor, in steps)
    float CONSTG = 1.0f;    // time hole filter of the density maps (width factor, in steps)
    float ANDAYV = 1.0f;    // days per velocity step
    float ANDAYG = 1.0f;    // days per g-level step

    // ---- Reals: how the sources weigh ----
    float PWV = 0.35f;      // power of the density in the velocity weighting of a line of sight
    float PWG = 0.35f;      // power of the density in the g-level: g = (n / n0)^(2 PWG)
    float PWRV = 0.2f;      // radial fall-off power of the velocity line-of-sight weights
    float PWRG = 0.2f;      // radial fall-off power of the g-level line-of-sight weights
    float ANLIMITV = 1.2f;  // line-of-sight crossings a velocity cell needs to be reconstructed
    float ANLIMITG = 1.2f;  // line-of-sight crossings a density cell needs to be reconstructed

    // ---- Reals: which sources are read (elongations and right ascensions in degrees) ----
    float XELOWV = 11.5f;   // least elongation of the velocity sources (the general format sets it per system)
    float XEHIGHV = 180.0f; // greatest elongation of the velocity sources
    float XRLIMV = 90.0f;   // greatest right ascension from the Sun of the velocity sources
    float XELOWOV = 11.5f;  // least velocity elongation of the general-format systems: Ooty,
    float XELOWNV = 11.5f;  //   Nagoya,
    float XELOWKV = 11.5f;  //   KSWC,
    float XELOWMV = 21.0f;  //   MEXART,
    float XELOWPV = 26.1f;  //   Pushchino
    float XELOWG = 11.5f;   // least elongation of the g-level sources (the general format sets it per system)
    float XEHIGHG = 80.0f;  // greatest elongation of the g-level sources
    float XRLIMG = 90.0f;   // greatest right ascension from the Sun of the g-level sources
    float XELOWOG = 11.5f;  // least g-level elongation of the general-format systems: Ooty,
    float XELOWNG = 11.5f;  //   Nagoya,
    float XELOWKG = 11.5f;  //   KSWC,
    float XELOWMG = 21.0f;  //   MEXART,
    float XELOWPG = 26.1f;  //   Pushchino

    // ---- Reals: the anti-Earth limits of the filled maps (at 1 AU; angles in degrees) ----
    float AEMAXV = 800.0f;  // greatest speed far from Earth's foot point (km/s)
    float AEMINV = 200.0f;  // least speed far from Earth's foot point (km/s)
    float AEANGV = 135.0f;  // angular distance from Earth's foot point where the speed limits begin
    float AEMAXD = 10.0f;   // greatest density far from Earth's foot point (cm^-3)
    float AEMIND = 2.0f;    // least density far from Earth's foot point (cm^-3)
    float AEANGD = 135.0f;  // angular distance from Earth's foot point where the density limits begin

    // ---- Reals: value limits (speeds in km/s, densities in cm^-3, g-levels without unit) ----
    float VLIM = 1200.0f;   // upper limit of the reconstructed speeds (map update)
    float VLIL = 100.0f;    // lower limit of the reconstructed speeds (the preset of VLIML for Nagoya and Gen)
    float VLIMM = 1200.0f;  // greatest IPS source speed kept by the screening
    float VLIML = 201.0f;   // least IPS source speed kept by the screening
    float VVMIN = 100.0f;   // least in-situ speed read
    float VVMAX = 1500.0f;  // greatest in-situ speed read
    float DMIN = 0.1f;      // least in-situ density read and kept (1 AU)
    float DMAX = 200.0f;    // greatest in-situ density read and kept (1 AU)
    float GLIMP = 4.0f;     // greatest IPS g-level kept (also the top of the G-level mean mapping)
    float GLIMM = 0.2f;     // least IPS g-level kept (also the bottom of the G-level mean mapping)
    float GLIMF = 1.0f;     // factor on the g-level excursions from 1 (1: unchanged)
    float GLIMOF = 0.5f;    // the same factor for the general-format systems: Ooty,
    float GLIMNF = 1.0f;    //   Nagoya,
    float GLIMKF = 1.0f;    //   KSWC,
    float GLIMMF = 0.2f;    //   MEXART,
    float GLIMPF = 1.0f;    //   Pushchino
    float VLL = 100.0f;     // clamp of the velocity maps after each update: lower (never asked)
    float VUL = 1500.0f;    //   and upper

    // ---- Reals: cells blanked in the high-resolution files for few crossings ----
    float ERDLOS = 1.2f;    // least density line-of-sight crossings of a cell kept ("nv3h" files)
    float ERVLOS = 1.2f;    // least velocity line-of-sight crossings of a cell kept ("nv3h" files)
    float ERDLOSB = 1.2f;   // the same for the high-resolution base ("nv3b" files): density
    float ERVLOSB = 1.2f;   //   and velocity

    // ---- Reals: radial fall-off powers beyond the reference distance (never asked) ----
    float FALLOFFD = 2.0f;   // density: n r^FALLOFFD constant
    float FALLOFFV = 0.0f;   // speed (0: constant)
    float FALLOFFBR = 2.0f;  // radial magnetic field
    float FALLOFFBT = 1.0f;  // tangential magnetic field
    float FALLOFFBN = 1.34f; // normal magnetic field

    // ---- Reals: convergence (set by the passes, starting at 1) and source removal ----
    float VSIG = 1.0f;      // spread of the velocity ratios of the last pass
    float GSIG = 1.0f;      // spread of the g-level ratios of the last pass
    float VMAPSIG = 1.0f;   // spread of the velocity map update of the last pass
    float DMAPSIG = 1.0f;   // spread of the density map update of the last pass
    float VSIGB = 3.0f;     // a velocity source deviating by more than VSIGB spreads is removed (never asked)
    float GSIGB = 3.0f;     // a g-level source deviating by more than GSIGB spreads is removed (never asked)

    // ---- Reals: the first maps and the readers (never asked) ----
    float DAV = 1.0f;       // averaging width of the gridding of source values
    float YLBEG = -90.0f;   // latitude range of the gridding (degrees)
    float YLEND = 90.0f;
    float GPOWER = 0.0f;    // power of the Cambridge reader's g-level conversion
    std::array<float, 4> SCALE{0.0f, 1.0f, 0.0f, 1.0f};  // scale words of the T3D files (set again at start-up)

    // ---- Flags preset true ----
    bool BSOURCE = true;       // write the good-source files
    bool BONEOR1 = true;       // "nv3d" files: a further 1/r removed beyond 1 AU
    bool BONEOR2 = true;       // "nv3f" files: a further 1/r removed beyond 1 AU
    bool BWRITE3D_HR = true;   // write the high-resolution "nv3h" files
    bool BDDENER = true;       // "nv3h": density blanked where the density crossings are below ERDLOS
    bool BVVERER = true;       // "nv3h": speed blanked where the velocity crossings are below ERVLOS
    bool BWRITE3DO = true;     // write the completely filled "nv3o" files
    bool BDDENERB = true;      // "nv3b": density blanked where the density crossings are below ERDLOSB
    bool BVVERERB = true;      // "nv3b": speed blanked where the velocity crossings are below ERVLOSB
    bool BMAGNETIC = true;     // read and scale the source-surface magnetic maps
    bool BMAGEXX = true;       // write the magnetic 3D files
    bool BMAGEX = true;        // write the magnetic time series at the bodies
    bool BADJUST = true;       // adjust the field factors for known effects

    // ---- Flags preset false ----
    bool BVMV2 = false;        // speed maps derived from the density maps under mv^2 = constant
    bool BGMV2 = false;        // density maps derived from the speed maps under mv^2 = constant
    bool BVPROXY = false;      // first velocity maps from a proxy map
    bool BDPROXY = false;      // first density maps from a proxy map
    bool BWRITEMS = false;     // write the observed-versus-model listings of the last pass
    bool BWRITELOS = false;    // write the line-of-sight listings of the last pass
    bool BWRERR = false;       // write the "er1_", "er2_" error files
    bool BWRITE3D1 = false;    // write the "nv3d" 3D files with holes
    bool BWRITE3D2 = false;    // write the mostly filled "nv3f" 3D files
    bool BVDENER = false;      // "nv3h": speed blanked where the density crossings are below ERDLOS
    bool BDVERER = false;      // "nv3h": density blanked where the velocity crossings are below ERVLOS
    bool BWRITE3D_HRB = false; // write the high-resolution base "nv3b" files
    bool BVDENERB = false;     // "nv3b": speed blanked where the density crossings are below ERDLOSB
    bool BDVERERB = false;     // "nv3b": density blanked where the velocity crossings are below ERVLOSB
};

// Constants of the main program.
inline constexpr float XCMARGIN = 0.5f;  // margin around the requested period (rotations)
inline constexpr float DLL = 0.0f;       // density clamp at the reference distance
inline constexpr float DUL = 500.0f;
inline constexpr float R1AU = 1.0f;

struct RunVariables {
    bool bForecast = false;  // forecast mode: the period ends at the forecast time
    bool bVcon = false;      // the velocity kind is reconstructed
    bool bGcon = false;      // the g-level kind is reconstructed
    bool bInsituV = false;   // the velocity kind weighs in-situ speeds
    bool bFitD = false;      // the g-level kind weighs in-situ densities; DEN1AU refitted to them
    bool bFitGmean = false;  // the G-level mean GMEAN refitted to the in-situ densities
    bool bVACE = false, bVACE2 = false, bVWind = false, bVCELIAS = false;  // in-situ speeds read, per craft
    bool bDACE = false, bDACE2 = false, bDWind = false, bDCELIAS = false;  // in-situ densities read, per craft
    bool bOneShift = false;  // one shift matrix per pass: the velocity grid is the g-level grid
    int NWORDS = 0;          // command-line words
    std::int32_t NCoff = 0;  // rotation offset of JDCar
    float XCstrt = 0.0f;     // Carrington variable of the period's start
    float XCbeg = 0.0f;      // start and end of the period read, XCstrt - XCMARGIN .. XCstrt + NC + XCMARGIN
    float XCend = 0.0f;
    double MJDend = 0.0;     // Modified Julian Day of XCend
    double MJDcntr = 0.0;    // Modified Julian Day of the period's centre
    int NROTINT = 0;         // intermediate rotations interpolated (asked, not used further)
    int NINTER1 = 0;         // sub-steps per step of the "nv3d" files
    int NINTER2 = 0;         // sub-steps per step of the filled files and time series
    int MODE3D1 = 0;         // "nv3d" files: -2 none, 0 written, 1 with a further 1/r beyond 1 AU removed
    int MODE3D2 = 0;         // the same for the "nv3f" files
    int IHRMIN = 0, IHRMAX = 0;    // radial levels of the high-resolution files
    int IHRBMIN = 0, IHRBMAX = 0;  // and of the high-resolution base
    float BFACTRR = 0.0f;    // factors of the source-surface fields: CSSS radial,
    float BFACTRC = 0.0f;    //   closed radial,
    float BFACTTC = 0.0f;    //   closed tangential,
    float BFACTNC = 0.0f;    //   closed normal (0: map type not used)

    // Choices of the dialog that the reading and the outputs read.
    int iVSystem = 0;            // velocity system: 1 Kelm, 2 EISCAT, 3 Ooty, 4 Nagoya, 5 Gen; 0 none
    int iGSystem = 0;            // g-level system: 1 Kelm, 2 Cambridge, 3 Ooty, 4 Nagoya, 5 Gen; 0 none
    std::int32_t iCamMode = 0;   // Cambridge map mode chosen when the maps were prepared
    std::int32_t iYrWork = 0;    // year and Doy of the period's centre (forecast: the forecast time)
    float DoyWork = 0.0f;
    float HRMIN = 0.0f, HRMAX = 0.0f;    // heights (AU) asked for the high-resolution files
    float HRBMIN = 0.0f, HRBMAX = 0.0f;  // and for the high-resolution base

    // Set by the binning of the sources and the iteration passes.
    float GMEAN = 1.0f;          // G-level mean (refitted to in-situ densities between passes)
    float SPEEDEQ = 0.0f;        // equatorial speed and density of the mv^2 = constant derivations
    float DENEQ = 0.0f;
};
