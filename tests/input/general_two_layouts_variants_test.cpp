// Two-layout general files (fixtures/ips_variants/twolayout/): system 4
// lines (a Nagoya record and a B1950 position; speeds -350 and 0) and system
// 5 lines (the old general record, one needing the column repair).
#include "input/general_two_layouts_variants.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "input/ips_error_pairs_variants.hpp"
#include "input/nagoya_records.hpp"
#include "ips_variants_support.hpp"
#include "tests/support/scratch_dir.hpp"

namespace {

using namespace ips_variants;
using ips_test::lines_of;
using ips_test::UnitFile;

// Blank-pads or cuts a line to 115 characters. Each echoed line in the captured stdout has this
// width, which is also the width of the stored record text (66 columns copied plus 49 blanks).
std::string pad115(std::string s) {
    s.resize(115, ' ');
    return s;
}

// Three reads of one system-4 file, each followed by processing: the header with the third
// argument 1, then the two data lines with 0. Stdout is captured across all six calls so the echo
// order can be compared as a whole.
TEST(TwoLayouts, SystemFourLinesEchoedAndNotSkippedForNegativeSpeed) {
    const std::string path = std::string(kDir) + "twolayout/sys4_2004.dat";
    const auto lines = lines_of(path);
    UnitFile f(path);
    testing::internal::CaptureStdout();
    ASSERT_EQ(ireadgen8g(4, f.unit(), 1), 0);  // header
    // The header read still goes through processing, and its answer must be 0.
    const Result header = process_err(iprocessgen8g);
    ASSERT_EQ(ireadgen8g(4, f.unit(), 0), 0);
    const Result r = process_err(iprocessgen8g);
    ASSERT_EQ(ireadgen8g(4, f.unit(), 0), 0);
    const Result zero = process_err(iprocessgen8g);
    const std::string out = testing::internal::GetCapturedStdout();

    // The speed-0 line is read without error but processes to answer 0, while the speed -350 line
    // yields a full result.
    EXPECT_EQ(header.answer, 0);
    expect_geometry(r, "two4.1");  // speed -350 is used
    EXPECT_EQ(r.iRec, 2);
    EXPECT_FLOAT_EQ(r.dV, 45.0f);   // columns 55-58
    EXPECT_FLOAT_EQ(r.dG, -999.0f);
    EXPECT_EQ(r.name_string(), "1148-001 ");
    // Only the first 66 columns come from the file line, and the rest of the 115-column text is
    // blank.
    EXPECT_EQ(r.text_string().substr(0, 66), lines[1].substr(0, 66));
    EXPECT_EQ(r.text_string().substr(66), std::string(49, ' '));
    EXPECT_EQ(zero.answer, 0);

    // Each read call prints " Before general read". The header line is then echoed once and each
    // data line twice, every echo blank-padded to 115 columns.
    const std::string expected_out = " Before general read\n " + pad115(lines[0]) + "\n" + " Before general read\n " +
                                     pad115(lines[1]) + "\n " + pad115(lines[1]) + "\n" + " Before general read\n " +
                                     pad115(lines[2]) + "\n " + pad115(lines[2]) + "\n";
    EXPECT_EQ(out, expected_out);
}

// Two system-5 lines from the old general layout. The header read's return value is not checked
// here, only the two data reads.
TEST(TwoLayouts, SystemFiveLinesAreRepairedOldGeneralRecords) {
    UnitFile f(std::string(kDir) + "twolayout/sys5_2004.dat");
    testing::internal::CaptureStdout();
    ireadgen8g(5, f.unit(), 1);
    ASSERT_EQ(ireadgen8g(5, f.unit(), 0), 0);
    const Result r1 = process_err(iprocessgen8g);
    ASSERT_EQ(ireadgen8g(5, f.unit(), 0), 0);
    const Result r2 = process_err(iprocessgen8g);
    testing::internal::GetCapturedStdout();
    expect_geometry(r1, "old.1");
    expect_geometry(r2, "old.2");
    // Both error fields hold -999 because the old layout supplies neither error.
    EXPECT_FLOAT_EQ(r1.dV, -999.0f);
    EXPECT_FLOAT_EQ(r1.dG, -999.0f);
    // The first 30 columns of the stored record text must match this exact string.
    EXPECT_EQ(r1.text_string().substr(0, 30), "0531+21    4  3  5   9.5028.00");
    // From column 93 to 115 the record text is blank (115 - 92 = 23 characters).
    EXPECT_EQ(r1.text_string().substr(92), std::string(23, ' '));
}

// A two-digit year 60 must come out as 1960. The header-flag read alone is enough to make one
// record available to processing.
TEST(TwoLayouts, YearSixtyPrecessesToNineteenSixty) {
    UnitFile f(std::string(kDir) + "twolayout/sys5_1960.dat");
    testing::internal::CaptureStdout();
    ASSERT_EQ(ireadgen8g(5, f.unit(), 1), 0);
    testing::internal::GetCapturedStdout();
    const Result r = process_err(iprocessgen8g);
    EXPECT_EQ(r.iYrS, 1960);
    // The year lies outside the Carrington table, so answer stays 0. The position is still checked
    // from the record text.
    EXPECT_EQ(r.answer, 0);  // outside the Carrington table
    const std::string t = r.text_string();
    // Right ascension and declination are read back from fixed text offsets (71, 77, 80 and 83,
    // 87, 90), with widths 6 and 4 for the leading fields, and compared with the expected values.
    const int ra[3] = {text_int(t, 71, 6), text_int(t, 77), text_int(t, 80)};
    const int dec[3] = {text_int(t, 83, 4), text_int(t, 87), text_int(t, 90)};
    expect_position(ra, dec, "old1960");
}

// A system-4 file read as system 3: both reads return 0, yet processing gives answer 0.
TEST(TwoLayouts, OtherSystemsGiveNoSource) {
    UnitFile f(std::string(kDir) + "twolayout/sys4_2004.dat");
    testing::internal::CaptureStdout();
    ireadgen8g(3, f.unit(), 1);
    ASSERT_EQ(ireadgen8g(3, f.unit(), 0), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(process_err(iprocessgen8g).answer, 0);
}

TEST(TwoLayouts, ATimeOrPositionOutOfRangeMakesTheLineUnreadable) {
    // A UT that reads 2e23 hours in either layout; a system-4 declination of
    // 91 degrees (columns 80-82).
    std::string south = "1148-001  4 3 5  6.50 0.55   2   25   1  322 2011 -350  45 1.10000     0 48 39   7 55 57";
    // Index 79 is column 80, so the declination field in columns 80-82 becomes " 91".
    south.replace(79, 3, " 91");
    const std::pair<int, std::string> cases[] = {
        {4, "NAME     040301  2+23"}, {5, "NAME     040301  2+23"}, {4, south}};
    for (const auto& [system, line] : cases) {
        SCOPED_TRACE(line);
        ScratchDir d;
        d.write("two.dat", line + "\n");
        UnitFile f(d.file("two.dat"));
        testing::internal::CaptureStdout();
        EXPECT_EQ(ireadgen8g(system, f.unit(), 1), 0);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("%ireadgen8g-W-Skipped, line 1: its fields do not read\n"), std::string::npos) << out;
        EXPECT_EQ(process_err(iprocessgen8g).answer, 0);
    }
}

}  // namespace

// ---- the driver with errors --------------------------------------------------

namespace {

// Runs the g1 driver with a fixed window (XC 2 to 74, elongation 0 to 180, no save list) and
// returns its stdout through out. NL starts at -1 so a call that never sets it shows up in the
// checks.
int read_g1(int& iSys, IpsReadSysFn r, IpsProcessErrFn p, const std::string& tmpl, const SrcList& l, std::string& out) {
    int NL = -1;
    testing::internal::CaptureStdout();
    readvipsn8g1(iSys, r, p, tmpl, ips_test::table().nCar(), ips_test::table().JDCar.data(), false, 2.0f, 74.0f,
                 ips_test::table().NCoff, 0.0, ips_test::kRRS, 0.0f, 180.0f, 0, 180.0f, NL, l,
                 ips_test::no_save_list());
    out = testing::internal::GetCapturedStdout();
    return NL;
}

// iSys goes in as -4 and must come back as 4. The first call prints the g-value line and two "in
// readvips" lines naming the template.
TEST(ErrorDriver, GValueCallKeepsThePositiveSystem) {
    SrcListStorage s(10);
    const SrcList& l = s.list();
    const std::string tmpl = std::string(kDir) + "twolayout/sys4_????.dat";
    std::string out;
    int iSys = -4;
    int NL = read_g1(iSys, ireadgen8g, iprocessgen8g, tmpl, l, out);
    EXPECT_EQ(iSys, 4);
    ASSERT_EQ(NL, 1);  // speed -350 kept, speed 0 skipped
    EXPECT_FLOAT_EQ(l.VOBS(1), -350.0f);
    EXPECT_FLOAT_EQ(l.DVOBS(1), 45.0f);
    EXPECT_FLOAT_EQ(l.DGOBS(1), -999.0f);
    EXPECT_NEAR(l.XC(1), expected("two4.1", "XC"), 3e-4);
    // rfind at position 0 tests that the output begins with these three lines.
    EXPECT_EQ(out.rfind(" This is a g-value read\n in readvips 1 " + tmpl + "\n in readvips 2 " + tmpl + "\n", 0),
              0u)
        << out;
    EXPECT_NE(out.find("%ReadVIPSn-I- obs, 1 sources in"), std::string::npos) << out;

    // The same variable again: no g-value line, no set-up; the list refilled.
    NL = read_g1(iSys, ireadgen8g, iprocessgen8g, tmpl, l, out);
    EXPECT_EQ(NL, 1);
    EXPECT_EQ(out.find("g-value"), std::string::npos);
    EXPECT_EQ(out.find("in readvips"), std::string::npos);
    EXPECT_EQ(out.rfind("%bOpenFile-I-", 0), 0u) << out;
}

// Five Nagoya sources. For each one, DVOBS must equal the number in columns 55-58 (offset 54,
// width 4) of its stored record text.
TEST(ErrorDriver, NagoyaSourcesCarryTheirSpeedErrors) {
    SrcListStorage s(10);
    std::string out;
    int iSys = 4;
    const int NL = read_g1(iSys, ireadnagoyan8g, iprocessnagoyan8g, std::string(ips_test::kDir) + "nagoya/nagoya.????",
                           s.list(), out);
    ASSERT_EQ(NL, 5);
    for (int i = 1; i <= NL; ++i) {
        const auto text = srclist_view(s.list().CSRCVG, i);
        EXPECT_FLOAT_EQ(s.list().DVOBS(i), std::stof(std::string(text.substr(54, 4)))) << i;
        EXPECT_FLOAT_EQ(s.list().DGOBS(i), -999.0f);
    }
}

// The g1 driver over the Nagoya fixtures with a window and a save list.
int read_g1_window(const ips_test::Window& w, const SrcList& l, const SrcList& save) {
    int NL = -1;
    // The system number is fixed at 4 for every call of this wrapper.
    int iSys = 4;
    readvipsn8g1(iSys, ireadnagoyan8g, iprocessnagoyan8g, std::string(ips_test::kDir) + "nagoya/nagoya.????",
                 ips_test::table().nCar(), ips_test::table().JDCar.data(), w.bSave, w.XCbeg, w.XCend,
                 ips_test::table().NCoff, w.MJDmax, ips_test::kRRS, w.ELOmin, w.ELOmax, w.IEORW, w.XRLIM, NL, l,
                 save);
    return NL;
}

TEST(ErrorDriver, SavedSourcesCarryTheirErrors) {
    // The first save-mode call stops between 1148-001 and 1148-002; the second
    // takes 1148-001 from the save list with its speed error.
    SrcListStorage wide(20), s(20), save(20);
    // A wide read with the default window locates 1148-001 (a) and 1148-002 (b). XCend is then set
    // halfway between their XCE values, so the first save-mode call ends between them.
    testing::internal::CaptureStdout();
    const int n = read_g1_window({}, wide.list(), ips_test::no_save_list());
    const int a = ips_test::find_source(wide.list(), n, "1148-001");
    const int b = ips_test::find_source(wide.list(), n, "1148-002");
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    ips_test::Window w;
    w.bSave = true;
    w.XCend = 0.5f * (wide.list().XCE(a) + wide.list().XCE(b));
    read_g1_window(w, s.list(), save.list());
    // Writing 7 into every error slot of s ensures that the errors checked later come from the
    // second call and not from whatever the first call left.
    for (int i = 1; i <= 20; ++i) s.list().DVOBS(i) = s.list().DGOBS(i) = 7.0f;
    // The second call starts at a's XC and runs to 74. Its first entry must be 1148-001, carrying
    // the speed error read from columns 55-58 of its record in the wide list.
    w.XCbeg = wide.list().XC(a);
    w.XCend = 74.0f;
    const int NL = read_g1_window(w, s.list(), save.list());
    w.bSave = false;
    read_g1_window(w, s.list(), ips_test::no_save_list());  // closes the file
    testing::internal::GetCapturedStdout();

    ASSERT_EQ(NL, 3);
    EXPECT_EQ(ips_test::text_of(s.list().CSRC, 1), "1148-001");
    EXPECT_FLOAT_EQ(s.list().DVOBS(1), std::stof(std::string(srclist_view(wide.list().CSRCVG, a).substr(54, 4))));
    EXPECT_FLOAT_EQ(s.list().DGOBS(1), -999.0f);
}

TEST(ErrorDriver, LineOfSightWindowOfItsOwn) {
    // The g1 driver's window test rejects every source; the plain driver's
    // stays off.
    SrcListStorage s(20), plain(20);
    // Sets a line-of-sight window before both reads and resets it to zeros right after, so later
    // tests run without it. The g1 read must keep 0 sources while the plain reader still returns
    // 5.
    readvipsloscheckng(500.0f, 501.0f, 4, 1, 0.25f);
    testing::internal::CaptureStdout();
    const int NL = read_g1_window({}, s.list(), ips_test::no_save_list());
    const int n_plain = ips_test::read_basic(ireadnagoyan8, iprocessnagoyan8,
                                             std::string(ips_test::kDir) + "nagoya/nagoya.????", plain.list());
    const std::string out = testing::internal::GetCapturedStdout();
    readvipsloscheckng(0.0f, 0.0f, 0, 0, 0.0f);
    EXPECT_EQ(NL, 0);
    EXPECT_EQ(n_plain, 5);
    EXPECT_NE(out.find("%ReadVIPSn-I- obs, 0 sources in 1986-2058  5 ; sources rejected\n"), std::string::npos)
        << out;
}

}  // namespace
