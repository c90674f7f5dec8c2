// ips_test_support.hpp - fixtures and helpers of the IPS reader tests.
//
// The fixtures under fixtures/ips/ (data files, the Carrington start-time
// table jdcar.txt and the expected fields expected.txt) are written by
// fixtures/ips/make_ips_fixtures.py, which computes the expected values
// independently (low-precision Sun, vector geometry).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "input/ips_driver.hpp"
#include "input/source_list.hpp"
#include "support/units.hpp"
#include "tests/support/scratch_dir.hpp"

namespace ips_test {

inline constexpr const char* kDir = "fixtures/ips/";
inline constexpr float kRRS = 0.1f;

// The Carrington start-time table of the fixtures and its rotation offset.
struct CarringtonTable {
    int NCoff = 0;
    std::vector<double> JDCar;
    int nCar() const { return static_cast<int>(JDCar.size()); }
};

inline const CarringtonTable& table() {
    static const CarringtonTable t = [] {
        CarringtonTable c;
        std::ifstream in(std::string(kDir) + "jdcar.txt");
        in >> c.NCoff;
        double jd;
        while (in >> jd) c.JDCar.push_back(jd);
        return c;
    }();
    return t;
}

// expected_in(dir, label, field): the value computed by the fixture script
// of a fixture directory (its expected.txt: label, field, value per line).
inline double expected_in(const std::string& dir, const std::string& label, const std::string& field) {
    static std::map<std::string, std::map<std::string, double>> files;
    const auto [file, fresh] = files.try_emplace(dir);
    if (fresh) {
        std::ifstream in(dir + "expected.txt");
        std::string l, f;
        double v;
        while (in >> l >> f >> v) file->second[l + " " + f] = v;
    }
    const auto it = file->second.find(label + " " + field);
    if (it == file->second.end()) {
        ADD_FAILURE() << "no expected value " << label << " " << field << " in " << dir;
        return 0.0;
    }
    return it->second;
}

// expected(label, field): the value computed by the fixture script.
inline double expected(const std::string& label, const std::string& field) {
    return expected_in(kDir, label, field);
}

// Text of entry i of a text array without trailing blanks.
inline std::string text_of(const Array2<char>& texts, int i) {
    const auto v = srclist_view(texts, i);
    const auto n = v.find_last_not_of(' ');
    return n == std::string_view::npos ? std::string() : std::string(v.substr(0, n + 1));
}

// The entry whose source name is `name` (0 when none).
inline int find_source(const SrcList& l, int NL, const std::string& name) {
    for (int i = 1; i <= NL; ++i)
        if (text_of(l.CSRC, i) == name) return i;
    return 0;
}

// Tolerances: the expected values come from a low-precision Sun (0.01
// degree) and the readers store single-precision values.
struct Tolerance {
    const char* field;
    double tol;
};
inline constexpr Tolerance kTolerances[] = {
    {"XLS", 0.02}, {"DIST", 2e-4}, {"XCE", 2e-4}, {"XC", 3e-4}, {"YL", 0.02},  {"XLL", 0.02},
    {"XDL", 0.02}, {"XE", 0.02},   {"dRA", 0.02}, {"DOYS", 1e-9}, {"VOBS", 0}, {"GOBS", 1e-6},
    {"DVOBS", 0},  {"DGOBS", 1e-6}, {"FREQ", 0},  {"SIZE", 0}};

// Compares entry i with the expected fields of `label`; `general` also
// checks the speed and g-level errors, frequency and size.
inline void expect_fields(const SrcList& l, int i, const std::string& label, bool general = false) {
    SCOPED_TRACE(label);
    ASSERT_GT(i, 0) << "source not in the list";
    EXPECT_EQ(l.IYRS(i), static_cast<int>(expected(label, "IYRS")));
    const std::map<std::string, double> got = {
        {"XLS", l.XLS(i)},   {"DIST", l.DIST(i)}, {"XCE", l.XCE(i)}, {"XC", l.XC(i)},     {"YL", l.YL(i)},
        {"XLL", l.XLL(i)},   {"XDL", l.XDL(i)},   {"XE", l.XE(i)},   {"DOYS", l.DOYS(i)}, {"VOBS", l.VOBS(i)},
        {"GOBS", l.GOBS(i)}, {"DVOBS", general ? l.DVOBS(i) : 0.0f}, {"DGOBS", general ? l.DGOBS(i) : 0.0f},
        {"FREQ", general ? l.FREQ(i) : 0.0f}, {"SIZE", general ? l.SIZE(i) : 0.0f}};
    for (const auto& t : kTolerances) {
        const std::string f = t.field;
        if (f == "dRA") continue;  // not stored in the list
        if (!general && (f == "DVOBS" || f == "DGOBS" || f == "FREQ" || f == "SIZE")) continue;
        EXPECT_NEAR(got.at(f), expected(label, f), t.tol + 1e-6 * std::fabs(expected(label, f))) << f;
    }
}

// Reads a whole text file.
inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The lines of a text file.
inline std::vector<std::string> lines_of(const std::string& path) {
    std::vector<std::string> out;
    const std::string all = read_file(path);
    std::size_t at = 0;
    while (at < all.size()) {
        const auto nl = all.find('\n', at);
        out.push_back(all.substr(at, nl - at));
        if (nl == std::string::npos) break;
        at = nl + 1;
    }
    return out;
}

// Selection settings of a reading (wide open by default).
struct Window {
    float XCbeg = 2.0f, XCend = 74.0f;
    double MJDmax = 0.0;
    float ELOmin = 0.0f, ELOmax = 180.0f;
    int IEORW = 0;
    float XRLIM = 180.0f;
    bool bSave = false;
};

inline const SrcList& no_save_list() {
    static SrcListStorage s(1);
    return s.list();
}

// ReadVIPSn8 over the fixture table; returns NL.
inline int read_basic(IpsReadFn r, IpsProcessFn p, const std::string& tmpl, const SrcList& l, const Window& w = {},
                      const SrcList& save = no_save_list()) {
    int NL = -1;
    ReadVIPSn8(r, p, tmpl, table().nCar(), table().JDCar.data(), w.bSave, w.XCbeg, w.XCend, table().NCoff,
               w.MJDmax, kRRS, w.ELOmin, w.ELOmax, w.IEORW, w.XRLIM, NL, l, save);
    return NL;
}

// The source names, in list order, that ReadVIPSn8 reads through a pair from
// scratch yearly files "y.2004" and "y.2005" holding the given lines.
inline std::vector<std::string> names_from_two_years(IpsReadFn r, IpsProcessFn p,
                                                     const std::vector<std::string>& y2004,
                                                     const std::vector<std::string>& y2005) {
    ScratchDir d;
    std::string a, b;
    for (const auto& l : y2004) a += l + "\n";
    for (const auto& l : y2005) b += l + "\n";
    d.write("y.2004", a);
    d.write("y.2005", b);
    SrcListStorage s(20);
    testing::internal::CaptureStdout();
    const int NL = read_basic(r, p, d.file("y.????"), s.list());
    testing::internal::GetCapturedStdout();
    std::vector<std::string> names;
    for (int i = 1; i <= NL; ++i) names.push_back(text_of(s.list().CSRC, i));
    return names;
}

// readvipsn8_n over the fixture table; NL in and out.
inline void read_general(int iSys, IpsReadGenFn r, IpsProcessGenFn p, const std::string& tmpl, const SrcList& l,
                         int& NL, const Window& w = {}) {
    readvipsn8_n(iSys, r, p, tmpl, table().nCar(), table().JDCar.data(), w.bSave, w.XCbeg, w.XCend, table().NCoff,
                 w.MJDmax, kRRS, w.ELOmin, w.ELOmax, w.IEORW, w.XRLIM, NL, l, no_save_list());
}

// A file opened on a program unit, for calling a reader directly.
class UnitFile {
public:
    explicit UnitFile(const std::string& path) {
        unit_ = iGetLun(path);
        std::FILE* f = std::fopen(path.c_str(), "r");
        if (unit_ == 0 || f == nullptr || !lun_attach(unit_, f, path)) ADD_FAILURE() << "cannot open " << path;
    }
    ~UnitFile() { unit_ = ifreelun(unit_); }
    UnitFile(const UnitFile&) = delete;
    UnitFile& operator=(const UnitFile&) = delete;
    int unit() const { return unit_; }

private:
    int unit_ = 0;
};

// Everything one processor call returns.
struct Processed {
    int answer = -1, iRec = 0;
    char text[115], name[9];
    std::int32_t iYrS = 0;
    double DoyS = 0;
    float XCE = 0, XC = 0, YL = 0, V = 0, G = 0, dRA = 0, XLS = 0, Dist = 0, XLL = 0, XDL = 0, XE = 0;
    std::string text_string() const { return std::string(text, sizeof text); }
};

inline Processed process_basic(IpsProcessFn p, float XCend = 74.0f) {
    Processed r;
    r.answer = p(r.iRec, table().nCar(), table().JDCar.data(), table().NCoff, XCend, kRRS, std::span<char>(r.text), std::span<char>(r.name), r.iYrS,
                 r.DoyS, r.XCE, r.XC, r.YL, r.V, r.G, r.dRA, r.XLS, r.Dist, r.XLL, r.XDL, r.XE);
    return r;
}

}  // namespace ips_test
