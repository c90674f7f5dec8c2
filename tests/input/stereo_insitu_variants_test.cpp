// STEREO hourly samples as sources at the spacecraft, line by line, on a
// hand-made file (fixtures/stereo/sta_2007.dat; stb_2007.dat is the same):
//   a header line; 2007 day 74 (March 15) hours 5-8 and day 75 hour 0; a
//   short line. Speeds 450, 380.6, a fill value, 400.5 and 20 km/s;
//   densities 3.25, 12.5, 4, 5.5 and 99.99 cm^-3.
#include "input/stereo_insitu_variants.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "science/body_positions.hpp"
#include "support/calendar.hpp"
#include "science/carrington.hpp"
#include "insitu_test_support.hpp"
#include "tests/support/exit_capture.hpp"

namespace {

using insitu_test::text_of;
using insitu_test::window_line;

// Length of the table made by map_tzero, given to every reader and, negated, to xmap_sc_pos8.
constexpr int kNCar = 20;
constexpr float kRRS = 0.1f;

// The table is built once, on the first call, through a function-local static. The print from
// map_tzero is captured and thrown away. Tests that capture stdout themselves call table() first,
// so this capture never runs inside theirs.
const double* table() {
    static std::vector<double> jd = [] {
        std::vector<double> t(kNCar);
        testing::internal::CaptureStdout();
        map_tzero(earth, 2007, 1.0f, 0.01f, kNCar, t.data());
        testing::internal::GetCapturedStdout();
        return t;
    }();
    return jd.data();
}

// A missing file gives an empty vector, and take_file then feeds no lines.
std::vector<std::string> lines_of(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// The day fraction is divided in float and then widened, so hour 5 gives 74 + 5/24 carrying float
// rounding. Expected DOYS values are built the same way.
double doys_of(int doy, int hour) { return doy + static_cast<double>(static_cast<float>(hour) / 24.0f); }
// Earth's Carrington variable at the sample time. Used both as the XC given to get_scparams and as
// the window bounds of the window test.
float earth_xc(int doy, int hour) { return xmap_sc_pos8(earth8, 2007, doys_of(doy, hour), -kNCar, table()); }


// A list whose label field holds the 10-character STEREO labels.
struct List {
    int NLmax;
    // Per-entry text widths are 11, 115 and 10 characters; each Array2 takes the width first and
    // the entry count second.
    std::vector<char> cfiles, csrcvg, csrc;
    std::vector<std::int32_t> iyrs, ibodys;
    std::vector<double> doys;
    // Starts at -1 so a test can see a field that a reading did not write, such as GOBS after a
    // speed reading.
    std::vector<float> reals[10];
    // These views point into this object's vectors, so a copy of List would still write into the
    // original's buffers.
    SrcList l;
    explicit List(int n)
        : NLmax(n), cfiles(11 * n, ' '), csrcvg(115 * n, ' '), csrc(10 * n, ' '), iyrs(n), ibodys(n), doys(n) {
        for (auto& r : reals) r.assign(n, -1.0f);
        l.NLmax = n;
        l.CFILES = Array2<char>(cfiles.data(), 11, n);
        l.CSRCVG = Array2<char>(csrcvg.data(), 115, n);
        l.CSRC = Array2<char>(csrc.data(), 10, n);
        l.IYRS = Array1<std::int32_t>(iyrs.data(), n);
        l.IBODYS = Array1<std::int32_t>(ibodys.data(), n);
        l.DOYS = Array1<double>(doys.data(), n);
        Array1<float>* f[] = {&l.DIST, &l.XLS, &l.XLL, &l.XDL, &l.XCE, &l.XE, &l.XC, &l.YL, &l.VOBS, &l.GOBS};
        for (int i = 0; i < 10; ++i) *f[i] = Array1<float>(reals[i].data(), n);
    }
};

// A density reading gets the limits 100 and 0.1, a speed reading 900 and 200, so 20 km/s is
// rejected as a speed while 99.99 is kept as a density. first is the count already in the list;
// new entries start at first + 1. The default window 0..19 spans the whole table.
StereoReading reading(const char* name, char craft, bool density, List& list, int first, float XCbeg = 0.0f,
                      float XCend = 19.0f) {
    return StereoReading{craft, density,
                         {name, kNCar, table(), XCbeg, XCend, density ? 100.0f : 900.0f, density ? 0.1f : 200.0f,
                          kRRS, list.NLmax, first, list.l}};
}

// Every line goes in, header and short line included, so stereo_take_line itself must pass over
// the lines it cannot parse.
void take_file(StereoReading& r, const std::string& path) {
    for (const auto& line : lines_of(path))
        stereo_take_line(r, line);
}

// The entry's geometry is that of the spacecraft at the sample time.
void expect_geometry(const SrcList& l, int k, std::int32_t body, int doy, int hour, float speed, bool stereo_b) {
    float f[8];
    float ra = 0, dec = 0;
    // The eight outputs arrive in the order DIST, XLS, XLL, XDL, XCE, XE, XC, YL; ra and dec are
    // not checked.
    get_scparams(body, 1, 2007, doys_of(doy, hour), earth_xc(doy, hour), kRRS, speed, &f[0], &f[1], &f[2], &f[3],
                 &f[4], &f[5], &f[6], &f[7], ra, dec);
    EXPECT_FLOAT_EQ(l.DIST(k), f[0]);
    EXPECT_FLOAT_EQ(l.XLS(k), f[1]);
    // For STEREO B the list's XLL is expected 360 below get_scparams's value.
    EXPECT_FLOAT_EQ(l.XLL(k), stereo_b ? f[2] - 360.0f : f[2]);
    EXPECT_FLOAT_EQ(l.XDL(k), f[3]);
    EXPECT_FLOAT_EQ(l.XCE(k), f[4]);
    EXPECT_FLOAT_EQ(l.XE(k), f[5]);
    EXPECT_FLOAT_EQ(l.XC(k), f[6]);
    EXPECT_FLOAT_EQ(l.YL(k), f[7]);
    EXPECT_EQ(l.IBODYS(k), body);
}

TEST(StereoLine, LabelsAndRecordText) {
    StereoSample s;
    // The last field is speed times 100, so 4.500000E+04 reads as 450 km/s.
    ASSERT_TRUE(stereo_parse_line("2007 074 05        3.25      4.500000E+04", s));
    EXPECT_EQ(s.year, 2007);
    EXPECT_EQ(s.doy, 74);
    EXPECT_EQ(s.hour, 5);
    EXPECT_FLOAT_EQ(s.density, 3.25f);
    EXPECT_FLOAT_EQ(s.speed, 450.0f);
    // The parser gives only the day of year, so month and day are set by hand for the label.
    s.month = 3;
    s.day = 15;
    char label[10];
    stereo_label('A', true, s, label);
    EXPECT_EQ(std::string(label, 10), "SA07031505");
    stereo_label('A', false, s, label);
    // The other label form replaces leading zeros with blanks and keeps one digit of the year:
    // 2007 day 74 hour 5 becomes "SA 7 315 5".
    EXPECT_EQ(std::string(label, 10), "SA 7 315 5");
    char text[66];
    stereo_record_text("SA07031505", s, text);
    EXPECT_EQ(std::string(text, 66),
              "SA07031505 7 315  5.00" + std::string(27, ' ') + "  450" + "    " + " 3.25000");
    EXPECT_FALSE(stereo_parse_line("2007 075 01       3.00", s));          // short of the speed field
    EXPECT_FALSE(stereo_parse_line("YEAR DOY HR       DENS      V*100", s));  // letters
}

TEST(StereoLine, SpeedReadingOfStereoA) {
    List list(10);
    StereoReading r = reading("readSA8_v", 'A', false, list, 0);
    take_file(r, "fixtures/stereo/sta_2007.dat");
    // The five samples give three, which fill entries 1..3; entry 3 is hour 8, since hour 7 is the
    // fill value.
    ASSERT_EQ(r.c.count, 3);  // 450, 380.6, 400.5 (the fill value and 20 km/s are out of range)
    const SrcList& l = list.l;
    EXPECT_EQ(text_of(l.CSRC, 1), "SA07031505");
    EXPECT_EQ(text_of(l.CSRC, 3), "SA07031508");
    EXPECT_EQ(text_of(l.CSRCVG, 1),
              "SA07031505 7 315  5.00" + std::string(27, ' ') + "  450    " + " 3.25000" + std::string(49, ' '));
    // Columns 49..53 of the record text hold the speed, written as a whole number.
    EXPECT_EQ(text_of(l.CSRCVG, 3).substr(49, 5), "  401");  // 400.5 rounds half away from zero
    EXPECT_FLOAT_EQ(l.VOBS(1), 450.0f);
    EXPECT_FLOAT_EQ(l.VOBS(2), 380.6f);
    EXPECT_FLOAT_EQ(l.VOBS(3), 400.5f);
    EXPECT_EQ(l.IYRS(2), 2007);
    EXPECT_DOUBLE_EQ(l.DOYS(2), doys_of(74, 6));
    EXPECT_FLOAT_EQ(l.GOBS(1), -1.0f);  // not written by a speed reading
    expect_geometry(l, 1, 13, 74, 5, 450.0f, false);
    expect_geometry(l, 3, 13, 74, 8, 400.5f, false);  // traced with the unrounded speed
}

TEST(StereoLine, DensityReadingOfStereoBContinuesTheCount) {
    List list(10);
    StereoReading a = reading("readSA8_d", 'A', true, list, 0);
    take_file(a, "fixtures/stereo/sta_2007.dat");
    ASSERT_EQ(a.c.count, 4);
    // All four densities lie within 0.1..100. The sample with the fill speed is still taken, and
    // is counted in without_speed.
    EXPECT_EQ(a.c.without_speed, 1);  // density 4.00 with the fill speed

    // B starts with first equal to A's count, so its samples fill entries 5..8.
    StereoReading b = reading("readSB8_d", 'B', true, list, a.c.count);
    take_file(b, "fixtures/stereo/stb_2007.dat");
    ASSERT_EQ(b.c.count, 4);
    const SrcList& l = list.l;
    EXPECT_EQ(text_of(l.CSRC, 1), "SA 7 315 5");
    EXPECT_EQ(text_of(l.CSRC, 5), "SB 7 315 5");
    EXPECT_EQ(text_of(l.CSRC, 8), "SB 7 316 0");
    EXPECT_FLOAT_EQ(l.GOBS(6), 12.5f);
    EXPECT_FLOAT_EQ(l.GOBS(8), 99.99f);
    EXPECT_FLOAT_EQ(l.VOBS(8), -1.0f);  // not written by a density reading
    // The record shows 20 km/s even though that speed fails the speed limits, because a density
    // reading keeps it.
    EXPECT_EQ(text_of(l.CSRCVG, 8).substr(0, 66),
              "SB 7 316 0 7 316  0.00" + std::string(27, ' ') + "   20    " + "99.99000");
    expect_geometry(l, 3, 13, 74, 8, 400.5f, false);
    expect_geometry(l, 5, 14, 74, 5, 450.0f, true);  // XLL 360 below get_scparams's
    expect_geometry(l, 8, 14, 75, 0, 20.0f, true);
}

TEST(StereoLine, WindowOnEarthsCarringtonVariableInclusive) {
    List list(10);
    // The window runs from Earth's XC at hour 6 to hour 8 and includes both ends. Hour 5 falls
    // before it and hour 7 is the fill value, which leaves two samples.
    StereoReading r = reading("readSA8_v", 'A', false, list, 0, earth_xc(74, 6), earth_xc(74, 8));
    take_file(r, "fixtures/stereo/sta_2007.dat");
    ASSERT_EQ(r.c.count, 2);
    EXPECT_EQ(text_of(list.l.CSRC, 1), "SA07031506");
    EXPECT_EQ(text_of(list.l.CSRC, 2), "SA07031508");
}

TEST(StereoLine, NeverAppendsPastTheCapacity) {
    List list(4);
    // Capacity 4 with 2 entries already present leaves room for two. The rest of the file is
    // dropped, and the full message is printed once.
    StereoReading r = reading("readSB8_v", 'B', false, list, 2);
    testing::internal::CaptureStdout();
    take_file(r, "fixtures/stereo/stb_2007.dat");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(r.c.count, 2);
    EXPECT_TRUE(r.c.full);
    EXPECT_EQ(out, " In readSB8_v. Source list full (NLmax = 4): not all data processed\n");
    EXPECT_EQ(text_of(list.l.CSRC, 3), "SB07031505");
    EXPECT_EQ(text_of(list.l.CSRC, 4), "SB07031506");
}

TEST(StereoLineDeathTest, DayOutsideTheYearStopsTheRun) {
    List list(4);
    StereoReading r = reading("readSA8_v", 'A', false, list, 0);
    // 2007 has 365 days, so day 366 makes the date conversion print its message and exit with code
    // 0.
    const std::string out =
        stdout_of_exit([&] { stereo_take_line(r, "2007 366 05        3.25      4.500000E+04"); }, 0);
    EXPECT_NE(out.find("DATE_DOY: invalid iDoy"), std::string::npos) << out;
}

}  // namespace

// ---- the readers ---------------------------------------------------------------

namespace {

const std::string kA = "fixtures/stereo/sta_????.dat";
const std::string kB = "fixtures/stereo/stb_????.dat";

TEST(StereoReaders, TwoReadersOnOneListContinueTheCount) {
    List list(20);
    int N = 0;
    table();
    testing::internal::CaptureStdout();
    // The window is 1..4 and two entries are already in the list, so the STEREO A samples land
    // from entry 3 and N ends at 3.
    readSA8_v(kA, kNCar, table(), 1.0f, 4.0f, 900.0f, 200.0f, 0, kRRS, 20, 2, N, list.l);
    const std::string a = testing::internal::GetCapturedStdout();
    ASSERT_EQ(N, 3);
    testing::internal::CaptureStdout();
    readSB8_v(kB, kNCar, table(), 1.0f, 4.0f, 900.0f, 200.0f, 0, kRRS, 20, 2, N, list.l);
    const std::string b = testing::internal::GetCapturedStdout();
    ASSERT_EQ(N, 6);
    // B's reader is given the N left by A, so its entries follow at 4..6 and N reaches 6.
    EXPECT_EQ(text_of(list.l.CSRC, 3), "SA07031505");  // after the NL = 2 entries
    EXPECT_EQ(text_of(list.l.CSRC, 6), "SB07031505");
    EXPECT_EQ(list.l.IBODYS(6), 14);
    EXPECT_EQ(a, window_line(table(), "readSA8_v", "begins after Doy", 1) +
                     window_line(table(), "readSA8_v", "ends before Doy", 5) +
                     " " + kA + "\n fixtures/stereo/sta_2007.dat" + std::string(80 - 28, ' ') + "\n" +
                     " Number of STEREO A in-situ velocity sources = 3\n \n");
    EXPECT_NE(b.find(" Number of STEREO B in-situ velocity sources = 3\n \n"), std::string::npos) << b;
}

TEST(StereoReaders, DensityReaderCountsOnlyItsOwnEntries) {
    List list(20);
    // The reader is started with N = 5, so its four accepted samples fill entries 6..9.
    int N = 5;
    table();
    testing::internal::CaptureStdout();
    readSB8_d(kB, kNCar, table(), 1.0f, 4.0f, 100.0f, 0.1f, 0, kRRS, 20, 20, 0, N, list.l);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(N, 9);
    EXPECT_EQ(text_of(list.l.CSRC, 6), "SB 7 315 5");
    EXPECT_NE(out.find(" Number of STEREO B in-situ density sources = 4\n \n"), std::string::npos) << out;
    EXPECT_NE(out.find("Samples not used for a missing or non-positive speed: 1"), std::string::npos) << out;
}

TEST(StereoReaders, MissingSecondYearReturnsWithoutCountLine) {
    List list(20);
    int N = 0;
    table();
    testing::internal::CaptureStdout();
    // The window 1..14 reaches past the 2007 file. The reader prints the 2008 name it cannot read
    // and returns without its count line, having kept A's four 2007 samples.
    readSA8_d(kA, kNCar, table(), 1.0f, 14.0f, 100.0f, 0.1f, 0, kRRS, 20, 20, 0, N, list.l);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(N, 4);
    EXPECT_NE(out.find("sta_2008.dat"), std::string::npos) << out;
    EXPECT_EQ(out.find("Number of"), std::string::npos) << out;
}

TEST(StereoReaders, FullListStopsTheReading) {
    List list(4);
    int N = 1;
    table();
    testing::internal::CaptureStdout();
    // The full message reports the list's capacity of 4, not the 30 passed in the argument list.
    readSA8_v(kA, kNCar, table(), 1.0f, 4.0f, 900.0f, 200.0f, 0, kRRS, 30, 1, N, list.l);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(N, 3);  // entries 3 and 4
    EXPECT_NE(out.find(" In readSA8_v. Source list full (NLmax = 4): not all data processed\n"), std::string::npos)
        << out;
    EXPECT_NE(out.find(" Number of STEREO A in-situ velocity sources = 2\n"), std::string::npos);
}

}  // namespace
