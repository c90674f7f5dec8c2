// ooty_records.cpp - the 105-column Ooty IPS record.
#include "input/ooty_records.hpp"

#include <string>

#include "input/ooty_source.hpp"
#include "support/fixed_format.hpp"
#include "support/units.hpp"

namespace {

// The layout is parsed on first use and then shared by the read and the rebuild. Its widths add up
// to 105 columns: 2X gives the two blank columns, and 2(1X,6I3) covers 38 columns.
const RecordFormat& ooty_format() {
    static const RecordFormat format("(2X,3I2,F8.3,2X,A8,1X,2(1X,6I3),F7.2,F7.3,I6,F6.1,2F7.3)");
    return format;
}

// The record shared by the reader and the processor.
struct OotyRecord : OotyFields {  // year - 2000
    // The eight characters placed by A8 carry no terminator, so every view of them takes the
    // length 8.
    char name[8];
    // Holds the record as written back by the layout, so the text passed on always has the 105
    // columns in the layout's own spacing.
    char text[105];
    std::string input;  // the line as read; its buffer serves every record, so reading allocates nothing
};
// The one record shared by the reader and the processor. iprocessootyn8 always works on whatever
// ireadootyn8 last left here.
OotyRecord g_rec;

}  // namespace

int ireadootyn8(int iU, int first) {
    OotyRecord& r = g_rec;
    // Answers -1 when no line could be read. Answers 1 when the line does not match the layout.
    if (!lun_read_line(iU, r.input)) return -1;
    if (!read_record(ooty_format(), r.input,
                     {r.year, r.month, r.day, r.UT, r.name, std::span<int>(r.b1950), std::span<int>(r.of_date),
                      r.elongation, r.size, r.speed, r.snr, r.scint, r.glevel}))
        return 1;
    write_record(ooty_format(), r.text,
                 {r.year, r.month, r.day, r.UT, std::string_view(r.name, 8), std::span<const int>(r.b1950),
                  std::span<const int>(r.of_date), r.elongation, r.size, r.speed, r.snr, r.scint, r.glevel});
    // A first call with first == 1 restarts the count at 1. A line that did not read or parse
    // returned before this point and is not counted.
    r.line = first == 1 ? 1 : r.line + 1;
    return 0;
}

// NCoff is not used. The pair's single record is handed on with year base 2000, so a year field of
// 3 means 2003. The text and name go as views of their full buffers, 105 and 8 characters.
int iprocessootyn8(int& iRec, int nCar, const double* JDCar, [[maybe_unused]] int NCoff, float XCend, float RRS,
                   std::span<char> cSrcVG, std::span<char> cSrc, std::int32_t& iYrS, double& DoyS, float& XCE,
                   float& XC, float& YL, float& V, float& G, float& dRA, float& XLS, float& Dist, float& XLL,
                   float& XDL, float& XE) {
    return ooty_source(g_rec, {g_rec.text, sizeof g_rec.text}, {g_rec.name, sizeof g_rec.name}, 2000, iRec, nCar,
                       JDCar, XCend, RRS, cSrcVG, cSrc, iYrS, DoyS, XCE, XC, YL, V, G, dRA, XLS, Dist, XLL, XDL, XE);
}
