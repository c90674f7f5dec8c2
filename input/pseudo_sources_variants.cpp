// pseudo_sources_variants.cpp - spacecraft pseudo-sources among IPS sources.
// The program's run does not call them; only tests do.
#include "input/pseudo_sources_variants.hpp"

#include <cmath>
#include <cstdio>

#include "input/ips_driver.hpp"
#include "input/kelm_records_variants.hpp"
#include "input/nagoya_records.hpp"
#include "input/record_fields.hpp"
#include "input/run_stop.hpp"
#include "science/body_positions.hpp"
#include "science/carrington.hpp"
#include "support/fixed_format.hpp"

namespace {

// 7 + 2 + 5 + 10 + 6 + 10 characters of text_layout, so the record fills text exactly.
constexpr int kPseudoTextLength = 40;
constexpr std::int32_t kIpsBody = 1;  // IBODYS of an IPS source
constexpr std::int32_t kPseudoRecord = 2;

// Writes the pseudo-source of spacecraft J (1-based) at (y, d) as entry k.
void write_pseudo_source(const PseudoSourceCraft& craft, const PseudoSourceFrame& frame, std::int32_t IYRSTEP,
                         int J, std::int32_t y, double d, bool new_year, int k, const SrcList& l) {
    static const RecordFormat name_layout("(A7,I2.2)");
    static const RecordFormat text_layout("(A7,I2.2,A5,F10.5,A6,F10.5)");
    // J counts places in ISPCFT from 1, so the body code sits at J - 1; the names use J, not the
    // body code.
    const std::int32_t body = craft.ISPCFT[J - 1];

    write_record(name_layout, srclist_text(l.CSRC, k), {std::string_view("SPCFT_#"), J});
    // IREC, IYRF and IBODYS are optional columns: a null data pointer means the list does not
    // carry one, and that field is skipped.
    if (l.IREC.data() != nullptr) l.IREC(k) = kPseudoRecord;
    if (l.IYRF.data() != nullptr) l.IYRF(k) = IYRSTEP;
    l.IYRS(k) = y;
    l.DOYS(k) = d;

    // Earth's Carrington variable at the batch time; get_scparams uses it to fill entry k's
    // geometry and to give ra and dec for the text.
    const float xce = xmap_sc_pos8(earth8, y, d, -std::abs(frame.nCar), frame.JDCar);
    float ra = 0.0f, dec = 0.0f;
    get_scparams(body, frame.nCar, frame.JDCar, frame.NCoff, l.NLmax, k, y, d, xce, frame.RRS, craft.VSPCFT,
                 l.DIST.data(), l.XLS.data(), l.XLL.data(), l.XDL.data(), l.XCE.data(), l.XE.data(), l.XC.data(),
                 l.YL.data(), ra, dec);

    if (new_year) std::fputs(" to here C - 6\n", stdout);
    char text[kPseudoTextLength];
    write_record(text_layout, text, {std::string_view("SPCFT_#"), J, std::string_view(" RA ="), ra,
                                     std::string_view(" DEC ="), dec});
    copy_record_text(srclist_text(l.CSRCVG, k), {text, sizeof text});
    if (new_year) std::fputs(" to here C - 7\n", stdout);

    l.VOBS(k) = craft.VSPCFT;
    l.GOBS(k) = 1.0f;
    if (l.IBODYS.data() != nullptr) l.IBODYS(k) = body;
}

// Runs the passes of the batch loop on `clock`. Without a list only counts
// the entries, giving up (returning -1) as soon as they exceed `room`.
long run_batches(const PseudoSourceCraft& craft, const PseudoSourceFrame& frame, PseudoSourceClock& clock,
                 std::int32_t IYRS, double DOYS, int& NL, const SrcList* list, long room) {
    long added = 0;
    // Each non-zero ISPCFT entry counts in added. With a list it is also written at NL + 1, and NL
    // is then advanced, so the pseudo-sources take consecutive entries.
    const auto batch = [&](std::int32_t y, double d, bool new_year) {
        for (int J = 1; J <= craft.NSPCFT; ++J) {
            if (craft.ISPCFT[J - 1] == 0) continue;
            ++added;
            if (list != nullptr) {
                write_pseudo_source(craft, frame, clock.IYRSTEP, J, y, d, new_year, NL + 1, *list);
                ++NL;
            }
        }
    };
    // Example with DTSPCFT 2, TSTEP 4, same year, DOYS 7.5: a batch at 4 and TSTEP becomes 6; a
    // batch at 6 and TSTEP becomes 8; then 7.5 is not above 8, nothing is added, and the loop ends
    // after two batches.
    for (;;) {
        const long c = added;
        if (IYRS > clock.IYRSTEP) {
            // A source of a later year: one new-year batch for each year it
            // is ahead, on day 1.0 of its own year.
            ++clock.IYRSTEP;
            batch(IYRS, 1.0, true);
            clock.TSTEP = 1.0;
        } else if (DOYS > clock.TSTEP) {
            batch(clock.IYRSTEP, clock.TSTEP, false);
        }
        // Every pass that goes on has added a batch (a flagged spacecraft is
        // present), so the list's room bounds the passes.
        if (added > c || DOYS > clock.TSTEP)
            clock.TSTEP += craft.DTSPCFT;
        else
            break;
        // In counting mode the loop stops as soon as the count passes room, so a large time gap
        // cannot run long before the answer is known.
        if (list == nullptr && added > room) return -1;
    }
    return added;
}

}  // namespace

bool pseudo_source_batches(const PseudoSourceCraft& craft, const PseudoSourceFrame& frame, PseudoSourceClock& clock,
                           std::int32_t IYRS, double DOYS, int& NL, const SrcList& list) {
    bool flagged = false;
    // The search stops at the first non-zero body code; one is enough to need batches.
    for (int J = 1; J <= craft.NSPCFT && !flagged; ++J) flagged = craft.ISPCFT[J - 1] != 0;

    if (flagged) {
        // !(x > 0) also rejects NaN, and isfinite rejects infinity. A zero step would never move
        // TSTEP past DOYS.
        if (!(craft.DTSPCFT > 0.0) || !std::isfinite(craft.DTSPCFT))
            input_plain_stop("readvipsn8_ins: the time step DTSPCFT between pseudo-sources must be positive");
        // The caller's clock is only replaced after the count shows the batches fit, so a false
        // return leaves it untouched.
        PseudoSourceClock trial = clock;
        if (!trial.set) {
            // Example: DTSPCFT 2 and DOYS 7.5 give trunc(3.75) = 3, so TSTEP is 6, the last step
            // not after the source.
            trial.TSTEP = craft.DTSPCFT * std::trunc(DOYS / craft.DTSPCFT);
            trial.IYRSTEP = IYRS;
            trial.set = true;
        }
        // The batches and the source must fit: count them first.
        const long room = static_cast<long>(list.NLmax) - NL - 1;
        PseudoSourceClock counting = trial;
        int unused = NL;
        // A dry run on copies of the clock and NL, with no list, counts the entries before
        // anything is written.
        if (room < 0 || run_batches(craft, frame, counting, IYRS, DOYS, unused, nullptr, room) < 0) return false;
        clock = trial;
        // The real run repeats the same passes from the same clock, so it adds exactly the entries
        // just counted.
        run_batches(craft, frame, clock, IYRS, DOYS, NL, &list, room);
    } else if (NL >= list.NLmax) {
        return false;
    }
    if (list.IBODYS.data() != nullptr) list.IBODYS(NL + 1) = kIpsBody;
    return true;
}

int ireadkelmn8_ins(int iU, int first) { return ireadkelmn8(iU, first); }

// TSTEP is taken only to match IpsProcessStepFn and is not passed on.
int iprocesskelmn8_ins(int& iRec, int nCar, const double* JDCar, int NCoff, float XCend, float RRS,
                       std::span<char> cSrcVG, std::span<char> cSrc, std::int32_t& iYrS, double& DoyS,
                       double& /*TSTEP*/, float& XCE, float& XC, float& YL, float& V, float& G, float& dRA,
                       float& XLS, float& Dist, float& XLL, float& XDL, float& XE) {
    return iprocesskelmn8(iRec, nCar, JDCar, NCoff, XCend, RRS, cSrcVG, cSrc, iYrS, DoyS, XCE, XC, YL, V, G, dRA, XLS,
                          Dist, XLL, XDL, XE);
}

int ireadnagoyan8_ins(int iU, int first) { return ireadnagoyan8(iU, first); }

int iprocessnagoyan8_ins(int& iRec, int nCar, const double* JDCar, int NCoff, float XCend, float RRS,
                         std::span<char> cSrcVG, std::span<char> cSrc, std::int32_t& iYrS, double& DoyS,
                         double& /*TSTEP*/, float& XCE, float& XC, float& YL, float& V, float& G, float& dRA,
                         float& XLS, float& Dist, float& XLL, float& XDL, float& XE) {
    return iprocessnagoyan8(iRec, nCar, JDCar, NCoff, XCend, RRS, cSrcVG, cSrc, iYrS, DoyS, XCE, XC, YL, V, G, dRA,
                            XLS, Dist, XLL, XDL, XE);
}

bool bloschecklocn8_ins(float XCBEG, float XCEND, int NLOS, int NINSIDE, float DLOS, std::int32_t iYr, double DoyS,
                        double /*TSTEP*/, float XLL, float XDL, float XCE, float XLS, float DIST) {
    return bloschecklocn8(XCBEG, XCEND, NLOS, NINSIDE, DLOS, iYr, DoyS, XLL, XDL, XCE, XLS, DIST);
}

// ---- the driver ----------------------------------------------------------

namespace {

// Kept between calls on purpose: the driver's line-of-sight settings and files.
IpsDriverState g_driver_ins("ReadVIPSn", 80, false, false);

// The context behind the hooks. Its clock starts unset at every readvipsn8_ins call, so step
// timing restarts with each call.
struct InsCall {
    IpsReadFn read;
    IpsProcessStepFn process;
    PseudoSourceCraft craft;
    PseudoSourceFrame frame;
    PseudoSourceClock clock;
    float XCend;
};

}  // namespace

void readvipsn8_ins(IpsReadFn iRead, IpsProcessStepFn iProcess, std::string_view cWild, const std::int32_t* ISPCFT,
                    int NSPCFT, double DTSPCFT, float VSPCFT, int nCar, const double* JDCar, bool bSave, float XCbeg,
                    float XCend, int NCoff, double MJDmax, float RRS, float ELOmin, float ELOmax, int IEORW,
                    float XRLIM, int& NL, const SrcList& list, const SrcList& save) {
    InsCall call{iRead, iProcess, {ISPCFT, NSPCFT, DTSPCFT, VSPCFT}, {nCar, JDCar, NCoff, RRS}, {}, XCend};
    const IpsDriverHooks hooks{
        [](void* ctx, int iU, int first) { return static_cast<InsCall*>(ctx)->read(iU, first); },
        [](void* ctx, IpsRecordFields& f, std::span<char> text, std::span<char> name) {
            auto& c = *static_cast<InsCall*>(ctx);
            // The processor gets a copy of TSTEP, so anything it writes there never reaches the
            // clock.
            double tstep = c.clock.TSTEP;
            return c.process(f.iRec, c.frame.nCar, c.frame.JDCar, c.frame.NCoff, c.XCend, c.frame.RRS, text, name,
                             f.IYRS, f.DOYS, tstep, f.XCE, f.XC, f.YL, f.V, f.G, f.dRA, f.XLS, f.DIST, f.XLL, f.XDL,
                             f.XE);
        },
        nullptr,
        [](void* ctx, const IpsRecordFields& f, int& n, const SrcList& l) {
            auto& c = *static_cast<InsCall*>(ctx);
            // The driver's running count n and its list go straight through, so pseudo-sources
            // take list entries ahead of the accepted source.
            return pseudo_source_batches(c.craft, c.frame, c.clock, f.IYRS, f.DOYS, n, l);
        },
        &call};
    const IpsDriverArgs a{cWild, nCar, JDCar, bSave, XCbeg, XCend, NCoff, MJDmax, RRS, ELOmin, ELOmax, IEORW, XRLIM};
    // g_driver_ins outlives the call, so settings made by readvipsloscheckn_ins hold for later
    // readvipsn8_ins calls.
    run_ips_driver(g_driver_ins, a, hooks, NL, list, save);
}

void readvipsloscheckn_ins(float XCBEG, float XCEND, int NLOS, int NINSIDE, float DLOS) {
    ips_driver_set_los(g_driver_ins, XCBEG, XCEND, NLOS, NINSIDE, DLOS);
}
