// bench_whole_run.cpp - whole runs of ips-tomography on example data, timed.
//
//   bench_whole_run [lines of sight per kind ...]       (default: 5000 15000)
//
// For each count, in build/bench/whole_run/<count>/:
//   data/     make_example_data <count>: Nagoya speeds, Ooty g-levels, Wind
//             hours and WSO source-surface maps of the example's rotation
//   t1/, t8/  one run of ips-tomography each with OMP_NUM_THREADS 1 and 8:
//             the answers of bench/default_run.answers (every default: all
//             passes, the default products, the magnetic-field files and
//             series), console in run.log
// and reports per run the wall time, the peak resident memory of the process
// (wait4), and the time of the one-time line-of-sight weight integrals at the
// same thread count; then the speed-up from 1 to 8 threads and whether both
// runs left the same products, byte for byte apart from each file's creation
// line (which holds the clock time).
//
// Then, beside these:
//   copy      the products of t8/ copied file by file into copy/ (a plain
//             copy of the same bytes on the same disk), timed, removed
//   n1/, n8/  the runs without magnetic products (no_magnetic.answers: the
//             default answers with "NO" to "Do you want to make magnetic
//             source surface maps?"), at 8 and 1 thread in turn three times
//             (after the copy has reached the disk), the medians compared;
//             and n2/, n3/ at 2 and 3 threads
//   c8/       the same run once more at 8 threads, untimed, counting the
//             parallel regions entered and the barriers crossed
//             (libparallel_region_counter.so preloaded; the counts in
//             regions.txt beside the run directories), reported per pass
//   l8/, l1/  the same runs while as many busy processes as the machine has
//             cores load it (children of this program that spin, killed
//             after the two runs, at most kBusySeconds in any case)
//   s8a/, s8b/  two such 8-thread runs started side by side
// and whether all runs without magnetic products left the products of n8.
//
// First of all it reports how much work the machine's cores do at once: a
// plain arithmetic loop (each thread its own small array, no memory traffic
// worth the name) timed on one thread and on 8 threads side by side. On a
// virtual machine whose processors share physical cores with other work the
// slowest of 8 threads side by side may take nearly twice the time of the
// fastest, and a run's parallel loops wait for the slowest, which holds
// back every speed-up below. That moves from minute to minute, so it is
// measured again before each pair of runs without magnetic products.
//
// The weight integrals are timed in a child of this program
// (bench_whole_run --weights <data dir> <threads>): the example's sources
// read with the program's readers, as the run reads them, and weighted with
// mklosweightsx as the run weights them. A list holds at most half its
// capacity of lines of sight (the readers' time sort needs the other half),
// so 15000 lines of sight per kind is the largest run.
#include <omp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <thread>
#include <string>
#include <vector>

#include "examples/example_setup.hpp"
#include "examples/example_wind.hpp"
#include "main/run_model.hpp"
#include "main/start_up.hpp"
#include "reconstruction/los_weights.hpp"
#include "support/child_process.hpp"
#include "support/os_services.hpp"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kThreadCounts[] = {1, 8};
constexpr int kDefaultCounts[] = {5000, 15000};
constexpr double kBytesPerMB = 1e6;  // MB as the README gives them
constexpr double kBytesPerKiB = 1024.0;  // unit of the peak resident set
// Line of bench/default_run.answers that answers "Do you want to make
// magnetic source surface maps?" (empty there: the default, yes).
constexpr int kMagneticAnswerLine = 100;
constexpr int kPasses = 19;             // the default answers' 18 iterations and the first pass
constexpr int kBusySeconds = 3600;      // a busy child ends by itself after this
constexpr int kRepeats = 3;             // runs without magnetic products at 8 and at 1 thread, in turn

struct Finished {
    int status = -1;        // exit status; -1 when the process did not exit normally
    double seconds = 0.0;   // wall time
    long peak_kb = 0;       // peak resident set (ru_maxrss)
};

// A started child and the time it was started.
struct Started {
    pid_t pid = -1;
    Clock::time_point start;
};

// How fast the machine's processors run the same arithmetic loop, one thread
// alone and `threads` threads side by side (each its own small array, no
// memory traffic worth the name). A virtual machine's processors may each be
// slowed by other work on the physical cores under them, some more than
// others and from one minute to the next; a parallel loop of equal shares
// waits for its slowest thread, so such a loop gains threads x fastest /
// slowest over one thread on the fastest processor.
struct Processors {
    double one = 0.0;                       // the loop on one thread alone, seconds
    double fastest = 0.0, slowest = 0.0;    // the threads side by side
    int threads = 0;
    double ceiling() const { return slowest > 0.0 ? threads * fastest / slowest : 0.0; }
};

Processors measure_processors(int threads) {
    constexpr int kCells = 4096, kRounds = 12000;
    auto loop_seconds = [&](int n, double& fastest) {
        double slowest = 0.0;
        fastest = 1e30;
#pragma omp parallel num_threads(n) reduction(max : slowest) reduction(min : fastest)
        {
            std::vector<float> a(kCells);
            for (int i = 0; i < kCells; ++i) a[static_cast<std::size_t>(i)] = 1.0f + 0.001f * static_cast<float>(i);
            const auto start = Clock::now();
            float sum = 0.0f;
            for (int r = 0; r < kRounds; ++r)
                for (const float x : a) sum += std::pow(x, 1.3f) / std::sqrt(x + static_cast<float>(r));
            slowest = fastest = std::chrono::duration<double>(Clock::now() - start).count();
            if (sum == 0.0f) std::fputs("", stdout);  // keeps the loop
        }
        return slowest;
    };
    Processors p;
    p.threads = threads;
    double unused = 0.0;
    p.one = loop_seconds(1, unused);
    p.slowest = loop_seconds(threads, p.fastest);
    return p;
}

// Starts program with args (no shell) in cwd, standard input from in_path,
// standard output and error into out_path and err_path; env: variables set
// on top of this process's environment.
Started start_child(const std::string& program, const std::vector<std::string>& args, const std::string& cwd,
                    const std::string& in_path, const std::string& out_path, const std::string& err_path,
                    const std::map<std::string, std::string>& env) {
    Started c;
    c.start = Clock::now();
    c.pid = spawn_child(program, args, cwd, in_path, out_path, err_path, env);
    if (c.pid < 0) std::fprintf(stderr, "bench_whole_run: cannot start %s\n", program.c_str());
    return c;
}

// Waits for a started child.
Finished finish_child(const Started& c) {
    Finished f;
    if (c.pid < 0) return f;
    int wstatus = 0;
    rusage usage{};
    if (wait4(c.pid, &wstatus, 0, &usage) == c.pid && WIFEXITED(wstatus)) f.status = WEXITSTATUS(wstatus);
    f.seconds = std::chrono::duration<double>(Clock::now() - c.start).count();
    f.peak_kb = usage.ru_maxrss;
    return f;
}

Finished run_child(const std::string& program, const std::vector<std::string>& args, const std::string& cwd,
                   const std::string& in_path, const std::string& out_path, const std::string& err_path,
                   const std::map<std::string, std::string>& env) {
    return finish_child(start_child(program, args, cwd, in_path, out_path, err_path, env));
}

std::string read_text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Lines of a text.
std::vector<std::string_view> lines_of(const std::string& text) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        out.emplace_back(text.data() + start, end - start);
        start = end + 1;
    }
    return out;
}

// Two files the same, apart from lines that both say when they were created.
bool same_products(const fs::path& a, const fs::path& b) {
    const std::string ta = read_text(a), tb = read_text(b);
    if (ta == tb) return true;
    const auto la = lines_of(ta), lb = lines_of(tb);
    if (la.size() != lb.size()) return false;
    for (std::size_t i = 0; i < la.size(); ++i)
        if (la[i] != lb[i] && (la[i].find(" created on ") == std::string_view::npos ||
                               lb[i].find(" created on ") == std::string_view::npos))
            return false;
    return true;
}

// The products of a run directory: every file but the console.
std::set<std::string> products(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file() && e.path().filename() != "run.log" && e.path().filename() != "run.err")
            names.insert(e.path().filename().string());
    return names;
}

// Differences between the products of two runs, described; empty when none.
std::string compare_runs(const fs::path& a, const fs::path& b) {
    const auto na = products(a), nb = products(b);
    if (na != nb) return "different files";
    int differ = 0;
    std::string first;
    for (const std::string& n : na)
        if (!same_products(a / n, b / n)) {
            if (differ++ == 0) first = n;
        }
    if (differ == 0) return "";
    return std::to_string(differ) + " files differ, first " + first;
}

// The child's part: the example's sources in `dir` read and weighted at
// `threads` threads; the seconds of the weighting on standard error.
int weigh_example(const char* self, const char* dir, int threads) {
    static RunModel m;
    os_set_arguments(1, const_cast<char**>(&self));
    if (chdir(dir) != 0) return 2;
    start_up(m);
    set_example_period(m);
    read_example_sources(m);
    omp_set_num_threads(threads);
    SourceLists& L = m.lists;
    const auto start = Clock::now();
    mklosweightsx(example::kNLOSW, cap::dLos, cap::nLosSeg, L.velocity, 1, m.velocity.NL, m.weights.WTSV,
                  example::kPWR);
    mklosweightsx(example::kNLOSW, cap::dLos, cap::nLosSeg, L.gwork, 1, m.glevel.NL, m.weights.WTSG, example::kPWR);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::fprintf(stderr, "%.6f %d %d\n", seconds, m.velocity.NL, m.glevel.NL);
    return 0;
}

struct Measured {
    Finished run;
    double weights = 0.0;
};

// The child's part of a busy process: spins until killed, or for `seconds`.
int stay_busy(int seconds) {
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    volatile double x = 1.0;
    while (Clock::now() < end)
        for (int i = 0; i < 1000000; ++i) x = x * 1.0000001 + 1e-9;
    return 0;
}

// The default answers with "NO" to the magnetic maps, written to `path`.
bool write_no_magnetic_answers(const std::string& answers, const fs::path& path) {
    const std::string text = read_text(answers);
    std::vector<std::string_view> lines = lines_of(text);
    if (static_cast<int>(lines.size()) < kMagneticAnswerLine || !lines[kMagneticAnswerLine - 1].empty()) {
        std::fprintf(stderr, "bench_whole_run: %s has no default answer at line %d\n", answers.c_str(),
                     kMagneticAnswerLine);
        return false;
    }
    lines[kMagneticAnswerLine - 1] = "NO";
    std::ofstream out(path, std::ios::binary);
    for (const std::string_view l : lines) out << l << '\n';
    return static_cast<bool>(out);
}

// Seconds to copy the products of `from` file by file into `to` (then removed).
double copy_seconds(const fs::path& from, const fs::path& to, std::uintmax_t& bytes) {
    fs::remove_all(to);
    fs::create_directories(to);
    bytes = 0;
    const auto start = Clock::now();
    for (const std::string& n : products(from)) {
        fs::copy_file(from / n, to / n);
        bytes += fs::file_size(from / n);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    fs::remove_all(to);
    return seconds;
}


// The run of median wall time among runs of one kind.
Finished median_run(std::vector<Finished> runs) {
    std::sort(runs.begin(), runs.end(), [](const Finished& a, const Finished& b) { return a.seconds < b.seconds; });
    return runs[runs.size() / 2];
}

// The runs beside the two default ones (see the head of this file); false when
// one did not complete or left other products.
bool measure_beside(int n, const fs::path& top, const std::string& program, const std::vector<std::string>& words,
                    const std::string& answers, const std::string& region_counter, const std::string& self,
                    double full_seconds) {
    const fs::path no_magnetic = top / "no_magnetic.answers";
    if (!write_no_magnetic_answers(answers, no_magnetic)) return false;
    bool good = true;
    auto start_run = [&](const std::string& name, int threads, bool count) {
        const fs::path dir = top / name;
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::map<std::string, std::string> env = {
            {"DAT", "../data"}, {"TEMP", dir.string()}, {"OMP_NUM_THREADS", std::to_string(threads)}};
        // The counts go beside the run's directory, not among its products.
        if (count) env["LD_PRELOAD"] = region_counter, env["HT_REGION_COUNT_FILE"] = (top / "regions.txt").string();
        return start_child(program, words, dir.string(), no_magnetic.string(), (dir / "run.log").string(),
                           (dir / "run.err").string(), env);
    };
    auto report = [&](const char* what, int threads, const Finished& f, const std::string& name) {
        const std::string diff = name == "n8" ? "" : compare_runs(top / "n8", top / name);
        std::printf("  %14d  %-44s %7d  %9.2f%s%s\n", n, what, threads, f.seconds,
                    f.status == 1 ? "" : "   (did not complete: see run.log)",
                    diff.empty() ? "" : ("   products DIFFER: " + diff).c_str());
        std::fflush(stdout);
        if (f.status != 1 || !diff.empty()) good = false;
    };

    std::uintmax_t bytes = 0;
    const double copy = copy_seconds(top / "t8", top / "copy", bytes);
    std::printf("  %14d  plain copy of the products of t8 (%.0f MB): %.2f s\n", n,
                static_cast<double>(bytes) / kBytesPerMB, copy);
    // The gigabytes just written reach the disk before the runs are timed,
    // so that none of them pays for the writing of another.
    sync();

    // 8 and 1 thread in turn, kRepeats times: a single pair on a shared
    // virtual machine can be a half off; the medians are compared, and beside
    // each pair what plain arithmetic gained on 8 threads just before it.
    std::vector<Finished> n8s, n1s;
    std::vector<double> ceilings;
    for (int r = 0; r < kRepeats; ++r) {
        const Processors p = measure_processors(8);
        ceilings.push_back(p.ceiling());
        std::printf("  %14d  plain arithmetic on 8 threads now %.1fx (the threads %.2f to %.2f s, one alone %.2f s)\n",
                    n, p.ceiling(), p.fastest, p.slowest, p.one);
        n8s.push_back(finish_child(start_run("n8", 8, false)));
        report("without magnetic products", 8, n8s.back(), "n8");
        n1s.push_back(finish_child(start_run("n1", 1, false)));
        report("without magnetic products", 1, n1s.back(), "n1");
    }
    const Finished n8 = median_run(n8s), n1 = median_run(n1s);
    std::sort(ceilings.begin(), ceilings.end());
    std::printf("  %14d  without magnetic products, medians: 8 threads %.2f s, 1 thread %.2f s, "
                "1 -> 8 threads %.1fx (plain arithmetic %.1fx)\n",
                n, n8.seconds, n1.seconds, n1.seconds / n8.seconds, ceilings[ceilings.size() / 2]);
    for (const int t : {2, 3}) {
        const std::string name = "n" + std::to_string(t);
        report("without magnetic products", t, finish_child(start_run(name, t, false)), name);
    }
    // The regions are counted in a run of their own, so that the timed runs
    // carry no preloaded library.
    (void)finish_child(start_run("c8", 8, true));
    long regions = 0, barriers = 0;
    if (std::FILE* f = std::fopen((top / "regions.txt").c_str(), "r")) {
        if (std::fscanf(f, "%ld %ld", &regions, &barriers) != 2) regions = barriers = 0;
        std::fclose(f);
    }
    std::printf("  %14d  magnetic products: %.2f s over the run without them = %.1f x the plain copy\n", n,
                full_seconds - n8.seconds, (full_seconds - n8.seconds) / copy);
    std::printf("  %14d  per pass (%d passes, the whole run without magnetic products): %.0f parallel regions, "
                "%.0f work-sharing barriers\n",
                n, kPasses, static_cast<double>(regions) / kPasses, static_cast<double>(barriers) / kPasses);

    // As many busy processes as cores, killed after the two loaded runs.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    std::vector<Started> busy;
    for (unsigned i = 0; i < cores; ++i)
        busy.push_back(start_child(self, {"--busy", std::to_string(kBusySeconds)}, top.string(), "/dev/null",
                                   "/dev/null", "/dev/null", {}));
    const Finished l8 = finish_child(start_run("l8", 8, false));
    const Finished l1 = finish_child(start_run("l1", 1, false));
    for (const Started& b : busy)
        if (b.pid > 0) kill(b.pid, SIGKILL);
    for (const Started& b : busy) (void)finish_child(b);
    const std::string load = " under " + std::to_string(cores) + " busy processes";
    report(("without magnetic products" + load).c_str(), 8, l8, "l8");
    report(("without magnetic products" + load).c_str(), 1, l1, "l1");
    std::printf("  %14d  under load 1 -> 8 threads %.1fx\n", n, l1.seconds / l8.seconds);

    // Two runs side by side.
    const Started a = start_run("s8a", 8, false), b = start_run("s8b", 8, false);
    const Finished fa = finish_child(a), fb = finish_child(b);
    report("without magnetic products, two side by side", 8, fa, "s8a");
    report("without magnetic products, two side by side", 8, fb, "s8b");
    std::printf("  %14d  side by side each %.1f x one alone\n", n, std::max(fa.seconds, fb.seconds) / n8.seconds);
    std::fflush(stdout);
    return good;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--weights") return weigh_example(argv[0], argv[2], std::atoi(argv[3]));
    if (argc == 3 && std::string(argv[1]) == "--busy") return stay_busy(std::atoi(argv[2]));

    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) {
        char* end = nullptr;
        const long n = std::strtol(argv[i], &end, 10);
        if (end == argv[i] || *end != '\0' || n < 1 || n > cap::NLmax / 2) {
            std::fprintf(stderr, "usage: bench_whole_run [lines of sight per kind, 1 to %d ...]\n", cap::NLmax / 2);
            return 2;
        }
        counts.push_back(static_cast<int>(n));
    }
    if (counts.empty()) counts.assign(std::begin(kDefaultCounts), std::end(kDefaultCounts));

    const fs::path self = fs::canonical("/proc/self/exe");
    const fs::path build = self.parent_path().parent_path();
    const std::string program = (build / "main" / "ips-tomography").string();
    const std::string maker = (build / "examples" / "make_example_data").string();
    const std::string answers = fs::path(HT_SOURCE_DIR) / "bench" / "default_run.answers";
    const std::string region_counter = (build / "bench" / "libparallel_region_counter.so").string();
    const std::vector<std::string> words = {"nagoya=nagoya", "gen=ooty", "wind=../data/wind/wind_????.dat",
                                            "wso_rr=../data/wso/rr/*", "wso_tc=../data/wso/tc/*"};

    const double footprint_mb = static_cast<double>(std::make_unique<RunModel>()->footprint()) / kBytesPerMB;

    std::printf("Whole runs of ips-tomography on example data (%u cores), answers %s\n",
                std::thread::hardware_concurrency(), answers.c_str());
    std::printf("Data model footprint %.1f MB\n", footprint_mb);
    const Processors p = measure_processors(8);
    std::printf("Plain arithmetic on 8 threads side by side: %.1fx the work of one thread on the fastest "
                "processor (the threads took %.2f to %.2f s, one thread alone %.2f s)\n\n",
                p.ceiling(), p.fastest, p.slowest, p.one);
    std::printf("  lines of sight  threads   wall (s)  weights (s)  share   peak memory (MB)\n");
    bool all_good = true;
    for (const int n : counts) {
        const fs::path top = build / "bench" / "whole_run" / std::to_string(n);
        fs::remove_all(top);
        fs::create_directories(top / "data");
        const Finished made = run_child(maker, {std::to_string(n)}, (top / "data").string(), "/dev/null",
                                        (top / "data" / "make.log").string(), "/dev/null", {});
        if (made.status != 0) {
            std::fprintf(stderr, "bench_whole_run: make_example_data %d failed (status %d)\n", n, made.status);
            return 1;
        }
        std::map<int, Measured> runs;
        for (const int t : kThreadCounts) {
            const fs::path dir = top / ("t" + std::to_string(t));
            fs::create_directories(dir);
            Measured& r = runs[t];
            r.run = run_child(program, words, dir.string(), answers, (dir / "run.log").string(),
                              (dir / "run.err").string(),
                              {{"DAT", "../data"}, {"TEMP", dir.string()}, {"OMP_NUM_THREADS", std::to_string(t)}});
            const fs::path timing = top / ("weights_t" + std::to_string(t) + ".txt");
            const Finished w = run_child(self.string(), {"--weights", (top / "data").string(), std::to_string(t)},
                                         top.string(), "/dev/null", "/dev/null", timing.string(), {});
            if (w.status == 0) r.weights = std::atof(read_text(timing).c_str());
            std::printf("  %14d  %7d  %9.2f  %11.2f  %4.0f %%  %16.1f%s\n", n, t, r.run.seconds, r.weights,
                        100.0 * r.weights / r.run.seconds, static_cast<double>(r.run.peak_kb) * kBytesPerKiB / kBytesPerMB,
                        r.run.status == 1 ? "" : "   (did not complete: see run.log)");
            std::fflush(stdout);
            if (r.run.status != 1) all_good = false;
        }
        const double speedup = runs[1].run.seconds / runs[8].run.seconds;
        const std::string diff = compare_runs(top / "t1", top / "t8");
        std::printf("  %14d  speed-up 1 -> 8 threads %.1fx; products of both runs %s\n", n, speedup,
                    diff.empty() ? "identical" : ("DIFFER: " + diff).c_str());
        if (!diff.empty()) all_good = false;
        std::fflush(stdout);
        if (!measure_beside(n, top, program, words, answers, region_counter, self.string(), runs[8].run.seconds))
            all_good = false;
    }
    return all_good ? 0 : 1;
}
