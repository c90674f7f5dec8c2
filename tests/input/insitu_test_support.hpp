// insitu_test_support.hpp - pieces shared by the tests of the in-situ
// readers (near-Earth and STEREO).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "input/source_list.hpp"
#include "support/calendar.hpp"

namespace insitu_test {

// The window line a reader prints for rotation k of the table JDCar: the
// year and day of year of JDCar(k).
inline std::string window_line(const double* JDCar, const std::string& name, const char* what, int k) {
    std::int32_t year = 0;
    float doy = 0.0f;
    double jd = JDCar[k - 1], epoch = 0.0;
    julian(1, year, doy, jd, epoch);
    char buf[160];
    std::snprintf(buf, sizeof buf, " In %s. The in-situ analysis %s%9.4f of%5d\n", name.c_str(), what, doy, year);
    return buf;
}

// The whole text of entry i of a text array (trailing blanks kept).
inline std::string text_of(const Array2<char>& texts, int i) { return std::string(srclist_view(texts, i)); }

}  // namespace insitu_test
