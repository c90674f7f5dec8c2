/*
 * Collects the cells of the daily Cambridge maps that fall in a Carrington window and writes them
 * as g-level sources; SetGipsy picks the map directory and the kind of map. readgips8 starts at
 * the window's end day, moves it up or down to the last day whose smallest XC is at most XCend,
 * and then walks back one day at a time. Each step goes through Walk::read, which has ReadG refill
 * the file-scope tables and day text CSTR. NS and MJDSAV outlive the call, so in save mode the
 * next call keeps the saved cells and reads only days after MJDSAV.
 */
#include "input/cambridge_sources.hpp"

#include <cmath>
#include <cstdio>
#include <string>

#include "input/cambridge_maps.hpp"
#include "support/bad_values.hpp"
#include "support/data_directory.hpp"
#include "support/environment.hpp"
#include "support/file_spec.hpp"
#include "support/fixed_format.hpp"
#include "support/padded_text.hpp"
#include "support/prompts.hpp"
#include "support/say.hpp"
#include "support/text.hpp"

namespace {

constexpr int kNameLength = 80;

// ---- persistent state of readgips8 ----
GDayTables tables;
// Grows only in save mode, so zero means there is nothing to carry into the next call.
int NS = 0;                             // entries of the save list
// In save mode the next call reads only days after this one, because the earlier days' cells are
// already in the save list.
std::int32_t MJDSAV = 0;                // latest day read by the last call
// Day text of the last ReadG call, extended by the notes of this routine; room
// beyond the day text's 120 characters keeps the notes of long names whole.
char CSTR[2 * kGDayTextLength + 16];
constexpr const char* CSAY = "ReadGIPS";

// The 15 fields of a Cambridge entry, from list a entry i to list b entry k.
void copy_fields(const SrcList& a, int i, const SrcList& b, int k) {
    b.IXPG(k) = a.IXPG(i);
    b.IYPG(k) = a.IYPG(i);
    b.IMJDG(k) = a.IMJDG(i);
    b.IYRS(k) = a.IYRS(i);
    b.DOYS(k) = a.DOYS(i);
    b.DIST(k) = a.DIST(i);
    b.XLS(k) = a.XLS(i);
    b.XLL(k) = a.XLL(i);
    b.XDL(k) = a.XDL(i);
    b.XCE(k) = a.XCE(i);
    b.XE(k) = a.XE(i);
    b.XC(k) = a.XC(i);
    b.YL(k) = a.YL(i);
    b.VOBS(k) = a.VOBS(i);
    b.GOBS(k) = a.GOBS(i);
}

// Cell (step, beam) of day MJD from the day tables into entry k of list b.
void put_cell(int step, int beam, std::int32_t MJD, const SrcList& b, int k) {
    // Fills all 15 fields that copy_fields moves, so entries from the tables and from the save
    // list look alike.
    const int c = GDayTables::cell(step, beam);
    b.IXPG(k) = step;
    b.IYPG(k) = beam;
    b.IMJDG(k) = MJD;
    b.IYRS(k) = tables.IYRS_T[c];
    b.DOYS(k) = static_cast<double>(tables.DOYS_T[c]);
    b.DIST(k) = tables.XDS_T[c];
    b.XLS(k) = tables.XLS_T[c];
    b.XLL(k) = tables.XLL_T[c];
    b.XDL(k) = tables.XDL_T[c];
    b.XCE(k) = tables.XCE_T[c];
    b.XE(k) = tables.XE_T[c];
    b.XC(k) = tables.XC_T[c];
    b.YL(k) = tables.YL_T[c];
    b.VOBS(k) = tables.XV_T[c];
    b.GOBS(k) = tables.XG_T[c];
}

// Appends a note to the day text and prints the whole as a line of its own.
void say_day(std::string_view note) {
    // itrim gives the text's length without trailing blanks, so the note lands right after the day
    // text or after earlier notes. Notes build up until the next ReadG writes a new day text.
    const std::string_view text(CSTR, sizeof CSTR);
    const std::size_t n = static_cast<std::size_t>(itrim(text));
    put_padded(std::span<char>(CSTR + n, sizeof CSTR - n), note);
    say("", "", "", trimmed_text(text));
}

// A note laid out by a one-record layout, appended to the day text.
void say_day_note(const RecordFormat& layout, std::initializer_list<WriteValue> values) {
    std::string note;
    append_records(layout, note, values);
    note.pop_back();  // the record end
    say_day(note);
}

// "; MJD upward adjusted: " I5 " --> " I5
void say_adjusted(const char* direction, std::int32_t from, std::int32_t to) {
    // Static, so the layout is parsed only once.
    static const RecordFormat layout("(3A,I5,A,I5)");
    say_day_note(layout, {std::string_view("; MJD "), std::string_view(direction), std::string_view(" adjusted: "),
                          from, std::string_view(" --> "), to});
}

// The digits of a number (int2str, left-justified).
std::string digits_of(int value) {
    char digits[14];
    // Mode 1 is set only for this conversion and the old mode is put back, so other int2str
    // callers keep their setting.
    const int old = int2strset(1);
    const int n = int2str(value, digits);
    int2strset(old);
    return std::string(digits, static_cast<std::size_t>(n));
}

void say_read_error(bool bSave, std::int32_t MJD) {
    // In save mode a day that fails to read is reported as an error, otherwise as a warning.
    say(CSAY, bSave ? "E" : "W", "RDERR", "error reading MJD " + digits_of(MJD));
}

void say_count(int NL) { say(CSAY, "I", "nobs", digits_of(NL) + " source observations"); }

// A call's settings.
struct Walk {
    std::string_view name;
    int nCar;
    const double* JDCar;
    std::int32_t iEdited;
    float R, V, power;
    std::int32_t status = 0;
    float xcmin = 0.0f, xcmax = 0.0f;

    // ReadG leaves xcmin, xcmax and the tables unchanged on status 0 and on an unusable status 3.
    // After such a read they still belong to an earlier day.
    void read(std::int32_t MJD, bool report) {
        ReadG(name, nCar, JDCar, MJD, iEdited, R, V, power, status, xcmin, xcmax, tables, CSTR, report);
    }
};

}  // namespace

void SetGipsy(std::string_view name, std::int32_t, std::int32_t& iEdited, std::int32_t& firstMJD,
              std::int32_t& lastMJD) {
    char cfile_e[kNameLength];
    char cfile_g[kNameLength];
    char translation[kNameLength];
    char dat_dir[kNameLength];
    constexpr std::string_view wild_g = "g?????.";
    constexpr std::string_view wild_e = "e?????.dat";

    // -1 means no kind has been found yet.
    iEdited = -1;
    put_padded(cfile_e, "");
    put_padded(cfile_g, "");

    // When the name has no value but $dat has one, the name gets the directory "cambridge" under
    // $dat for this process.
    if (iGetLogical(name, translation) == 0 && iGetLogical("$dat", translation) > 0) {
        // The directory "cambridge" under $dat, offered as the name's value.
        char path[256];
        const std::string_view subs[] = {"cambridge"};
        ifilepath("$dat", 1, subs, "", path);
        isetfilespec(trimmed_text(std::string_view(path, sizeof path)));
        igetfilespec(0, 3, dat_dir);
        isetlogical(name, trimmed_text(std::string_view(dat_dir, kNameLength)), "PROCESS");
    }
    if (iGetLogical(name, translation) > 0) {
        SetLog2Dir(-2, name, wild_g, cfile_g);
        if (itrim(std::string_view(cfile_g, kNameLength)) > 0) iEdited = 0;
        SetLog2Dir(2, name, wild_e, cfile_e);
        if (itrim(std::string_view(cfile_e, kNameLength)) > 0) iEdited = 1;
        // A directory that holds neither kind of file loses the name, and the question below is
        // asked.
        if (iEdited == -1) ideletelogical(name);
    } else {
        say("SetGipsy", "W", name, "no translation for logical name");
    }

    const bool have_g = itrim(std::string_view(cfile_g, kNameLength)) > 0;
    const bool have_e = itrim(std::string_view(cfile_e, kNameLength)) > 0;
    if (iEdited == -1 || (have_g && have_e)) {
        std::fputs("\n", stdout);
        int answer = 0;
        askwhat("Edited data, Unedited data$0$0", answer);
        // Answer 0 (Edited, the default) gives 1 and answer 1 gives 0.
        iEdited = 1 - answer;
    }
    if (iEdited == 0 && !have_g) SetLog2Dir(1, name, wild_g, cfile_g);
    if (iEdited == 1 && !have_e) SetLog2Dir(1, name, wild_e, cfile_e);

    firstMJD = kCambridgeFirstMJD;
    lastMJD = kCambridgeLastMJD;
}

void readgips8(std::string_view name, int nCar, const double* JDCar, std::int32_t iEdited, bool bSave,
               bool bForecast, float XCbeg, float XCend, std::int32_t, double MJDmax, std::int32_t firstMJD,
               std::int32_t lastMJD, float R, float V, float power, float ELOmin, float ELOmax, std::int32_t IEORW,
               float XRLIM, int NLmax, int& NL, SrcList& list, int NSmax, SrcList& save) {
    // The NCoff argument is dropped, and the call goes to the overload without it.
    readgips8(name, nCar, JDCar, iEdited, bSave, bForecast, XCbeg, XCend, MJDmax, firstMJD, lastMJD, R, V, power,
              ELOmin, ELOmax, IEORW, XRLIM, NLmax, NL, list, NSmax, save);
}

void readgips8(std::string_view name, int nCar, const double* JDCar, std::int32_t iEdited, bool bSave,
               bool bForecast, float XCbeg, float XCend, double MJDmax, std::int32_t firstMJD, std::int32_t lastMJD,
               float R, float V, float power, float ELOmin, float ELOmax, std::int32_t IEORW, float XRLIM, int NLmax,
               int& NL, SrcList& list, int NSmax, SrcList& save) {
    const float bad = badr4();

    // Saved sources first.
    std::int32_t lower;
    if (NS == 0) {
        NL = 0;
        lower = firstMJD;
    } else {
        // Saved cells whose XC is below XCbeg are dropped and the rest are moved down in place.
        // kept never passes i, so no entry is overwritten before it is read.
        int kept = 0;
        for (int i = 1; i <= NS; ++i)
            if (save.XC(i) >= XCbeg) copy_fields(save, i, save, ++kept);
        NS = kept;
        NL = 0;
        for (int i = 1; i <= NS; ++i)
            if (save.XC(i) <= XCend) copy_fields(save, i, list, ++NL);
        lower = MJDSAV + 1;
    }

    const double whole = std::floor(MJDmax);
    // Written as a negated comparison so that a NaN MJDmax also returns. The list then holds only
    // the saved cells.
    if (!(whole >= lower)) return;
    // E.g. MJDmax 49000.7 gives day 49000, and 50000.2 is capped to lastMJD 49622.
    const std::int32_t MJD0 = whole > lastMJD ? lastMJD : static_cast<std::int32_t>(whole);
    if (MJD0 < lower) return;
    std::int32_t MJD = MJD0;

    Walk w{name, nCar, JDCar, iEdited, R, V, power};
    w.read(MJD, true);
    if (w.status == 0) {
        say_read_error(bSave, MJD);
        // The save list keeps its entries, and only the output list is emptied.
        NL = 0;
        return;
    }

    if (!bForecast) {
        // The latest day whose smallest XC is at most XCend.
        MJDSAV = MJD;
        const std::int32_t M0 = MJD;
        // Moves up while a day is unusable or still starts inside the window. It stops at the
        // first day whose smallest XC is past XCend, at lastMJD, or before a day that does not
        // open.
        while (MJD < lastMJD && (w.status == 3 || w.xcmin <= XCend)) {
            const std::int32_t previous = w.status;
            w.read(++MJD, true);
            if (w.status == 0) {
                --MJD;
                // That day's failed read left the range and tables of day MJD in place, so giving
                // back its status keeps w describing day MJD.
                w.status = previous;
                break;
            }
        }
        if (MJD != M0) say_adjusted("upward", M0, MJD);

        MJDSAV = MJD;
        const std::int32_t M1 = MJD;
        while (MJD > lower && w.status != 0 && (w.status == 3 || w.xcmin > XCend)) w.read(--MJD, true);
        if (MJD != M1) say_adjusted("downward", M1, MJD);
        if (w.status == 0) {
            say_read_error(bSave, MJD);
            NL = 0;
            return;
        }
    }

    MJDSAV = MJD;
    // A usable day that ends before XCbeg holds nothing to take. An unusable day goes on to the
    // loop, which skips its cells.
    if (w.status != 3 && w.xcmax < XCbeg) {
        say_count(NL);
        return;
    }

    for (;;) {
        if (w.status == 1) {
            // The day's cells: steps 72 down to 1, beams 1 to 14.
            int used = 0;
            for (int k = kGSteps; k >= 1; --k) {
                for (int j = 1; j <= kGBeams; ++j) {
                    const int c = GDayTables::cell(k, j);
                    const float xc = tables.XC_T[c];
                    if (xc == bad) continue;
                    const float xe = tables.XE_T[c];
                    const float f = IEORW == 0 ? std::fabs(xe) : xe * static_cast<float>(IEORW);
                    // The negated tests also reject a NaN elongation or right ascension.
                    if (!(ELOmin <= f && f <= ELOmax)) continue;
                    if (!(std::fabs(tables.XR_T[c]) <= XRLIM)) continue;
                    if (!(xc >= XCbeg)) continue;
                    // The save list takes cells beyond XCend too, for later windows. When it is
                    // full, reading ends without any message or day note.
                    if (bSave) {
                        if (NS >= NSmax) return;
                        put_cell(k, j, MJD, save, ++NS);
                    }
                    if (xc <= XCend) {
                        // The list keeps the entries written so far.
                        if (NL >= NLmax) {
                            say(CSAY, "I", "NLmax", "Data arrays full: not all data processed");
                            return;
                        }
                        put_cell(k, j, MJD, list, ++NL);
                        ++used;
                    }
                }
            }
            static const RecordFormat used_layout("(A,I4,A)");
            // Adds the count of cells used to the day text and prints it.
            say_day_note(used_layout, {std::string_view("; "), used, std::string_view(" used")});
        }

        // The next earlier day that opens and holds a valid map.
        do {
            // Day lower has already been read, so the walk ends there.
            if (MJD == lower) return;
            // Later days are not printed by ReadG, so their day text shows only through the "used"
            // note.
            w.read(--MJD, false);
            if (w.status == 0) {
                say_read_error(bSave, MJD);
                int answer = 1;
                // The default answer 1 skips the day and goes on. 0 empties the list and 2 keeps
                // what was written. Both end the reading.
                askwhat("Cancel, Skip to next day, Plot map$0", answer);
                if (answer == 0) {
                    NL = 0;
                    return;
                }
                if (answer == 2) return;
                break;
            }
        } while (w.status == 3);

        // After a skipped day, xcmax is still the last range that was read. The walk ends at the
        // first day that lies wholly before XCbeg.
        if (w.xcmax < XCbeg) {
            say_count(NL);
            return;
        }
    }
}
