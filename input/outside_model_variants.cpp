// outside_model_variants.cpp - reading and writing the coupling files of
// outside 3D MHD models (layout in outside_model_variants.hpp).
// The program's run does not call them; only tests do.
#include "input/outside_model_variants.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "input/run_stop.hpp"
#include "input/text_lines.hpp"
#include "support/calendar.hpp"
#include "support/array_view.hpp"
#include "support/bad_values.hpp"
#include "support/console_line.hpp"
#include "support/fixed_format.hpp"
#include "support/padded_text.hpp"
#include "support/text.hpp"

namespace {

// Templates and file names are held as blank-padded 80-character buffers without terminators.
constexpr int kNameLength = 80;        // templates and file names
constexpr int kHeaderNameLength = 15;  // name field of the header
constexpr int kRecordLength = 1000;    // longest record of a coupling file
constexpr int kValueWidth = 8;         // columns of one value
// 1000 / 8 gives 125, so a record of nValues F8 values never exceeds the longest line read_line
// keeps.
constexpr int kMaxValues = kRecordLength / kValueWidth;  // 125
constexpr int kMaxLevels = 100;
constexpr int kFields = 8;

// The first occurrence in the 80 columns of the template marks the four places of the file number.
constexpr std::string_view kNumberWildcard = "????";
// Fifteen characters, the width of the header's A15 name field. The four stars take the file
// number, and they start at offset 4.
constexpr std::string_view kWriterName = "tim.****.nc.txt";


// ---- console lines -------------------------------------------------------

// A console line laid out by a record layout.
void put_layout(const RecordFormat& layout, std::initializer_list<WriteValue> values) {
    std::string out;
    append_records(layout, out, values);
    std::fputs(out.c_str(), stdout);
}

// ---- file names ----------------------------------------------------------

// The file number into the four places at `at` (0-based): four digits with
// leading zeros; a number outside 0 to 9999 gives "0000".
void put_number(std::span<char> name, std::size_t at, int number) {
    // A number whose four places would run past the buffer is dropped silently; at 78 in an
    // 80-character name, for example, nothing is written.
    if (at + 4 > name.size()) return;
    // For example, 12345 and -1 both become "0000".
    if (number < 0 || number > 9999) number = 0;
    char digits[5];
    // snprintf needs five bytes for four digits and the terminator. Only the digits are copied, so
    // the name stays padded text.
    std::snprintf(digits, sizeof digits, "%04d", number);
    std::copy_n(digits, 4, name.data() + at);
}

// The next record of a file (at most kRecordLength characters, without its
// line end); false at the end of the file or on a read error.
bool read_line(std::FILE* f, std::string& line) { return read_text_line(f, line, kRecordLength); }

// ---- the header ----------------------------------------------------------

const RecordFormat& header_layout() {
    // The widths add up to 74 columns: 15 + 15 + 20 + 10 + 5 + 9.
    static const RecordFormat layout("(A15,3I5,2F10.7,F10.6,I5,3I3)");
    return layout;
}

struct Header {
    char name[kHeaderNameLength];
    int nValues = 0, nRows = 0, nLevelsInFile = 0;
    // The radius of level 2, which the reader compares with h1 in the first-file check and with h0
    // for every file of the series.
    float height = 0.0f;  // radius of level 2
    float step = 0.0f;
    float xc = 0.0f;      // Carrington time
    int year = 0, month = 0, day = 0, hour = 0;
};

bool read_header(std::FILE* f, Header& h) {
    std::string line;
    // An empty file or a header that does not match the layout answers false. The caller treats
    // either case like a missing file.
    if (!read_line(f, line)) return false;
    return read_record(header_layout(), line,
                       {h.name, h.nValues, h.nRows, h.nLevelsInFile, h.height, h.step, h.xc, h.year, h.month,
                        h.day, h.hour});
}

void echo_header(const Header& h) {
    put_layout(header_layout(), {std::string_view(h.name, kHeaderNameLength), h.nValues, h.nRows, h.nLevelsInFile,
                                 h.height, h.step, h.xc, h.year, h.month, h.day, h.hour});
}

// ---- the fields ----------------------------------------------------------

// The eight fields of a file in their order.
struct FieldRule {
    const char* ending;  // of the bad-point line
    const char* label;   // of the writer's diagnostic rows
    bool f83;            // F8.3 values (velocities), else F8.4
    float high;          // bad when value >= high
    float low;           // bad when value < low (when has_low)
    bool has_low;
};

// Indexed by field k - 1. Each bound lies just inside the writer's fill value so that a fill read
// back is caught. For example, 999.99 written as F8.4 reads at or above 999.98, and -99.99 lies
// below -99.8.
constexpr FieldRule kRules[kFields] = {
    {" density read", "Density", false, 999.98f, 0.0f, false},
    {" temperature read", "Temperature", false, 999.98f, 0.0f, false},
    {" radial velocity read", "VR", true, 9999.8f, 0.0f, false},
    {" tangential velocity read", "VT", true, 9999.8f, -999.8f, true},
    {" normal velocity read", "VN", true, 9999.8f, -999.8f, true},
    {" radial field read", "BR", false, 999.98f, -99.8f, true},
    {" tangential field read", "BT", false, 999.98f, -99.8f, true},
    {" normal field read", "BN", false, 999.98f, -99.8f, true},
};

// Views of the four field arrays, and the row of field k (1..8) at (row,
// level, slot).
struct Fields {
    Array4<float> D, T;
    Array5<float> V, B;

    // Returns the first value of a row. The value index varies fastest in these column-major
    // arrays, so nValues consecutive floats form one record. Fields 3 to 5 map to velocity
    // components 1 to 3. Fields 6 to 8, and any k above 8, map to field components k - 5.
    float* row(int k, int row, int level, int slot) const {
        switch (k) {
            case 1: return &D(1, row, level, slot);
            case 2: return &T(1, row, level, slot);
            case 3: case 4: case 5: return &V(1, row, level, slot, k - 2);
            default: return &B(1, row, level, slot, k - 5);
        }
    }
};

Fields field_views(int nValues, int nRows, int nLevels, int nSlots, float* D, float* T, float* V, float* B) {
    // The level extent is nLevels + 1, while only levels 1 to nLevels are addressed.
    return {Array4<float>(D, nValues, nRows, nLevels + 1, nSlots), Array4<float>(T, nValues, nRows, nLevels + 1, nSlots),
            Array5<float>(V, nValues, nRows, nLevels + 1, nSlots, 3),
            Array5<float>(B, nValues, nRows, nLevels + 1, nSlots, 3)};
}

// The three record layouts of a grid: rows of F8.3 and of F8.4 values, and
// the radii record of F8.5 values.
struct Layouts {
    RecordFormat f83, f84, radii;
};

void build_layouts(Layouts& l, int nValues, int nLevels) {
    // The repeat count is at least 1. For example, nValues 90 gives "(90F8.3)", and nLevels 2
    // gives the radii layout "(1F8.5)".
    const auto layout = [](int n, const char* d) {
        return RecordFormat("(" + std::to_string(std::max(n, 1)) + d + ")");
    };
    l.f83 = layout(nValues, "F8.3");
    l.f84 = layout(nValues, "F8.4");
    l.radii = layout(nLevels - 1, "F8.5");
}

// Number of passes of a counted loop from first to last by step.
int pass_count(int first, int last, int step) { return std::max(0, (last - first + step) / step); }

// The argument checks shared by both routines (routine: its name).
void check_grid(const char* routine, int nValues, int nRows, int nLevels, int nSlots, int NF0, int NF1, int NFstep,
                int LL0, int II0, int IIstep) {
    const std::string r(routine);
    if (nValues < 1 || nValues > kMaxValues)
        input_plain_stop(r + ": nValues must lie in 1 to " + std::to_string(kMaxValues) + ", not " +
                         std::to_string(nValues));
    if (nLevels < 2 || nLevels > kMaxLevels)
        input_plain_stop(r + ": nLevels must lie in 2 to " + std::to_string(kMaxLevels) + ", not " +
                         std::to_string(nLevels));
    if (nRows < 1) input_plain_stop(r + ": nRows must be positive, not " + std::to_string(nRows));
    // Checked before pass_count, which divides by the step.
    if (NFstep == 0) input_plain_stop(r + ": the file number step NFstep must not be 0");
    const int files = pass_count(NF0, NF1, NFstep);
    // The slots LL0 to LL0 + files - 1 must all fit. An empty series checks no slots.
    if (files > 0 && (LL0 < 1 || LL0 + files - 1 > nSlots))
        input_plain_stop(r + ": slots " + std::to_string(LL0) + " to " + std::to_string(LL0 + files - 1) +
                         " do not lie in 1 to nSlots = " + std::to_string(nSlots));
    // Computed in long long so that a large IIstep cannot overflow int. With one file or none, the
    // last index is II0 itself.
    const long long last_ii = II0 + static_cast<long long>(std::max(files - 1, 0)) * IIstep;
    // Every II indexes XCtimes[II - 1], so no index may fall below 1.
    if (II0 < 1 || last_ii < 1)
        input_plain_stop(r + ": the time indices " + std::to_string(II0) + " to " + std::to_string(last_ii) +
                         " must be at least 1");
}

// Diagnostic positions of the field reading and writing.
constexpr int kDiagDensityValue = 20, kDiagDensityRow = 6, kDiagDensitySlot = 24;
// Rows echoed to the console for inspection, chosen by slot, row and level.
constexpr int kDiagSlot = 22, kDiagRowA = 5, kDiagRowB = 10, kDiagLevelT = 31;
constexpr int kDiagDay = 17;

}  // namespace

void externalread(std::string_view cWild3DMHD, int kind, int nValues, int nRows, int nLevels, int nSlots, int II0,
                  int NF0, int NF1, int LL0, int /*spare1*/, int /*spare2*/, int NFstep, int IIstep,
                  int /*spare3*/, int /*spare4*/, const float* XCtimes, float h0, float r1, float h1,
                  int /*spare5*/, float* R, float pD, float pT, float pBr, float pBt, int /*spare6*/, float* D,
                  float* T, float* V, float* B, int& iYes) {
    char cWild[kNameLength];   // the template
    char cFile[kNameLength];   // the template with a file number
    char ccFile[kNameLength];  // the file being read
    Layouts layouts;
    Header header;
    std::string line;

    put_padded(cWild, cWild3DMHD);
    // Trailing padding is removed for the console lines only. The padded template is what gets
    // searched and opened.
    const std::string_view tmpl = trimmed_text({cWild, kNameLength});
    if (kind == 1) {
        static const RecordFormat layout("(A,I3)");
        put_layout(layout, {std::string_view("Into external read for ENLIL inputs, iYes ="), iYes});
        console_line("cWild3DMHD =", tmpl);
    } else if (kind == 2) {
        console_line("Into external read for MSFLUKSS inputs");
    } else if (kind == 3) {
        console_line("Into external read for HAF3DMHD inputs");
    }
    console_line(tmpl);

    check_grid("externalread", nValues, nRows, nLevels, nSlots, NF0, NF1, NFstep, LL0, II0, IIstep);
    build_layouts(layouts, nValues, nLevels);

    // The four places of the file number.
    std::copy_n(cWild, kNameLength, cFile);
    const std::size_t at = std::string_view(cFile, kNameLength).find(kNumberWildcard);
    const bool numbered = at != std::string_view::npos;
    // cFile now holds "0000" in place of the wildcard. Each later use overwrites these four places
    // with its own number.
    if (numbered) put_number(cFile, at, 0);

    // First-file check. A time mismatch, a height mismatch or a header that does not read never
    // changes iYes.
    if (iYes == 0 || iYes == 3) {
        if (numbered) put_number(cFile, at, NF0);
        console_line("cfile after GetfileSpec, cfile =", trimmed_text({cFile, kNameLength}));
        std::FILE* f = open_text_file({cFile, kNameLength});
        if (f == nullptr) {
            console_line("A file of this type could not be found in the specified directory");
            return;
        }
        console_line("file was opened", trimmed_text({cFile, kNameLength}));
        console_line("Before file is read");
        const bool ok = read_header(f, header);
        // Only the header is needed here. The series loop reopens the file, the NF0 file included.
        std::fclose(f);
        if (!ok) {
            console_line("Something is wrong. The first file could not be read.");
            return;
        }
        console_line("Just after a successful file read");
        echo_header(header);
        if (header.hour != 3) console_line("Something is wrong. The time is not 3 UT");
        // II0 is at least 1, as enforced by check_grid.
        const float expected = XCtimes[II0 - 1];
        console_line("The file found time to compare", header.xc, expected, II0);
        // On a mismatch, only a line is printed and control falls through to the series read. The
        // tolerance here is 0.0001, while the series loop uses 0.00001.
        if (std::fabs(header.xc - expected) > 0.0001f) {
            console_line("STOP! The file time is wrong.", header.xc, expected, II0);
        } else {
            console_line("A file at the correct time was found", header.xc, expected);
            if (std::fabs(h1 - header.height) > 0.00001f) {
                console_line("A file with the wrong beginning height was found", h1, header.height);
            } else {
                console_line("A file with the correct beginning height was found, iyes=1");
                // Entry 0 records the match as 1 and reads nothing more. Entry 3 ends the run with
                // an empty line.
                if (iYes == 0) {
                    iYes = 1;
                    return;
                }
                input_plain_stop("");
            }
        }
    }

    const Fields fields = field_views(nValues, nRows, nLevels, nSlots, D, T, V, B);
    const int files = pass_count(NF0, NF1, NFstep);
    static const RecordFormat open_layout("(A25,A39,3I5)");
    static const RecordFormat density_layout("(A,4I4,F10.1,2F10.5)");
    static const RecordFormat bad_layout("(A,I4,A,I4,A)");

    // The file number, the slot and the time index advance together. For example, NF0 1, LL0 3,
    // II0 10 and IIstep 2 give the second file number 2 in slot 4 at XCtimes[11].
    for (int n = 0, NF = NF0, LL = LL0, II = II0; n < files; ++n, NF += NFstep, ++LL, II += IIstep) {
        std::copy_n(cFile, kNameLength, ccFile);
        if (numbered) put_number(ccFile, at, NF);
        console_line();
        // Only the first 39 characters of the name are printed.
        put_layout(open_layout, {std::string_view("Open ccfile, LL, II, LBG "), std::string_view(ccFile, 39), NF,
                                 LL, II});

        std::FILE* f = open_text_file({ccFile, kNameLength});
        // A missing file or a header that does not read ends the series. Slots filled by earlier
        // files keep their values.
        if (f == nullptr || !read_header(f, header)) {
            if (f != nullptr) std::fclose(f);
            console_line("You have reached the last file to read");
            iYes = kExternalSeriesCutShort;
            return;
        }
        echo_header(header);

        const float expected = XCtimes[II - 1];
        // Both mismatches are only reported, and the file is still read.
        if (std::fabs(header.xc - expected) > 0.00001f)
            console_line("Error! Carrington times do not match", header.xc, expected, II);
        if (std::fabs(header.height - h0) > 0.00001f)
            console_line("Warning! The deconvolution height is not the read height of the 3DMHD model", header.height, h0);

        // The file's radii go to R[1] through R[nLevels - 1]. Level 1 always gets r1, even when
        // the radii record fails.
        bool ok = read_line(f, line) && read_record(layouts.radii, line, {std::span<float>(R + 1, nLevels - 1)});
        R[0] = r1;
        // Entry 3 stops after the first file's radii and reads no field values.
        if (ok && iYes == 3) {
            std::fclose(f);
            return;
        }

        int bad[kFields] = {};
        for (int k = 1; k <= kFields && ok; ++k) {
            const FieldRule& rule = kRules[k - 1];
            const RecordFormat& layout = rule.f83 ? layouts.f83 : layouts.f84;
            for (int L = 2; L <= nLevels && ok; ++L) {
                const float rL = R[L - 1];
                // Density uses pD, temperature pT and the radial field pBr. Every other k gets
                // pBt, though velocities are never divided. For example, rL 2 with pD 2 divides
                // density by 4.
                const float power = k == 1 ? std::pow(rL, pD)
                                  : k == 2 ? std::pow(rL, pT)
                                  : k == 6 ? std::pow(rL, pBr)
                                  : std::pow(rL, pBt);
                const bool divide = k <= 2 || k >= 6;
                for (int row = 1; row <= nRows; ++row) {
                    // The levels read are 2 to nLevels, so level 1 of each slot keeps whatever the
                    // arrays held.
                    float* values = fields.row(k, row, L, LL);
                    if (!read_line(f, line) ||
                        !read_record(layout, line, {std::span<float>(values, static_cast<std::size_t>(nValues))})) {
                        ok = false;
                        break;
                    }
                    // Echoes the radial velocity row as read, before bad values are marked.
                    if (k == 3 && LL == kDiagSlot && ((row == kDiagRowA && L == 2) || (row == kDiagRowB && L == nLevels)))
                        put_layout(layout, {std::span<const float>(values, static_cast<std::size_t>(nValues))});
                    for (int i = 0; i < nValues; ++i) {
                        float& v = values[i];
                        // A bad value is replaced by badr4() and is never divided. For example,
                        // density 999.99 becomes bad, while 12.5 at rL 2 with pD 2 becomes 3.125.
                        if (v >= rule.high || (rule.has_low && v < rule.low)) {
                            v = badr4();
                            ++bad[k - 1];
                        } else if (divide) {
                            v /= power;
                        }
                    }
                    // Prints the 20th density value after scaling, together with the divisor and
                    // the radius used.
                    if (k == 1 && LL == kDiagDensitySlot && row == kDiagDensityRow && nValues >= kDiagDensityValue)
                        put_layout(density_layout, {std::string_view("III, J, N, II, DDD1"), kDiagDensityValue,
                                                    kDiagDensityRow, L, LL, values[kDiagDensityValue - 1], power,
                                                    rL});
                }
            }
        }
        std::fclose(f);
        if (!ok) {
            // A record that does not read cuts the series short like a
            // missing file: what was read so far stays.
            console_line("Something is wrong. A record of this file could not be read:", trimmed_text({ccFile, kNameLength}));
            console_line("You have reached the last file to read");
            iYes = kExternalSeriesCutShort;
            return;
        }
        // Counts are reported only once a file has read completely, one line for each field that
        // had bad points.
        for (int k = 1; k <= kFields; ++k)
            if (bad[k - 1] > 0)
                put_layout(bad_layout, {std::string_view("There were"), bad[k - 1],
                                        std::string_view(" bad points in this"), LL,
                                        std::string_view(kRules[k - 1].ending)});
    }

    // Only ENLIL changes iYes on success. The other kinds leave it as it was on entry.
    if (kind == 1) {
        iYes = 2;
        console_line("The external read for ENLIL inputs was successful. iYes=", iYes);
    } else if (kind == 2) {
        console_line("The external read for MSFLUKSS inputs was successful.");
    } else if (kind == 3) {
        console_line("The external read for HAF3DMHD inputs was successful.");
    }
    console_line();
}

namespace {

// Prepares value v of a row of field k (1..8) for writing; a value too large
// (or too small) for its field becomes its fill value, with a message for
// most of them.
void prepare_value(int k, float& v, int position, int row, int level, int slot) {
    // Each message shows the value before replacement, since message runs before the assignment in
    // each comma expression.
    static const RecordFormat layout("(A32,F15.4,4I4)");
    const auto message = [&](const char* text) {
        put_layout(layout, {std::string_view(text), v, position, row, level, slot});
    };
    switch (k) {
        case 1:
            if (v > 1000.0f) message("Density greater than 1000.     !"), v = 999.99f;
            break;
        case 2:
            // Scaled before the check. For example, 1.5e6 becomes 150, and only a value above 1e7
            // is replaced.
            v *= 0.0001f;
            if (v > 1000.0f) message("Temperature greater than 1000. !"), v = 999.99f;
            break;
        case 3:
            if (v > 10000.0f) message("Vr greater than 10000.         !"), v = 9999.9f;
            break;
        case 4:
            if (v > 10000.0f) message("Vt greater than 10000.         !"), v = 9999.9f;
            if (v < -1000.0f) message("Vt less than -1000.            !"), v = -999.9f;
            break;
        case 5:
            if (v > 10000.0f) message("Vn greater than 10000.         !"), v = 9999.9f;
            if (v < -1000.0f) message("Vn less than -1000.            !"), v = -999.9f;
            break;
        case 6:
            if (v > 1000.0f) message("Br greater than 1000.          !"), v = 999.99f;
            // Radial and normal field values below -100 are replaced without a message.
            if (v < -100.0f) v = -99.99f;
            break;
        case 7:
            // Every tangential field value is overwritten with 0, in the arrays as well as in the
            // file.
            v = 0.0f;
            break;
        default:
            if (v > 1000.0f) message("Bn greater than 1000.          !"), v = 999.99f;
            if (v < -100.0f) v = -99.99f;
            break;
    }
}

}  // namespace

void externalwrite(int kind, int nValues, int nRows, int nLevels, int nSlots, int II0, int NF0, int NF1, int LL0,
                   int slotNote, int /*spare1*/, int NFstep, int IIstep, int iYr, const double* Doy,
                   const float* XCtimes, float outsideNote, float h0, float h1, float step, int /*spare2*/,
                   int /*spare3*/, int /*spare4*/, int /*spare5*/, int /*spare6*/, float* D, float* T, float* V,
                   float* B) {
    char cFile[kHeaderNameLength];
    Layouts layouts;
    char cMon[3] = {' ', ' ', ' '};
    float R[kMaxLevels] = {};
    std::string out;

    // The name always holds the stars at offset 4, where each file's number goes.
    put_padded(cFile, kWriterName);
    const std::string_view name(cFile, kHeaderNameLength);
    if (kind == 1) console_line("Into external write for ENLIL txt files cfile = ", name, II0);
    else if (kind == 2) console_line("Into external write for MS-FLUKSS txt files cfile = ", name);
    else if (kind == 3) console_line("Into external write for H3D-MHD files cfile = ", name);

    check_grid("externalwrite", nValues, nRows, nLevels, nSlots, NF0, NF1, NFstep, LL0, II0, IIstep);

    console_line("Outside", nLevels + 1, outsideNote, h0, h1, step);
    for (int k = 1; k <= nLevels; ++k) {
        // Level 1 is h0, level 2 is h1, and each later level adds one step. For example, h0 1, h1
        // 2 and step 0.5 give 1, 2, 2.5 and 3.
        const float rad = k == 1 ? h0 : k == 2 ? h1 : h1 + static_cast<float>(k - 2) * step;
        R[k - 1] = rad;
        console_line("Inside N, NN, RAD", k, k, rad, R[k - 1]);
    }
    build_layouts(layouts, nValues, nLevels);

    const Fields fields = field_views(nValues, nRows, nLevels, nSlots, D, T, V, B);
    const int files = pass_count(NF0, NF1, NFstep);
    const std::size_t at = name.find("****");
    static const RecordFormat slot_layout("(A,3I4,I6,I5,F12.5)");
    static const RecordFormat label_layout("(A12)");
    static const RecordFormat temperature_layout("(55E10.2)");

    for (int n = 0, NF = NF0, LL = LL0, II = II0; n < files; ++n, NF += NFstep, ++LL, II += IIstep) {
        const double doy = Doy[LL - 1];
        // The whole day feeds the month and day of the header. The fraction gives the hour, so doy
        // 45.125 gives day 45 and hour 3.
        std::int32_t whole = static_cast<std::int32_t>(doy);
        put_layout(slot_layout, {std::string_view("II, LBG, LL, iYr, Doy"), LL, II, NF, iYr, whole, doy});
        std::int32_t month = 0, day = 0;
        std::fill(cMon, cMon + 3, ' ');
        date_doy(1, iYr, cMon, month, day, whole);
        const int hour = static_cast<int>(std::lround((doy - static_cast<double>(whole)) * 24.0));

        put_number(cFile, at, NF);
        console_line(name, II0, LL0, slotNote, LL, NF);
        // "wx" creates the file exclusively, so an existing file of the same name fails to open
        // and ends the run.
        std::FILE* f = std::fopen(std::string(name).c_str(), "wx");  // a new file
        if (f == nullptr) {
            console_line("A file of this type could not be opened in the specified directory", name);
            input_plain_stop("");
        }
        out.clear();
        // The header records nLevels - 1 and the radius of level 2, which matches what the reader
        // expects.
        append_records(header_layout(), out,
                       {name, nValues, nRows, nLevels - 1, h1, step, XCtimes[II - 1], iYr, month, day, hour});
        console_line();
        console_line("year, month, day, hour", iYr, month, day, hour);

        for (int k = 1; k <= kFields; ++k) {
            const FieldRule& rule = kRules[k - 1];
            const RecordFormat& layout = rule.f83 ? layouts.f83 : layouts.f84;
            for (int L = 1; L <= nLevels; ++L) {
                if (k == 1 && day == kDiagDay) console_line("N, NN, RAD", L, L, R[L - 1]);
                // The radii record goes in once, ahead of density's level 2 rows. This places it
                // between the header and the first field rows, as the reader expects.
                if (k == 1 && L == 2)
                    append_records(layouts.radii, out, {std::span<const float>(R + 1, nLevels - 1)});
                for (int row = 1; row <= nRows; ++row) {
                    float* values = fields.row(k, row, L, LL);
                    for (int i = 1; i <= nValues; ++i) prepare_value(k, values[i - 1], i, row, L, LL);
                    const std::span<const float> v(values, static_cast<std::size_t>(nValues));
                    if (LL == kDiagSlot) {
                        if (row == kDiagRowA && L == 2) {
                            put_layout(label_layout, {std::string_view(rule.label)});
                            put_layout(k == 2 ? temperature_layout : layout, {v});
                        }
                        if (row == kDiagRowB && ((k == 2 && L == kDiagLevelT) || (k == 3 && L == nLevels)))
                            put_layout(k == 2 ? temperature_layout : layout, {v});
                    }
                    if (L >= 2) append_records(layout, out, {v});
                }
            }
        }
        // The whole file is built in memory and written in one call before the next file is
        // opened.
        std::fwrite(out.data(), 1, out.size(), f);
        std::fclose(f);
    }

    const char* done = kind == 1   ? "The external test write for ENLIL inputs was successful."
                       : kind == 2 ? "The external test write for MSFLUKSS inputs was successful."
                                   : "The external test write for HAF3DMHD inputs was successful.";
    // The run always ends here. A kind outside 1 to 3 ends it with an empty line.
    input_plain_stop(kind >= 1 && kind <= 3 ? done : "");
}
