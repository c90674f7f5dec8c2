// Start-up: the command-line words as the process sees them, the IPS system
// slots and general-format templates they give, and the state start-up
// leaves in the data model.
#include "main/start_up.hpp"

#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "output/t3d_record.hpp"
#include "support/os_services.hpp"
#include "tests/main/program_process.hpp"
#include "tests/support/scratch_dir.hpp"

namespace {

// The console line of word i: "I, cVar(I)", i in 3 columns, a blank and the
// first 64 characters of the word, blank-padded.
std::string cvar_line(int i, const std::string& word) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "I, cVar(I)%3d %-64.64s", i, word.c_str());
    return buf;
}

std::vector<std::string> cvar_lines_of(const std::string& out) {
    std::vector<std::string> lines;
    std::size_t p = 0;
    while (p < out.size()) {
        std::size_t e = out.find('\n', p);
        if (e == std::string::npos) e = out.size();
        const std::string line = out.substr(p, e - p);
        if (line.rfind("I, cVar(I)", 0) == 0) lines.push_back(line);
        p = e + 1;
    }
    return lines;
}

RunModel& shared_model() {
    static auto m = std::make_unique<RunModel>();
    return *m;
}

// One command line: its words, the ISYS slots and the templates (relative to
// the data directory, "" blank) it gives.
struct WordCase {
    std::string name;
    std::vector<std::string> words;
    std::array<int, 7> isys;
    std::array<std::string, 7> templates;
};

}  // namespace

// Every command line is run twice: by the real program (its "I, cVar(I)"
// lines, exit status 2 at the first prompt with no answers), and through
// take_command_line in this process (the ISYS slots and templates).
TEST(StartUp, CommandLineWords) {
    ScratchDir d;
    for (const char* sub : {"Kelm", "EISCAT", "ooty", "nagoya", "KSWC", "MEXART", "push", "own"})
        std::filesystem::create_directories(d.file(std::string("dat/") + sub));
    const std::string dat = d.file("dat");
    d.write("empty.txt");
    std::vector<std::string> many;
    for (int i = 1; i <= 30; ++i) many.push_back("w" + std::to_string(i));
    const std::string long_dir = "own_" + std::string(60, 'x');
    std::filesystem::create_directories(d.file("dat/" + long_dir));
    const std::string long_word = "gen=KSWC," + dat + "/" + long_dir;

    const std::vector<WordCase> cases = {
        {"no words", {}, {0, 0, 0, 0, 0, 0, 0}, {}},
        {"plain system words",
         {"Kelm=Kelm", "EISCAT=EISCAT", "ooty=ooty", "nagoya=nagoya"},
         {1, 2, 3, 4, 0, 0, 0},
         {}},
        {"general words, whole and first 8",
         {"gen=Kelm", "gen=EISCAT", "gen=ooty", "gen=nagoya", "gen=KSWC", "gen=MEXART", "gen=push"},
         {1, 2, 3, 4, 5, 6, 7},
         {"Kelm/Kelm.????", "EISCAT/EISCAT.????", "ooty/ooty.????", "nagoya/nagoya.????", "KSWC/KSWC.????",
          "MEXART/MEXART.????", "push/push.????"}},
        {"first 8 characters with a tail",
         {"gen=Kelm," + dat + "/own", "gen=pushchino," + dat + "/own"},
         {1, 0, 0, 0, 0, 0, 7},
         {"own/Kelm.????", "", "", "", "", "", "own/pushchino.????"}},
        {"whole words with a tail flag nothing",
         {"gen=EISCATx", "gen=nagoya," + dat + "/own", "gen=MEXART2"},
         {0, 0, 0, 0, 0, 0, 0},
         {}},
        {"case matters", {"GEN=OOTY", "Nagoya=Nagoya", "gen=Ooty", "kelm=kelm"}, {0, 0, 0, 0, 0, 0, 0}, {}},
        {"a word that flags and names a template", {"ooty=ooty", "gen=ooty"}, {0, 0, 3, 0, 0, 0, 0},
         {"", "", "ooty/ooty.????"}},
        {"more than 27 words", many, {0, 0, 0, 0, 0, 0, 0}, {}},
        {"a word longer than 64 characters", {long_word}, {0, 0, 0, 0, 5, 0, 0},
         {"", "", "", "", long_dir + "/KSWC.????"}},
    };

    // The real program, all cases at once.
    std::vector<std::unique_ptr<ProgramProcess>> runs;
    for (std::size_t c = 0; c < cases.size(); ++c)
        runs.push_back(std::make_unique<ProgramProcess>(
            cases[c].words, d.file("empty.txt"), std::map<std::string, std::string>{{"DAT", dat}, {"TEMP", d.path()}},
            d.file("out" + std::to_string(c) + ".txt")));
    for (std::size_t c = 0; c < cases.size(); ++c) {
        const WordCase& k = cases[c];
        SCOPED_TRACE(k.name);
        const ProgramRun r = runs[c]->finish();
        EXPECT_EQ(r.status, 2);  // the end of input at the first prompt
        std::vector<std::string> expected;
        for (std::size_t i = 0; i < std::min<std::size_t>(k.words.size(), 27); ++i)
            expected.push_back(cvar_line(static_cast<int>(i) + 1, k.words[i]));
        EXPECT_EQ(cvar_lines_of(r.out), expected);
    }

    // The slots and templates, in this process.
    EnvVar env_dat("DAT", dat.c_str());
    RunModel& m = shared_model();
    for (const WordCase& k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<std::string> argv_text{"ips-tomography"};
        argv_text.insert(argv_text.end(), k.words.begin(), k.words.end());
        std::vector<char*> argv;
        for (auto& s : argv_text) argv.push_back(s.data());
        os_set_arguments(static_cast<int>(argv.size()), argv.data());
        m.texts = RunTexts{};
        m.settings.ISYS_.fill(-1);
        testing::internal::CaptureStdout();
        take_command_line(m);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(m.run.NWORDS, static_cast<int>(std::min<std::size_t>(k.words.size(), 27)));
        for (int s = 1; s <= 7; ++s) {
            EXPECT_EQ(m.settings.ISYS(s), k.isys[s - 1]) << "slot " << s;
            const std::string expected = k.templates[s - 1].empty() ? "" : dat + "/" + k.templates[s - 1];
            EXPECT_EQ(m.texts.CWILDGENS(s), expected) << "slot " << s;
        }
    }
    os_set_arguments(0, nullptr);
}

// A general-format word whose directory does not exist ends the run at
// start-up with the file-selection message (status 2).
TEST(StartUp, MissingTemplateDirectoryStops) {
    ScratchDir d;
    d.write("empty.txt");
    const ProgramRun r = run_program_process({"gen=ooty," + d.file("none")}, d.file("empty.txt"),
                                             {{"DAT", d.path()}, {"TEMP", d.path()}}, d.file("out.txt"));
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("%FileSelection-E-"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("non-existent directory"), std::string::npos) << r.out;
}

// The state start-up leaves: SCALE, the Carrington table from 1985 and its
// offset, the presets of the lists and grids, the T3D mode bit, and denormals
// flushed in every thread of the parallel-loop runtime.
TEST(StartUp, ModelState) {
    RunModel& m = shared_model();
    char prog[] = "ips-tomography";
    char* argv[] = {prog, nullptr};
    os_set_arguments(1, argv);
    m.settings.SCALE = {9, 9, 9, 9};
    testing::internal::CaptureStdout();
    start_up(m);
    testing::internal::GetCapturedStdout();
    os_set_arguments(0, nullptr);

    EXPECT_EQ(m.settings.SCALE, (std::array<float, 4>{0, 1, 0, 1}));
    EXPECT_EQ(t3d_get_mode(30), 1);
    // Rotation 1758 began 1985 January 24-25: JD of the start of rotation N
    // is about 2398167.4 + 27.2753 (N - 1) = 2446091.1 for N = 1758 (mean
    // period; the true start differs by up to a day). Rotation 1757 is the one
    // in progress on January 1, so NCoff = 1757 and XC 1.0 is rotation 1758.
    EXPECT_EQ(m.run.NCoff, 1757);
    EXPECT_NEAR(m.JDCar(1), 2446091.1, 1.0);
    EXPECT_NEAR(m.JDCar(2) - m.JDCar(1), 27.28, 0.2);
    EXPECT_NEAR(m.JDCar(2000) - m.JDCar(1), 1999 * 27.2753, 2.0);

    for (int i : {1, 15000, 30000}) {
        EXPECT_EQ(m.lists.velocity.FREQ(i), 327.0f);
        EXPECT_EQ(m.lists.gwork.FREQ(i), 327.0f);
        EXPECT_EQ(m.lists.velocity.SIZE(i), 0.1f);
        EXPECT_EQ(m.lists.gwork.SIZE(i), 0.1f);
        EXPECT_EQ(m.lists.velocity.XCE(i), 5000.0f);
        EXPECT_EQ(m.lists.gwork.XCE(i), 5000.0f);
    }
    for (int i : {1, 55}) {
        EXPECT_EQ(m.velocity.grid.XCint(i), 5000.0f);
        EXPECT_EQ(m.glevel.grid.XCint(i), 5000.0f);
    }

    // Flush-to-zero (bit 15) and denormals-are-zero (bit 6) in every thread.
    constexpr unsigned kFTZDAZ = 0x8040;
    int threads = 0, flushed = 0;
#pragma omp parallel reduction(+ : threads, flushed)
    {
        volatile float tiny = 1e-39f;  // a denormal: read as zero
        const float product = tiny * 1.0f;
        threads += 1;
        flushed += ((_mm_getcsr() & kFTZDAZ) == kFTZDAZ && product == 0.0f) ? 1 : 0;
    }
    EXPECT_GT(threads, 0);
    EXPECT_EQ(flushed, threads);
}
