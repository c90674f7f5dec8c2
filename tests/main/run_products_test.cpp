// Whole runs of the program to their end, as the process sees them: every
// dialog path on the run fixtures ends with "program successfully completed"
// and exit status 1 and leaves exactly the products its answers ask for,
// written in the fixed order; a run that asks for every product; a run that
// loses one kind on too few sources and goes on with the other; a rerun in
// the same directory ends with the error status and replaces nothing; the
// stops for no or too few sources.
//
// The answers are those of the dialog paths (reference/make_run_answers.py)
// with one iteration; the order of the products is that of the files'
// modification times (each kind's files are all written before the next
// kind's first).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/fixed_format.hpp"
#include "tests/main/run_fixtures.hpp"
#include "tests/main/run_world.hpp"
#include "tests/output/magnetic_test_support.hpp"

namespace {

namespace fs = std::filesystem;

const std::string kReference = std::string(HT_TEST_DIR) + "/reference/";
const std::string kSuccess = "\n%VORN2020-S-Stop, program successfully completed\n";

// Cambridge edited maps of MJD 49505 to 49576 (1994 June 2 to August 12,
// rotation 1884 with half a rotation and more on either side): g-levels in
// beams 4 and 5 at six times of the day.
void write_cambridge_maps(const ScratchDir& d) {
    static const RecordFormat row("(14F8.3)");
    fs::create_directories(d.file("cam"));
    for (int mjd = 49505; mjd <= 49576; ++mjd) {
        std::string text = "EDITD g-levels\n";
        for (int k = 1; k <= 72; ++k) {
            float g[14] = {};
            if (k % 12 == 6) g[3] = g[4] = 1.0f + 0.1f * static_cast<float>(std::sin(mjd + k));
            append_records(row, text, {std::span<const float>(g)});
        }
        d.write("cam/e" + std::to_string(mjd) + ".dat", text);
    }
}

// WSO text maps of rotations 2097 to 2104: CSSS radial field (rr/) and
// closed tangential field (tc/), smooth in longitude and latitude.
void write_wso_maps(const ScratchDir& d) {
    for (const auto& [sub, base] : {std::pair{"rr", 2.0}, std::pair{"tc", 5.0}}) {
        fs::create_directories(d.file(std::string("wso/") + sub));
        for (int R = 2097; R <= 2104; ++R)
            d.write(std::string("wso/") + sub + "/wso" + std::to_string(R) + ".txt",
                    magnetic_test::text_map(R, 360, 73, 29, [b = base](int g, int k) {
                        return b * (1.0 + 0.1 * std::sin(g / 10.0)) + 0.01 * k;
                    }));
    }
}

struct ProductWorld : RunWorld {
    ProductWorld() {
        write_cambridge_maps(d);
        write_wso_maps(d);
    }
};

// One run: its working directory, command-line words, answer file and
// environment, and the products it must leave, in their order: a kind is a
// file name, or the prefix of a T3D kind ("nv3d") of which it leaves one
// file or more.
struct PathRun {
    std::string name;
    std::vector<std::string> words;
    std::string answers;
    std::map<std::string, std::string> env;
    std::vector<std::string> kinds;
};

bool is_t3d_kind(const std::string& k) { return k.size() == 4; }

struct DirEntry {
    std::string name;
    fs::file_time_type time;
    std::uintmax_t size;
};

std::vector<DirEntry> entries_of(const std::string& dir) {
    std::vector<DirEntry> e;
    for (const auto& f : fs::directory_iterator(dir))
        e.push_back({f.path().filename().string(), f.last_write_time(), f.file_size()});
    std::sort(e.begin(), e.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return e;
}

// The files of `dir` against the kinds: every file of one kind, every kind
// present (a file name once; "e3_" one file of that prefix), and the kinds
// written one after the other. Returns the count of files per kind.
std::map<std::string, int> check_products(const std::string& dir, const std::vector<std::string>& kinds) {
    std::map<std::string, int> count;
    std::map<std::string, std::pair<fs::file_time_type, fs::file_time_type>> span;  // first, last write
    for (const DirEntry& f : entries_of(dir)) {
        std::string kind;
        for (const std::string& k : kinds)
            if (f.name == k || ((is_t3d_kind(k) || k == "e3_") && f.name.starts_with(k))) kind = k;
        if (kind.empty()) {
            ADD_FAILURE() << "unexpected file " << f.name;
            continue;
        }
        auto [it, fresh] = span.try_emplace(kind, f.time, f.time);
        it->second.first = std::min(it->second.first, f.time);
        it->second.second = std::max(it->second.second, f.time);
        ++count[kind];
    }
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        const std::string& k = kinds[i];
        if (is_t3d_kind(k)) {
            EXPECT_GE(count[k], 1) << k;
        } else {
            EXPECT_EQ(count[k], 1) << k;
        }
        if (i + 1 < kinds.size() && count[k] && count[kinds[i + 1]]) {
            EXPECT_LE(span[k].second, span[kinds[i + 1]].first) << k << " written after " << kinds[i + 1];
        }
    }
    return count;
}

int lines_in(const std::string& path) {
    const std::string text = ScratchDir::read_file(path);
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// The console markers appear in this order.
void expect_in_order(const std::string& out, const std::vector<std::string>& markers) {
    std::size_t at = 0;
    for (const std::string& m : markers) {
        const std::size_t p = out.find(m, at);
        ASSERT_NE(p, std::string::npos) << "missing or out of order: " << m;
        at = p + m.size();
    }
}

}  // namespace

TEST(RunProducts, EveryDialogPathToItsEnd) {
    ProductWorld w;
    const std::string wind = "wind=" + w.d.file("insitu/wind_????.dat");
    const std::vector<PathRun> runs = {
        {"nagoya_both", {"nagoya=nagoya"}, "run_nagoya_both", {}, {"goodsources.txt", "nv3d", "e3_2100.000"}},
        {"ooty_wind", {"ooty=ooty", wind}, "run_ooty_wind", {}, {"goodsources.txt", "e3_2100.000"}},
        {"general_nagoya", {"gen=nagoya"}, "run_general_nagoya", {{"DAT", w.d.file("general")}},
         {"nggoya.2010", "nvgoya.2010", "e3_2100.000"}},
        {"cambridge", {"nagoya=nagoya"}, "run_cambridge", {{"CAM", w.d.file("cam")}},
         {"goodsources_g.txt", "e3_1884.000"}},
        {"forecast", {"nagoya=nagoya"}, "run_forecast", {}, {"goodsources.txt", "e3_"}},
        {"velocity_off", {"nagoya=nagoya"}, "run_velocity_off_nagoya_both", {},
         {"nggoya.2010", "nv3d", "e3_2100.000"}},
        {"every",
         {"nagoya=nagoya", "wso_rr=" + w.d.file("wso/rr/*"), "wso_tc=" + w.d.file("wso/tc/*")},
         "run_every_nagoya_both",
         {},
         {"goodsources.txt", "Ea_2100.000", "Ma_2100.000", "nv3d", "er1_", "er2_", "E3_2100.000", "MA_2100.000",
          "nv3f", "nv3h", "nv3o", "nv3b", "wsoo", "v2_2100.000", "e3_2100.000"}},
    };
    std::vector<std::unique_ptr<ProgramProcess>> started;
    for (const PathRun& r : runs)
        started.push_back(w.start(r.name, r.words, kReference + r.answers + ".answers", 2, r.env));
    std::map<std::string, ProgramRun> done;
    for (std::size_t i = 0; i < runs.size(); ++i) done[runs[i].name] = started[i]->finish();

    std::map<std::string, std::map<std::string, int>> files;
    for (const PathRun& r : runs) {
        SCOPED_TRACE(r.name);
        const ProgramRun& p = done[r.name];
        EXPECT_EQ(p.status, 1);
        EXPECT_TRUE(p.out.ends_with(kSuccess)) << p.out.substr(p.out.size() > 2000 ? p.out.size() - 2000 : 0);
        EXPECT_EQ(count_of(p.out, "program successfully completed"), 1);
        files[r.name] = check_products(w.d.file(r.name), r.kinds);
    }

    // The good-source files: one line per source (in-situ samples after the
    // IPS lines); the same records of both kinds go into one file.
    const int nagoya = fixture_count("nagoya");
    EXPECT_EQ(lines_in(w.d.file("nagoya_both/goodsources.txt")), nagoya);
    EXPECT_NE(done["nagoya_both"].out.find("\n NLG equals NLV for writegoodsource. Both = " +
                                           std::to_string(nagoya) + "\n"),
              std::string::npos);
    EXPECT_EQ(lines_in(w.d.file("ooty_wind/goodsources.txt")), fixture_count("ooty") + fixture_count("wind"));
    EXPECT_EQ(lines_in(w.d.file("general_nagoya/nggoya.2010")), fixture_count("general_nagoya"));
    EXPECT_EQ(lines_in(w.d.file("velocity_off/nggoya.2010")), nagoya);

    // The report of removed sources: in-situ lines only with in-situ data.
    EXPECT_EQ(count_of(done["ooty_wind"].out, " good in-situ velocities. 1'st DOY ="), 1);
    EXPECT_EQ(count_of(done["ooty_wind"].out, " good in-situ densities. 1'st DOY ="), 1);
    EXPECT_EQ(count_of(done["nagoya_both"].out, " good in-situ velocities."), 0);
    EXPECT_EQ(count_of(done["nagoya_both"].out, " bad V sources removed.\n"), 1);

    // Forecast mode without magnetic maps: the filled series once, from the
    // last step, and no 3D time series at bodies.
    const std::string& fc = done["forecast"].out;
    EXPECT_EQ(count_of(fc, " Before 2nd Extractdvd"), 0);
    EXPECT_EQ(count_of(fc, " Before Final Extractdvd"), 1);
    EXPECT_EQ(count_of(fc, " Before Extractd3D"), 0);
    EXPECT_EQ(count_of(fc, "Before third filling"), 0);  // no "nv3o", "nv3b"

    // One kind left: the velocity reconstruction switched off, the run goes on.
    EXPECT_NE(done["velocity_off"].out.find(" There are too few ( "), std::string::npos);
    EXPECT_NE(done["velocity_off"].out.find(" sources for a velocity deconvolution. NLV set to zero.\n"),
              std::string::npos);

    // Every product, its console lines in the order of the sequence.
    expect_in_order(done["every"].out,
                    {" Into writegoodsources", " There were", "  Before the first Extractdvd",
                     " Out of write3D_infotd3D_3", " Before the error1 (L.O.S. crossings) write",
                     " Before the error2 (projected weights) write", "  Before Extractd3D",
                     " Before second write3D_infotd at High Resolution", " Before third filling",
                     " Before forth filling", " After forth filling", " Copy array from VMAP to VMAPD directly",
                     " Before third write3D_infotd\n", " Before third write3D_infotd of High Resolution base",
                     " Before write3D_bbtm_HR_3 after HR base", "  Before Final Extractdvdm_3", kSuccess});
    EXPECT_EQ(count_of(done["every"].out, " Before Final Extractdvd "), 0);
    EXPECT_EQ(files["every"]["er1_"], files["every"]["er2_"]);
    // Both high-resolution kinds and the magnetic files over the same times.
    EXPECT_EQ(files["every"]["nv3h"], files["every"]["nv3b"]);
    EXPECT_EQ(files["every"]["wsoo"], files["every"]["nv3b"]);

    // A rerun in the same directory: the first product exists, the run ends
    // with the error status and every file stays as it was.
    const std::vector<DirEntry> before = entries_of(w.d.file("nagoya_both"));
    const ProgramRun again =
        w.start("nagoya_both", {"nagoya=nagoya"}, kReference + "run_nagoya_both.answers", 2)->finish();
    EXPECT_EQ(again.status, 2);
    EXPECT_TRUE(again.out.ends_with("goodsources.txt exists already; not overwritten\n"))
        << again.out.substr(again.out.size() > 500 ? again.out.size() - 500 : 0);
    const std::vector<DirEntry> after = entries_of(w.d.file("nagoya_both"));
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].name, before[i].name);
        EXPECT_TRUE(after[i].time == before[i].time) << after[i].name;
        EXPECT_EQ(after[i].size, before[i].size) << after[i].name;
    }
}

// The ends for the data, as the process sees them: no usable source of either
// kind (every source outside the elongation limits), and too few sources of
// both kinds; each a plain stop (status 0) after its console lines, with no
// file written.
TEST(RunProducts, StopsForTooFewSources) {
    RunWorld w;
    const std::string nl = std::to_string(fixture_count("nagoya") - 1);  // one removed by the screening
    const struct {
        std::string name, tail;
    } stops[] = {
        {"no_sources",
         " There are no valid IPS or in-situ velocity measurements. Set bVcon to false.\n"
         " There are no valid g-level or in-situ density measurements. Set bGcon to false.\n"
         "  STOP!!!!!!!\n"
         "  There are no sources for either a velocity\n"
         "  or a g-level deconvolution during this interval\n"},
        {"too_few",
         " There are too few ( " + nl + " ) sources for a velocity deconvolution. NLV set to zero.\n"
         " There are too few ( " + nl + " ) sources for a g-level deconvolution. NLG set to zero.\n"
         "  STOP!!!!!!!\n"
         "NLV =        0 NLG =        0\n"
         "  There are too few sources for either a velocity\n"
         "  or a g-level deconvolution\n"
         "  You will need to set the lower limit of either the velocity\n"
         "  or g-level LOS (or both) to a smaller number.\n"},
    };
    for (const auto& s : stops) {
        SCOPED_TRACE(s.name);
        const ProgramRun r =
            w.start(s.name, {"nagoya=nagoya"}, kReference + "run_" + s.name + "_nagoya_both.answers", 1)->finish();
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(r.out.ends_with("\n" + s.tail)) << r.out.substr(r.out.size() > 800 ? r.out.size() - 800 : 0);
        EXPECT_TRUE(fs::is_empty(w.d.file(s.name)));
    }
}
