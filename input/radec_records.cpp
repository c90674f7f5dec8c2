// radec_records.cpp - common steps of the RA/Dec record processors.
#include "input/radec_records.hpp"

#include "input/ips_geometry.hpp"
#include "input/record_fields.hpp"
#include "science/carrington.hpp"
#include "support/bad_values.hpp"

int radec_record_source(const RadecRecord& r, int nCar, const double* JDCar, float XCend, float RRS, int& iRec,
                        std::span<char> cSrcVG, std::span<char> cSrc, std::int32_t& iYrS, double& DoyS, float& XCE,
                        float& XC, float& YL, float& dRA, float& XLS, float& Dist, float& XLL, float& XDL,
                        float& XE) {
    copy_record_text(cSrcVG, r.text);
    copy_record_text(cSrc, r.name);
    iYrS = r.year;
    // Example: a record for 5 January at UT 6.0 gives DoyS 5 + 6 / 24 = 5.25.
    DoyS = day_of_year(iYrS, r.month, r.day) + static_cast<double>(r.UT) / 24.0;

    XCE = xmap_sc_pos8(earth8, iYrS, DoyS, -nCar, JDCar);
    // Both early answers return before iRec is set, so it changes only for an accepted record.
    if (XCE == badr4()) return 0;
    if (XCE > XCend) return 2;
    iRec = r.line;

    radec_source(iYrS, DoyS, XCE, ra_hms_degrees(r.ra), dec_dms_degrees(r.dec), RRS, r.speed, XLS, Dist, dRA, XLL,
                 XDL, XE, YL, XC);
    return 1;
}
