// The output sequence in pieces, on hand-filled data models: the decisions
// (which steps write a filled time series, whether the maps are filled
// completely, the good-source layouts, the high-resolution levels), the T3D
// words of the run, the report of removed sources, the error maps, the three
// forms of the maps, the copy onto the g-level grid and the scaling of DMAP.
#include "main/output_sequence.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "output/t3d_record.hpp"
#include "support/bad_values.hpp"
#include "tests/main/run_fixtures.hpp"

namespace {

void set_name(const SrcList& l, int i, const char* name) {
    std::memset(&l.CSRC(1, i), ' ', kCSRCLength);
    std::memcpy(&l.CSRC(1, i), name, std::strlen(name));
}

// A grid of nT one-day steps centred on days 101, 102, ... of 2010, every map
// window 3 rotations from XC 10.
void set_grid(TimeGrid& g, int nT) {
    g.NT = nT;
    g.IYRB = 2010;
    for (int i = 1; i <= nT + 1; ++i) {
        g.XCintD(i) = 100.0 + i;
        g.XCint(i) = 11.0f + 0.04f * static_cast<float>(i);
    }
    for (int i = 1; i <= nT; ++i) g.XCbe(1, i) = 10.0f, g.XCbe(2, i) = 13.0f;
    g.XCtbeg = 101.0;
    g.XCtend = 100.0 + nT;
}

void fill(const MapSeries& s, int nT, float value) {
    for (int t = 1; t <= nT; ++t)
        for (int j = 1; j <= cap::nLat; ++j)
            for (int i = 1; i <= cap::nLng; ++i) s(i, j, t) = value;
}

int bad_cells(const MapSeries& s, int nT) {
    int n = 0;
    for (int t = 1; t <= nT; ++t)
        for (int j = 1; j <= cap::nLat; ++j)
            for (int i = 1; i <= cap::nLng; ++i) n += s(i, j, t) == badr4();
    return n;
}

// Every valid cell of the first nT steps within tol of value.
void expect_near_all(const MapSeries& s, int nT, float value, float tol) {
    for (int t = 1; t <= nT; ++t)
        for (int j = 1; j <= cap::nLat; ++j)
            for (int i = 1; i <= cap::nLng; ++i) {
                if (s(i, j, t) == badr4()) continue;
                ASSERT_NEAR(s(i, j, t), value, tol) << i << " " << j << " " << t;
            }
}

}  // namespace

// Exactly one filled time series at the bodies of BEXTRACTF for every flag
// combination: from the magnetic step when its series are asked, from the
// forecast step in forecast mode with magnetic maps but without their series,
// else from the final step. Forecast mode without magnetic maps (whatever
// BMAGEX holds) writes it once, in the final step. Outside forecast mode with
// magnetic maps but without their series there is none.
TEST(OutputSequence, FilledSeriesPlan) {
    struct Case {
        bool forecast, magnetic, magex;
        FilledSeriesPlan want;
    };
    const Case cases[] = {
        {false, false, false, {false, false, true}}, {false, false, true, {false, false, true}},
        {false, true, false, {false, false, false}}, {false, true, true, {false, true, false}},
        {true, false, false, {false, false, true}},  {true, false, true, {false, false, true}},
        {true, true, false, {true, false, false}},   {true, true, true, {false, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.forecast << c.magnetic << c.magex);
        const FilledSeriesPlan p = filled_series_plan(c.forecast, c.magnetic, c.magex);
        EXPECT_EQ(p.forecast, c.want.forecast);
        EXPECT_EQ(p.magnetic, c.want.magnetic);
        EXPECT_EQ(p.final, c.want.final);
        EXPECT_LE(p.forecast + p.magnetic + p.final, 1);
    }
}

TEST(OutputSequence, CompleteFillingAndLevels) {
    EXPECT_TRUE(complete_filling_runs(false, false, false));
    EXPECT_FALSE(complete_filling_runs(true, false, false));
    EXPECT_TRUE(complete_filling_runs(true, true, false));
    EXPECT_TRUE(complete_filling_runs(true, false, true));

    struct Case {
        int kmin, kmax, want_min, want_max;
    };
    for (const Case& c : {Case{1, 2, 1, 2}, Case{3, 40, 3, 31}, Case{5, 2, 2, 2}, Case{40, 40, 31, 31}}) {
        const LevelRange k = high_res_levels(c.kmin, c.kmax);
        EXPECT_EQ(k.kmin, c.want_min) << c.kmin << " " << c.kmax;
        EXPECT_EQ(k.kmax, c.want_max) << c.kmin << " " << c.kmax;
    }
}

// The record layouts of the good-source files by velocity and g-level system
// (None: the kind is off).
TEST(OutputSequence, GoodSourceLayouts) {
    using S = IpsSystem;
    struct Case {
        S v, g;
        int want_v, want_g;
    };
    const Case cases[] = {
        {S::Nagoya, S::Nagoya, kNagoyaRecords, kNagoyaRecords}, {S::Ooty, S::Ooty, kOotyRecords, kOotyRecords},
        {S::EISCAT, S::Ooty, kNagoyaRecords, kOotyRecords},     {S::Ooty, S::Nagoya, kOotyRecords, kNagoyaRecords},
        {S::Gen, S::Gen, kGeneralRecords, kGeneralRecords},     {S::None, S::Cambridge, kNagoyaRecords, kNagoyaRecords},
        {S::None, S::Ooty, kOotyRecords, kOotyRecords},         {S::Nagoya, S::None, kNagoyaRecords, kNagoyaRecords},
        {S::Gen, S::Nagoya, kGeneralRecords, kNagoyaRecords},
    };
    for (const Case& c : cases) {
        const GoodSourceTypes t = goodsource_types(c.v, c.g);
        EXPECT_EQ(t.velocity, c.want_v) << system_number(c.v) << " " << system_number(c.g);
        EXPECT_EQ(t.glevel, c.want_g) << system_number(c.v) << " " << system_number(c.g);
    }
}

TEST(OutputSequence, RunT3DWords) {
    auto mp = started_model();
    RunModel& m = *mp;
    m.run.NLV = 1234;
    m.run.NLG = 987;
    m.settings.ANLIMITV = 1.5f;
    m.settings.ANLIMITG = 2.25f;
    set_run_t3d_words(m);
    float w[8];
    t3d_get(40, 8, w);
    const float want[8] = {1234.0f, 987.0f, 0.05f, 0.05f, 40.0f, 40.0f, 1.5f, 2.25f};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(w[k], want[k]) << "word " << 40 + k;
}

// Removed sources one line each (in-situ samples among them), the counts, and
// the in-situ samples in use with their first and last day; no in-situ line
// for a list without samples.
TEST(OutputSequence, RemovedSourcesReport) {
    auto mp = started_model();
    RunModel& m = *mp;
    SourceLists& L = m.lists;
    m.run.NLV = 3;
    m.run.N_INV = 3;
    const char* vnames[] = {"3C48", "3C147", "CTA21", "Wind", "Wind", "Wind"};
    const float vxe[] = {20.0f, -23.44f, 31.0f, 0.0f, 0.0f, 0.0f};
    const double vdoy[] = {200.0, 200.5, 201.0, 220.26, 221.0, 221.74};
    const int vflag[] = {1, 0, 1, 1, 0, 1};
    for (int i = 1; i <= 6; ++i) {
        set_name(L.velocity, i, vnames[i - 1]);
        L.velocity.XE(i) = vxe[i - 1];
        L.velocity.DOYS(i) = vdoy[i - 1];
        L.NBSV(i) = vflag[i - 1];
    }
    m.run.NLG = 2;
    m.run.N_ING = 0;
    set_name(L.gread, 1, "1148-00");
    set_name(L.gread, 2, "0019-000");
    L.gwork.XE(1) = 45.678f;
    L.gwork.XE(2) = -12.3456f;
    L.NBSG(1) = 0;
    L.NBSG(2) = 0;
    L.NBSG(3) = 0;  // beyond the list: not reported
    testing::internal::CaptureStdout();
    report_removed_sources(m);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              " Bad V 3C147     source removed, # =    2, elongation =  -23.4\n"
              " Bad V Wind      source removed, # =    5, elongation =    0.0\n"
              " There were       2 bad V sources removed.\n"
              " There are        2 good in-situ velocities. 1'st DOY = 220.3 Final DOY = 221.7\n"
              " Bad G 1148-00   source removed, # =    1, elongation = 45.678\n"
              " Bad G 0019-000  source removed, # =    2, elongation =-12.346\n"
              " There were       2 bad G sources removed.\n");

    // In-situ samples none of which is in use: days 0.0.
    m.run.N_INV = 1;
    m.run.NLV = 0;
    L.NBSV(1) = 0;
    m.run.NLG = 0;
    testing::internal::CaptureStdout();
    report_removed_sources(m);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              " Bad V 3C48      source removed, # =    1, elongation =   20.0\n"
              " There were       1 bad V sources removed.\n"
              " There are        0 good in-situ velocities. 1'st DOY =   0.0 Final DOY =   0.0\n"
              " There were       0 bad G sources removed.\n");
}

// Error maps: cells crossed by nothing become holes and are filled (in time
// from the same cell's other steps, else from their neighbours), and every
// map is multiplied by (temporal filter / days per step) x 3.14159 x
// (spatial filter / 20)^2 of its kind.
TEST(OutputSequence, ErrorMaps) {
    auto mp = started_model();
    RunModel& m = *mp;
    set_grid(m.gridG, 3);
    set_grid(m.gridV, 4);
    RunSettings& s = m.settings;
    s.CONDT = 0.65f, s.ANDAYG = 1.0f, s.CONRD = 14.0f;
    s.CONVT = 0.65f, s.ANDAYV = 2.0f, s.CONRV = 10.0f;
    MapSet& p = m.maps;
    fill(p.ANMAPD, 3, 4.0f);
    fill(p.AWTMAPD, 3, 0.5f);
    fill(p.ANMAPV, 4, 2.0f);
    fill(p.AWTMAPV, 4, 8.0f);
    p.ANMAPD(7, 5, 2) = 0.0f;                                         // filled in time
    for (int t = 1; t <= 3; ++t) p.AWTMAPD(30, 6, t) = 0.0f;          // filled from its neighbours
    for (int j = 1; j <= cap::nLat; ++j)
        for (int i = 1; i <= cap::nLng; ++i) p.ANMAPV(i, j, 3) = 0.0f;  // a whole step
    testing::internal::CaptureStdout();
    make_error_maps(m);
    testing::internal::GetCapturedStdout();
    const float cG = 0.65f * 3.14159f * 0.49f;          // 1.0005964
    const float cV = 0.65f / 2.0f * 3.14159f * 0.25f;   // 0.2552542
    EXPECT_NEAR(cG, 1.0005964f, 1e-6f);
    EXPECT_NEAR(cV, 0.2552542f, 1e-6f);
    EXPECT_EQ(bad_cells(p.ANMAPD, 3) + bad_cells(p.AWTMAPD, 3) + bad_cells(p.ANMAPV, 4) + bad_cells(p.AWTMAPV, 4), 0);
    expect_near_all(p.ANMAPD, 3, 4.0f * cG, 1e-5f);
    expect_near_all(p.AWTMAPD, 3, 0.5f * cG, 1e-5f);
    expect_near_all(p.ANMAPV, 4, 2.0f * cV, 1e-5f);
    expect_near_all(p.AWTMAPV, 4, 8.0f * cV, 1e-5f);
}

// The maps with holes come from VMAPHOLE and DMAPHOLE (whatever VMAP and
// DMAP held): a hole of one step is filled in time, an isolated hole of every
// step from its neighbours; constant maps stay constant.
TEST(OutputSequence, MapsWithHolesFromTheHoleMaps) {
    auto mp = started_model();
    RunModel& m = *mp;
    set_grid(m.gridV, 4);
    set_grid(m.gridG, 3);
    m.settings.RRS = 15 * 0.004652406f;
    MapSet& p = m.maps;
    fill(p.VMAP, 4, 123.0f);
    fill(p.DMAP, 3, 9.0f);
    fill(p.VMAPHOLE, 4, 500.0f);
    fill(p.DMAPHOLE, 3, 2000.0f);
    p.VMAPHOLE(20, 5, 2) = badr4();
    for (int t = 1; t <= 4; ++t) p.VMAPHOLE(40, 4, t) = badr4();
    p.DMAPHOLE(12, 6, 3) = badr4();
    testing::internal::CaptureStdout();
    fill_maps_with_holes(m);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(bad_cells(p.VMAP, 4), 0);
    EXPECT_EQ(bad_cells(p.DMAP, 3), 0);
    expect_near_all(p.VMAP, 4, 500.0f, 0.01f);
    expect_near_all(p.DMAP, 3, 2000.0f, 0.05f);
    EXPECT_EQ(p.DMAPV(20, 5, 2), badr4());  // the copy of the hole maps
    EXPECT_EQ(p.VMAPD(12, 6, 3), badr4());
}

// Mostly filled: smoothing and filling keep constant maps constant and fill
// isolated holes; completely filled: no hole left, a wholly bad step filled
// from the others, one line with the range of each velocity step.
TEST(OutputSequence, MostlyAndCompletelyFilledMaps) {
    auto mp = started_model();
    RunModel& m = *mp;
    set_grid(m.gridV, 4);
    set_grid(m.gridG, 4);
    m.settings.RRS = 15 * 0.004652406f;
    MapSet& p = m.maps;
    fill(p.VMAP, 4, 450.0f);
    fill(p.DMAP, 4, 1500.0f);
    p.VMAP(25, 5, 1) = badr4();
    p.DMAP(33, 7, 4) = badr4();
    testing::internal::CaptureStdout();
    fill_maps_mostly(m);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(bad_cells(p.VMAP, 4), 0);
    EXPECT_EQ(bad_cells(p.DMAP, 4), 0);
    expect_near_all(p.VMAP, 4, 450.0f, 0.05f);
    expect_near_all(p.DMAP, 4, 1500.0f, 0.2f);

    for (int j = 1; j <= cap::nLat; ++j)
        for (int i = 1; i <= cap::nLng; ++i) p.VMAP(i, j, 2) = badr4(), p.DMAP(i, j, 3) = badr4();
    for (int j = 3; j <= 8; ++j) p.VMAP(10, j, 4) = badr4();
    testing::internal::CaptureStdout();
    fill_maps_completely(m);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(bad_cells(p.VMAP, 4), 0);
    EXPECT_EQ(bad_cells(p.DMAP, 4), 0);
    expect_near_all(p.VMAP, 4, 450.0f, 0.05f);
    expect_near_all(p.DMAP, 4, 1500.0f, 0.2f);
    const std::size_t first = out.find(" Before third filling\n");
    const std::size_t v1 = out.find(" VMAP N, amin and amax =  1 ");
    const std::size_t v4 = out.find(" VMAP N, amin and amax =  4 ");
    const std::size_t forth = out.find(" Before forth filling\n");
    const std::size_t after = out.find(" After forth filling\n");
    EXPECT_EQ(first, 0u);
    EXPECT_LT(first, v1);
    EXPECT_LT(v1, v4);
    EXPECT_LT(v4, forth);
    EXPECT_LT(forth, after);
    EXPECT_EQ(out.find(" VMAP N, amin and amax =  5 "), std::string::npos);
}

// VMAPD from VMAP: on the same grid a plain copy (holes included); on another
// grid resampled in time (a speed linear in time stays linear).
TEST(OutputSequence, VelocityOntoTheGLevelGrid) {
    auto mp = started_model();
    RunModel& m = *mp;
    set_grid(m.gridV, 4);
    set_grid(m.gridG, 4);
    MapSet& p = m.maps;
    for (int t = 1; t <= 4; ++t) fill(MapSeries(&p.VMAP(1, 1, t), cap::nLng, cap::nLat, 1), 1, 400.0f + 10.0f * t);
    p.VMAP(3, 3, 2) = badr4();
    carry_vmap_to_glevel_grid(m, 1.0f);
    EXPECT_EQ(std::memcmp(p.VMAPD.data(), p.VMAP.data(), sizeof(float) * cap::nMap * 4), 0);

    // G-level steps at days 101.5, 102.5, 103.5: speeds 415, 425, 435.
    p.VMAP(3, 3, 2) = 420.0f;
    m.gridG.NT = 3;
    m.gridG.XCtbeg = 101.5;
    m.gridG.XCtend = 103.5;
    m.gridG.XCbe(1, 1) = 10.5f;
    testing::internal::CaptureStdout();
    carry_vmap_to_glevel_grid(m, 1.0f);
    testing::internal::GetCapturedStdout();
    for (int t = 1; t <= 3; ++t) {
        EXPECT_NEAR(p.VMAPD(1, 1, t), 405.0f + 10.0f * t, 1e-3f) << t;
        EXPECT_NEAR(p.VMAPD(55, 10, t), 405.0f + 10.0f * t, 1e-3f) << t;
    }
}

TEST(OutputSequence, DensityScaledKeepsHoles) {
    auto mp = started_model();
    RunModel& m = *mp;
    set_grid(m.gridG, 2);
    fill(m.maps.DMAP, 3, 8.0f);
    m.maps.DMAP(4, 4, 2) = badr4();
    scale_dmap(m, 0.25f);
    EXPECT_EQ(m.maps.DMAP(1, 1, 1), 2.0f);
    EXPECT_EQ(m.maps.DMAP(55, 10, 2), 2.0f);
    EXPECT_EQ(m.maps.DMAP(4, 4, 2), badr4());
    EXPECT_EQ(m.maps.DMAP(1, 1, 3), 8.0f);  // beyond the grid's steps
}
