// ooty_source.cpp - the source of an Ooty IPS record.
#include "input/ooty_source.hpp"

#include "input/radec_records.hpp"

int ooty_source(const OotyFields& r, std::string_view text, std::string_view name, std::int32_t year_base, int& iRec,
                int nCar, const double* JDCar, float XCend, float RRS, std::span<char> cSrcVG, std::span<char> cSrc,
                std::int32_t& iYrS, double& DoyS, float& XCE, float& XC, float& YL, float& V, float& G, float& dRA,
                float& XLS, float& Dist, float& XLL, float& XDL, float& XE) {
    // A speed of 0 or below answers 0 before any output, including cSrcVG and cSrc, is touched.
    if (r.speed <= 0) return 0;
    // The first three of of_date are right ascension h, m, s. The last three, from of_date + 3,
    // are declination d, m, s.
    const RadecRecord rec{text,   name,   year_base + r.year, r.month, r.day, r.UT, r.line, r.of_date, r.of_date + 3,
                          static_cast<float>(r.speed)};
    const int answer = radec_record_source(rec, nCar, JDCar, XCend, RRS, iRec, cSrcVG, cSrc, iYrS, DoyS, XCE, XC, YL,
                                           dRA, XLS, Dist, XLL, XDL, XE);
    // Answers 0 and 2 return here, so V and G are set only for a record answered 1.
    if (answer != 1) return answer;
    V = static_cast<float>(r.speed);
    G = r.glevel;
    return 1;
}
