// Tests of T3D file names, the run marker and the two file writers. Marker
// cases run in a child process each: the marker belongs to the run (process).
#include <gtest/gtest.h>
#include <omp.h>
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "output/t3d_file_name.hpp"
#include "output/t3d_file_writers.hpp"
#include "output/t3d_record.hpp"
#include "support/bad_values.hpp"
#include "tests/output/t3d_test_reader.hpp"
#include "tests/support/exit_capture.hpp"
#include "tests/support/scratch_dir.hpp"

namespace {

// A record for a file at rotation NCoff + xc with iteration it of count.
void set_file_words(float xc, int it, int count, bool timedep, int ncoff = 1757) {
    const std::array<float, T3D_NWORDS> zero{};
    t3d_set(1, T3D_NWORDS, zero.data());
    t3d_set_mode(T3D_BIT_TIMEDEP, timedep ? 1 : 0);
    const std::int32_t words[] = {ncoff, it, count};
    t3d_iset(6, 3, words);
    t3d_set(T3D_TIME, 1, &xc);
}

std::string file_name(std::string_view prefix) {
    std::string name(120, ' ');
    const int n = t3d_file_name(prefix, name);
    return name.substr(0, static_cast<std::size_t>(n));
}

TEST(T3DFileName, PrefixTimeAndIteration) {
    struct Case {
        float xc;
        int it, count;
        const char* expected;
    };
    const Case cases[] = {
        {299.34562f, 0, 18, "nv3d2056.3456"},      // iteration 0: no iteration part
        {299.34562f, 5, 18, "nv3d2056.3456_05"},   // two digits for a count of 10-99
        {299.34562f, 5, 9, "nv3d2056.3456_5"},
        {299.34562f, 19, 18, "nv3d2056.3456"},     // the final outputs: above the count
        {299.34562f, 18, 18, "nv3d2056.3456_18"},
        {299.34562f, 7, 100, "nv3d2056.3456_007"},
        {299.99996f, 0, 0, "nv3d2057.0000"},       // fraction rounding to 1 carries
        {300.0f, 0, 0, "nv3d2057.0000"},
    };
    for (const Case& c : cases) {
        set_file_words(c.xc, c.it, c.count, false);
        EXPECT_EQ(file_name("nv3d"), c.expected);
        std::int32_t marker = -1;
        t3d_iget(T3D_MARKER, 1, &marker);
        EXPECT_EQ(marker, 0);  // bit 30 off
    }
    // A bad iteration count gives no iteration part (and no conversion).
    set_file_words(299.34562f, 5, 18, false);
    const float bad = badr4();
    t3d_set(8, 1, &bad);
    EXPECT_EQ(file_name("er1_"), "er1_2056.3456");
}

TEST(T3DFileName, NameCodeReadAndWritten) {
    std::string name = "nv3d2056.3456_00012_03";
    int code = 0;
    t3d_marker_num(0, name, code);
    EXPECT_EQ(code, 20563456);
    std::string stem = "nv3d2056.0000";
    code = 20560000 - 1;  // decimals below 0 borrow from the rotation
    t3d_marker_num(1, stem, code);
    EXPECT_EQ(stem, "nv3d2055.9999");
    std::string dir = "out/er1_2056.3456";
    code = 20563458;
    t3d_marker_num(1, dir, code);
    EXPECT_EQ(dir, "out/er1_2056.3458");
}

// Runs `names` (a run naming its files) in a fresh process, in directory dir
// where `existing` files lie; returns the child's standard output.
template <class F>
std::string run_in(const std::string& dir, F names) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    return stdout_of_exit(
        [&] {
            InDirectory here(dir);
            names();
        },
        98);
}

TEST(T3DMarker, FirstRunInAnEmptyDirectoryTakesMarkerOne) {
    SharedScratchDir dir("HT_T3D_MARKER_EMPTY");
    const std::string out = run_in(dir.path(), [] {
        set_file_words(299.34562f, 0, 18, true);
        std::printf("[%s]\n", file_name("nv3d").c_str());
        set_file_words(299.5f, 5, 18, true);  // another time and prefix: the same marker
        std::printf("[%s]\n", file_name("nv3f").c_str());
        std::int32_t marker = 0;
        t3d_iget(T3D_MARKER, 1, &marker);
        std::printf("word48=%d\n", marker);
    });
    EXPECT_NE(out.find("%T3D_marker-I-new, marker 1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("[nv3d2056.3456_00001]"), std::string::npos) << out;
    EXPECT_NE(out.find("[nv3f2056.5000_00001_05]"), std::string::npos) << out;
    EXPECT_NE(out.find("word48=1"), std::string::npos) << out;
    EXPECT_EQ(out.find("marker 2"), std::string::npos) << out;  // reported once
}

// A marker case: the files already in a fresh directory (shared through the
// environment name env) and the first name a run makes there.
struct MarkerCase {
    const char* env;
    std::vector<std::string> existing;
    const char* expected;
};

// Runs `make_name` in the case's directory, holding its files, and expects
// the case's name in what it prints.
template <typename MakeName>
void expect_first_name(const MarkerCase& c, MakeName make_name) {
    SharedScratchDir dir(c.env);
    for (const std::string& f : c.existing) std::ofstream(dir.path() + "/" + f) << "x\n";
    const std::string out = run_in(dir.path(), make_name);
    EXPECT_NE(out.find(c.expected), std::string::npos) << c.env << "\n" << out;
}

TEST(T3DMarker, HighestMarkerNearTheFirstStemUnderEveryPrefix) {
    const MarkerCase cases[] = {
        // Offset 0 finds 7: the search stops before the offset -1 stem (9).
        {"HT_T3D_MARKER_A", {"nv3d2056.3456_00007", "nv3d2056.3455_00009"}, "[nv3d2056.3456_00008]"},
        {"HT_T3D_MARKER_B", {"nv3d2056.3455_00009"}, "[nv3d2056.3456_00010]"},
        // A name without marker does not count; an iteration part is not a marker.
        {"HT_T3D_MARKER_C", {"nv3d2056.3456", "nv3d2056.3456_00003_05"}, "[nv3d2056.3456_00004]"},
        // Files of another prefix at the same time count (an earlier run whose
        // first file was an error file).
        {"HT_T3D_MARKER_D", {"er1_2056.3457_00004"}, "[nv3d2056.3456_00005]"},
        {"HT_T3D_MARKER_F", {"er1_2056.3457_00004", "nv3o2056.3456_00002"}, "[nv3d2056.3456_00003]"},
        // Three ten-thousandths away: not found.
        {"HT_T3D_MARKER_E", {"nv3d2056.3459_00004"}, "[nv3d2056.3456_00001]"},
    };
    for (const MarkerCase& c : cases)
        expect_first_name(c, [] {
            set_file_words(299.34562f, 0, 18, true);
            std::printf("[%s]\n", file_name("nv3d").c_str());
        });
}

// With the run's times planned, the marker also lies above every marker
// under a name the run will write, however far from its first file's time,
// and under every prefix: a rerun that writes more times than the run before
// it never meets one of that run's names. Files at other times do not count.
TEST(T3DMarker, PlannedTimesKeepEveryNameOfTheRunFree) {
    const MarkerCase cases[] = {
        {"HT_T3D_PLAN_A", {"nv3d2056.5000_00001"}, "[nv3d2056.3456_00002]"},
        {"HT_T3D_PLAN_B", {"nv3d2056.3456_00002", "wsoo2056.7500_00006_03"}, "[nv3d2056.3456_00007]"},
        {"HT_T3D_PLAN_C", {"nv3d2056.6000_00004", "nv3d2057.5000_00005"}, "[nv3d2056.3456_00001]"},
    };
    for (const MarkerCase& c : cases)
        expect_first_name(c, [] {
            const float times[] = {299.34562f, 299.5f, 299.75f};
            t3d_plan_files(1757, times);
            set_file_words(299.34562f, 0, 18, true);
            std::printf("[%s]\n", file_name("nv3d").c_str());
        });
}

// The small grid of the writer tests: 5 longitudes, 4 latitudes, 3 levels.
constexpr int L = 5, B = 4, R = 3;

struct Matrices {
    std::vector<float> v3d = std::vector<float>(L * B * R), d3d = std::vector<float>(L * B * R);
    std::vector<float> vm = std::vector<float>(L * B), dm = std::vector<float>(L * B);
    Array3<float> V3D{v3d.data(), L, B, R}, D3D{d3d.data(), L, B, R};
    Array2<float> VM{vm.data(), L, B}, DM{dm.data(), L, B};
    Matrices() {
        for (int k = 1; k <= R; ++k)
            for (int l = 1; l <= B; ++l)
                for (int m = 1; m <= L; ++m) {
                    V3D(m, l, k) = 100.0f * m + 10.0f * l + k;
                    D3D(m, l, k) = -0.25f * m + l * k;
                }
        for (int l = 1; l <= B; ++l)
            for (int m = 1; m <= L; ++m) VM(m, l) = 400.0f + m, DM(m, l) = 0.5f * l;
    }
};

void set_grid_words() {
    set_file_words(299.34562f, 0, 18, false);
    const std::int32_t dims[] = {L, B, R, 3};
    t3d_iset(2, 4, dims);
}

TEST(T3DWriters, VelocityDensityFileReadsBackByItsLayout) {
    ScratchDir dir;
    InDirectory here(dir.path());
    set_grid_words();
    Matrices m;
    m.V3D(2, 3, 1) = badr4();        // a bad cell: written as the flag
    m.D3D(5, 4, 3) = 123456.0f;      // too wide for F10.4: made bad, with a warning
    const std::vector<std::string> user = {"first note   ", "", "second note"};
    std::string name(120, ' ');
    testing::internal::CaptureStdout();
    t3d_write_nv_3("    ", m.VM, m.DM, m.V3D, m.D3D, user, name);
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_EQ(trim_text(name), "nv3d2056.3456");
    EXPECT_NE(console.find("Input modified ! Large values"), std::string::npos) << console;
    EXPECT_EQ(m.D3D(5, 4, 3), badr4());

    const T3DTestFile f = read_t3d_test_file("nv3d2056.3456", L);
    ASSERT_TRUE(f.ok);
    ASSERT_GE(f.comments.size(), 2u + 34u + 3u + 1u);
    EXPECT_NE(f.comments[0].find("nv3d2056.3456 created on "), std::string::npos);
    EXPECT_EQ(f.comments[1], "Bad value flag: -9999.9990");
    EXPECT_EQ(f.comments[2], "T3D_header, v1.04 FOR");
    EXPECT_EQ(f.value_of("File name prefix:"), "nv3d");
    EXPECT_EQ(f.value_of("Dimensions (nLng,nLat,nRad,nTim):"), "5 4 3 3");
    EXPECT_EQ(f.comments[36], "User: first note");
    EXPECT_EQ(f.comments[37], "User: second note");
    EXPECT_EQ(f.comments[38], "Velocity (km s^-1)/normalized density (cm^-3)");
    EXPECT_EQ(f.comments[39], "Velocity (km s^-1)/normalized density (cm^-3) at source surface");
    ASSERT_EQ(f.sections.size(), 2u);
    ASSERT_EQ(f.sections[0].size(), static_cast<std::size_t>(2 * B * R));  // velocity then density
    ASSERT_EQ(f.sections[1].size(), static_cast<std::size_t>(2 * B));       // the two source-surface maps
    for (int k = 1; k <= R; ++k)
        for (int l = 1; l <= B; ++l)
            for (int mm = 1; mm <= L; ++mm) {
                const std::size_t rec = static_cast<std::size_t>((k - 1) * B + l - 1);
                const double v = (mm == 2 && l == 3 && k == 1) ? -9999.999 : 100.0 * mm + 10.0 * l + k;
                const double d = (mm == 5 && l == 4 && k == 3) ? -9999.999 : -0.25 * mm + l * k;
                EXPECT_NEAR(f.sections[0][rec][static_cast<std::size_t>(mm - 1)], v, 1e-4);
                EXPECT_NEAR(f.sections[0][rec + B * R][static_cast<std::size_t>(mm - 1)], d, 1e-4);
            }
    for (int l = 1; l <= B; ++l)
        for (int mm = 1; mm <= L; ++mm) {
            EXPECT_NEAR(f.sections[1][static_cast<std::size_t>(l - 1)][static_cast<std::size_t>(mm - 1)], 400.0 + mm, 1e-4);
            EXPECT_NEAR(f.sections[1][static_cast<std::size_t>(B + l - 1)][static_cast<std::size_t>(mm - 1)], 0.5 * l, 1e-4);
        }
}

TEST(T3DWriters, NoSourceSurfaceMapsWithBit11AndMagneticFiles) {
    ScratchDir dir;
    InDirectory here(dir.path());
    set_grid_words();
    t3d_set_mode(T3D_BIT_NOMAPS, 1);
    Matrices m;
    std::string name(120, ' ');
    t3d_write_nv_3("nv3f", m.VM, m.DM, m.V3D, m.D3D, {}, name);
    T3DTestFile f = read_t3d_test_file(trim_text(name), L);
    ASSERT_TRUE(f.ok);
    ASSERT_EQ(f.sections.size(), 1u);  // ends after the density block
    EXPECT_EQ(f.sections[0].size(), static_cast<std::size_t>(2 * B * R));

    const std::vector<std::string> user = {"note"};
    t3d_write_bb_3("", m.V3D, m.D3D, m.V3D, user, name);
    EXPECT_EQ(trim_text(name), "bb3d2056.3456");
    f = read_t3d_test_file("bb3d2056.3456", L);
    ASSERT_TRUE(f.ok);
    EXPECT_EQ(f.value_of("File name prefix:"), "bb3d");
    EXPECT_EQ(f.comments[36], " User: note");
    EXPECT_EQ(f.comments[37], "Radial (r^2*B_r)/tangential (r*B_t) magnetic field");
    ASSERT_EQ(f.sections.size(), 1u);
    ASSERT_EQ(f.sections[0].size(), static_cast<std::size_t>(3 * B * R));
    EXPECT_NEAR(f.sections[0][2 * B * R][0], 101.0 + 10.0, 1e-4);  // third block: BN = V3D, cell (1,1,1)
}

TEST(T3DWriters, AnExistingFileIsNeverReplaced) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    SharedScratchDir dir("HT_T3D_EXISTING");
    const std::string path = dir.path() + "/nv3d2056.3456";
    if (dir.made_here()) std::ofstream(path) << "earlier output\n";
    const std::string out = stdout_of_exit(
        [&] {
            InDirectory here(dir.path());
            set_grid_words();
            Matrices m;
            std::string name(120, ' ');
            t3d_write_nv_3("nv3d", m.VM, m.DM, m.V3D, m.D3D, {}, name);
        },
        2);
    EXPECT_NE(out.find("%t3d_write_nv_3-E-nv3d2056.3456, file exists already"), std::string::npos) << out;
    EXPECT_EQ(ScratchDir::read_file(path), "earlier output\n");
}

}  // namespace

// The older twins: t3d_write_nv writes t3d_write_nv_3's file; t3d_write_bb
// writes t3d_write_bb_3's file without the normal-field block. Compared line
// by line after the creation line.
TEST(T3DWriters, OlderTwinsAgainstTheLiveWriters) {
    const auto lines_after_creation = [](const std::string& path) {
        std::vector<std::string> lines;
        std::ifstream in(path);
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        if (!lines.empty()) lines.erase(lines.begin());
        return lines;
    };
    ScratchDir live_dir, twin_dir;
    Matrices m;
    const std::vector<std::string> user = {"note"};
    std::string name(120, ' ');
    {
        InDirectory here(live_dir.path());
        set_grid_words();
        t3d_write_nv_3("nv3d", m.VM, m.DM, m.V3D, m.D3D, user, name);
        t3d_write_bb_3("wsoo", m.V3D, m.D3D, m.V3D, user, name);
    }
    {
        InDirectory here(twin_dir.path());
        set_grid_words();
        t3d_write_nv("nv3d", m.VM, m.DM, m.V3D, m.D3D, user, name);
        t3d_write_bb("wsoo", m.V3D, m.D3D, user, name);
    }
    EXPECT_EQ(lines_after_creation(twin_dir.path() + "/nv3d2056.3456"),
              lines_after_creation(live_dir.path() + "/nv3d2056.3456"));
    std::vector<std::string> bb3 = lines_after_creation(live_dir.path() + "/wsoo2056.3456");
    ASSERT_GT(bb3.size(), static_cast<std::size_t>(B * R));
    bb3.resize(bb3.size() - static_cast<std::size_t>(B * R));  // the normal-field block is last
    EXPECT_EQ(lines_after_creation(twin_dir.path() + "/wsoo2056.3456"), bb3);
}

namespace {

// The magnetic-field files of four output times, each with a bad cell and a
// value too wide for F10.4 of its own, written one after another by
// t3d_write_bb_3 or by a series writer into dir; `user` lines for file k
// from first_long on are long. arrays receives the fields as the writers
// left them.
void write_bb_series(bool series, const std::string& dir, std::vector<std::vector<float>>& arrays,
                            int first_long = 4) {
    const float times[] = {299.34562f, 299.5f, 299.75f, 300.0f};
    const std::vector<std::string> long_lines(T3D_MAX_USER_LINES, std::string(70, 'x'));
    InDirectory here(dir);
    {
        T3DBBSeriesWriter writer;
        for (int i = 0; i < 4; ++i) {
            set_file_words(times[i], 0, 18, false);
            const std::int32_t dims[] = {L, B, R, 3};
            t3d_iset(2, 4, dims);
            Matrices m;
            m.V3D(1 + i % L, 1 + i % B, 1) = badr4();
            m.D3D(1, 1 + i % B, 1 + i % R) = 123456.0f + static_cast<float>(i);
            const std::vector<std::string> user = i >= first_long ? long_lines : std::vector<std::string>{"note"};
            std::string name(120, ' ');
            if (series)
                writer.write("wsoo", m.V3D, m.D3D, m.V3D, user, name);
            else
                t3d_write_bb_3("wsoo", m.V3D, m.D3D, m.V3D, user, name);
            arrays.push_back(m.v3d);
            arrays.push_back(m.d3d);
        }
        writer.finish();
    }
}

std::vector<std::string> lines_of(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

std::vector<std::string> names_in(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// The series writer writes the files of t3d_write_bb_3, byte for byte apart
// from the creation line's directory and time, with the same warnings, and
// leaves the arrays alike; at 1 and 8 threads.
TEST(T3DWriters, SeriesWriterWritesTheFilesOfTheSerialWriter) {
    const int before = omp_get_max_threads();
    for (const int threads : {1, 8}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        omp_set_num_threads(threads);
        ScratchDir serial_dir, series_dir;
        std::vector<std::vector<float>> serial_arrays, series_arrays;
        testing::internal::CaptureStdout();
        write_bb_series(false, serial_dir.path(), serial_arrays);
        const std::string serial = testing::internal::GetCapturedStdout();
        testing::internal::CaptureStdout();
        write_bb_series(true, series_dir.path(), series_arrays);
        const std::string series = testing::internal::GetCapturedStdout();
        EXPECT_EQ(series, serial);
        EXPECT_NE(series.find("Input modified ! Large values"), std::string::npos) << series;
        EXPECT_EQ(series_arrays, serial_arrays);
        const std::vector<std::string> names = names_in(series_dir.path());
        EXPECT_EQ(names, (std::vector<std::string>{"wsoo2056.3456", "wsoo2056.5000", "wsoo2056.7500", "wsoo2057.0000"}));
        EXPECT_EQ(names_in(serial_dir.path()), names);
        for (const std::string& n : names) {
            std::vector<std::string> a = lines_of(series_dir.file(n)), b = lines_of(serial_dir.file(n));
            ASSERT_GT(a.size(), 3u * B * R) << n;
            ASSERT_EQ(a.size(), b.size()) << n;
            EXPECT_TRUE(a[0].starts_with("; " + series_dir.file(n) + " created on ")) << a[0];
            EXPECT_EQ(a[0].size(), b[0].size() - serial_dir.path().size() + series_dir.path().size()) << n;
            EXPECT_TRUE(std::equal(a.begin() + 1, a.end(), b.begin() + 1)) << n;
        }
    }
    omp_set_num_threads(before);
}

// A file of the series whose write fails (it may not grow: a full disk) ends
// the run with the writer's message and the error status; the files before
// it are whole under their names, nothing of it or after it is left, not even
// a temporary file.
TEST(T3DWriters, SeriesWriterFailedWriteEndsTheRun) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The size of the first two files: the third, with long user lines, is larger.
    ScratchDir probe;
    std::vector<std::vector<float>> arrays;
    testing::internal::CaptureStdout();
    write_bb_series(false, probe.path(), arrays, 2);
    testing::internal::GetCapturedStdout();
    const std::vector<std::string> whole = lines_of(probe.file("wsoo2056.5000"));
    const auto size = static_cast<rlim_t>(std::filesystem::file_size(probe.file("wsoo2056.5000")));
    ASSERT_GT(std::filesystem::file_size(probe.file("wsoo2056.7500")), size + 400);

    SharedScratchDir dir("HT_T3D_SERIES_FULL");
    const std::string out = stdout_of_exit(
        [&] {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{size + 200, size + 200};
            setrlimit(RLIMIT_FSIZE, &limit);
            std::vector<std::vector<float>> a;
            write_bb_series(true, dir.path(), a, 2);
        },
        2);
    EXPECT_TRUE(out.ends_with("%Wr2DArr-E-wsoo2056.7500, write failed\n")) << out;
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"wsoo2056.3456", "wsoo2056.5000"}));
    const std::vector<std::string> kept = lines_of(dir.path() + "/wsoo2056.5000");
    ASSERT_EQ(kept.size(), whole.size());
    EXPECT_TRUE(std::equal(kept.begin() + 1, kept.end(), whole.begin() + 1));
}
