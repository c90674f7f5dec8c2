// Tests of the older and variant 3D writers against the live writers on the
// small run of write3d_fixture.hpp: where they agree their matrices, series
// and files are the live ones to the bit; where they differ, the difference
// is the one they are defined by.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "output/t3d_record.hpp"
#include "output/write3d_high_res.hpp"
#include "output/write3d_series.hpp"
#include "output/write3d_series_variants.hpp"
#include "science/carrington.hpp"
#include "support/bad_values.hpp"
#include "tests/output/t3d_test_reader.hpp"
#include "tests/output/write3d_series_fixture.hpp"
#include "tests/support/scratch_dir.hpp"

namespace {

using namespace w3dt;

constexpr int HL = 9, HB = 7, HR = 25;  // refined grid for one intermediate point per interval

// One writer call on the fixture, returning the arrays it filled.
using Call = std::function<std::vector<std::vector<float>>(F&)>;

// Everything one writer call leaves: its arrays, the files of its directory
// (name -> lines) and its console lines.
struct Result {
    std::vector<std::vector<float>> arrays;
    std::map<std::string, std::vector<std::string>> files;
    std::string console;
    float third_power = 0;
};

std::vector<std::string> lines_of(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// Runs `call` in a fresh directory with the record cleared and a third radial
// power of 3 left by an earlier writer.
Result run_in_fresh_dir(const Call& call) {
    F f;  // before the capture: it reports its rotation table
    ScratchDir dir;
    InDirectory here(dir.path());
    clear_record(false);
    t3d_set_radial_powers({0.0f, 2.0f, 3.0f});
    Result r;
    testing::internal::CaptureStdout();
    r.arrays = call(f);
    r.console = testing::internal::GetCapturedStdout();
    r.third_power = t3d_radial_power3();
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        r.files[e.path().filename().string()] = lines_of(e.path().string());
    return r;
}

// The lines of a file that are not its creation line.
std::vector<std::string> without_creation(std::vector<std::string> lines) {
    if (!lines.empty()) lines.erase(lines.begin());
    return lines;
}

// The lines a and b hold differently, as "a | b" pairs (same length assumed).
std::vector<std::string> differing(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    std::vector<std::string> d;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i]) d.push_back(a[i] + " | " + b[i]);
    if (a.size() != b.size()) d.push_back("line counts differ");
    return d;
}

std::string after_first_line(const std::string& s) {
    const std::size_t n = s.find('\n');
    return n == std::string::npos ? std::string() : s.substr(n);
}

// The refined writers' argument list.
using HRCall = void (*)(int, std::string_view, std::int32_t, std::int32_t, const Refinement&, int, const Block3D&, int,
                        int, const OutputPeriod&, const T3DSettings&, const CrossingLimits&, Array3<float>,
                        Array3<float>, Array3<float>, Array3<float>, const Traceback&, const HighResMatrices&);

std::vector<std::vector<float>> all_of(Outputs& o, const SlotSeries& s) {
    return {o.v3d, o.d3d, o.vm, o.dm, o.v3dt, o.d3dt, o.xc3dt, o.tt3d, {float(s.first), float(s.last)}};
}

Call series_call(SeriesWriter* w, int mode) {
    return [w, mode](F& f) {
        Outputs o;
        SlotSeries s = o.series();
        w(mode, "nv3d", 19, 18, 1, f.block(), settings(), f.VMAP(), f.DMAP(), f.traceback(), o.matrices(), s);
        return all_of(o, s);
    };
}

Call matrix_call(MatrixWriter* w) {
    return [w](F& f) {
        Outputs o;
        w(0, "nv3o", 19, 18, 1, f.block(), settings(), f.VMAP(), f.DMAP(), f.traceback(), o.matrices());
        return std::vector<std::vector<float>>{o.v3d, o.d3d, o.vm, o.dm};
    };
}

Call period_call(PeriodWriter* w, std::string prefix, OutputPeriod p) {
    return [w, prefix, p](F& f) {
        Outputs o;
        SlotSeries s = o.series();
        s.last = 77;
        w(0, prefix, 19, 18, 1, f.block(), p, settings(), f.VMAP(), f.DMAP(), f.traceback(), o.matrices(), s);
        return all_of(o, s);
    };
}

Call hr_call(HRCall w) {
    return [w](F& f) {
        std::vector<float> counts(F::L * F::B * F::NT, 5.0f);
        std::vector<float> v(HL * HB * HR, 7.0f), d = v, vm(HL * HB, 7.0f), dm = vm;
        HighResMatrices h;
        h.V3DHR = v.data(), h.D3DHR = d.data(), h.cells = v.size();
        h.VMHR = vm.data(), h.DMHR = dm.data(), h.map_cells = vm.size();
        const Array3<float> n(counts.data(), F::L, F::B, F::NT);
        w(0, "nv3h", 19, 18, Refinement{1, 1, 1}, 1, f.block(), 1, F::R, OutputPeriod{false, f.E(101.5) - 0.5f, 0.5f, 0},
          settings(), CrossingLimits{}, n, n, f.VMAP(), f.DMAP(), f.traceback(), h);
        return std::vector<std::vector<float>>{v, d, vm, dm};
    };
}

}  // namespace

// Each older twin gives its live writer's matrices, series and files; it
// stores only the first two radial-normalisation powers, so the third power
// of 3 left by an earlier writer stays and is printed in its files' header
// ("0 2 3" against the live "0 2"). The high-resolution twin also opens with
// its own name.
TEST(Write3DVariants, OlderTwinsDifferOnlyInTheThirdPower) {
    const OutputPeriod period{false, F().E(101.1f) - 0.5f, 0.5f, 0};
    struct Case {
        const char* what;
        Call live, twin;
        const char *live_line, *twin_line;  // beginnings of the opening console lines
    };
    const Case cases[] = {
        {"write3d_infotd3d", series_call(write3D_infotd3D_3, 0), series_call(write3d_infotd3d, 0), "", ""},  // no console lines
        {"write3d_infotd3d, mode 1", series_call(write3D_infotd3D_3, 1), series_call(write3d_infotd3d, 1), "", ""},
        {"write3d_infotd3dm", matrix_call(write3d_infotd3dm_3), matrix_call(write3d_infotd3dm), "", ""},
        {"write3d_infotd3dMM", period_call(write3d_infotd3dMM_3, "nv3d", period),
         period_call(write3d_infotd3dMM, "nv3d", period), "In write3d_infotd3dMM_3", "In write3d_infotd3dMM_3"},
        {"write3d_infotd3dM_HR", hr_call(write3d_infotd3dM_HR_3), hr_call(write3d_infotd3dM_HR),
         " In write3d_infotd3dM_HR_3 ", " In write3d_infotd3dM_HR "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Result live = run_in_fresh_dir(c.live), twin = run_in_fresh_dir(c.twin);
        EXPECT_EQ(twin.arrays, live.arrays);
        EXPECT_EQ(live.third_power, badr4());
        EXPECT_EQ(twin.third_power, 3.0f);
        ASSERT_FALSE(live.files.empty());
        ASSERT_EQ(twin.files.size(), live.files.size());
        for (const auto& [name, lines] : live.files) {
            ASSERT_TRUE(twin.files.count(name)) << name;
            EXPECT_EQ(differing(without_creation(lines), without_creation(twin.files.at(name))),
                      std::vector<std::string>{"; Power for radial normalization: 0 2 | ; Power for radial "
                                               "normalization: 0 2 3"})
                << name;
        }
        // The opening lines as given; every later line alike.
        EXPECT_EQ(live.console.rfind(c.live_line, 0), 0u) << live.console;
        EXPECT_EQ(twin.console.rfind(c.twin_line, 0), 0u) << twin.console;
        EXPECT_EQ(after_first_line(twin.console), after_first_line(live.console));
    }
}

// write3d_infotd3dMM_3 against write3D_infotd3D_3: the window of the period
// (bounds included, from the step's map window begin XCb on) in place of the
// middle rotation of the map window, the first file slot from the lower
// limit on, and the time resolution (102 - 100)/((3 - 1) 2) = 0.5 day in
// place of (102 - 100)/3. Slots z = 1..6 lie at 100, 100.5, ..., 102.5 days,
// E - XCb from 0.95 to 1.05; a quarter day (half a sub-step) is 0.25/27.2753
// rotation, so lower = S + c - that lies near E(S + c time - 0.25 day).
//   A  S + c = E(101.1), NC 0: lower ~ E(100.85), upper = XCb + 3 + ...:
//      every slot, first 3
//   B  S + c = E(101.6) - 1, NC 1: upper ~ E(101.85): slots 1-4, first 1
//   C  NC -1: upper ~ 0.009, no slot; the last file slot keeps its 77
//   D  forecast, S + c = E(101.1): every slot, first 1
// In the slots the live writer also fills (4-6) the series and files are the
// live ones, the files but for their resolution line.
TEST(Write3DVariants, PeriodWriterAgainstTheLiveSeriesWriter) {
    const F f;
    struct Case {
        const char* what;
        OutputPeriod period;
        int first, last;
        std::vector<int> slots;
    };
    const Case cases[] = {
        {"A", {false, f.E(101.1) - 0.5f, 0.5f, 0}, 3, 6, {1, 2, 3, 4, 5, 6}},
        {"B", {false, f.E(101.6) - 1.5f, 0.5f, 1}, 1, 4, {1, 2, 3, 4}},
        {"C", {false, f.E(101.1) - 0.5f, 0.5f, -1}, 0, 77, {}},
        {"D", {true, f.E(101.1) - 0.5f, 0.5f, 0}, 1, 6, {1, 2, 3, 4, 5, 6}},
    };
    const Result live = run_in_fresh_dir(series_call(write3D_infotd3D_3, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Result mm = run_in_fresh_dir(period_call(write3d_infotd3dMM_3, "nv3d", c.period));
        EXPECT_EQ(mm.arrays[8], (std::vector<float>{float(c.first), float(c.last)}));
        const std::vector<float>& tt3d = mm.arrays[7];
        std::size_t in_window = 0;
        for (int z = 1; z <= kSlots; ++z) {
            const bool in = std::find(c.slots.begin(), c.slots.end(), z) != c.slots.end();
            EXPECT_EQ(tt3d[std::size_t(z - 1)], in ? f.E(100.0 + 0.5 * (z - 1)) : badr4()) << z;
            const std::size_t n = F::L * F::B * F::R, at = n * std::size_t(z - 1);
            for (int a : {4, 5}) {  // V3DT and D3DT of slot z
                const std::vector<float> got(mm.arrays[std::size_t(a)].begin() + long(at),
                                             mm.arrays[std::size_t(a)].begin() + long(at + n));
                const std::vector<float> want(live.arrays[std::size_t(a)].begin() + long(at),
                                              live.arrays[std::size_t(a)].begin() + long(at + n));
                if (z >= 4 && in) {
                    EXPECT_EQ(got, want) << z;
                } else if (!in) {
                    EXPECT_EQ(got, std::vector<float>(n, badr4())) << z;
                }
            }
            if (in) {
                ++in_window;
                // The hand-worked velocity of the fixture, also where the live writer has none.
                EXPECT_NEAR(mm.arrays[4][at + 3 + F::L * (1 + F::B * 2)], F::velocity(4, 2, 3), 1e-3) << z;
            }
        }
        ASSERT_EQ(mm.files.size(), in_window);
        for (const auto& [name, lines] : mm.files) {
            if (!live.files.count(name)) continue;
            EXPECT_EQ(differing(without_creation(live.files.at(name)), without_creation(lines)),
                      std::vector<std::string>{"; Carrington time resolution: 0.666667 | ; Carrington time "
                                               "resolution: 0.5"})
                << name;
        }
        char line[128];
        std::snprintf(line, sizeof line, "In write3d_infotd3dMM_3   3   0.10000   0%10.5f   0.50000\n",
                      static_cast<double>(c.period.S));
        EXPECT_EQ(mm.console.substr(0, mm.console.find('\n') + 1), line);
    }
}

// The prefix "null": the series of the period, but the T3D record keeps its
// words and no file is written.
TEST(Write3DVariants, PeriodWriterNullPrefix) {
    const F f;
    const OutputPeriod period{false, f.E(101.1) - 0.5f, 0.5f, 0};
    const Result named = run_in_fresh_dir(period_call(write3d_infotd3dMM_3, "nv3d", period));
    std::array<float, T3D_NWORDS> before{}, after{};
    float third = 0;
    const Result null = run_in_fresh_dir([&](F& g) {
        t3d_set_radial_powers({5.0f, 6.0f, 7.0f});
        const std::int32_t words[] = {99, 98};
        t3d_iset(7, 2, words);
        t3d_get_all(before);
        auto arrays = period_call(write3d_infotd3dMM_3, "null", period)(g);
        t3d_get_all(after);
        third = t3d_radial_power3();
        return arrays;
    });
    EXPECT_EQ(null.arrays, named.arrays);
    EXPECT_TRUE(null.files.empty());
    EXPECT_FALSE(named.files.empty());
    EXPECT_EQ(after, before);
    EXPECT_EQ(third, 7.0f);
}
