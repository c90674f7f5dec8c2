// ooty_records.cpp - the 105-column Ooty IPS record.
#include "input/ooty_records.hpp"

#include <string>

#include "input/radec_records.hpp"
#include "support/fixed_format.hpp"
#include "support/units.hpp"

namespace {

const RecordFormat& ooty_format() {
    static const RecordFormat format("(2X,3I2,F8.3,2X,A8,1X,2(1X,6I3),F7.2,F7.3,I6,F6.1,2F7.3)");
    return format;
}

// The record shared by the reader and the processor.
struct OotyRecord {
    int year = 0, month = 0, day = 0;
    float UT = 0;
    char name[8];
    int b1950[6] = {};   // right ascension and declination B1950
    int of_date[6] = {}; // right ascension and declination of date
    float elongation = 0, size = 0;
    int speed = 0;
    float snr = 0, scint = 0, glevel = 0;
    char text[105];
    int line = 0;
};
OotyRecord g_rec;

}  // namespace

int ireadootyn8(int iU, int first) {
    static std::string line;
    OotyRecord& r = g_rec;
    if (!lun_read_line(iU, line)) return -1;
    if (!read_record(ooty_format(), line,
                     {r.year, r.month, r.day, r.UT, r.name, std::span<int>(r.b1950), std::span<int>(r.of_date),
                      r.elongation, r.size, r.speed, r.snr, r.scint, r.glevel}))
        return 1;
    write_record(ooty_format(), r.text,
                 {r.year, r.month, r.day, r.UT, std::string_view(r.name, 8), std::span<const int>(r.b1950),
                  std::span<const int>(r.of_date), r.elongation, r.size, r.speed, r.snr, r.scint, r.glevel});
    r.line = first == 1 ? 1 : r.line + 1;
    return 0;
}

int iprocessootyn8(int& iRec, int nCar, const double* JDCar, int NCoff, float XCend, float RRS,
                   std::span<char> cSrcVG, std::span<char> cSrc, std::int32_t& iYrS, double& DoyS, float& XCE,
                   float& XC, float& YL, float& V, float& G, float& dRA, float& XLS, float& Dist, float& XLL,
                   float& XDL, float& XE) {
    const OotyRecord& r = g_rec;
    if (r.speed <= 0) return 0;

    const RadecRecord rec{{r.text, sizeof r.text}, {r.name, sizeof r.name}, r.year + 2000, r.month, r.day, r.UT,
                          r.line, r.of_date, r.of_date + 3, static_cast<float>(r.speed)};
    const int answer = radec_record_source(rec, nCar, JDCar, XCend, RRS, iRec, cSrcVG, cSrc, iYrS, DoyS, XCE, XC, YL,
                                           dRA, XLS, Dist, XLL, XDL, XE);
    if (answer != 1) return answer;
    V = static_cast<float>(r.speed);
    G = r.glevel;
    return 1;
}
