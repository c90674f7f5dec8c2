// general_131_variants.cpp - the 131-column general IPS record.
// The program's run does not call them (it reads the general format through
// ireadgen8_n, general_format.hpp); tests and the driver with errors
// (ips_error_pairs_variants.hpp) do.
#include "input/general_131_variants.hpp"

#include <cstdio>
#include <string>

#include "input/ips_driver.hpp"
#include "input/radec_records.hpp"
#include "input/record_fields.hpp"
#include "science/frames.hpp"
#include "support/console_line.hpp"
#include "support/fixed_format.hpp"
#include "support/units.hpp"

namespace {

const RecordFormat& line_format() {
    // Reads year, month and day, then hour, minute, second, site and name, the J2000 right
    // ascension and declination, a g-level and a speed. The columns in between are skipped.
    static const RecordFormat format("(I4,2I2,1X,3(I2,1X),A7,1X,A8,2X,3I3,3I3,26X,20X,F7.3,17X,I7)");
    return format;
}
const RecordFormat& text_format() {
    // Writes the name, the position of date, the date, the UT, a zero, the speed, the speed error
    // and the g-level.
    static const RecordFormat format("(A8,1X,3I3,1X,3I3,1X,I4,2I2,F7.3,1X,F5.3,I5,I5,F6.3)");
    return format;
}

// Marks the speed and g-level errors, which the 131-column record does not carry.
constexpr int kNoError = -999;

// The record shared by a reader and its processor.
struct Record131 {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    float UT = 0;
    // site and name have no terminator and are always used with explicit lengths.
    char site[7];
    char name[8];
    int ra2000[3] = {}, dec2000[3] = {};
    int ra[3] = {}, dec[3] = {};  // of date
    char cra[9], cdec[9];
    float glevel_field = 0;
    int speed_field = 0;
    int speed = 0, dspeed = 0;
    float glevel = 0;
    char text[66];
    int line = 0;         // 0: empty record
    bool usable = false;  // the line gives a source
    bool warned = false;  // "NoColumns" given for the current file
};

// Which systems a pair takes columns for.
struct Pair131 {
    const char* reader;  // routine name of the reader, for its warnings
    // The range of iSys values the pair serves: 4..6 for g_pair_2 and 4..5 for g_pair_g1.
    int first_system, last_system;
    Record131 rec;
};
// Kept between calls on purpose: each reader hands its record to its processor.
Pair131 g_pair_2{"ireadgen8_2", 4, 6, {}};
Pair131 g_pair_g1{"ireadgen8g1", 4, 5, {}};

// Returns -1 at the end of the file, and 0 otherwise, whether or not the line gives a source.
int read_131(Pair131& p, int iSys, int iU, int first) {
    static std::string line;  // reused from record to record, so reading allocates nothing
    Record131& r = p.rec;
    if (!lun_read_line(iU, line)) return -1;
    // A new file can give the "NoColumns" warning once again.
    if (first == 1) r.warned = false;
    r.usable = false;
    // A line that starts with "name" is a header, so the record stays empty and its processor
    // gives 0.
    if (line.compare(0, 4, "name") == 0) {
        r.line = 0;
        return 0;
    }
    // Data lines are counted from the first one read with first == 1, for warnings and the source
    // record.
    r.line = first == 1 ? 1 : r.line + 1;

    if (!read_record(line_format(), line,
                     {r.year, r.month, r.day, r.hour, r.minute, r.second, r.site, r.name, std::span<int>(r.ra2000),
                      std::span<int>(r.dec2000), r.glevel_field, r.speed_field}) ||
        !usable_clock(r.hour, r.minute, r.second) || !usable_position(r.ra2000, r.dec2000)) {
        // A line whose numeric columns do not read, or give no time of day or
        // no position, gives no source; the file is read on.
        say_line_skipped(p.reader, r.line);
        return 0;
    }
    // The minutes are counted two more than read: 10:30:00 gives 10 + 32/60 = 10.5333.
    r.UT = static_cast<float>(r.hour) + static_cast<float>(r.minute + 2) / 60.0f +
           static_cast<float>(r.second) / 3600.0f;
    // Fills ra, dec, cra and cdec from the J2000 position, the date and this UT.
    precession_drive(3, 0, 0.0, r.year, 0.0, r.month, r.day, r.UT, r.ra2000, r.dec2000, r.ra, r.dec, r.cra, r.cdec);

    // The warning is given once per file through the warned flag, and the record stays not usable.
    if (iSys < p.first_system || iSys > p.last_system) {
        say_no_columns(p.reader, iSys, "131-column format", r.warned);
        return 0;
    }
    r.speed = r.speed_field;
    r.dspeed = kNoError;
    r.glevel = r.glevel_field;
    // This text is the source's description, which process_131 passes on through RadecRecord.
    write_record(text_format(), r.text,
                 {std::string_view(r.name, 8), std::span<const int>(r.ra), std::span<const int>(r.dec), r.year,
                  r.month, r.day, r.UT, 0.0f, r.speed, r.dspeed, r.glevel});
    r.usable = true;
    return 0;
}

int process_131(const Record131& r, int& iRec, int nCar, const double* JDCar, float XCend, float RRS,
                std::span<char> cSrcVG, std::span<char> cSrc, std::int32_t& iYrS, double& DoyS, float& XCE,
                float& XC, float& YL, float& V, float& dV, float& G, float& dG, float& dRA, float& XLS, float& Dist,
                float& XLL, float& XDL, float& XE) {
    // Gives 0 for a header line or a skipped line, so the driver moves on.
    if (r.line == 0 || !r.usable) return 0;
    const RadecRecord rec{{r.text, sizeof r.text}, {r.name, sizeof r.name}, r.year, r.month, r.day, r.UT, r.line,
                          r.ra, r.dec, static_cast<float>(r.speed)};
    const int answer = radec_record_source(rec, nCar, JDCar, XCend, RRS, iRec, cSrcVG, cSrc, iYrS, DoyS, XCE, XC, YL,
                                           dRA, XLS, Dist, XLL, XDL, XE);
    // The answer of radec_record_source is handed on as it is when the record gives no source.
    if (answer != 1) return answer;
    V = static_cast<float>(r.speed);
    dV = static_cast<float>(kNoError);
    G = r.glevel;
    dG = static_cast<float>(kNoError);
    return 1;
}

}  // namespace

// The reader fills g_pair_2.rec, and iprocessgen8_2 then reads that same record. Each read must
// come before its processing.
int ireadgen8_2(int iSys, int iU, int first) { return read_131(g_pair_2, iSys, iU, first); }

int iprocessgen8_2(int& iRec, int nCar, const double* JDCar, int /*NCoff*/, float XCend, float RRS,
                   std::span<char> cSrcVG, std::span<char> cSrc, std::int32_t& iYrS, double& DoyS, float& XCE,
                   float& XC, float& YL, float& V, float& dV, float& G, float& dG, float& dRA, float& XLS,
                   float& Dist, float& XLL, float& XDL, float& XE) {
    return process_131(g_pair_2.rec, iRec, nCar, JDCar, XCend, RRS, cSrcVG, cSrc, iYrS, DoyS, XCE, XC, YL, V, dV, G,
                       dG, dRA, XLS, Dist, XLL, XDL, XE);
}

int ireadgen8g1(int iSys, int iU, int first) { return read_131(g_pair_g1, iSys, iU, first); }

int iprocessgen8g1(int& iRec, int nCar, const double* JDCar, int /*NCoff*/, float XCend, float RRS,
                   std::span<char> cSrcVG, std::span<char> cSrc, std::int32_t& iYrS, double& DoyS, float& XCE,
                   float& XC, float& YL, float& V, float& dV, float& G, float& dG, float& dRA, float& XLS,
                   float& Dist, float& XLL, float& XDL, float& XE) {
    return process_131(g_pair_g1.rec, iRec, nCar, JDCar, XCend, RRS, cSrcVG, cSrc, iYrS, DoyS, XCE, XC, YL, V, dV, G,
                       dG, dRA, XLS, Dist, XLL, XDL, XE);
}

// ---- the driver ----------------------------------------------------------

namespace {

// Kept between calls on purpose: the driver's line-of-sight settings and files.
IpsDriverState g_driver_2("ReadVIPSn8", 80, true, true);

// The context of the driver hooks. It lives on run_error_pair_driver's stack and holds a by
// reference, so it is valid only while run_ips_driver runs.
struct ErrorPairCall {
    int iSys;
    IpsReadSysFn read;
    IpsProcessErrFn process;
    void (*setup)(std::string_view tmpl, int stage);
    const IpsDriverArgs& a;
};

}  // namespace

// The driver gets lists whose FREQ and SIZE are reset to empty values.
SrcList srclist_without_freq_size(const SrcList& l) {
    SrcList out = l;
    out.FREQ = {};
    out.SIZE = {};
    return out;
}

void run_error_pair_driver(IpsDriverState& st, int iSys, IpsReadSysFn iRead, IpsProcessErrFn iProcess,
                           void (*setup)(std::string_view tmpl, int stage), const IpsDriverArgs& a, int& NL,
                           const SrcList& list, const SrcList& save) {
    ErrorPairCall call{iSys, iRead, iProcess, setup, a};
    // The lambdas capture nothing. Each finds the call's settings through the ctx pointer, which
    // is &call.
    const IpsDriverHooks hooks{
        [](void* ctx, int iU, int first) {
            const auto& c = *static_cast<ErrorPairCall*>(ctx);
            return c.read(c.iSys, iU, first);
        },
        [](void* ctx, IpsRecordFields& f, std::span<char> text, std::span<char> name) {
            const auto& c = *static_cast<ErrorPairCall*>(ctx);
            return c.process(f.iRec, c.a.nCar, c.a.JDCar, c.a.NCoff, c.a.XCend, c.a.RRS, text, name, f.IYRS, f.DOYS,
                             f.XCE, f.XC, f.YL, f.V, f.DV, f.G, f.DG, f.dRA, f.XLS, f.DIST, f.XLL, f.XDL, f.XE);
        },
        [](void* ctx, std::string_view tmpl, int stage) {
            const auto& c = *static_cast<ErrorPairCall*>(ctx);
            // The setup step is optional, and a null setup does nothing.
            if (c.setup != nullptr) c.setup(tmpl, stage);
        },
        nullptr, &call};
    run_ips_driver(st, a, hooks, NL, srclist_without_freq_size(list), srclist_without_freq_size(save));
}

void readvipsn8_2(int& iSys, IpsReadSysFn iRead, IpsProcessErrFn iProcess, std::string_view cWild, int nCar,
                  const double* JDCar, bool bSave, float XCbeg, float XCend, int NCoff, double MJDmax, float RRS,
                  float ELOmin, float ELOmax, int IEORW, float XRLIM, int& NL, const SrcList& list,
                  const SrcList& save) {
    // A zero or negative iSys asks for a g-value read with the sign dropped: -5 becomes system 5.
    if (iSys <= 0) {
        iSys = -iSys;
        std::fputs(" This is an IPS g-value read\n", stdout);
    } else {
        std::fputs(" This is an IPS velocity read\n", stdout);
    }
    const IpsDriverArgs a{cWild, nCar, JDCar, bSave, XCbeg, XCend, NCoff, MJDmax, RRS, ELOmin, ELOmax, IEORW, XRLIM};
    const auto setup = [](std::string_view tmpl, int stage) {
        // Only stage 1 prints the template.
        if (stage == 1) console_line("in readvips 1", tmpl);
    };
    run_error_pair_driver(g_driver_2, iSys, iRead, iProcess, setup, a, NL, list, save);
}

void readvipsloscheckn_2(float XCBEG, float XCEND, int NLOS, int NINSIDE, float DLOS) {
    // Stores the line-of-sight check settings in g_driver_2, so they apply to later driver runs.
    ips_driver_set_los(g_driver_2, XCBEG, XCEND, NLOS, NINSIDE, DLOS);
}

bool bloschecklocn8_2(float XCBEG, float XCEND, int NLOS, int NINSIDE, float DLOS, std::int32_t iYr, double DoyS,
                      float XLL, float XDL, float XCE, float XLS, float DIST) {
    // Passes every argument on unchanged.
    return bloschecklocn8(XCBEG, XCEND, NLOS, NINSIDE, DLOS, iYr, DoyS, XLL, XDL, XCE, XLS, DIST);
}
