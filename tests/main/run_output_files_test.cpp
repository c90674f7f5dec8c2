// Whole runs and the names of their products, as the process sees them: a
// rerun in the same directory that asks for more output times takes a marker
// of its own and ends normally; a product whose write fails (the disk full)
// ends the run with the error status and leaves nothing under its name.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/main/run_fixtures.hpp"
#include "tests/main/run_world.hpp"

namespace {

namespace fs = std::filesystem;

const std::string kReference = std::string(HT_TEST_DIR) + "/reference/";
const std::string kSuccess = "\n%VORN2020-S-Stop, program successfully completed\n";

// Lines of run_nagoya_both.answers (one iteration, rotation 2100, 3D files
// with holes) and the answers changed here.
constexpr std::size_t kGoodSources = 67;       // "Output good source files?"
constexpr std::size_t kHolesSubSteps = 70;     // "Number of intermediate rotation densities with holes?"
constexpr std::size_t kEarthFilled = 84;       // "Output an Earth parameter filled file?"

// The answers of run_nagoya_both with line k (1-based) := answer, for every
// entry of `changes`.
std::vector<std::string> nagoya_answers(const std::map<std::size_t, std::string>& changes) {
    std::vector<std::string> lines;
    const std::string text = ScratchDir::read_file(kReference + "run_nagoya_both.answers");
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t nl = text.find('\n', at);
        lines.push_back(text.substr(at, nl - at));
        at = nl == std::string::npos ? text.size() : nl + 1;
    }
    for (const auto& [k, answer] : changes) lines.at(k - 1) = answer;
    return lines;
}

std::vector<std::string> names_in(const std::string& dir) {
    std::vector<std::string> n;
    for (const auto& e : fs::directory_iterator(dir)) n.push_back(e.path().filename().string());
    std::sort(n.begin(), n.end());
    return n;
}

// The markers ("_" and five digits after the time) of the T3D files of dir.
std::set<std::string> markers_in(const std::string& dir) {
    std::set<std::string> m;
    for (const std::string& n : names_in(dir))
        if (n.starts_with("nv3d") && n.size() >= 19) m.insert(n.substr(13, 6));
    return m;
}

// Starts children with a file-size limit (and SIGXFSZ ignored, so that a
// write beyond it fails as on a full disk) while it lives.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        const rlimit lower{bytes, old_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &lower);
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, old_handler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    void (*old_handler_)(int) = SIG_DFL;
};

}  // namespace

// Two runs in one directory writing only 3D files, the second with one
// intermediate time per step more: it searches its marker under every time
// it will write, so it takes marker 2, meets none of the first run's files
// and ends normally; both runs' files are all there.
TEST(RunOutputFiles, RerunWithMoreOutputTimesTakesTheNextMarker) {
    RunWorld w;
    const std::map<std::size_t, std::string> only_3d = {{kGoodSources, "NO"}, {kEarthFilled, "NO"}};
    std::map<std::size_t, std::string> first = only_3d, second = only_3d;
    first[kHolesSubSteps] = "0";
    second[kHolesSubSteps] = "1";

    const ProgramRun a = w.start("rerun", {"nagoya=nagoya"}, w.answers_file("first", nagoya_answers(first)), 2)->finish();
    EXPECT_EQ(a.status, 1);
    EXPECT_TRUE(a.out.ends_with(kSuccess)) << a.out.substr(a.out.size() > 1000 ? a.out.size() - 1000 : 0);
    const std::vector<std::string> after_first = names_in(w.d.file("rerun"));
    EXPECT_EQ(markers_in(w.d.file("rerun")), std::set<std::string>{"_00001"});

    const ProgramRun b =
        w.start("rerun", {"nagoya=nagoya"}, w.answers_file("second", nagoya_answers(second)), 2)->finish();
    EXPECT_EQ(b.status, 1);
    EXPECT_TRUE(b.out.ends_with(kSuccess)) << b.out.substr(b.out.size() > 1000 ? b.out.size() - 1000 : 0);
    EXPECT_NE(b.out.find("%T3D_marker-I-new, marker 2\n"), std::string::npos);
    EXPECT_EQ(markers_in(w.d.file("rerun")), (std::set<std::string>{"_00001", "_00002"}));

    // The second run wrote every time of the first run and more, each under
    // marker 2; the first run's files are all still there.
    const std::vector<std::string> after_second = names_in(w.d.file("rerun"));
    std::size_t second_files = 0;
    for (const std::string& n : after_second) second_files += n.ends_with("_00002");
    EXPECT_GT(second_files, after_first.size());
    for (const std::string& n : after_first) {
        EXPECT_TRUE(std::binary_search(after_second.begin(), after_second.end(), n)) << n;
        const std::string rerun = n.substr(0, n.size() - 1) + "2";
        EXPECT_TRUE(std::binary_search(after_second.begin(), after_second.end(), rerun)) << rerun;
    }
}

// The disk fills up while the first 3D file is written: the run ends with
// the error status and the writer's message; no 3D file is there, under its
// name or a temporary one, and the good-source file written before is whole.
TEST(RunOutputFiles, FailedWriteLeavesNoFileUnderAProductsName) {
    RunWorld w;
    const std::string answers = w.answers_file("full", nagoya_answers({{kEarthFilled, "NO"}}));
    ProgramRun r;
    {
        const FileSizeLimit limit(160 * 1024);  // above the console (60 kB), below a 3D file (350 kB)
        auto p = w.start("full", {"nagoya=nagoya"}, answers, 2);
        r = p->finish();
    }
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("\n%T3D_marker-I-new, marker 1\n%Wr2DArr-E-nv3d2100."), std::string::npos)
        << r.out.substr(r.out.size() > 1000 ? r.out.size() - 1000 : 0);
    EXPECT_TRUE(r.out.ends_with("_00001, write failed\n"))
        << r.out.substr(r.out.size() > 1000 ? r.out.size() - 1000 : 0);
    EXPECT_EQ(names_in(w.d.file("full")), std::vector<std::string>{"goodsources.txt"});
    const std::string good = ScratchDir::read_file(w.d.file("full/goodsources.txt"));
    EXPECT_EQ(static_cast<int>(std::count(good.begin(), good.end(), '\n')), fixture_count("nagoya"));
}
