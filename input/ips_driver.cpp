// ips_driver.cpp - the IPS reader driver (ReadVIPSn8) and its general-format
// form (readvipsn8_n). Both, and the variants of run_ips_driver, run the one
// driver below; they differ in their persistent state, facility name,
// file-name length, whether the count is reset, whether errors are stored,
// and the pair's call form.
#include "input/ips_driver.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "input/observatories.hpp"
#include "support/calendar.hpp"
#include "science/carrington.hpp"
#include "science/frames.hpp"
#include "science/los_geometry.hpp"
#include "support/file_open.hpp"
#include "support/file_spec.hpp"
#include "support/number_format.hpp"
#include "support/number_parse.hpp"
#include "support/padded_text.hpp"
#include "support/say.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/wildcard_search.hpp"

namespace {

constexpr std::string_view kYearWildcard = "????";
// Given name, formatted sequential text file, one attempt, no search.
constexpr int kOpenFlags = 0x2B5;

// Kept between calls on purpose: the driver's line-of-sight settings and files.
IpsDriverState g_state_basic("ReadVIPSn", 80, false);
IpsDriverState g_state_general("ReadVIPSn8", 100, true);


// Name and type of a path: the text after its last "/".
void name_and_type(std::string_view path, std::span<char> out) {
    const auto t = trimmed_text(path);
    const auto slash = t.rfind('/');
    put_padded(out, slash == std::string_view::npos ? t : t.substr(slash + 1));
}

// The numeric fields the driver stores, as (list array, record field) pairs:
// those of every driver, then the four only the drivers with errors store.
struct RealField {
    // Pointers to members, so one loop can pair each list array with its record field through
    // l.*r.list and f.*r.field.
    Array1<float> SrcList::*list;
    float IpsRecordFields::*field;
};
using F = IpsRecordFields;
// Every driver stores these ten; the list's VOBS and GOBS take the record's V and G.
constexpr RealField kRealFields[] = {
    {&SrcList::DIST, &F::DIST}, {&SrcList::XLS, &F::XLS}, {&SrcList::XLL, &F::XLL}, {&SrcList::XDL, &F::XDL},
    {&SrcList::XCE, &F::XCE},   {&SrcList::XE, &F::XE},   {&SrcList::XC, &F::XC},   {&SrcList::YL, &F::YL},
    {&SrcList::VOBS, &F::V},    {&SrcList::GOBS, &F::G}};
// Stored and served only when st.errors is set; a driver without errors leaves these list arrays
// untouched.
constexpr RealField kErrorFields[] = {
    {&SrcList::DVOBS, &F::DV}, {&SrcList::DGOBS, &F::DG}, {&SrcList::FREQ, &F::FREQ}, {&SrcList::SIZE, &F::SIZE}};
// Only serve_saved copies these; store_entry fills them one by one, IYRF from the file's year
// st.IYR rather than from the sample's year IYRS.
constexpr Array1<std::int32_t> SrcList::*kIntFields[] = {&SrcList::IYRF, &SrcList::IREC, &SrcList::IYRS};

template <typename T>
void set_if(const Array1<T>& a, int i, T value) {
    // A list may leave an array unallocated (null data); that field is then skipped, not written.
    if (a.data() != nullptr) a(i) = value;
}
template <typename T>
void copy_if(const Array1<T>& from, int i, const Array1<T>& to, int j) {
    // Both arrays must be allocated, so a field the save list does not hold is never served.
    if (from.data() != nullptr && to.data() != nullptr) to(j) = from(i);
}
void text_if(const Array2<char>& texts, int i, std::string_view text) {
    if (texts.data() != nullptr) put_padded(srclist_text(texts, i), text);
}

// Entry i of a list (or of the save list) from the current record.
void store_entry(const IpsDriverState& st, const SrcList& l, int i, bool with_file) {
    const IpsRecordFields& f = st.f;
    // The save list is stored with with_file false, so its entries carry no file name; serve_saved
    // supplies the name of the file most recently opened instead.
    if (with_file) text_if(l.CFILES, i, {st.CFILES, sizeof st.CFILES});
    text_if(l.CSRCVG, i, {st.CSRCVG, sizeof st.CSRCVG});
    text_if(l.CSRC, i, {st.CSRC, sizeof st.CSRC});
    set_if(l.IYRF, i, static_cast<std::int32_t>(st.IYR));
    set_if(l.IREC, i, static_cast<std::int32_t>(f.iRec));
    set_if(l.IYRS, i, f.IYRS);
    set_if(l.DOYS, i, f.DOYS);
    for (const auto& r : kRealFields) set_if(l.*r.list, i, f.*r.field);
    if (st.errors)
        for (const auto& r : kErrorFields) set_if(l.*r.list, i, f.*r.field);
}

// Entry `to` of the list from entry `from` of the save list: the fields the
// driver saved (nothing else of the list entry is touched), with the name of
// the file most recently opened.
void serve_saved(const IpsDriverState& st, const SrcList& save, int from, const SrcList& l, int to) {
    text_if(l.CFILES, to, {st.CFILES, sizeof st.CFILES});
    if (save.CSRCVG.data() != nullptr) text_if(l.CSRCVG, to, srclist_view(save.CSRCVG, from));
    if (save.CSRC.data() != nullptr) text_if(l.CSRC, to, srclist_view(save.CSRC, from));
    // Entries are copied field by field, so a list array that is allocated in the list but not in
    // the save list keeps whatever it held.
    for (const auto m : kIntFields) copy_if(save.*m, from, l.*m, to);
    copy_if(save.DOYS, from, l.DOYS, to);
    for (const auto& r : kRealFields) copy_if(save.*r.list, from, l.*r.list, to);
    if (st.errors)
        for (const auto& r : kErrorFields) copy_if(save.*r.list, from, l.*r.list, to);
}

// The line-of-sight window test: how many of the NLOS points along the line
// of sight fall inside [XCBEG, XCEND]; passes with at least NINSIDE.
bool los_window(float XCBEG, float XCEND, int NLOS, int NINSIDE, float DLOS, std::int32_t iYr, double DoyS,
                float XLL, float XDL, float XCE, float XLS) {
    // NLOS of 0 turns the test off: every record passes and none is counted as rejected.
    if (NLOS == 0) return true;
    int count = 0;
    for (int j = 1; j <= NLOS; ++j) {
        // Point j sits at the middle of the j-th step along the line of sight: with DLOS 0.1, j =
        // 1 gives s = 0.05 and j = 3 gives s = 0.25.
        float lng = XLL, lat = XDL, s = (static_cast<float>(j) - 0.5f) * DLOS, elo = 0, angle = 0;
        std::int32_t iside = 1;
        point_on_los(lng, lat, s, elo, angle, iside);
        float hlng = lng + XLS - 180.0f, hlat = lat;
        ecliptic_heliographic8(0, iYr, DoyS, hlng, hlat);
        const float xc = xmap_obs_pos(XCE, hlng);
        if (XCBEG <= xc && xc <= XCEND) ++count;
    }
    // With NLOS 5 and NINSIDE 3, a record passes when three or more of the five points fall inside
    // the window.
    return count >= NINSIDE;
}

bool four_digits(std::string_view s) {
    return s.size() == 4 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Template set-up: the first year present, and where the year goes.
void set_up_template(IpsDriverState& st, std::string_view tmpl, const IpsDriverHooks* hooks) {
    char name[256];
    // The hook is called twice, with stage 1 before the file spec is set and stage 2 after it.
    if (hooks != nullptr && hooks->setup != nullptr) hooks->setup(hooks->ctx, tmpl, 1);
    isetfilespec(tmpl);
    const int n = igetfilespec(4, 5, name);
    // wild_at is a position within the text returned by igetfilespec; the matches below are read
    // the same way, so their year digits sit at the same position.
    const auto wild_at = std::string_view(name, static_cast<std::size_t>(n)).find(kYearWildcard);
    if (wild_at == std::string_view::npos)
        say(st.facility, "E", "INVTMPLTE", std::string("wildcard template must contain ").append(kYearWildcard));
    if (hooks != nullptr && hooks->setup != nullptr) hooks->setup(hooks->ctx, tmpl, 2);

    // The first match whose four characters at the wildcard are digits gives
    // the first year (a match such as "nagoya.abcd" is passed over).
    char found[256];
    // iSearch(1, ...) starts the search and iSearch(0, "") moves to the next match; the loop ends
    // at the first match with digits or when result is no longer 1.
    int result = iSearch(1, tmpl, found);
    std::string_view year_text;
    while (result == 1) {
        const int m = igetfilespec(4, 5, name);
        const std::string_view match(name, static_cast<std::size_t>(m));
        if (wild_at + 4 <= match.size() && four_digits(match.substr(wild_at, 4))) {
            year_text = match.substr(wild_at, 4);
            break;
        }
        result = iSearch(0, "", found);
    }
    // When nothing matched, year_text stays empty before it is parsed.
    if (result != 1) say(st.facility, "E", "FILNOTFOUND", "no files matching wildcard found :");

    str2flt_int(true);
    int count = 1;
    float value = 0.0f;
    Str2Flt(year_text, count, &value);
    // The value slot's bits are reinterpreted as an int32 through bit_cast, not converted from
    // float.
    st.IFRSTYR = std::bit_cast<std::int32_t>(value);

    // The year goes into the file name's "????" (the directory may hold
    // question marks of its own).
    const auto slash = tmpl.rfind('/');
    st.IFILE = static_cast<int>((slash == std::string_view::npos ? 0 : slash + 1) + wild_at);
    st.bSetUp = true;
}

// A full list stops the reading.
void say_list_full(const IpsDriverState& st) {
    say(st.facility, "I", "NLmax", "Data arrays full: not all data processed");
}

void summary(const IpsDriverState& st, int NL, float XCbeg, float XCend, int NCoff, int nrejected) {
    char num[32];
    std::string text;
    // int2str and flt2str return the number of characters they wrote into num, so only those
    // characters are appended.
    text.append(num, static_cast<std::size_t>(int2str(NL, num))).append(" sources in ");
    text.append(num, static_cast<std::size_t>(flt2str(XCbeg + static_cast<float>(NCoff), 2, num))).append("-");
    text.append(num, static_cast<std::size_t>(flt2str(XCend + static_cast<float>(NCoff), 2, num)));
    if (st.NLOS != 0) {
        text.append("  ").append(num, static_cast<std::size_t>(int2str(nrejected, num)));
        text.append(" ; sources rejected");
    }
    // The line is cut to 80 characters.
    if (text.size() > 80) text.resize(80);
    say(st.facility, "I", "# obs", text);
}

// The driver. read(unit, first) and process(fields) call the pair.
template <typename Read, typename Process>
void run_driver(IpsDriverState& st, const IpsDriverArgs& a, Read read, Process process, int& NL, const SrcList& list,
                const SrcList& save, const IpsDriverHooks* hooks = nullptr) {
    const std::string_view tmpl = trimmed_text(a.cWild);
    // cfile_length bounds the file name built from the template, 80 characters for ReadVIPSn and
    // 100 for ReadVIPSn8.
    if (static_cast<int>(tmpl.size()) > st.cfile_length)
        say(st.facility, "E", "LONGTMPLTE",
            std::string("wildcard template longer than ") + std::to_string(st.cfile_length) +
                " characters: " + std::string(tmpl));

    // A new template clears the set-up, the first year and the saved sources, so nothing from the
    // old files is served or read on.
    if (tmpl != trimmed_text({st.CWILDVIPSO, sizeof st.CWILDVIPSO})) {
        put_padded(st.CWILDVIPSO, tmpl);
        st.bSetUp = false;
        st.IFRSTYR = 0;
        st.NS = 0;
        // A file of the previous template must not be read on.
        if (st.BOPEN) {
            st.IU = ifreelun(st.IU);
            st.BOPEN = false;
        }
    }
    if (!st.bSetUp) set_up_template(st, tmpl, hooks);

    // A state that does not append starts the list afresh; otherwise entries follow the NL already
    // present.
    if (!st.append) NL = 0;
    int nrejected = 0;
    bool full = false;

    // Sources saved by earlier calls that are still in or after the window.
    if (st.NS > 0) {
        // Saved entries with XC below XCbeg are dropped for good and the rest are moved down in
        // order: XC 10, 12, 15, 20 with XCbeg 13 keep 15 and 20 in slots 1 and 2, so NS becomes 2.
        int kept = 0;
        for (int i = 1; i <= st.NS; ++i)
            if (save.XC(i) >= a.XCbeg) {
                ++kept;
                if (kept != i) srclist_copy_entry(save, i, save, kept);
            }
        st.NS = kept;
        for (int i = 1; i <= st.NS && !full; ++i) {
            // Entries beyond XCend stay saved for a later window but are not served now.
            if (save.XC(i) > a.XCend) continue;
            if (NL >= list.NLmax) {
                say_list_full(st);
                full = true;
                break;
            }
            ++NL;
            serve_saved(st, save, i, list, NL);
        }
    }

    // Start year: one rotation before XCbeg, or the first year present.
    if (!st.BOPEN && !full) {
        // The year comes from one rotation before XCbeg, and that value must lie in [1, nCar).
        const double x = static_cast<double>(a.XCbeg - 1.0f);
        if (!(x >= 1.0 && x < static_cast<double>(a.nCar)))
            say(st.facility, "E", "InvXCtest1", "start value outside range covered by JDCar");
        const int k = static_cast<int>(x);
        // Linear interpolation in the rotation table: XCbeg 101.25 gives x = 100.25, k = 100 and
        // JD = JDCar[99] + 0.25 * (JDCar[100] - JDCar[99]).
        double JD = a.JDCar[k - 1] +
                    (a.JDCar[k] - a.JDCar[k - 1]) * static_cast<double>(a.XCbeg - 1.0f - static_cast<float>(k));
        std::int32_t year = 0;
        double doy = 0.0, epoch = 0.0;
        julian8(1, year, doy, JD, epoch);
        // One less than the year wanted, because the loop raises IYR before each open; a year
        // before the first file present is replaced by IFRSTYR.
        st.IYR = std::max(static_cast<int>(year), st.IFRSTYR) - 1;
        st.BGETRECORD = true;
    }

    bool said_reading = false;
    while (!full) {
        if (!st.BOPEN) {
            st.first = 1;
            ++st.IYR;
            const std::span<char> cfile(st.CFILE, static_cast<std::size_t>(st.cfile_length));
            put_padded(cfile, tmpl);
            // The year overwrites exactly the four characters of the wildcard at IFILE.
            int2str(st.IYR, cfile.subspan(static_cast<std::size_t>(st.IFILE), kYearWildcard.size()));
            int flags = kOpenFlags, recl = 0;
            st.BOPEN = bOpenFile(flags, st.IU, cfile, recl);
            name_and_type({st.CFILE, cfile.size()}, st.CFILES);
            // A year whose file does not open ends the reading for this call.
            if (!st.BOPEN) break;
        }
        // With BGETRECORD false, the record kept in st.f from the previous call is processed again
        // before anything new is read.
        if (st.BGETRECORD) {
            if (!said_reading) {
                say(st.facility, "I", "Reading", trimmed_text({st.CFILE, static_cast<std::size_t>(st.cfile_length)}));
                said_reading = true;
            }
            // A nonzero return ends this file: it is closed and the loop opens the next year's
            // file.
            if (read(st.IU, st.first) != 0) {
                st.IU = ifreelun(st.IU);
                st.BOPEN = false;
                continue;
            }
            st.first = 0;
        }

        const int answer = process(st.f);
        // Answer 2 stops the reading and keeps the record in st.f, so the next call handles it
        // first without reading it again; any answer other than 1 or 2 skips the record.
        if (answer == 2) {
            st.BGETRECORD = false;
            break;
        }
        st.BGETRECORD = true;
        if (answer != 1) continue;

        const IpsRecordFields& f = st.f;
        // IEORW 1 or -1 tests XE or -XE; IEORW 0 tests |XE|. For example, XE = -30 gives 30 with
        // IEORW 0 and -30 with IEORW 1.
        const float side = static_cast<float>(a.IEORW) * f.XE +
                           static_cast<float>(1 - std::abs(a.IEORW)) * std::fabs(f.XE);
        if (!(a.ELOmin <= side && side <= a.ELOmax)) continue;
        if (!(std::fabs(f.dRA) <= a.XRLIM)) continue;
        // MJDmax 0 turns the date limit off.
        if (a.MJDmax != 0.0) {
            std::int32_t year = f.IYRS;
            double doy = f.DOYS, mjd = 0.0, epoch = 0.0;
            julian8(10, year, doy, mjd, epoch);
            if (mjd > a.MJDmax) continue;
        }
        // A record before XCbeg is neither saved nor listed.
        if (!(f.XC >= a.XCbeg)) continue;
        // Saving comes before the XCend test, so records beyond the window are kept for later
        // calls; the overrun flag records the outcome of the latest save attempt.
        if (a.bSave) {
            if (st.NS < save.NLmax) {
                ++st.NS;
                store_entry(st, save, st.NS, false);
                st.BSAVEOVERRUN = false;
            } else {
                st.BSAVEOVERRUN = true;
            }
        }
        if (!(f.XC <= a.XCend)) continue;
        // The line-of-sight test uses the window set through ips_driver_set_los, not this call's
        // XCbeg and XCend.
        if (st.NLOS != 0 && !los_window(st.XCBEG, st.XCEND, st.NLOS, st.NINSIDE, st.DLOS, f.IYRS, f.DOYS, f.XLL,
                                        f.XDL, f.XCE, f.XLS)) {
            ++nrejected;
            continue;
        }
        // A full list, or a before_append hook that refuses, keeps the record in st.f with
        // BGETRECORD false, so the next call processes it first.
        if (NL >= list.NLmax || (hooks != nullptr && hooks->before_append != nullptr &&
                                 !hooks->before_append(hooks->ctx, f, NL, list))) {
            say_list_full(st);
            st.BGETRECORD = false;
            break;
        }
        ++NL;
        store_entry(st, list, NL, true);
    }

    // Without bSave the file is closed; with bSave it stays open so the next call reads on.
    if (!a.bSave && st.BOPEN) {
        st.IU = ifreelun(st.IU);
        st.BOPEN = false;
    }
    // An overrun discards every saved entry, not only the ones that did not fit.
    if (st.BSAVEOVERRUN) {
        say(st.facility, "W", "NSmax", "Save arrays overrun: contents discarded");
        st.NS = 0;
        st.BSAVEOVERRUN = false;
    }
    summary(st, NL, a.XCbeg, a.XCend, a.NCoff, nrejected);
}

}  // namespace

void ips_driver_set_los(IpsDriverState& st, float XCBEG, float XCEND, int NLOS, int NINSIDE, float DLOS) {
    st.XCBEG = XCBEG;
    st.XCEND = XCEND;
    st.NLOS = NLOS;
    st.NINSIDE = NINSIDE;
    st.DLOS = DLOS;
}

void ReadVIPSn8(IpsReadFn iRead, IpsProcessFn iProcess, std::string_view cWild, int nCar, const double* JDCar,
                bool bSave, float XCbeg, float XCend, int NCoff, double MJDmax, float RRS, float ELOmin,
                float ELOmax, int IEORW, float XRLIM, int& NL, const SrcList& list, const SrcList& save) {
    IpsDriverState& st = g_state_basic;
    const IpsDriverArgs a{cWild, nCar, JDCar, bSave, XCbeg, XCend, NCoff, MJDmax, RRS, ELOmin, ELOmax, IEORW, XRLIM};
    auto read = [iRead](int iU, int first) { return iRead(iU, first); };
    // The basic form passes no DV, DG, FREQ or SIZE, and its state stores none of the error
    // fields.
    auto process = [&](IpsRecordFields& f) {
        return iProcess(f.iRec, nCar, JDCar, NCoff, XCend, RRS, std::span<char>(st.CSRCVG), std::span<char>(st.CSRC), f.IYRS, f.DOYS, f.XCE, f.XC,
                        f.YL, f.V, f.G, f.dRA, f.XLS, f.DIST, f.XLL, f.XDL, f.XE);
    };
    run_driver(st, a, read, process, NL, list, save);
}

void readvipsn8_n(int iSys, IpsReadGenFn iRead, IpsProcessGenFn iProcess, std::string_view cWild, int nCar,
                  const double* JDCar, bool bSave, float XCbeg, float XCend, int NCoff, double MJDmax, float RRS,
                  float ELOmin, float ELOmax, int IEORW, float XRLIM, int& NL, const SrcList& list,
                  const SrcList& save) {
    // Named for the observatories whose lines the general format reads.
    const Observatory* const o = find_observatory(std::abs(iSys));
    // The line is printed only for a known observatory with columns set; the sign of iSys picks
    // "velocity" or "g-level".
    if (o != nullptr && o->columns) {
        std::printf("\n In readvipsn8_n. This is %.*s %.*s IPS %s read\n", static_cast<int>(o->article.size()),
                    o->article.data(), static_cast<int>(o->name.size()), o->name.data(),
                    iSys > 0 ? "velocity" : "g-level");
    }
    IpsDriverState& st = g_state_general;
    const IpsDriverArgs a{cWild, nCar, JDCar, bSave, XCbeg, XCend, NCoff, MJDmax, RRS, ELOmin, ELOmax, IEORW, XRLIM};
    // iSys is passed on to every read, so one read routine can serve both sign forms.
    auto read = [iRead, iSys](int iU, int first) { return iRead(iSys, iU, first); };
    auto process = [&](IpsRecordFields& f) {
        return iProcess(f.iRec, nCar, JDCar, NCoff, XCend, RRS, std::span<char>(st.CSRCVG), std::span<char>(st.CSRC), f.IYRS, f.DOYS, f.XCE, f.XC,
                        f.YL, f.V, f.DV, f.G, f.DG, f.FREQ, f.SIZE, f.dRA, f.XLS, f.DIST, f.XLL, f.XDL, f.XE);
    };
    run_driver(st, a, read, process, NL, list, save);
}

void run_ips_driver(IpsDriverState& st, const IpsDriverArgs& a, const IpsDriverHooks& hooks, int& NL,
                    const SrcList& list, const SrcList& save) {
    auto read = [&hooks](int iU, int first) { return hooks.read(hooks.ctx, iU, first); };
    auto process = [&](IpsRecordFields& f) {
        return hooks.process(hooks.ctx, f, std::span<char>(st.CSRCVG), std::span<char>(st.CSRC));
    };
    // Passing the hooks lets the driver call their setup stages during template set-up and their
    // before_append check before each entry is added.
    run_driver(st, a, read, process, NL, list, save, &hooks);
}

// The settings stay in the state and apply to every later ReadVIPSn8 call until they are set
// again.
void readvipsloscheckn(float XCBEG, float XCEND, int NLOS, int NINSIDE, float DLOS) {
    ips_driver_set_los(g_state_basic, XCBEG, XCEND, NLOS, NINSIDE, DLOS);
}

void readvipsloscheckn_n(float XCBEG, float XCEND, int NLOS, int NINSIDE, float DLOS) {
    ips_driver_set_los(g_state_general, XCBEG, XCEND, NLOS, NINSIDE, DLOS);
}

// DIST is accepted but does not enter the test.
bool bloschecklocn8(float XCBEG, float XCEND, int NLOS, int NINSIDE, float DLOS, std::int32_t iYr, double DoyS,
                    float XLL, float XDL, float XCE, float XLS, float /*DIST*/) {
    return los_window(XCBEG, XCEND, NLOS, NINSIDE, DLOS, iYr, DoyS, XLL, XDL, XCE, XLS);
}

bool bloschecklocn8_n(float XCBEG, float XCEND, int NLOS, int NINSIDE, float DLOS, std::int32_t iYr,
                      double DoyS, float XLL, float XDL, float XCE, float XLS, float DIST) {
    return bloschecklocn8(XCBEG, XCEND, NLOS, NINSIDE, DLOS, iYr, DoyS, XLL, XDL, XCE, XLS, DIST);
}
