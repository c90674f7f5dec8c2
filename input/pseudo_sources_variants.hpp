// pseudo_sources_variants.hpp - spacecraft pseudo-sources inserted among IPS
// sources.
// The program's run does not call them; only tests do.
//
// While IPS sources are appended to a source list in time order, list entries
// standing for chosen spacecraft are inserted before them at regular times:
// every DTSPCFT days of the year (the "step clock") and on day 1.0 of each
// new year. A pseudo-source is a one-point source at the spacecraft, with the
// caller's speed VSPCFT and a g-level of 1.0:
//   CSRC    "SPCFT_#" and J as two digits (J: the spacecraft's place in the
//           caller's list ISPCFT, not its body code)
//   CSRCVG  "SPCFT_#", J, " RA =", right ascension, " DEC =", declination
//           (layout A7, I2.2, A5, F10.5, A6, F10.5: 40 characters)
//   IYRF    the step clock's year; IREC 2; IYRS, DOYS the batch time
//   DIST, XLS, XLL, XDL, XCE, XE, XC, YL   from get_scparams for the
//           spacecraft (traced back to RRS at VSPCFT)
//   VOBS    VSPCFT;  GOBS 1.0;  IBODYS the spacecraft's body code
// An IPS source appended with batches gets IBODYS 1.
//
// Also here: the Kelm and Nagoya pairs in the form the pseudo-source driver
// calls them (the processor takes the driver's step time, not used).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "input/ips_driver.hpp"
#include "input/source_list.hpp"

// A processor of the pseudo-source driver: the IPS driver's processor with
// the driver's step time TSTEP after DoyS.
using IpsProcessStepFn = int (*)(int& iRec, int nCar, const double* JDCar, int NCoff, float XCend, float RRS,
                                 std::span<char> cSrcVG, std::span<char> cSrc, std::int32_t& iYrS, double& DoyS,
                                 double& TSTEP, float& XCE, float& XC, float& YL, float& V, float& G, float& dRA,
                                 float& XLS, float& Dist, float& XLL, float& XDL, float& XE);

// The spacecraft that get pseudo-sources.
struct PseudoSourceCraft {
    const std::int32_t* ISPCFT;  // body codes (0: skipped), NSPCFT entries
    int NSPCFT;                  // 0 or less: none
    double DTSPCFT;              // days between batches
    float VSPCFT;                // speed of every pseudo-source (km/s)
};

// The step clock of one call: the day of year of the next batch and the year
// it runs in. It is set from the first source that reaches the batches.
struct PseudoSourceClock {
    double TSTEP = 1.0;
    std::int32_t IYRSTEP = 0;
    bool set = false;
};

// The Carrington table and reference distance of the call.
struct PseudoSourceFrame {
    int nCar;
    const double* JDCar;
    int NCoff;
    float RRS;
};

// pseudo_source_batches - the batches due before an accepted IPS source at
// year IYRS, day of year DOYS, about to be stored after entry NL.
//
// The first call on a fresh clock sets it: TSTEP := DTSPCFT x trunc(DOYS /
// DTSPCFT), IYRSTEP := IYRS. Then, pass by pass: a source of a later year
// than IYRSTEP gets, once for each year it is ahead, a batch on day 1.0 of its
// own year (IYRSTEP advances by one, TSTEP := 1.0, and the console lines
// "to here C - 6" / "to here C - 7" frame each pseudo-source); otherwise, while
// DOYS > TSTEP, a batch at (IYRSTEP, TSTEP); after a pass that added entries
// or found DOYS > TSTEP, TSTEP advances by DTSPCFT. A batch holds one
// pseudo-source for each non-zero entry of ISPCFT, in order.
//
// Returns false, changing nothing, when the batches and the source would not
// fit in list.NLmax entries (the caller stops reading as for a full list).
// Otherwise the pseudo-sources are entries NL + 1 onward, NL is advanced past
// them, entry NL + 1 (the source's) gets IBODYS 1 and true is returned.
// Without any non-zero ISPCFT entry nothing is added. With one, DTSPCFT must
// be positive: otherwise the run ends with a console line.
bool pseudo_source_batches(const PseudoSourceCraft& craft, const PseudoSourceFrame& frame, PseudoSourceClock& clock,
                           std::int32_t IYRS, double DOYS, int& NL, const SrcList& list);

// The Kelm and Nagoya pairs for the pseudo-source driver.
int ireadkelmn8_ins(int iU, int first);
int iprocesskelmn8_ins(int& iRec, int nCar, const double* JDCar, int NCoff, float XCend, float RRS,
                       std::span<char> cSrcVG, std::span<char> cSrc, std::int32_t& iYrS, double& DoyS, double& TSTEP,
                       float& XCE, float& XC, float& YL, float& V, float& G, float& dRA, float& XLS, float& Dist,
                       float& XLL, float& XDL, float& XE);
int ireadnagoyan8_ins(int iU, int first);
int iprocessnagoyan8_ins(int& iRec, int nCar, const double* JDCar, int NCoff, float XCend, float RRS,
                         std::span<char> cSrcVG, std::span<char> cSrc, std::int32_t& iYrS, double& DoyS,
                         double& TSTEP, float& XCE, float& XC, float& YL, float& V, float& G, float& dRA,
                         float& XLS, float& Dist, float& XLL, float& XDL, float& XE);

// bloschecklocn8_ins - the line-of-sight window test of the IPS driver with
// one more argument after DoyS (not used).
bool bloschecklocn8_ins(float XCBEG, float XCEND, int NLOS, int NINSIDE, float DLOS, std::int32_t iYr, double DoyS,
                        double TSTEP, float XLL, float XDL, float XCE, float XLS, float DIST);

// readvipsn8_ins - the IPS reader driver (ReadVIPSn8, ips_driver.hpp) with
// spacecraft pseudo-sources: before each accepted IPS source the batches due
// since the previous one are inserted (pseudo_source_batches, with a step
// clock that lives for the call). The list must carry IBODYS: 1 for an IPS
// source, the body code for a pseudo-source (entries restored from the save
// list keep theirs). The capacity list.NLmax counts the pseudo-sources; a
// source whose batches do not fit stops the reading as a full list does.
//
//   iRead, iProcess   the pair (the processor takes the step time after DoyS)
//   ISPCFT, NSPCFT, DTSPCFT, VSPCFT   the spacecraft (PseudoSourceCraft)
//   the rest as ReadVIPSn8 (facility "ReadVIPSn", template up to 80
//   characters, NL reset at each call); the state is the driver's own.
void readvipsn8_ins(IpsReadFn iRead, IpsProcessStepFn iProcess, std::string_view cWild, const std::int32_t* ISPCFT,
                    int NSPCFT, double DTSPCFT, float VSPCFT, int nCar, const double* JDCar, bool bSave, float XCbeg,
                    float XCend, int NCoff, double MJDmax, float RRS, float ELOmin, float ELOmax, int IEORW,
                    float XRLIM, int& NL, const SrcList& list, const SrcList& save);

// The line-of-sight window settings of readvipsn8_ins.
void readvipsloscheckn_ins(float XCBEG, float XCEND, int NLOS, int NINSIDE, float DLOS);
