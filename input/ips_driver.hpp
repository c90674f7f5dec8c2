// ips_driver.hpp - the IPS reader driver: walks one observatory's yearly data
// files for a Carrington window through a reader/processor pair of one record
// format, applies the selection tests and fills a source list.
//
// Data files. One text file per year; the template is a path whose file name
// holds "????" where the four-digit year goes (e.g. "/data/nagoya.????" or
// "/data/gen_????.dat.gz"). The first year present is found once per template
// by a wildcard search; after that the years are opened one after the other
// (units of the program unit table; ".gz" files through a decompressed copy)
// and a year whose file does not open ends the reading.
//
// Reader/processor pairs. A record format supplies
//   iRead(unit, first)      reads the next line of the open file into the
//                           pair's own record; 0 when a line was read, any
//                           other status ends the file. first is 1 for the
//                           first read of a file (lines are numbered from 1)
//   iProcess(...)           turns that record into source fields and answers
//                           0 (skip it), 1 (use it: every output set) or 2
//                           (stop: Earth's Carrington variable is past XCend;
//                           the files are in time order)
// The general-format pair takes the system number in front of the iRead
// arguments and returns speed and g-level errors, frequency and size too.
//
// Selection, in this order (bounds inclusive):
//   f = IEORW XE + (1 - |IEORW|) |XE| within [ELOmin, ELOmax]
//                      (IEORW 0 both sides, 1 east only, -1 west only)
//   |RA offset| <= XRLIM
//   Modified Julian Day <= MJDmax (only when MJDmax is not 0)
//   XC >= XCbeg        (a source passing here is saved in save mode)
//   XC <= XCend
//   the optional line-of-sight window test
// Messages (facility "ReadVIPSn"; "ReadVIPSn8" for the general driver):
//   E INVTMPLTE   "wildcard template must contain ????"
//   E LONGTMPLTE  template longer than the file-name buffer (80 characters;
//                 100 for the general driver)
//   E FILNOTFOUND "no files matching wildcard found :"
//   E InvXCtest1  "start value outside range covered by JDCar"
//   I Reading     the first data file read in the call
//   I NLmax       "Data arrays full: not all data processed"
//   W NSmax       "Save arrays overrun: contents discarded"
//   I # obs       "<NL> sources in <XCbeg+NCoff>-<XCend+NCoff>"
// The E messages end the run.
//
// State. The drivers keep their set-up, open file, pending record and save
// list between calls (single-threaded, not reentrant). In normal mode (bSave
// false) every call starts afresh from the start year and closes its file
// before returning. In save mode the file, its position, the pending record
// and the save list survive, so calls with windows moving forward in time go
// on where the previous one stopped.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "input/source_list.hpp"

// The reader/processor pair of a record format.
using IpsReadFn = int (*)(int iU, int first);
using IpsProcessFn = int (*)(int& iRec, int nCar, const double* JDCar, int NCoff, float XCend, float RRS,
                             std::span<char> cSrcVG, std::span<char> cSrc, std::int32_t& iYrS, double& DoyS,
                             float& XCE, float& XC, float& YL, float& V, float& G, float& dRA, float& XLS,
                             float& Dist, float& XLL, float& XDL, float& XE);

// The general-format pair (system number first; four more outputs after the
// speed and g-level: speed error, g-level error, frequency, size).
using IpsReadGenFn = int (*)(int iSys, int iU, int first);
using IpsProcessGenFn = int (*)(int& iRec, int nCar, const double* JDCar, int NCoff, float XCend, float RRS,
                                std::span<char> cSrcVG, std::span<char> cSrc, std::int32_t& iYrS,
                                double& DoyS, float& XCE, float& XC, float& YL, float& V, float& dV, float& G,
                                float& dG, float& Freq, float& Size, float& dRA, float& XLS, float& Dist,
                                float& XLL, float& XDL, float& XE);

// ReadVIPSn8 - read the sources of a Carrington window from yearly IPS files.
//
//   iRead, iProcess  the pair of the files' record format
//   cWild            the data-file template ("????" in the file name)
//   nCar, JDCar      the Carrington start-time table (JDCar[0] is JDCar(1))
//   bSave            save mode
//   XCbeg, XCend     the Carrington window; NCoff the table's rotation offset
//                    (used in the summary message only)
//   MJDmax           latest Modified Julian Day accepted; 0: no limit
//   RRS              reference distance (AU) of the traceback
//   ELOmin, ELOmax, IEORW, XRLIM   the selection limits (degrees)
//   NL               out: the number of entries written (from entry 1)
//   list             the source list; its NLmax is the capacity. Entries get
//                    CFILES, CSRCVG, CSRC, IYRF, IREC, IYRS, DOYS, DIST, XLS,
//                    XLL, XDL, XCE, XE, XC, YL, VOBS (speed), GOBS (g-level)
//   save             the save list (save mode only; its NLmax is NSmax); its
//                    CFILES is not used. Saved sources served to a later call
//                    count against the list's capacity like any other.
void ReadVIPSn8(IpsReadFn iRead, IpsProcessFn iProcess, std::string_view cWild, int nCar, const double* JDCar,
                bool bSave, float XCbeg, float XCend, int NCoff, double MJDmax, float RRS, float ELOmin,
                float ELOmax, int IEORW, float XRLIM, int& NL, const SrcList& list, const SrcList& save);

// readvipsn8_n - the same for the general format of one IPS system.
//
//   iSys   system number: 3 Ooty, 4 Nagoya (STELab), 5 KSWC, 6 MEXART,
//          7 Pushchino; positive for a velocity reading, 0 or negative for a
//          g-level reading (the sign only names the kind in the console line)
//   NL     in and out: sources are appended after entry NL
// The template may hold 100 characters. Entries also get DVOBS, DGOBS, FREQ
// and SIZE (when the list view carries them). At the start of every call for
// |iSys| 3 to 7 a blank line and " In readvipsn8_n. This is a(n) <system> IPS
// velocity read" (or "g-level read") are written on standard output.
void readvipsn8_n(int iSys, IpsReadGenFn iRead, IpsProcessGenFn iProcess, std::string_view cWild, int nCar,
                  const double* JDCar, bool bSave, float XCbeg, float XCend, int NCoff, double MJDmax, float RRS,
                  float ELOmin, float ELOmax, int IEORW, float XRLIM, int& NL, const SrcList& list,
                  const SrcList& save);

// Settings of the optional line-of-sight window test of ReadVIPSn8
// (readvipsloscheckn) and of readvipsn8_n (readvipsloscheckn_n). NLOS = 0
// (the initial value) switches the test off. With it on, a source passes
// when at least NINSIDE of the points s = (j - 0.5) DLOS (j = 1..NLOS,
// observer distances along the line of sight) have a Carrington variable in
// [XCBEG, XCEND]; rejected sources are counted in the summary.
void readvipsloscheckn(float XCBEG, float XCEND, int NLOS, int NINSIDE, float DLOS);
void readvipsloscheckn_n(float XCBEG, float XCEND, int NLOS, int NINSIDE, float DLOS);

// The line-of-sight window test as a function (true when NLOS is 0).
//   iYr, DoyS        observation time; XLL, XDL the line of sight relative to
//                    the Sun (XLS); XCE Earth's Carrington variable; DIST
//                    the Sun's distance (not used by the test)
bool bloschecklocn8(float XCBEG, float XCEND, int NLOS, int NINSIDE, float DLOS, std::int32_t iYr, double DoyS,
                    float XLL, float XDL, float XCE, float XLS, float DIST);
bool bloschecklocn8_n(float XCBEG, float XCEND, int NLOS, int NINSIDE, float DLOS, std::int32_t iYr,
                      double DoyS, float XLL, float XDL, float XCE, float XLS, float DIST);
