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
// on where the previous one stopped. A call with another template sets the
// new one up, empties the save list and closes a file the old one left open.
//
// Variants (the pseudo-source driver, the drivers with speed and g-level
// errors) run the same driver through run_ips_driver, each with a state of
// its own and hooks at the template set-up and before a source is stored.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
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
//                    count against the list's capacity like any other, and
//                    set only the fields listed above.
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
// an observatory with general-format columns (|iSys| 3 to 7, observatories.hpp)
// a blank line and " In readvipsn8_n. This is a(n) <system> IPS velocity read"
// (or "g-level read") are written on standard output.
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

// ---- Variants of the driver ------------------------------------------------

// The fields a processor returns for one record.
struct IpsRecordFields {
    int iRec = 0;
    std::int32_t IYRS = 0;
    double DOYS = 0.0;
    float XCE = 0, XC = 0, YL = 0, V = 0, DV = 0, G = 0, DG = 0, FREQ = 0, SIZE = 0;
    float dRA = 0, XLS = 0, DIST = 0, XLL = 0, XDL = 0, XE = 0;
};

// The persistent state of one driver (one object per driver, kept for the
// whole run): template set-up, open file, pending record, save list and the
// line-of-sight window settings.
struct IpsDriverState {
    //   facility      of every message
    //   cfile_length  room for the current file name (the template must fit)
    //   append        NL is not reset: sources are appended after entry NL
    //   errors        entries also get DVOBS, DGOBS, FREQ and SIZE
    IpsDriverState(std::string_view facility_, int cfile_length_, bool general_)
        : IpsDriverState(facility_, cfile_length_, general_, general_) {}
    IpsDriverState(std::string_view facility_, int cfile_length_, bool append_, bool errors_)
        : facility(facility_), cfile_length(cfile_length_), append(append_), errors(errors_) {
        std::fill(std::begin(CWILDVIPSO), std::end(CWILDVIPSO), ' ');
        std::fill(std::begin(CFILE), std::end(CFILE), ' ');
        std::fill(std::begin(CFILES), std::end(CFILES), ' ');
        std::fill(std::begin(CSRCVG), std::end(CSRCVG), ' ');
        std::fill(std::begin(CSRC), std::end(CSRC), ' ');
    }

    const std::string_view facility;
    const int cfile_length;
    const bool append;
    const bool errors;

    char CWILDVIPSO[100];
    bool bSetUp = false;
    int IFRSTYR = 0;
    int IFILE = 0;
    char CFILE[100];
    char CFILES[kCFILESLength];
    int IYR = 0;
    int IU = 0;
    bool BOPEN = false;
    bool BGETRECORD = true;
    int first = 1;
    char CSRCVG[kCSRCVGLength];
    char CSRC[kCSRCLength];
    int NS = 0;
    bool BSAVEOVERRUN = false;
    int NLOS = 0, NINSIDE = 0;
    float DLOS = 0, XCBEG = 0, XCEND = 0;
    IpsRecordFields f;
};

// The settings of a driver call.
struct IpsDriverArgs {
    std::string_view cWild;
    int nCar;
    const double* JDCar;
    bool bSave;
    float XCbeg, XCend;
    int NCoff;
    double MJDmax;
    float RRS, ELOmin, ELOmax;
    int IEORW;
    float XRLIM;
};

// The pair of a variant and its optional steps, each given ctx.
//   read           iRead(unit, first)
//   process        iProcess into the record fields, the record text and name
//   setup          at the template set-up: stage 1 before the template is
//                  parsed, stage 2 after (may be null)
//   before_append  for an accepted source after the capacity test, just
//                  before it is stored at NL + 1; may store entries itself
//                  (NL grows); false stops the reading as for a full list
//                  (may be null)
struct IpsDriverHooks {
    int (*read)(void* ctx, int iU, int first);
    int (*process)(void* ctx, IpsRecordFields& f, std::span<char> text, std::span<char> name);
    void (*setup)(void* ctx, std::string_view tmpl, int stage);
    bool (*before_append)(void* ctx, const IpsRecordFields& f, int& NL, const SrcList& list);
    void* ctx;
};

// The driver of ReadVIPSn8 and readvipsn8_n for a variant with its own state.
void run_ips_driver(IpsDriverState& st, const IpsDriverArgs& a, const IpsDriverHooks& hooks, int& NL,
                    const SrcList& list, const SrcList& save);

// The line-of-sight window settings of a variant's state.
void ips_driver_set_los(IpsDriverState& st, float XCBEG, float XCEND, int NLOS, int NINSIDE, float DLOS);
