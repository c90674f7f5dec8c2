// Whole runs of the program through the reconstruction passes, as the process
// sees them: yearly data of rotation 2100 in the Nagoya format for both kinds
// with Wind in-situ data, and in the general format (KSWC and MEXART) without;
// the counts, the binning lines, the passes with their convergence reports,
// the refits, the listings of the last pass, and the same numbers and
// listings with 1 and 8 threads.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/main/run_fixtures.hpp"
#include "tests/main/run_world.hpp"
#include "tests/support/scratch_dir.hpp"

namespace {

// The answers of a dialog path: prompt k answered by answers[k - 1]; every
// prompt from `no_from` on (the yes/no questions of the outputs, bodies and
// magnetic maps) answered NO.
std::vector<std::string> answers(std::initializer_list<std::pair<int, std::string>> given, int no_from) {
    std::vector<std::string> a(no_from + 40, "");
    for (int k = no_from; k <= static_cast<int>(a.size()); ++k) a[k - 1] = "NO";
    for (const auto& [k, v] : given) a[k - 1] = v;
    return a;
}

// Nagoya format for both kinds, Wind speeds and densities fitted, 2 iterations,
// rotation 2100, both listings.
std::vector<std::string> nagoya_answers() {
    return answers({{2, "2"}, {8, "Wind"}, {69, "2100"}, {72, "YES"}, {73, "YES"}}, 74);
}
std::vector<std::string> nagoya_words(const RunWorld& w) {
    return {"nagoya=nagoya", "wind=" + w.d.file("insitu/wind_????.dat")};
}

// General format (KSWC and MEXART) for both kinds, no in-situ data, 1
// iteration, rotation 2100, both listings.
std::vector<std::string> general_answers() {
    return answers({{2, "1"}, {5, "Gen"}, {7, "NO"}, {10, "NO"}, {64, "2100"}, {67, "YES"}, {68, "YES"}}, 69);
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

std::string f7(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(static_cast<float>(v)));
    return buf;
}

// The binning lines of a kind ("V loop " / "G loop "): steps rising, each
// bin's count and last source adding up, the last one the end of the binned
// sources; one min/max line per bin.
void check_binning(const std::string& out, const std::string& label, const std::string& map, int end) {
    SCOPED_TRACE(label);
    int previous_t = 0, total = 0, last = 0, bins = 0;
    for (const std::string& l : lines_of(out)) {
        if (l.rfind(label, 0) != 0) continue;
        ASSERT_EQ(l.size(), 65u) << l;  // (A,I4,A,2I6,2F10.3), the text 22 characters
        const int t = std::stoi(l.substr(7, 4));
        const int n = std::stoi(l.substr(33, 6));
        const int k = std::stoi(l.substr(39, 6));
        EXPECT_GT(t, previous_t);
        EXPECT_GT(n, 0);
        total += n;
        EXPECT_EQ(k, last + n) << l;
        last = k;
        previous_t = t;
        ++bins;
    }
    EXPECT_GT(bins, 30);
    EXPECT_EQ(total, end);
    EXPECT_EQ(last, end);
    EXPECT_EQ(count_of(out, "\n The " + map + " "), bins);
}

// The passes: exactly `passes` iteration lines 0, 1, ... in order, each pass
// with the kinds' convergence reports in order.
void check_passes(const std::string& out, int passes) {
    std::vector<std::size_t> at;
    for (int p = 0; p < passes; ++p) {
        const std::size_t q = out.find("\n \n%VORN2020-I-Info, Iteration " + std::to_string(p) + "\n");
        ASSERT_NE(q, std::string::npos) << p;
        at.push_back(q);
    }
    EXPECT_EQ(count_of(out, "%VORN2020-I-Info, Iteration "), passes);
    at.push_back(out.size());
    for (int p = 0; p < passes; ++p) {
        SCOPED_TRACE(p);
        const std::string pass = out.substr(at[p], at[p + 1] - at[p]);
        const char* reports[] = {"%FixModeltdn-I-Info, V convergence = ",
                                 "-FixModeltdn-I-Info, Summed model to observed velocity ratio ",
                                 "%MkVMap-I-Info, velocity sources above 3.0 sigma:",
                                 "-MkVMap-I-Info, V map convergence =",
                                 "%FixModeltdn-I-Info, G convergence = ",
                                 "-FixModeltdn-I-Info, Summed model to observed density ratio ",
                                 "%MkDMapn-I-Info, density sources above 3.0 sigma:",
                                 "-MkDMapn-I-Info, D map convergence ="};
        std::size_t from = 0;
        for (const char* r : reports) {
            const std::size_t q = pass.find(r, from);
            ASSERT_NE(q, std::string::npos) << r;
            EXPECT_EQ(count_of(pass, r), 1) << r;
            from = q;
        }
    }
}

// A listing of the last pass: its header (4 lines) and one line per source.
void check_listing(const RunWorld& w, const std::string& run, const std::string& name, std::size_t lines,
                   const std::string& header) {
    SCOPED_TRACE(name);
    const std::string text = w.d.read(run + "/" + name);
    ASSERT_FALSE(text.empty());
    const std::vector<std::string> l = lines_of(text);
    EXPECT_EQ(l.size(), lines);
    if (!header.empty()) {
        ASSERT_GE(l.size(), 2u);
        EXPECT_NE(l[1].find(header), std::string::npos) << l[1];
    }
}

}  // namespace

TEST(RunPasses, NagoyaAndGeneralFormatsThroughThePasses) {
    RunWorld w;
    const std::string nagoya = w.answers_file("nagoya", nagoya_answers());
    auto one = w.start("one", nagoya_words(w), nagoya, 1);
    auto eight = w.start("eight", nagoya_words(w), nagoya, 8);
    auto general = w.start("general", {"gen=KSWC", "gen=MEXART"}, w.answers_file("general", general_answers()), 1);
    const ProgramRun r1 = one->finish();
    const ProgramRun r8 = eight->finish();
    const ProgramRun rg = general->finish();

    // Nagoya format with Wind data.
    {
        SCOPED_TRACE("nagoya");
        const std::string& out = r1.out;
        EXPECT_EQ(r1.status, 1);  // the normal end after the products (none asked)
        const int nl = fixture_count("nagoya"), ni = fixture_count("wind");
        EXPECT_NE(out.find(" NLG, NLV, N_ING, N_INV " + std::to_string(nl) + " " + std::to_string(nl) + " " +
                           std::to_string(ni) + " " + std::to_string(ni) + "\n"),
                  std::string::npos)
            << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
        // Two sources lie after the last step: binned nowhere.
        EXPECT_NE(out.find(" NLVEND = " + std::to_string(nl) + " NLGEND = " + std::to_string(nl) + "\n"),
                  std::string::npos);
        check_binning(out, "V loop ", "VMAP", nl - 2);
        check_binning(out, "G loop ", "DMAP", nl - 2);
        // One speed and one g-level each above its limit were screened out.
        EXPECT_NE(out.find("-vornt_20n_inp-I-Info,  good g-level observations   " + std::to_string(nl - 3) + "\n"),
                  std::string::npos);
        EXPECT_NE(out.find("-vornt_20n_inp-I-Info,  good V observations         " + std::to_string(nl - 3) + "\n"),
                  std::string::npos);
        EXPECT_NE(out.find("-vornt_20n_inp-I-Info,  good in-situ D observations " + std::to_string(ni) + "\n"),
                  std::string::npos);
        check_passes(out, 3);
        // The 1-AU density refitted to the mean in-situ density after pass 0.
        EXPECT_NE(out.find(" The old 1 AU density 5  has been changed to " +
                           f7(fixture_expected().at("wind_mean_density")) + "\n"),
                  std::string::npos);
        EXPECT_EQ(count_of(out, " The old G-level mean "), 1);  // the same samples after pass 1
        EXPECT_TRUE(out.ends_with("\n%VORN2020-S-Stop, program successfully completed\n"));
        check_listing(w, "one", "vts2100_02.txt", 4 + nl + ni, "Iteration =     2");
        check_listing(w, "one", "gts2100_02.txt", 4 + nl + ni, "Iteration =     2");
        EXPECT_GT(lines_of(w.d.read("one/v_los.txt")).size(), 1000u);
        EXPECT_GT(lines_of(w.d.read("one/g_los.txt")).size(), 1000u);
    }

    // 8 threads: the same console output and the same listings.
    {
        SCOPED_TRACE("threads");
        EXPECT_EQ(r8.status, r1.status);
        EXPECT_TRUE(r8.out == r1.out) << "console outputs differ";
        for (const char* f : {"vts2100_02.txt", "gts2100_02.txt", "v_los.txt", "g_los.txt"})
            EXPECT_TRUE(w.d.read(std::string("eight/") + f) == w.d.read(std::string("one/") + f)) << f;
    }

    // General format, no in-situ data.
    {
        SCOPED_TRACE("general");
        const std::string& out = rg.out;
        EXPECT_EQ(rg.status, 1);
        const int n = fixture_count("kswc") + fixture_count("mexart");
        EXPECT_NE(out.find(" NLG, NLV, N_ING, N_INV " + std::to_string(n) + " " + std::to_string(n) + " 0 0\n"),
                  std::string::npos)
            << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
        EXPECT_EQ(count_of(out, "\n\n MEXART speed data are input\n"), 1);
        EXPECT_EQ(count_of(out, "\n\n MEXART g-level data are input\n"), 1);
        check_binning(out, "V loop ", "VMAP", n);
        check_binning(out, "G loop ", "DMAP", n);
        check_passes(out, 2);
        EXPECT_EQ(count_of(out, " The old 1 AU density"), 0);
        check_listing(w, "general", "vts2100_01.txt", 4 + n, "Iteration =     1");
        check_listing(w, "general", "gts2100_01.txt", 4 + n, "Iteration =     1");
        EXPECT_GT(lines_of(w.d.read("general/v_los.txt")).size(), 500u);
    }
}
