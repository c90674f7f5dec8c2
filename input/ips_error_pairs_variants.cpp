// ips_error_pairs_variants.cpp - Kelm and Nagoya pairs with speed and g-level
// errors.
// The program's run does not call them (it reads through ReadVIPSn8 and
// readvipsn8_n, ips_driver.hpp); only tests do.
#include "input/ips_error_pairs_variants.hpp"

#include <cstdio>
#include <string_view>

#include "input/ips_driver.hpp"
#include "input/kelm_records_variants.hpp"
#include "input/nagoya_records.hpp"
#include "support/console_line.hpp"
#include "support/fixed_format.hpp"

namespace {

// A real field of a record text (1-based first column, width, implied
// decimals); 0 when it does not read.
float text_field(std::span<const char> text, int column, int width, int decimals) {
    float value = 0.0f;
    if (static_cast<int>(text.size()) < column - 1 + width) return 0.0f;
    if (!read_real_field(std::string_view(text.data() + column - 1, static_cast<std::size_t>(width)), decimals, value))
        return 0.0f;
    return value;
}

}  // namespace

int ireadkelmn8g(int /*iSys*/, int iU, int first) { return ireadkelmn8(iU, first); }

int iprocesskelmn8g(int& iRec, int nCar, const double* JDCar, int NCoff, float XCend, float RRS,
                    std::span<char> cSrcVG, std::span<char> cSrc, std::int32_t& iYrS, double& DoyS, float& XCE,
                    float& XC, float& YL, float& V, float& dV, float& G, float& dG, float& dRA, float& XLS,
                    float& Dist, float& XLL, float& XDL, float& XE) {
    const int answer = iprocesskelmn8(iRec, nCar, JDCar, NCoff, XCend, RRS, cSrcVG, cSrc, iYrS, DoyS, XCE, XC, YL, V,
                                      G, dRA, XLS, Dist, XLL, XDL, XE);
    if (answer == 1) {
        dV = text_field(cSrcVG, 35, 9, 1);  // the speed error of the record text
        G = 0.0f;
        dG = 0.0f;
    }
    return answer;
}

int ireadnagoyan8g(int /*iSys*/, int iU, int first) { return ireadnagoyan8(iU, first); }

int iprocessnagoyan8g(int& iRec, int nCar, const double* JDCar, int NCoff, float XCend, float RRS,
                      std::span<char> cSrcVG, std::span<char> cSrc, std::int32_t& iYrS, double& DoyS, float& XCE,
                      float& XC, float& YL, float& V, float& dV, float& G, float& dG, float& dRA, float& XLS,
                      float& Dist, float& XLL, float& XDL, float& XE) {
    const int answer = iprocessnagoyan8(iRec, nCar, JDCar, NCoff, XCend, RRS, cSrcVG, cSrc, iYrS, DoyS, XCE, XC, YL,
                                        V, G, dRA, XLS, Dist, XLL, XDL, XE);
    if (answer == 1) {
        dV = text_field(cSrcVG, 55, 4, 0);  // the speed error of the record text
        dG = -999.0f;
    }
    return answer;
}

bool bloschecklocn8g(float XCBEG, float XCEND, int NLOS, int NINSIDE, float DLOS, std::int32_t iYr, double DoyS,
                     float XLL, float XDL, float XCE, float XLS, float DIST) {
    return bloschecklocn8(XCBEG, XCEND, NLOS, NINSIDE, DLOS, iYr, DoyS, XLL, XDL, XCE, XLS, DIST);
}

// ---- the driver ----------------------------------------------------------

namespace {

// Kept between calls on purpose: the driver's line-of-sight settings and files.
IpsDriverState g_driver_g1("ReadVIPSn", 80, false, true);


}  // namespace

void readvipsn8g1(int& ISYS, IpsReadSysFn iRead, IpsProcessErrFn iProcess, std::string_view cWild, int nCar,
                  const double* JDCar, bool bSave, float XCbeg, float XCend, int NCoff, double MJDmax, float RRS,
                  float ELOmin, float ELOmax, int IEORW, float XRLIM, int& NL, const SrcList& list,
                  const SrcList& save) {
    if (ISYS < 0) {
        std::fputs(" This is a g-value read\n", stdout);
        ISYS = -ISYS;
    }
    const IpsDriverArgs a{cWild, nCar, JDCar, bSave, XCbeg, XCend, NCoff, MJDmax, RRS, ELOmin, ELOmax, IEORW, XRLIM};
    const auto setup = [](std::string_view tmpl, int stage) {
        console_line("in readvips", stage, tmpl);
    };
    run_error_pair_driver(g_driver_g1, ISYS, iRead, iProcess, setup, a, NL, list, save);
}

void readvipsloscheckng(float XCBEG, float XCEND, int NLOS, int NINSIDE, float DLOS) {
    ips_driver_set_los(g_driver_g1, XCBEG, XCEND, NLOS, NINSIDE, DLOS);
}
