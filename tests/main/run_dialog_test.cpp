// The run dialog, driven by answer files: golden transcripts through the real
// program, the settings each path leaves in the data model, the stops, and
// the ranges of the prompts that size fixed capacities.
#include "main/run_dialog.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "main/start_up.hpp"
#include "output/t3d_record.hpp"
#include "support/os_services.hpp"
#include "tests/main/program_process.hpp"
#include "tests/support/scratch_dir.hpp"

namespace {

const std::string kReference = std::string(HT_TEST_DIR) + "/reference/";

// Julian date of the start of Carrington rotation n (mean formula with its
// periodic terms, from the published rotation ephemeris), for rough checks.
double carrington_start(double n) {
    const double m = (281.96 + 26.882476 * n) * M_PI / 180.0;
    return 2398140.2270 + 27.2752316 * n + 0.1454 * std::sin(m) - 0.0085 * std::sin(2 * m) -
           0.0141 * std::cos(2 * m);
}
constexpr double kMJDZero = 2400000.5;
constexpr float kRRS = 15 * 0.004652406f;  // -15 solar radii in AU

// Matches a transcript against a golden text: literal text byte for byte;
// {{PAD}} one or more blanks; {{NUM}} a number; {{REST}} the rest of a line.
// Returns "" on success, else
// where the two part. With `more` the output may go on after the golden text
// (the phases after the dialog).
std::string match_golden(const std::string& golden, const std::string& out, bool more = false) {
    std::size_t g = 0, o = 0;
    while (g < golden.size()) {
        if (golden.compare(g, 7, "{{PAD}}") == 0) {
            const std::size_t start = o;
            while (o < out.size() && out[o] == ' ') ++o;
            if (o == start) return "no blanks at output offset " + std::to_string(start);
            g += 7;
        } else if (golden.compare(g, 8, "{{REST}}") == 0) {
            while (o < out.size() && out[o] != '\n') ++o;
            g += 8;
        } else if (golden.compare(g, 7, "{{NUM}}") == 0) {
            const std::size_t start = o;
            while (o < out.size() && std::string_view("0123456789.E+-").find(out[o]) != std::string_view::npos) ++o;
            if (o == start) return "no number at output offset " + std::to_string(start);
            g += 7;
        } else {
            if (o >= out.size() || out[o] != golden[g]) {
                const std::size_t from = g < 60 ? 0 : g - 60;
                return "differs at output offset " + std::to_string(o) + "\n golden: ..." +
                       golden.substr(from, 120) + "\n output: ..." + out.substr(o < g - from ? 0 : o - (g - from), 120);
            }
            ++g;
            ++o;
        }
    }
    return o == out.size() || more ? "" : "output goes on: " + out.substr(o, 200);
}

// The output after the start-up lines (the dialog and what follows).
std::string after_start_up(const std::string& out) {
    const std::size_t p = out.find("%MAP_TZERO-I-JDCar,   End yr");
    if (p == std::string::npos) return out;
    return out.substr(out.find('\n', p) + 1);
}

// A temporary world for one run: data directory with the template folders,
// Cambridge maps (edited), a temporary directory.
struct World {
    ScratchDir d;
    World() {
        for (const char* sub : {"dat/nagoya", "dat/ooty", "cam", "tmp", "work"})
            std::filesystem::create_directories(d.file(sub));
        d.write("cam/e48500.dat");
        d.write("empty.txt");
    }
    std::string dat() const { return d.file("dat"); }
    std::map<std::string, std::string> env() const {
        return {{"DAT", dat()}, {"CAM", d.file("cam")}, {"TEMP", d.file("tmp")}, {"TZ", "UTC"}};
    }
    // Runs the program in the working directory work/ (empty unless a run
    // leaves files there).
    ProgramRun run(const std::vector<std::string>& words, const std::string& answers) const {
        return ProgramProcess(words, answers, env(), d.file("out.txt"), d.file("work")).finish();
    }
    std::string answers(const std::string& text) const {
        d.write("answers.txt", text);
        return d.file("answers.txt");
    }
};

// Runs start-up and the dialog in this process on the given words and answer
// file, and returns the model.
std::unique_ptr<RunModel> dialog_in_process(const World& w, const std::vector<std::string>& words,
                                            const std::string& answers) {
    std::vector<EnvVar> vars;
    vars.reserve(4);
    for (const auto& [k, v] : w.env()) vars.emplace_back(k.c_str(), v.c_str());
    std::vector<std::string> argv_text{"ips-tomography"};
    argv_text.insert(argv_text.end(), words.begin(), words.end());
    std::vector<char*> argv;
    for (auto& s : argv_text) argv.push_back(s.data());
    os_set_arguments(static_cast<int>(argv.size()), argv.data());
    auto m = std::make_unique<RunModel>();
    if (std::freopen(answers.c_str(), "r", stdin) == nullptr) ADD_FAILURE() << "stdin";
    testing::internal::CaptureStdout();
    start_up(*m);
    run_dialog(*m);
    testing::internal::GetCapturedStdout();
    if (std::freopen("/dev/null", "r", stdin) == nullptr) ADD_FAILURE() << "stdin";
    os_set_arguments(0, nullptr);
    return m;
}

struct DialogPath {
    std::string name;
    std::function<std::vector<std::string>(const World&)> words;
    std::function<void(const World&, const RunModel&)> check;
};

std::string wind_template(const World& w) { return w.d.file("insitu/wind_????.hravg"); }

void check_common_defaults(const RunModel& m) {
    EXPECT_FLOAT_EQ(m.settings.RRS, kRRS);
    EXPECT_FLOAT_EQ(m.run.RRSV, kRRS);
    EXPECT_FLOAT_EQ(m.run.RRSG, kRRS);
    EXPECT_FLOAT_EQ(m.settings.RRX, 1.0f);
    EXPECT_FLOAT_EQ(m.settings.CONRV, 14.0f);
    EXPECT_FLOAT_EQ(m.settings.CONVT, 0.65f);
    EXPECT_FLOAT_EQ(m.settings.PWRV, 0.2f);
    EXPECT_EQ(m.run.MODE3D2, -2);
    EXPECT_EQ(m.run.NINTER2, 3);
    EXPECT_EQ(m.run.IHRMIN, 1);
    EXPECT_EQ(m.run.IHRBMIN, 1);
    EXPECT_EQ(m.run.IHRBMAX, 31);
    EXPECT_FALSE(m.bodies.BEXTRACT(3));
    EXPECT_TRUE(m.bodies.BEXTRACTF(3));
    EXPECT_TRUE(m.settings.BSOURCE);
    EXPECT_FALSE(m.settings.BMAGNETIC);
    EXPECT_EQ(m.settings.NITERT >= 9 ? m.settings.NITERT / 2 : -1, m.settings.LIMITOG);
}

// The period of a rotation-mode run: rotation r, n rotations averaged.
void check_rotation(const RunModel& m, float rotation, int averaged, int year) {
    EXPECT_FLOAT_EQ(m.run.XCstrt + static_cast<float>(m.run.NCoff), rotation);
    EXPECT_EQ(m.settings.NC, averaged);
    EXPECT_FLOAT_EQ(m.run.XCbeg, m.run.XCstrt - 0.5f);
    EXPECT_FLOAT_EQ(m.run.XCend, m.run.XCstrt + static_cast<float>(averaged) + 0.5f);
    // MJDcntr: the middle of the requested rotation; MJDend: the window's end.
    EXPECT_NEAR(m.run.MJDcntr, (carrington_start(rotation) + carrington_start(rotation + 1)) / 2 - kMJDZero, 0.3);
    EXPECT_NEAR(m.run.MJDend, (carrington_start(rotation + averaged) + carrington_start(rotation + averaged + 1)) / 2 -
                                  kMJDZero, 0.3);
    EXPECT_EQ(m.run.iYrWork, year);
}

const std::vector<DialogPath>& paths() {
    static const std::vector<DialogPath> all = {
        {"nagoya_both", [](const World&) { return std::vector<std::string>{"nagoya=nagoya"}; },
         [](const World& w, const RunModel& m) {
             check_common_defaults(m);
             EXPECT_FALSE(m.run.bForecast);
             EXPECT_EQ(m.settings.NITERT, 18);
             EXPECT_TRUE(m.run.bVcon);
             EXPECT_TRUE(m.run.bGcon);
             EXPECT_EQ(m.run.iVSystem, 4);
             EXPECT_EQ(m.run.iGSystem, 4);
             EXPECT_EQ(m.settings.ISYS(4), 4);
             EXPECT_EQ(m.settings.NLOSWV, 1);
             EXPECT_EQ(m.settings.NLOSWG, 1);
             EXPECT_FALSE(m.run.bInsituV || m.run.bVACE || m.run.bVACE2 || m.run.bVWind || m.run.bVCELIAS);
             EXPECT_FALSE(m.run.bFitD || m.run.bDACE || m.run.bDACE2 || m.run.bDWind || m.run.bDCELIAS);
             EXPECT_FALSE(m.run.bFitGmean);
             EXPECT_EQ(m.texts.CWILDNAGOYA, w.dat() + "/nagoya/nagoya.????");
             EXPECT_EQ(m.texts.CWILDOOTY, "");
             EXPECT_EQ(m.texts.CWILDWIND, "");
             EXPECT_EQ(m.settings.NMIDHRV, -9);
             EXPECT_EQ(m.settings.NMIDHRG, -9);
             EXPECT_EQ(m.gridV.NT, 44);
             EXPECT_EQ(m.gridG.NT, 44);
             EXPECT_EQ(m.settings.LIMITOV, 9);
             EXPECT_FLOAT_EQ(m.settings.XELOWV, 11.5f);
             EXPECT_FLOAT_EQ(m.settings.VLIML, 100.0f);  // VLIL for Nagoya
             EXPECT_FLOAT_EQ(m.settings.XELOWG, 11.5f);
             EXPECT_FLOAT_EQ(m.settings.XEHIGHG, 180.0f);
             EXPECT_FLOAT_EQ(m.settings.PWG, 0.35f);
             EXPECT_FLOAT_EQ(m.settings.PWV, 0.35f);
             check_rotation(m, 2100.0f, 3, 2010);
             EXPECT_TRUE(m.settings.BWRITE3D1);
             EXPECT_EQ(m.run.NINTER1, 4);
             EXPECT_FALSE(m.settings.BONEOR1);
             EXPECT_EQ(m.run.MODE3D1, 0);
         }},
        {"ooty_wind",
         [](const World& w) { return std::vector<std::string>{"ooty=ooty", "wind=" + wind_template(w)}; },
         [](const World& w, const RunModel& m) {
             check_common_defaults(m);
             EXPECT_EQ(m.run.iVSystem, 3);
             EXPECT_EQ(m.run.iGSystem, 3);
             EXPECT_TRUE(m.run.bInsituV);
             EXPECT_TRUE(m.run.bVWind);
             EXPECT_FALSE(m.run.bVACE || m.run.bVACE2 || m.run.bVCELIAS);
             EXPECT_FLOAT_EQ(m.settings.VVMIN, 100.0f);
             EXPECT_FLOAT_EQ(m.settings.VVMAX, 1400.0f);
             EXPECT_TRUE(m.run.bFitD);
             EXPECT_TRUE(m.run.bDWind);
             EXPECT_FALSE(m.run.bDACE || m.run.bDACE2 || m.run.bDCELIAS);
             EXPECT_TRUE(m.run.bFitGmean);
             EXPECT_FLOAT_EQ(m.settings.DMIN, 0.1f);
             EXPECT_FLOAT_EQ(m.settings.DMAX, 200.0f);
             EXPECT_EQ(m.texts.CWILDOOTY, w.dat() + "/ooty/ooty.????");
             EXPECT_EQ(m.texts.CWILDWIND, wind_template(w));
             EXPECT_EQ(m.texts.CWILDNAGOYA, "");
             EXPECT_EQ(m.texts.CWILDACE, "");
             EXPECT_EQ(m.settings.NMIDHRV, -6);
             EXPECT_EQ(m.settings.NMIDHRG, -6);
             EXPECT_FLOAT_EQ(m.settings.VLIML, 201.0f);
             check_rotation(m, 2056.0f, 1, 2007);
             EXPECT_EQ(m.run.MODE3D1, -2);
             EXPECT_EQ(m.run.NINTER1, 3);
         }},
        {"general_nagoya", [](const World&) { return std::vector<std::string>{"gen=nagoya"}; },
         [](const World& w, const RunModel& m) {
             check_common_defaults(m);
             EXPECT_EQ(m.settings.NITERT, 8);
             EXPECT_EQ(m.settings.LIMITOV, -1);
             EXPECT_EQ(m.run.iVSystem, 5);
             EXPECT_EQ(m.run.iGSystem, 5);
             EXPECT_EQ(m.texts.CWILDGENS(4), w.dat() + "/nagoya/nagoya.????");
             EXPECT_EQ(m.texts.CWILDNAGOYA, "");
             EXPECT_FALSE(m.run.bInsituV);
             EXPECT_FALSE(m.run.bFitD);
             EXPECT_EQ(m.gridV.NT, 53);  // 60 cut to 53, then kept
             EXPECT_EQ(m.gridG.NT, 44);
             EXPECT_EQ(m.settings.IEORWV, -1);  // West
             EXPECT_EQ(m.settings.IEORWG, 0);
             EXPECT_FLOAT_EQ(m.settings.XELOWNV, 11.5f);
             EXPECT_FLOAT_EQ(m.settings.XELOWV, 11.5f);
             EXPECT_FLOAT_EQ(m.settings.XELOWPV, 26.1f);  // not asked
             EXPECT_FLOAT_EQ(m.settings.VLIML, 100.0f);
             EXPECT_FLOAT_EQ(m.settings.GLIMNF, 1.0f);
             check_rotation(m, 2000.0f, 1, 2003);
         }},
        {"cambridge", [](const World&) { return std::vector<std::string>{"nagoya=nagoya"}; },
         [](const World&, const RunModel& m) {
             check_common_defaults(m);
             EXPECT_FALSE(m.run.bVcon);
             EXPECT_TRUE(m.run.bGcon);
             EXPECT_FALSE(m.settings.BVMV2);
             EXPECT_EQ(m.run.iVSystem, 0);
             EXPECT_EQ(m.run.iGSystem, 2);
             EXPECT_EQ(m.settings.NLOSWG, 2);
             EXPECT_EQ(m.texts.CCAM, "$CAM");
             EXPECT_EQ(m.run.iCamMode, 1);  // edited maps only
             EXPECT_EQ(m.settings.MJDFRST, 48180);
             EXPECT_EQ(m.settings.MJDLAST, 49622);
             EXPECT_EQ(m.texts.CWILDNAGOYA, "");
             EXPECT_EQ(m.settings.NMIDHRG, 0);
             EXPECT_FLOAT_EQ(m.settings.XELOWG, 30.0f);
             EXPECT_FLOAT_EQ(m.settings.XEHIGHG, 80.0f);
             EXPECT_FLOAT_EQ(m.settings.PWG, 0.15f);
             EXPECT_FLOAT_EQ(m.settings.PWV, 0.15f);
             check_rotation(m, 1884.0f, 1, 1994);
         }},
        {"forecast", [](const World&) { return std::vector<std::string>{"nagoya=nagoya"}; },
         [](const World&, const RunModel& m) {
             check_common_defaults(m);
             EXPECT_TRUE(m.run.bForecast);
             EXPECT_EQ(m.settings.IOFFUT, 7);
             EXPECT_EQ(m.settings.NLVMIN, 25);
             EXPECT_EQ(m.settings.NLGMIN, 25);
             EXPECT_DOUBLE_EQ(m.run.MJDcntr, 60000.25);
             EXPECT_DOUBLE_EQ(m.run.MJDend, 60000.25);
             EXPECT_EQ(m.settings.NC, 0);
             EXPECT_FLOAT_EQ(m.run.XCend - m.run.XCbeg, 2.0f);
             EXPECT_EQ(m.run.iYrWork, 2023);
             EXPECT_FLOAT_EQ(m.run.DoyWork, 56.25f);
             float word11 = 0.0f;
             t3d_get(11, 1, &word11);
             EXPECT_FLOAT_EQ(word11, m.run.XCstrt + 0.5f);
             // Earth's Carrington variable at MJD 60000.25, within a few
             // hundredths of a rotation of the mean ephemeris.
             double n = 2267.0;
             while (carrington_start(n + 1) <= 60000.25 + kMJDZero) n += 1;
             const double rotation = n + (60000.25 + kMJDZero - carrington_start(n)) /
                                             (carrington_start(n + 1) - carrington_start(n));
             EXPECT_NEAR(m.run.XCstrt + 0.5 + m.run.NCoff, rotation, 0.02);
         }},
    };
    return all;
}

void run_path(const DialogPath& path) {
    World w;
    const std::vector<std::string> words = path.words(w);
    const std::string answers = kReference + path.name + ".answers";
    const ProgramRun r = w.run(words, answers);
    // The reading of the sources follows the dialog and ends the run on the
    // World's missing data files (status 2) or sources (status 0).
    EXPECT_TRUE(r.status == 2 || r.status == 0) << r.status;
    std::string golden = ScratchDir::read_file(kReference + path.name + ".golden");
    if (const auto p = golden.find("{{WIND}}"); p != std::string::npos) {
        std::string t = wind_template(w);
        t.resize(75, ' ');
        golden.replace(p, 8, t);
    }
    EXPECT_EQ(match_golden(golden, after_start_up(r.out), true), "");
    const auto m = dialog_in_process(w, words, answers);
    path.check(w, *m);
}

}  // namespace

TEST(RunDialog, NagoyaBothKinds) { run_path(paths()[0]); }

// Magnetic maps of two types on the command line: only the factors of the
// components given are asked, and the known effects adjust them.
TEST(RunDialog, MagneticMapsAndFactors) {
    World w;
    const std::vector<std::string> words = {"nagoya=nagoya", "wso_rr=" + w.d.file("wso/*.dat"),
                                            "wso_tc=" + w.d.file("wso/*.dat")};
    const std::string answers = kReference + "magnetic.answers";
    const ProgramRun r = w.run(words, answers);
    EXPECT_EQ(r.status, 2);  // the reading after the dialog finds no data files
    EXPECT_EQ(match_golden(ScratchDir::read_file(kReference + "magnetic.golden"), after_start_up(r.out), true), "");
    const auto m = dialog_in_process(w, words, answers);
    EXPECT_TRUE(m->settings.BMAGNETIC);
    for (int k = 1; k <= 16; ++k) EXPECT_EQ(m->bfield.BWILDMAG(k), k == 1 || k == 3) << k;
    EXPECT_EQ(m->bfield.CWILDMAG(1), w.d.file("wso/*.dat"));
    EXPECT_TRUE(m->settings.BMAGEXX);
    EXPECT_TRUE(m->settings.BMAGEX);
    EXPECT_TRUE(m->settings.BADJUST);
    EXPECT_FLOAT_EQ(m->run.BFACTRR, 2.0f);
    EXPECT_FLOAT_EQ(m->run.BFACTRC, 0.0f);
    EXPECT_FLOAT_EQ(m->run.BFACTTC, 2.0f);
    EXPECT_FLOAT_EQ(m->run.BFACTNC, 0.0f);
}
TEST(RunDialog, OotyWithWindAndFits) { run_path(paths()[1]); }
TEST(RunDialog, GeneralFormatNagoya) { run_path(paths()[2]); }
TEST(RunDialog, CambridgeGLevels) { run_path(paths()[3]); }
TEST(RunDialog, ForecastMode) { run_path(paths()[4]); }

// The numbers that size fixed capacities keep within them: 250 iterations
// become 199 (the per-pass records), 0 days per step is refused, a step count
// of 60 becomes 53 however often it is given, and 9 sub-steps of 44 steps
// (440 slots) are refused for at most 4.
TEST(RunDialog, CapacityRanges) {
    World w;
    const std::string answers = kReference + "capacity_ranges.answers";
    const ProgramRun r = w.run({"nagoya=nagoya"}, answers);
    EXPECT_EQ(r.status, 2);  // the reading after the dialog finds no data files
    EXPECT_EQ(match_golden(ScratchDir::read_file(kReference + "capacity_ranges.golden"), after_start_up(r.out), true),
              "");
    const auto m = dialog_in_process(w, {"nagoya=nagoya"}, answers);
    EXPECT_EQ(m->settings.NITERT, 199);
    EXPECT_EQ(m->settings.LIMITOV, 99);
    EXPECT_FLOAT_EQ(m->settings.ANDAYV, 1.0f);
    EXPECT_EQ(m->gridV.NT, 53);
    EXPECT_TRUE(m->settings.BWRITE3D1);
    EXPECT_EQ(m->run.NINTER1, 3);

    // The same path asks the high-resolution files and base: heights to
    // radial levels 0.1 AU apart from RRS = 0.0697861 AU.
    EXPECT_FLOAT_EQ(m->run.HRMIN, 0.01f);
    EXPECT_EQ(m->run.IHRMIN, 1);   // below RRS
    EXPECT_FLOAT_EQ(m->run.HRMAX, 5.0f);
    EXPECT_EQ(m->run.IHRMAX, 31);  // NINT(49.3) + 1 = 50, at most 31
    EXPECT_FLOAT_EQ(m->settings.ERDLOS, 1.5f);
    EXPECT_FALSE(m->settings.BDDENER);  // cleared by the velocity error's limit of densities
    EXPECT_FALSE(m->settings.BVDENER);  // cleared by the velocity error's limit of velocities
    EXPECT_TRUE(m->settings.BVVERER);
    EXPECT_TRUE(m->settings.BDVERER);
    EXPECT_FALSE(m->settings.BWRITE3DO);
    EXPECT_TRUE(m->settings.BWRITE3D_HRB);
    EXPECT_EQ(m->run.IHRBMIN, 2);  // NINT(1.30) + 1
    EXPECT_EQ(m->run.IHRBMAX, 2);  // NINT(0.30) + 1 = 1, raised to the lower level
    EXPECT_FALSE(m->settings.BDDENERB);
    EXPECT_FALSE(m->settings.BVVERERB);
}

// The most steps a grid can reach: the request in steps of the given length,
// made even, below the 55 entries of the grid.
TEST(RunDialog, MostGridSteps) {
    EXPECT_EQ(most_grid_steps(44, 1.0f), 44);
    EXPECT_EQ(most_grid_steps(43, 1.0f), 44);
    EXPECT_EQ(most_grid_steps(53, 1.0f), 54);
    EXPECT_EQ(most_grid_steps(44, 0.5f), 54);   // 88 steps, cut to 54
    EXPECT_EQ(most_grid_steps(44, 2.0f), 22);
    EXPECT_EQ(most_grid_steps(2, 1e-30f), 54);  // no overflow
}

// Bounds of the rotation prompt, for a fixed current time: first is half a
// rotation before Earth's rotation number at MJD 46100 (1985 February 4,
// Doy 35.0), last one rotation before the current one.
TEST(RunDialog, PeriodBounds) {
    World w;
    char prog[] = "ips-tomography";
    char* argv[] = {prog, nullptr};
    os_set_arguments(1, argv);
    auto m = std::make_unique<RunModel>();
    testing::internal::CaptureStdout();
    start_up(*m);
    testing::internal::GetCapturedStdout();
    os_set_arguments(0, nullptr);
    auto rotation_at = [](double jd) {
        double n = 1700;
        while (carrington_start(n + 1) <= jd) n += 1;
        return n + (jd - carrington_start(n)) / (carrington_start(n + 1) - carrington_start(n));
    };
    // 2020 Doy 100.5 is JD 2458949.0 (Doy 1.0, 2020 January 1 0h, is JD 2458849.5).
    const PeriodBounds b = period_bounds(*m, 2020, 100.5f);
    EXPECT_NEAR(b.first, rotation_at(46100 + kMJDZero) - 0.5, 0.01);
    EXPECT_NEAR(b.last, rotation_at(2458949.0) - 1.0, 0.01);
    EXPECT_FLOAT_EQ(m->run.RRSV, m->settings.RRS);
    // A current time just after the table's start, before MJDFRST: last is
    // kept at first.
    const PeriodBounds early = period_bounds(*m, 1985, 30.0f);
    EXPECT_EQ(early.last, early.first);
}

// The dialog's stops, as the process sees them: the console line and the
// exit status.
TEST(RunDialog, Stops) {
    struct Stop {
        std::string name;
        std::vector<std::string> words;
        std::string answers;
        std::string tail;
        int status;
    };
    const std::string general_v =
        " You asked for a General input velocity IPS file but did not specify its path. Please specify the path.\n";
    const std::string general_g =
        " You asked for a General input density IPS file but did not specify its path. Please specify the path.\n";
    const std::vector<Stop> stops = {
        {"no IPS system word, velocity", {}, "\n\n\n\n\n", general_v, 0},
        {"no IPS system word, Kelm velocity", {}, "\n\n\n\nkelm\n", general_v, 0},
        {"no IPS system word, Cambridge g-levels", {}, "\n\n\ng-level\n\ncambridge\n", general_g, 0},
        {"Kelm velocity", {"nagoya=nagoya"}, "\n\n\n\nkelm\n",
         " Sorry: The Kelm Velocity reconstructions are not yet supported. Try another.\n", 0},
        {"Kelm density", {"nagoya=nagoya"}, "\n\n\ng-level\n\nkelm\n",
         " Sorry: The Kelm density reconstructions are not supported. Try another.\n", 0},
        {"end of input at a prompt", {"nagoya=nagoya"}, "\n\n",
         "\n%askr4-E-EOF, end of input while waiting for an answer\n", 2},
    };
    for (const Stop& s : stops) {
        SCOPED_TRACE(s.name);
        World w;
        const ProgramRun r = w.run(s.words, w.answers(s.answers));
        EXPECT_EQ(r.status, s.status);
        EXPECT_TRUE(r.out.ends_with(s.tail)) << r.out.substr(r.out.size() > 300 ? r.out.size() - 300 : 0);
        EXPECT_TRUE(std::filesystem::is_empty(w.d.file("work")));  // no file written
    }

    // The answer 0 to the period prompt (status 3), magnetic maps asked for
    // without a map word (status 0): whole transcripts.
    for (const auto& [name, status] : {std::pair{"period_stop", 3}, std::pair{"magnetic_stop", 0}}) {
        SCOPED_TRACE(name);
        World w;
        const ProgramRun r = w.run({"nagoya=nagoya"}, kReference + name + ".answers");
        EXPECT_EQ(r.status, status);
        EXPECT_EQ(match_golden(ScratchDir::read_file(kReference + name + ".golden"), after_start_up(r.out)), "");
        EXPECT_TRUE(std::filesystem::is_empty(w.d.file("work")));
    }
}

namespace {

// An answer file edited: the answers at some 1-based positions of a reference
// file replaced by one or more answers each.
struct AnswerEdit {
    int position;
    std::vector<std::string> answers;
};

std::string edited_answers(const std::string& reference, const std::vector<AnswerEdit>& edits) {
    std::vector<std::string> lines;
    std::istringstream in(ScratchDir::read_file(kReference + reference));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto edit = std::find_if(edits.begin(), edits.end(),
                                       [&](const AnswerEdit& e) { return e.position == static_cast<int>(i) + 1; });
        for (const std::string& a : edit == edits.end() ? std::vector<std::string>{lines[i]} : edit->answers)
            text += a + "\n";
    }
    return text;
}

// A refused answer as the process shows it: the warning line, then the same
// question asked again (after its range line, if it has a range).
struct Refusal {
    std::string warning;   // the whole line, without its line end
    std::string question;  // the text of the question asked again
};

// Every refusal in order in out, each warning followed by its question.
void expect_refusals(const std::string& out, const std::vector<Refusal>& refusals) {
    std::size_t from = 0;
    for (const Refusal& r : refusals) {
        const std::size_t p = out.find(r.warning + "\n", from);
        ASSERT_NE(p, std::string::npos) << r.warning;
        from = p + r.warning.size() + 1;
        std::size_t q = out.find_first_not_of(' ', from);
        if (out.compare(q, 25, "Please, select from range") == 0)  // a range question's range line
            q = out.find_first_not_of(' ', out.find('\n', q) + 1);
        EXPECT_EQ(out.compare(q, r.question.size(), r.question), 0) << r.warning << "\n" << out.substr(q, 80);
    }
}

struct RefusedAnswers {
    std::string name;
    std::string reference;  // the answer file edited
    std::vector<AnswerEdit> edits;
    std::vector<Refusal> refusals;
    std::function<void(const RunModel&)> check;  // the settings left (null: the input ends too early to check)
};

// Runs every case as a process (all at once) and, where it has a check, in
// this process: the dialog goes on after each refusal, and the run ends
// where the reading finds no data files (status 2), never on a signal or
// an undefined operation.
void run_refusals(const std::vector<RefusedAnswers>& cases) {
    std::vector<std::unique_ptr<World>> worlds;
    std::vector<ProgramProcess> runs;
    for (const RefusedAnswers& c : cases) {
        worlds.push_back(std::make_unique<World>());
        const World& w = *worlds.back();
        runs.emplace_back(std::vector<std::string>{"nagoya=nagoya"},
                          w.answers(edited_answers(c.reference, c.edits)), w.env(), w.d.file("out.txt"),
                          w.d.file("work"));
    }
    for (std::size_t k = 0; k < cases.size(); ++k) {
        SCOPED_TRACE(cases[k].name);
        const ProgramRun r = runs[k].finish();
        EXPECT_EQ(r.status, 2);
        expect_refusals(r.out, cases[k].refusals);
        if (cases[k].check) {
            const World& w = *worlds[k];
            cases[k].check(*dialog_in_process(w, {"nagoya=nagoya"}, w.answers(edited_answers(cases[k].reference,
                                                                                                  cases[k].edits))));
        }
    }
}

// Positions in run_nagoya_both.answers.
constexpr int kMinVelocitySources = 6, kMinDensitySources = 9, kVelocityDays = 12, kVelocityHours = 13,
              kGLevelDays = 16, kGLevelHours = 17, kGLevelSteps = 18, kVelocityLimitPass = 20,
              kGLevelLimitPass = 35, kInterpolated = 62, kAveraged = 63, kHoleSubsteps = 70;
constexpr int kForecastOffset = 2;  // in forecast.answers

}  // namespace

// Days per step that would leave a time grid fewer than 2 steps (the
// request of 44 days holds one step only up to 88 days per step) are refused
// at their question, and so is a step count too small for the days per step
// already given. The answer file of 100 days per step for the g-levels with
// 3D files with holes asked for used to end on a division by zero.
TEST(RunDialog, DaysPerStepLeaveTwoSteps) {
    const Refusal g_days{"%VORN2020-W-Range, days per step must be at most 88 (2 time steps in 44 days)",
                         "Number of days to combine for g-level?"};
    const Refusal v_days{"%VORN2020-W-Range, days per step must be at most 88 (2 time steps in 44 days)",
                         "Number of days to combine for velocity?"};
    const std::string base = "run_nagoya_both.answers";
    run_refusals({
        {"100 days, then nothing more (each later question takes the answer meant for the one before)",
         base, {{kGLevelDays, {"100"}}}, {g_days}, nullptr},
        {"100 days, then 88", base, {{kGLevelDays, {"100", "88"}}}, {g_days},
         [](const RunModel& m) {
             EXPECT_FLOAT_EQ(m.settings.ANDAYG, 88.0f);
             EXPECT_EQ(m.gridG.NT, 44);
             EXPECT_TRUE(m.settings.BWRITE3D1);
             EXPECT_EQ(m.run.NINTER1, 4);  // 2 steps x 5 slots
         }},
        {"88 days, then 2 time values", base, {{kGLevelDays, {"88"}}, {kGLevelSteps, {"2", ""}}},
         {{"%VORN2020-W-Range, time values must be at least 44 for 2 time steps",
           "Number of g-level time values?"}},
         [](const RunModel& m) {
             EXPECT_FLOAT_EQ(m.settings.ANDAYG, 88.0f);
             EXPECT_EQ(m.gridG.NT, 44);
         }},
        {"days beyond any grid, and none", base,
         {{kVelocityDays, {"1e30", "-1", "88.5", "2.5"}}, {kGLevelDays, {"1e38", "0", ""}}},
         {v_days, {"%VORN2020-W-Range, days per step must be above 0", "Number of days to combine for velocity?"},
          v_days, g_days,
          {"%VORN2020-W-Range, days per step must be above 0", "Number of days to combine for g-level?"}},
         [](const RunModel& m) {
             EXPECT_FLOAT_EQ(m.settings.ANDAYV, 2.5f);
             EXPECT_FLOAT_EQ(m.settings.ANDAYG, 1.0f);
         }},
    });
}

// An integer answer beyond int ("1e30", a real answer truncated to an
// integer) is refused with a warning and the question asked again with its
// default, at every integer question; so is an answer that is no number.
// Hour offsets outside a day either side and a negative count of rotations
// averaged are refused as well.
TEST(RunDialog, IntegerAnswersRefused) {
    const std::string big = "%aski4-W-Range, 1E30 is not an integer from -2147483648 to 2147483647";
    const std::string base = "run_nagoya_both.answers";
    std::vector<AnswerEdit> edits;
    std::vector<Refusal> refusals;
    for (const auto& [position, question] : std::vector<std::pair<int, std::string>>{
             {kMinVelocitySources, "Minimum # of velocity lines of sight"},
             {kMinDensitySources, "Minimum # of density lines of sight"},
             {kVelocityHours, "Number of hours from V UT midnight?"},
             {kGLevelHours, "Number of hours from g UT midnight?"},
             {kVelocityLimitPass, "Iteration at which to limit V-source deviations"},
             {kGLevelLimitPass, "Iteration at which to limit G-source deviations"},
             {kInterpolated, "# Intermediate rotations interpolated"},
             {kAveraged, "# Rotations averaged"},
             {kHoleSubsteps, "Number of intermediate rotation densities with holes?"}}) {
        edits.push_back({position, {"1e30", ""}});
        refusals.push_back({big, question});
    }
    run_refusals({
        {"1e30 at every integer question", base, edits, refusals,
         [](const RunModel& m) {
             EXPECT_EQ(m.settings.NLVMIN, 50);
             EXPECT_EQ(m.settings.NLGMIN, 50);
             EXPECT_EQ(m.settings.NMIDHRV, -9);
             EXPECT_EQ(m.settings.NMIDHRG, -9);
             EXPECT_EQ(m.settings.LIMITOV, -1);  // one iteration
             EXPECT_EQ(m.settings.LIMITOG, -1);
             EXPECT_EQ(m.run.NROTINT, 1);
             EXPECT_EQ(m.settings.NC, 1);
             EXPECT_EQ(m.run.NINTER1, 3);
         }},
        {"beyond int either way, no number, then a count", base,
         {{kMinVelocitySources, {"-1e30", "2147483648", "nan", "inf", "7.9"}}},
         {{"%aski4-W-Range, -1E30 is not an integer from -2147483648 to 2147483647",
           "Minimum # of velocity lines of sight"},
          {"%aski4-W-Range, 2.14748E9 is not an integer from -2147483648 to 2147483647",
           "Minimum # of velocity lines of sight"},
          {"%askr4-W-Number, the answer is not a number", "Minimum # of velocity lines of sight"},
          {"%askr4-W-Number, the answer is not a number", "Minimum # of velocity lines of sight"}},
         [](const RunModel& m) { EXPECT_EQ(m.settings.NLVMIN, 7); }},
        {"hours and rotations outside their ranges", base,
         {{kVelocityHours, {"25", "-24"}}, {kGLevelHours, {"-25", "24"}}, {kAveraged, {"-1", "0"}}},
         {{"%VORN2020-W-Range, hours from V UT midnight must be from -24 to 24", "Number of hours from V UT midnight?"},
          {"%VORN2020-W-Range, hours from g UT midnight must be from -24 to 24", "Number of hours from g UT midnight?"},
          {"%VORN2020-W-Range, rotations averaged must be at least 0", "# Rotations averaged"}},
         [](const RunModel& m) {
             EXPECT_EQ(m.settings.NMIDHRV, -24);
             EXPECT_EQ(m.settings.NMIDHRG, 24);
             EXPECT_EQ(m.settings.NC, 0);
         }},
        {"the forecast offset", "forecast.answers", {{kForecastOffset, {"1e30", "-25", "-5"}}},
         {{big, "Offset between local computer time and UT (hours)?"},
          {"%VORN2020-W-Range, hours of local time from UT must be from -24 to 24",
           "Offset between local computer time and UT (hours)?"}},
         [](const RunModel& m) { EXPECT_EQ(m.settings.IOFFUT, -5); }},
    });
}
