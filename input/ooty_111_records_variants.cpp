// ooty_111_records_variants.cpp - the 111-column Ooty IPS record.
// The program's run does not call them (it reads Ooty files through
// ooty_records.hpp); only tests do.
#include "input/ooty_111_records_variants.hpp"

#include <string>

#include "input/ooty_source.hpp"
#include "support/fixed_format.hpp"
#include "support/units.hpp"

namespace {

const RecordFormat& ooty_format() {
    static const RecordFormat format("(2X,3I2,2X,2I2,F8.3,2X,A8,1X,2(1X,6I3),F7.2,F7.3,I6,F6.1,2F7.3)");
    return format;
}

constexpr float kNoError = -999.0f;

// The record shared by a reader and its processor.
struct Ooty111Record : OotyFields {  // year - 1900
    int hour = 0, minute = 0;
    char name[9] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};  // the 8 read and a blank
    char text[111];
    std::string input;  // the line as read; its buffer serves every record, so reading allocates nothing
};
Ooty111Record g_ins;  // the pseudo-source driver's pair
Ooty111Record g_err;  // the pair with errors

int read_111(Ooty111Record& r, int iU, int first) {
    if (!lun_read_line(iU, r.input)) return -1;
    if (!read_record(ooty_format(), r.input,
                     {r.year, r.month, r.day, r.hour, r.minute, r.UT, std::span<char>(r.name, 8),
                      std::span<int>(r.b1950), std::span<int>(r.of_date), r.elongation, r.size, r.speed, r.snr,
                      r.scint, r.glevel}))
        return 1;
    write_record(ooty_format(), r.text,
                 {r.year, r.month, r.day, r.hour, r.minute, r.UT, std::string_view(r.name, 8),
                  std::span<const int>(r.b1950), std::span<const int>(r.of_date), r.elongation, r.size, r.speed,
                  r.snr, r.scint, r.glevel});
    if (r.year < 50) r.year += 100;
    r.line = first == 1 ? 1 : r.line + 1;
    return 0;
}

// The source fields of the record; the source name is the record's first
// name_length characters.
int process_111(const Ooty111Record& r, std::size_t name_length, int& iRec, int nCar, const double* JDCar,
                float XCend, float RRS, std::span<char> cSrcVG, std::span<char> cSrc, std::int32_t& iYrS,
                double& DoyS, float& XCE, float& XC, float& YL, float& V, float& G, float& dRA, float& XLS,
                float& Dist, float& XLL, float& XDL, float& XE) {
    return ooty_source(r, {r.text, sizeof r.text}, {r.name, name_length}, 1900, iRec, nCar, JDCar, XCend, RRS, cSrcVG,
                       cSrc, iYrS, DoyS, XCE, XC, YL, V, G, dRA, XLS, Dist, XLL, XDL, XE);
}

}  // namespace

int ireadootyn8_ins(int iU, int first) { return read_111(g_ins, iU, first); }

int iprocessootyn8_ins(int& iRec, int nCar, const double* JDCar, int /*NCoff*/, float XCend, float RRS,
                       std::span<char> cSrcVG, std::span<char> cSrc, std::int32_t& iYrS, double& DoyS,
                       double& /*TSTEP*/, float& XCE, float& XC, float& YL, float& V, float& G, float& dRA,
                       float& XLS, float& Dist, float& XLL, float& XDL, float& XE) {
    return process_111(g_ins, 9, iRec, nCar, JDCar, XCend, RRS, cSrcVG, cSrc, iYrS, DoyS, XCE, XC, YL, V, G, dRA,
                       XLS, Dist, XLL, XDL, XE);
}

int ireadootyn8g(int /*iSys*/, int iU, int first) { return read_111(g_err, iU, first); }

int iprocessootyn8g(int& iRec, int nCar, const double* JDCar, int /*NCoff*/, float XCend, float RRS,
                    std::span<char> cSrcVG, std::span<char> cSrc, std::int32_t& iYrS, double& DoyS, float& XCE,
                    float& XC, float& YL, float& V, float& dV, float& G, float& dG, float& dRA, float& XLS,
                    float& Dist, float& XLL, float& XDL, float& XE) {
    const int answer = process_111(g_err, 8, iRec, nCar, JDCar, XCend, RRS, cSrcVG, cSrc, iYrS, DoyS, XCE, XC, YL,
                                   V, G, dRA, XLS, Dist, XLL, XDL, XE);
    if (answer == 1) {
        dV = kNoError;
        dG = kNoError;
    }
    return answer;
}
