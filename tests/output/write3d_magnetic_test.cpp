/*
 * Exercises the magnetic-field 3D writer write3d_bbtm_HR_3 on the grid of the 3D writer fixture,
 * replacing its wind and traceback with a uniform radial outflow and its maps with four uniform
 * field maps. UniformField builds that input. Its write() clears the shared T3D record, calls the
 * writer with stdout captured and keeps the console text, while br, bt and bn receive the refined
 * field of the last output time. Each test works in a scratch directory of its own and checks the
 * files, the console text or those arrays against numbers that follow from the uniform inputs
 * alone.
 */
#include "output/write3d_magnetic.hpp"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "output/t3d_record.hpp"
#include "support/bad_values.hpp"
#include "tests/output/t3d_test_reader.hpp"
#include "tests/output/write3d_fixture.hpp"
#include "tests/support/scratch_dir.hpp"

namespace {

constexpr float kV0 = 400.0f;  // km/s
constexpr int L = Write3DFixture::L, B = Write3DFixture::B, R = Write3DFixture::R, NT = Write3DFixture::NT;
// Four refined intervals per base cell: (5 - 1) 4 + 1 = 17 longitudes and (4 - 1) 4 + 1 = 13
// latitudes, the 17 and 13 the file header shows; R likewise gives (13 - 1) 4 + 1 = 49 levels.
constexpr int LHR = (L - 1) * 4 + 1, BHR = (B - 1) * 4 + 1;

// The grid of the 3D writer fixture with a uniform wind of V0 and its
// traceback (radial outflow: 68.22133 rotations and 1731.4573 days per AU at
// 1 km/s), and uniform source-surface field maps.
struct UniformField : Write3DFixture {
    UniformField(float rr, float rc, float tc, float nc) {
        std::fill(vmap.begin(), vmap.end(), kV0);
        const Traceback tr = traceback();
        for (int t = 1; t <= NT; ++t)
            for (int k = 1; k <= R; ++k)
                for (int l = 1; l <= B; ++l)
                    for (int m = 1; m <= L; ++m) {
                        // Longitude shift of a level (k - 1) 0.1 AU out at 400 km/s: k = 2 gives
                        // -6.822133 / 400 = -0.0170553 rotation, and level 13 twelve times that.
                        tr.XCSHIFT(m, l, k, t, 1) = -(k - 1) * 68.22133f * 0.1f / kV0;
                        tr.XCSHIFT(m, l, k, t, 2) = 0.0f;
                        // Travel time over the same distance: k = 2 gives -173.14573 / 400 =
                        // -0.43286 day; the factors of 1 below leave speed and density unscaled.
                        tr.XCSHIFT(m, l, k, t, 3) = -(k - 1) * 1731.4573f * 0.1f / kV0;
                        tr.DVFACT(m, l, k, t) = 1.0f;
                        tr.DDFACT(m, l, k, t) = 1.0f;
                    }
        const float values[4] = {rr, rc, tc, nc};
        // The four values go, in the order rr, rc, tc, nc, into maps 0 to 3 over every cell and
        // step, the order field_maps() hands them to the writer.
        for (int c = 0; c < 4; ++c) maps[c].assign(L * B * NT, values[c]);
    }
    FieldMaps field_maps() {
        return {Array3<float>(maps[0].data(), L, B, NT), Array3<float>(maps[1].data(), L, B, NT),
                Array3<float>(maps[2].data(), L, B, NT), Array3<float>(maps[3].data(), L, B, NT)};
    }
    FieldMatrices matrices() { return {br.data(), bt.data(), bn.data(), br.size()}; }

    // Writes the files of the output times from t = 101 (S + c = E(101)).
    void write(int source, int kmin = 1, int kmax = R, int NC = 1) {
        // Zeroing the whole shared record first keeps header words set by an earlier write out of
        // this one.
        const std::array<float, T3D_NWORDS> zero{};
        t3d_set(1, T3D_NWORDS, zero.data());
        const OutputPeriod period{false, E(101.0) - 0.5f, 0.5f, NC};
        T3DSettings settings;
        testing::internal::CaptureStdout();
        // source selects the map kind and file prefix: the tests below see wsoo for 1, nsoa for 2,
        // nsog for 4 and no files for 0; with 3 in the position after the refinement the first
        // test sees output times a quarter day apart.
        write3d_bbtm_HR_3(19, 18, Refinement{}, 3, block(), kmin, kmax, period, settings, VMAP(), traceback(), 1.34f,
                          source, field_maps(), matrices());
        console = testing::internal::GetCapturedStdout();
    }

    std::array<std::vector<float>, 4> maps;
    std::vector<float> br = std::vector<float>(LHR * BHR * ((R - 1) * 4 + 1));
    std::vector<float> bt = br, bn = br;
    std::string console;
};

std::vector<std::string> files_in(const std::string& dir) {
    std::vector<std::string> names;
    // Names are sorted so that files[0] does not depend on the directory's iteration order.
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// The latitude of refined row b of 13 rows, 15 degrees apart.
double row_latitude(int b) { return -90.0 + 15.0 * (b - 1); }

TEST(MagneticField3D, UniformMapsAlongAParkerSpiral) {
    ScratchDir d;
    InDirectory here(d.path());
    UniformField u(3.0f, 0.5f, 0.25f, -1.5f);
    u.write(1);
    // Output times t = 101.0 .. 102.75 every quarter day: eight files.
    const std::vector<std::string> files = files_in(d.path());
    ASSERT_EQ(files.size(), 8u);
    EXPECT_EQ(files[0].substr(0, 4), "wsoo");
    EXPECT_NE(u.console.find("Calculating 3D Mag file  2 at XCtim = 101.000 or TT ="), std::string::npos)
        << u.console;

    // (13 - 1) 4 + 1 = 49 refined levels, matching the header's 49 and its 0.1 / 4 = 0.025 AU
    // resolution.
    const int RHR = (R - 1) * 4 + 1;
    const T3DTestFile f = read_t3d_test_file(files[0], LHR);
    ASSERT_TRUE(f.ok);
    EXPECT_EQ(f.value_of("File name prefix:"), "wsoo");
    EXPECT_EQ(f.value_of("Dimensions (nLng,nLat,nRad,nTim):"), "17 13 49 3");
    EXPECT_EQ(f.value_of("Radial reference distance (AU):"), "0.1");
    EXPECT_EQ(f.value_of("Radial resolution (AU):"), "2.5E-2");
    ASSERT_EQ(f.sections.size(), 1u);
    // Three sections of 13 x 49 records, radial, tangential and normal in that order, each record
    // one refined latitude row of 17 longitudes at one level.
    ASSERT_EQ(f.sections[0].size(), static_cast<std::size_t>(3 * BHR * RHR));
    // Radial CSSS + closed; tangential closed - BR 428.5979 cos(lat) / V;
    // normal closed, at every distance.
    for (int k = 1; k <= RHR; ++k)
        for (int b = 1; b <= BHR; ++b) {
            const std::size_t rec = static_cast<std::size_t>((k - 1) * BHR + b - 1);
            // At the equator (b = 7) this is 0.25 - 3.5 x 428.5979 / 400 = -3.50023; at the poles
            // (b = 1 and 13) the cosine is 0 and only the closed 0.25 remains.
            const double bt = 0.25 - 3.5 * 428.5979 * std::cos(row_latitude(b) * std::numbers::pi / 180.0) / kV0;
            for (int a = 1; a <= LHR; ++a) {
                SCOPED_TRACE(testing::Message() << a << " " << b << " " << k);
                const std::size_t col = static_cast<std::size_t>(a - 1);
                EXPECT_NEAR(f.sections[0][rec][col], 3.5, 1e-4);
                EXPECT_NEAR(f.sections[0][rec + BHR * RHR][col], bt, 2e-4);
                EXPECT_NEAR(f.sections[0][rec + 2 * BHR * RHR][col], -1.5, 1e-4);
            }
        }
}

TEST(MagneticField3D, MissingValuesCombineAsTheirFieldsDo) {
    const float bad = badr4();
    struct Case {
        const char* title;
        float rr, rc, tc;
        float BR, BT;  // expected (bad as badr4); BT without the spiral term when BR is 0
    };
    const std::vector<Case> cases = {
        {"closed radial bad: BR bad, stored 0 beside a good BT", 3.0f, bad, 0.25f, 0.0f, 0.25f},
        {"no closed radial maps (zeros): BR is the CSSS value", 3.0f, 0.0f, 0.0f, 3.0f, -999.0f},
        {"CSSS bad: BR is the closed value", bad, 0.5f, 0.0f, 0.5f, -999.0f},
        {"BR and BT bad: both bad", 3.0f, bad, bad, bad, bad},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        ScratchDir d;
        InDirectory here(d.path());
        UniformField u(c.rr, c.rc, c.tc, 2.0f);
        // Source 2 over levels 1 to 3 only, so the arrays hold (3 - 1) 4 + 1 = 9 refined levels,
        // read below as a 17 x 13 x 9 block.
        u.write(2, 1, 3);
        const std::vector<std::string> files = files_in(d.path());
        ASSERT_FALSE(files.empty());
        EXPECT_EQ(files[0].substr(0, 4), "nsoa");
        // The arrays of the last file, at a cell on the equator (row 7).
        const Array3<float> BR(u.br.data(), LHR, BHR, 9), BT(u.bt.data(), LHR, BHR, 9), BN(u.bn.data(), LHR, BHR, 9);
        for (int k : {1, 5, 9}) {
            EXPECT_EQ(BR(9, 7, k), c.BR) << k;
            // Row 7 lies at latitude 0, so the cosine is 1: the CSSS-only case expects 0 - 3 x
            // 428.5979 / 400 = -3.21448 and the closed-only case 0 - 0.5 x 428.5979 / 400 =
            // -0.53575.
            const float expected_bt = c.BT != -999.0f ? c.BT : c.tc - c.BR * 428.5979f * 1.0f / kV0;
            if (c.BT == bad)
                EXPECT_EQ(BT(9, 7, k), bad);
            else
                EXPECT_NEAR(BT(9, 7, k), expected_bt, 1e-5);
            // The normal field stays the uniform nc of 2 in every case, whatever the radial and
            // tangential inputs.
            EXPECT_EQ(BN(9, 7, k), 2.0f);
        }
    }
}

TEST(MagneticField3D, LevelsAboveTheReferenceDistanceMatchTheirHeader) {
    ScratchDir d;
    InDirectory here(d.path());
    UniformField u(3.0f, 0.5f, 0.25f, -1.5f);
    // Source 4 over levels 3 to 5: (5 - 3) 4 + 1 = 9 refined levels, with the reference distance
    // r(3) = 0.3 AU.
    u.write(4, 3, 5);
    const std::vector<std::string> files = files_in(d.path());
    ASSERT_FALSE(files.empty());
    EXPECT_EQ(files[0].substr(0, 4), "nsog");
    const T3DTestFile f = read_t3d_test_file(files[0], LHR);
    ASSERT_TRUE(f.ok);
    EXPECT_EQ(f.value_of("Dimensions (nLng,nLat,nRad,nTim):"), "17 13 9 3");
    EXPECT_EQ(f.value_of("Radial reference distance (AU):"), "0.3");
    ASSERT_EQ(f.sections.size(), 1u);
    EXPECT_EQ(f.sections[0].size(), static_cast<std::size_t>(3 * BHR * 9));
}

TEST(MagneticField3D, NoMapSourceWritesNothing) {
    ScratchDir d;
    InDirectory here(d.path());
    UniformField u(3.0f, 0.5f, 0.25f, -1.5f);
    u.write(0);
    EXPECT_NE(u.console.find("There has been no magnetic field of this type data read in. Return to main."),
              std::string::npos);
    EXPECT_TRUE(files_in(d.path()).empty());
}

TEST(MagneticField3D, SameFieldForAnyThreadCount) {
    std::vector<float> first[3];
    for (int threads : {1, 4}) {
        ScratchDir d;
        InDirectory here(d.path());
        UniformField u(3.0f, 0.5f, 0.25f, -1.5f);
        // A speed map that varies in space and time, so that cells differ.
        for (std::size_t i = 0; i < u.vmap.size(); ++i) u.vmap[i] = 300.0f + 7.0f * static_cast<float>(i % 13);
        for (std::size_t i = 0; i < u.maps[0].size(); ++i) u.maps[0][i] = 1.0f + 0.1f * static_cast<float>(i % 11);
        const int saved = omp_get_max_threads();
        omp_set_num_threads(threads);
        u.write(1);
        omp_set_num_threads(saved);
        if (threads == 1) {
            // The single-thread run is the reference; the four-thread run must match it bit for
            // bit, as EXPECT_EQ on the vectors checks.
            first[0] = u.br, first[1] = u.bt, first[2] = u.bn;
        } else {
            EXPECT_EQ(u.br, first[0]);
            EXPECT_EQ(u.bt, first[1]);
            EXPECT_EQ(u.bn, first[2]);
        }
    }
}

}  // namespace
