// Tests of the field factors and of the reading and scaling of the
// source-surface field maps of a run.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "magnetic_test_support.hpp"
#include "output/bfield_maps.hpp"
#include "output/bfield_scaling.hpp"
#include "output/t3d_record.hpp"
#include "support/bad_values.hpp"
#include "support/block_storage.hpp"
#include "tests/support/exit_capture.hpp"
#include "tests/support/scratch_dir.hpp"

using namespace magnetic_test;

namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Turns 1-based type numbers into the 16-slot found array; for example, {1, 13} sets slots 0 and
// 12.
std::array<bool, 16> found_of(std::initializer_list<int> types) {
    std::array<bool, 16> f{};
    for (int k : types) f[static_cast<std::size_t>(k - 1)] = true;
    return f;
}

}  // namespace

// ---- known-effect factors ---------------------------------------------------------

TEST(FieldFactors, YearFactorOfTheClosedComponents) {
    struct Case {
        int year;
        float rc, tc;
    };
    // From these cases, the closed radial factor is 0.71 up to 2006, 2.5 in 2009 and 0.4 from 2014
    // on. The tangential factor follows it until 2016 and goes back to 0.71 from 2017. Components
    // 3 and 4 always share one factor.
    for (const Case& c : {Case{1999, 0.71f, 0.71f}, Case{2005, 0.71f, 0.71f}, Case{2006, 0.71f, 0.71f},
                          Case{2009, 2.5f, 2.5f}, Case{2014, 0.4f, 0.4f}, Case{2016, 0.4f, 0.4f},
                          Case{2017, 0.4f, 0.71f}, Case{2020, 0.4f, 0.71f}}) {
        EXPECT_EQ(bf_year_factor(2, c.year), c.rc) << c.year;
        EXPECT_EQ(bf_year_factor(3, c.year), c.tc) << c.year;
        EXPECT_EQ(bf_year_factor(4, c.year), c.tc) << c.year;
    }
}

TEST(FieldFactors, BySourceComponentAndYear) {
    struct Case {
        std::array<bool, 16> found;
        int year;
        std::array<float, 4> want;  // from the factors 2, 1, 1, 2
    };
    // Each wanted value is its start value (2, 1, 1, 2) times the factors of the types found. For
    // example, found {2, 6} in 2016 gives closed radial 1 x 0.4 x 0.4 = 0.16, and found {14, 15,
    // 16} in 2020 gives normal 2 x 1.2 x 0.71.
    const Case cases[] = {
        // Nothing given: unchanged.
        {found_of({}), 2009, {2, 1, 1, 2}},
        // WSO, all four, 2009: closed x 2.5.
        {found_of({1, 2, 3, 4}), 2009, {2, 2.5f, 2.5f, 5}},
        // Third NSO family closed fields: x 1.2 and the year factor.
        {found_of({14, 15, 16}), 2009, {2, 1.2f * 2.5f, 1.2f * 2.5f, 2 * 1.2f * 2.5f}},
        {found_of({14, 15, 16}), 2020, {2, 1.2f * 0.4f, 1.2f * 0.71f, 2 * 1.2f * 0.71f}},
        {found_of({14, 15, 16}), 1999, {2, 1.2f * 0.71f, 1.2f * 0.71f, 2 * 1.2f * 0.71f}},
        // CSSS of WSO and of the third family: 1 x 1.2.
        {found_of({1, 13}), 2012, {2 * 1.2f, 1, 1, 2}},
        // Closed radial of WSO and of the first NSO family, 2016: x 0.4 twice.
        {found_of({2, 6}), 2016, {2, 0.16f, 1, 2}},
        // Second NSO family, tangential only, 2007.
        {found_of({11}), 2007, {2, 1, 1.18f, 2}},
    };
    for (const Case& c : cases) {
        float rr = 2, rc = 1, tc = 1, nc = 2;
        testing::internal::CaptureStdout();
        // The four components are changed in place; every call must also print the final values.
        adjust_bf(c.found, 16, c.year, 100.0f, rr, rc, tc, nc);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NEAR(rr, c.want[0], 1e-6) << c.year;
        EXPECT_NEAR(rc, c.want[1], 1e-6) << c.year;
        EXPECT_NEAR(tc, c.want[2], 1e-6) << c.year;
        EXPECT_NEAR(nc, c.want[3], 1e-6) << c.year;
        EXPECT_TRUE(contains(out, "At end of adjust_bf: BRR, BCR, BCT, BCN =")) << out;
    }
    float rr = 2, rc = 1, tc = 1, nc = 2;
    testing::internal::CaptureStdout();
    // Fixes the exact printed format: a space, then each value in a nine-wide field with five
    // decimals.
    adjust_bf(found_of({1, 2, 3, 4}), 16, 2009, 1.0f, rr, rc, tc, nc);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "At end of adjust_bf: BRR, BCR, BCT, BCN =  2.00000  2.50000  2.50000  5.00000\n");
}

// ---- reading and scaling ---------------------------------------------------------------

namespace {

constexpr int NCoff = 1899;
const float RRS = static_cast<float>(15 * 0.004652406);
constexpr int NTG = 2;
const std::vector<float> XCintG = {1.9f, 2.0f, 2.2f};
const float XCbe[2 * 2] = {1.0f, 4.0f, 1.0f, 4.0f};

// Writes the map files once into subdirectories of a scratch directory. The rr maps differ between
// the two times (2 then 4), so the radial field is interpolated in time; the other components hold
// one constant. The rotation of each map is read from characters 3-6 of its file name:
// "wso1900.txt" gives 1900 and "nso1901_360.txt" gives 1901.
struct FieldRun {
    BlockStorage store;
    BField bf = BField::allocate(store);
    ScratchDir dir;

    FieldRun() {
        auto constant = [](double c) { return [c](int, int) { return c; }; };
        auto write = [&](const std::string& sub, const std::string& name, double v) {
            std::filesystem::create_directories(dir.file(sub));
            dir.write(sub + "/" + name, text_map(std::stoi(name.substr(3, 4)), 360, 73, 29, constant(v)));
        };
        // WSO maps at times 1.5 and 2.5; NSO maps at 1.848 and 2.848.
        write("rr", "wso1900.txt", 2.0);
        write("rr", "wso1901.txt", 4.0);
        for (const auto& [sub, v] : {std::pair{"rc", 3.0}, {"tc", 5.0}, {"nc", 7.0}}) {
            write(sub, "wso1900.txt", v);
            write(sub, "wso1901.txt", v);
        }
        write("nso", "nso1901_360.txt", 6.0);
        write("nso", "nso1902_360.txt", 8.0);
        // The "one" directory holds a single map, so a source pointed at it cannot be read; the
        // cases expect "only one file found; need at least two".
        write("one", "nso1901_360.txt", 1.0);
    }

    // Runs Get_bbtm_3 with the given words (key=subdirectory) from zero maps.
    std::string run(const std::vector<std::pair<std::string, std::string>>& given, int NTGrun = NTG,
                    bool capture = true) {
        std::vector<std::string> w;
        for (const auto& [key, sub] : given) w.push_back(key + "=" + dir.file(sub) + "/*");
        // The FieldRun is shared, so the four arrays are zeroed before each run; a component that
        // no source fills must then read as Zero in expect_array.
        for (Array3<float>* a : {&bf.BRR2DT, &bf.BRC2DT, &bf.BTC2DT, &bf.BNC2DT})
            std::fill(a->data(), a->data() + a->size(), 0.0f);
        if (capture) testing::internal::CaptureStdout();
        // Choose the map types, then set the record, then read and scale. The factors 1, 2, 3, 4
        // multiply the radial, closed radial, tangential and normal fields, and 1.34 is the
        // closed-field power that expect_array uses.
        BField_Choose_3(bf, 27, words_of(w));
        set_t3d(55, 10, 0, NCoff, RRS, true);
        Get_bbtm_3(Array2<const float>(XCbe, 2, 2), 55, 10, NTGrun, RRS, 1.0f, 2.0f, 3.0f, 4.0f, 1.34f, XCintG, bf,
                   bf.iBFlag);
        return capture ? testing::internal::GetCapturedStdout() : std::string();
    }
};

// A single FieldRun per test binary, so the map files are written only once; the state in bf
// carries over from one run to the next.
FieldRun& run() {
    static FieldRun r;
    return r;
}

enum Content { Zero, Bad, WsoRR, NsoRR, RC, TC, NC };

// Map time t of an array against its expected content: cells of rows 2-9
// (rows 1 and 10 lie at the poles, which no map file holds).
void expect_array(const Array3<float>& a, Content c, const char* what) {
    // Closed components scale with RRS^1.34; the CSSS radial field scales with RRS^2.
    const double p = std::pow(RRS, 1.34);
    for (int t = 1; t <= NTG + 1; ++t) {
        const double x = XCintG[static_cast<std::size_t>(t - 1)];
        double want = 0;
        switch (c) {
            // The rr maps hold 2 at time 1.5 and 4 at 2.5, so the value at x is 2 + 2(x - 1.5).
            // For example, at x = 2.0 this gives 3, times 1000 x RRS^2 (about 0.00487), about
            // 14.6.
            case WsoRR: want = (2.0 + 2.0 * (x - 1.5)) * 1000 * RRS * RRS * 1.0; break;
            // The NSO maps hold 6 at time 1.848 and 8 at 2.848, a slope of 2 per unit of time.
            case NsoRR: want = (6.0 + 2.0 * (x - 1.848)) * 1000 * RRS * RRS * 1.0; break;
            case RC: want = 3.0 * 1000 * p * 2.0; break;
            case TC: want = 5.0 * 1000 * p * 3.0; break;
            // The normal component is expected with its sign reversed, times its factor 4.
            case NC: want = -7.0 * 1000 * p * 4.0; break;
            default: break;
        }
        // Samples longitudes 1, 7, ..., 55 and all ten latitude rows.
        for (int i = 1; i <= 55; i += 6) {
            for (int j = 1; j <= 10; ++j) {
                const float v = a(i, j, t);
                if (c == Zero) {
                    ASSERT_EQ(v, 0.0f) << what;
                } else if (c == Bad || j == 1 || j == 10) {
                    ASSERT_EQ(v, badr4()) << what << " " << i << " " << j << " " << t;
                } else {
                    // Relative tolerance of 1e-5 of the expected value.
                    ASSERT_NEAR(v, want, 1e-5 * std::fabs(want)) << what << " " << i << " " << j << " " << t;
                }
            }
        }
    }
}

}  // namespace

TEST(FieldScaling, ClosedMultipliersAreThePowerOfTheReferenceDistance) {
    EXPECT_NEAR(RRS * RRS, 0.00487, 1e-5);
    EXPECT_NEAR(std::pow(RRS, 1.34), 0.028, 1e-3);
}

TEST(FieldScaling, BySourcesGiven) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> words;
        Content rr, rc, tc, nc;
        int flag;
        const char* message;
    };
    const std::vector<std::pair<std::string, std::string>> wso = {
        {"wso_rr", "rr"}, {"wso_rc", "rc"}, {"wso_tc", "tc"}, {"wso_nc", "nc"}};
    auto with = [&](std::pair<std::string, std::string> more) {
        auto w = wso;
        w.push_back(more);
        return w;
    };
    // iBFlag must be 1 when WSO maps are used, 2 when the first NSO family replaces them, and 0
    // when nothing is used. Each case also looks for one line of the captured output.
    const Case cases[] = {
        {"only wso_rr", {{"wso_rr", "rr"}}, WsoRR, Zero, Zero, Zero, 1,
         "\n Out of BField_Get_3 iBB =  1\n"},
        {"only wso_rr, its source flag", {{"wso_rr", "rr"}}, WsoRR, Zero, Zero, Zero, 1,
         "\n In get_bbtm_3 iBB, iB, iBFlag 5 1 1\n"},
        {"WSO and nso_adrr", with({"nso_adrr", "nso"}), NsoRR, RC, TC, NC, 2,
         "Get_bbtm 3 got CSSS regular fields       1  2   0.00487   1.00000"},
        {"nso_adrc without nso_adrr", {{"nso_adrc", "nso"}}, Zero, Zero, Zero, Zero, 0,
         "%Get_bbtm_3-W-NoRadial, map source 2 without radial maps: its maps are not used"},
        // A later source whose read fails leaves the earlier maps alone.
        {"WSO and unreadable nso_adrr", with({"nso_adrr", "one"}), WsoRR, RC, TC, NC, 1,
         "%T3D_Read_B-W-B-field, no magnetic field data found"},
        // A component whose read fails, with nothing read before: bad maps.
        {"wso_rr and unreadable wso_rc", {{"wso_rr", "rr"}, {"wso_rc", "one"}}, WsoRR, Bad, Zero, Zero, 1,
         "only one file found; need at least two"},
    };
    FieldRun& r = run();
    for (const Case& c : cases) {
        // Uses the shared FieldRun, whose arrays are reset at the start of each run.
        const std::string out = r.run(c.words);
        EXPECT_EQ(r.bf.iBFlag, c.flag) << c.what << "\n" << out;
        expect_array(r.bf.BRR2DT, c.rr, c.what);
        expect_array(r.bf.BRC2DT, c.rc, c.what);
        expect_array(r.bf.BTC2DT, c.tc, c.what);
        expect_array(r.bf.BNC2DT, c.nc, c.what);
        EXPECT_TRUE(contains(out, c.message)) << c.what << "\n" << out;
        std::int32_t nTim = 0;
        // Whatever was read, the count read back from the record must be NTG + 1, the number of
        // map times.
        t3d_iget(5, 1, &nTim);
        EXPECT_EQ(nTim, NTG + 1);
    }
}

TEST(FieldScaling, TooManyMapTimesEndTheRun) {
    // A map-time count of 600 must stop the run with status 2. capture is false because
    // stdout_of_exit takes the output itself.
    const std::string out = stdout_of_exit([&] { run().run({{"wso_rr", "rr"}}, 600, false); }, 2);
    EXPECT_TRUE(contains(out, "%Get_bbtm_3-E-nMaxT, parameter too small")) << out;
}
