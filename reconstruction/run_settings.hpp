// run_settings.hpp - the scalar settings of a run and its run variables.
//
// RunSettings holds the persistent settings with their presets; the dialog
// changes them, the other stages read them. Names pair by kind (V velocity,
// G g-level, D density). RunVariables holds what the run sets as it goes
// (flags of the dialog, counts of the lists, the Carrington offset and the
// period), with no preset beyond zero / false unless noted.
#pragma once

#include <array>
#include <cstdint>

#include "reconstruction/capacities.hpp"

struct RunSettings {
    // Integers
    // The step counts NTV and NTG live in the time grids (TimeGrid::NT, preset 44).
    int IOFFUT = 7;                  // local computer time minus UT, hours
    int NLVMIN = 50, NLGMIN = 50;    // fewest usable sources per kind
    int NITERT = 18;                 // iterations; the loop makes NITERT + 1 passes
    int NLOSWV = 1, NLOSWG = 1;      // line-of-sight weight kind per kind
    int MJDFRST = 46100, MJDLAST = 60000;  // data range in Modified Julian Days
    int LIMITOV = -1, LIMITOG = -1;  // pass that removes deviant sources, -1 never
    int NC = 1;                      // rotations averaged
    int NMIDHRV = 0, NMIDHRG = 0;    // hours from UT midnight of the step centres
    int IEORWV = 0, IEORWG = 0;      // side of the Sun: 0 all, 1 east, -1 west
    int NAV = 0;                     // averaging count of the gridding of source values
    std::array<int, cap::nSystems> ISYS_{};  // IPS systems flagged on the command line

    int& ISYS(int k) { return ISYS_[k - 1]; }
    int ISYS(int k) const { return ISYS_[k - 1]; }

    // Reals
    float RRS = -15.0f, SPEED = 400.0f, DEN1AU = 5.0f;
    float RRX = 1.0f, CONRD = 14.0f, CONRV = 14.0f;
    float CONDT = 0.65f, CONVT = 0.65f, CONSTV = 1.0f;
    float CONSTG = 1.0f, PWG = 0.35f, PWV = 0.35f;
    float PWRG = 0.2f, PWRV = 0.2f, ANDAYV = 1.0f;
    float ANDAYG = 1.0f, ANLIMITV = 1.2f, ANLIMITG = 1.2f;
    float XELOWV = 11.5f, XEHIGHV = 180.0f, XRLIMV = 90.0f;
    float XELOWOV = 11.5f, XELOWNV = 11.5f, XELOWKV = 11.5f;
    float XELOWMV = 21.0f, XELOWPV = 26.1f, XELOWG = 11.5f;
    float XEHIGHG = 80.0f, XRLIMG = 90.0f, XELOWOG = 11.5f;
    float XELOWNG = 11.5f, XELOWKG = 11.5f, XELOWMG = 21.0f;
    float XELOWPG = 26.1f, AEMAXV = 800.0f, AEMINV = 200.0f;
    float AEANGV = 135.0f, AEMAXD = 10.0f, AEMIND = 2.0f;
    float AEANGD = 135.0f, VLIM = 1200.0f, VLIL = 100.0f;
    float VLIMM = 1200.0f, VLIML = 201.0f, VVMIN = 100.0f;
    float VVMAX = 1500.0f, DMIN = 0.1f, DMAX = 200.0f;
    float GLIMP = 4.0f, GLIMM = 0.2f, GLIMF = 1.0f;
    float GLIMOF = 0.5f, GLIMNF = 1.0f, GLIMKF = 1.0f;
    float GLIMMF = 0.2f, GLIMPF = 1.0f, ERDLOS = 1.2f;
    float ERVLOS = 1.2f, ERDLOSB = 1.2f, ERVLOSB = 1.2f;
    float VLL = 100.0f, VUL = 1500.0f, FALLOFFD = 2.0f;
    float FALLOFFV = 0.0f, FALLOFFBR = 2.0f, FALLOFFBT = 1.0f;
    float FALLOFFBN = 1.34f, VSIG = 1.0f, GSIG = 1.0f;
    float VMAPSIG = 1.0f, DMAPSIG = 1.0f, VSIGB = 3.0f;
    float GSIGB = 3.0f, DAV = 1.0f, YLBEG = -90.0f;
    float YLEND = 90.0f, GPOWER = 0.0f;
    std::array<float, 4> SCALE{0.0f, 1.0f, 0.0f, 1.0f};  // set again at start-up

    // Flags preset true
    bool BSOURCE = true, BONEOR1 = true, BONEOR2 = true, BWRITE3D_HR = true, BDDENER = true, BVVERER = true,
         BWRITE3DO = true, BDDENERB = true, BVVERERB = true, BMAGNETIC = true, BMAGEXX = true, BMAGEX = true,
         BADJUST = true;
    // Flags preset false
    bool BVMV2 = false, BGMV2 = false, BVPROXY = false, BDPROXY = false, BWRITEMS = false, BWRITELOS = false,
         BWRERR = false, BWRITE3D1 = false, BWRITE3D2 = false, BVDENER = false, BDVERER = false,
         BWRITE3D_HRB = false, BVDENERB = false, BDVERERB = false;
};

// Constants of the main program.
inline constexpr float XCMARGIN = 0.5f;  // margin around the requested period (rotations)
inline constexpr float DLL = 0.0f;       // density clamp at the reference distance
inline constexpr float DUL = 500.0f;
inline constexpr float R1AU = 1.0f;

struct RunVariables {
    bool bForecast = false, bVcon = false, bGcon = false, bInsituV = false, bFitD = false, bFitGmean = false;
    bool bVACE = false, bVACE2 = false, bVWind = false, bVCELIAS = false;
    bool bDACE = false, bDACE2 = false, bDWind = false, bDCELIAS = false;
    bool bOneShift = false;
    int NWORDS = 0;
    std::int32_t NCoff = 0;                      // rotation offset of JDCar
    float XCstrt = 0.0f, XCbeg = 0.0f, XCend = 0.0f;
    double MJDend = 0.0, MJDcntr = 0.0;
    int NROTINT = 0, NINTER1 = 0, NINTER2 = 0, MODE3D1 = 0, MODE3D2 = 0;
    int IHRMIN = 0, IHRMAX = 0, IHRBMIN = 0, IHRBMAX = 0;
    float BFACTRR = 0.0f, BFACTRC = 0.0f, BFACTTC = 0.0f, BFACTNC = 0.0f;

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
