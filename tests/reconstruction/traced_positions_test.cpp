#include "reconstruction/traced_positions.hpp"
#include "reconstruction/traced_positions_variants.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "science/carrington.hpp"
#include "science/frames.hpp"
#include "science/table_interpolation.hpp"
#include "support/bad_values.hpp"
#include "support/block_storage.hpp"
#include "tests/support/exit_capture.hpp"
#include "thread_count.hpp"

namespace {

constexpr double kDeg = 0.017453292519943295;

// A grid of 4 steps, centres on days 100 ... 103 of 2024 (h = 0.5), every
// window [20, 23]; maps of 7 x 5 cells, so the XC clamps are 20 - 0.25 and
// 23 + 0.25. A shift matrix of 4 levels at 0.1, 0.4, 0.7, 1.0 AU whose shifts
// grow linearly with the level: component c at level L is (L - 1) per[c], the
// same in every cell and step; get4dval reaches up to 1.3 AU (one level beyond).
struct PositionsRun {
    static constexpr int nLng = 7, nLat = 5, nRad = 4, nT = 4;
    static constexpr float RRS = 0.1f, dRR = 0.3f;
    TimeGrid grid;
    BlockStorage store;
    ShiftMatrix shift;
    SrcListStorage list{6};
    LosPoints pts;
    float per[3];

    explicit PositionsRun(float perXC = -0.02f, float perLat = 0.0f, float perT = -0.5f) : per{perXC, perLat, perT} {
        grid.NT = nT;
        grid.IYRB = 2024;
        grid.Idaybeg = 366;
        grid.XCtbeg = 100.0;
        grid.XCtend = 103.0;
        for (int t = 1; t <= nT; ++t) {
            grid.XCbe(1, t) = 20.0f;
            grid.XCbe(2, t) = 23.0f;
        }
        shift = ShiftMatrix::allocate(store, nLng * nLat * nRad * nT);
        const Array5<float> xs = shift.XCSHIFT(nLng, nLat, nRad, nT);
        for (int c = 1; c <= 3; ++c)
            for (int t = 1; t <= nT; ++t)
                for (int L = 1; L <= nRad; ++L)
                    for (int j = 1; j <= nLat; ++j)
                        for (int i = 1; i <= nLng; ++i) xs(i, j, L, t, c) = static_cast<float>(L - 1) * per[c - 1];
        pts = LosPoints::allocate(store, 6);
    }
    void source(int i, float dist, float xls, float xce, float xll, float xdl, int year, double doy) {
        SrcList& s = list.list();
        s.DIST(i) = dist;
        s.XLS(i) = xls;
        s.XCE(i) = xce;
        s.XLL(i) = xll;
        s.XDL(i) = xdl;
        s.IYRS(i) = year;
        s.DOYS(i) = doy;
    }
    void run(int NL, int N_IN) {
        mkpostd_in(grid, RRS, dRR, 0.05f, nLng, nLat, nRad, shift, NL, 41, list.list(), N_IN, pts);
    }
};

// What is expected of one point.
struct Expected {
    double t, r, x, lat, xr, latr, tr;
    bool shifted;
};

// The heliographic position, XC, time and traced values of a point at
// ecliptic longitude elng, latitude elat and distance r, observed at (year, doy)
// by an observer at XCE xce, at time t.
Expected expect_at(const PositionsRun& su, double elng, double elat, double r, float xce, int year, double doy,
                   double t) {
    Expected e{};
    e.r = r;
    float lng = static_cast<float>(elng), lat = static_cast<float>(elat);
    ecliptic_heliographic8(0, year, doy, lng, lat);
    e.lat = lat;
    e.x = std::clamp(static_cast<double>(xmap_obs_pos(xce, lng)), 19.75, 23.25);
    e.t = std::clamp(t, 99.5, 103.5);
    // Shifts grow linearly with the level index (r - 0.1)/0.3 + 1, up to index 5.
    const double level = (e.r - 0.1) / 0.3;
    e.shifted = level <= 4.0;
    const double f = e.shifted ? level : 0.0;
    e.xr = std::clamp(e.x + f * su.per[0], 19.75, 23.25);
    e.latr = std::clamp(e.lat + f * su.per[1], -90.0, 90.0);
    e.tr = std::clamp(e.t + f * su.per[2], 99.5, 103.5);
    return e;
}

// A line-of-sight point, worked out with plain vectors in the ecliptic frame:
// the Sun at the origin, the observer at distance DIST opposite the Sun's
// geocentric longitude XLS, the line of sight along ecliptic longitude
// XLS + XLL and latitude XDL, the point s DIST further along it. Its light left
// it s DIST x 0.005775534 days before the observation.
Expected expect_point(const PositionsRun& su, float dist, float xls, float xce, float xll, float xdl, int year,
                      double doy, double s) {
    const double ox = dist * std::cos((xls + 180.0) * kDeg), oy = dist * std::sin((xls + 180.0) * kDeg);
    const double ux = std::cos(xdl * kDeg) * std::cos((xls + xll) * kDeg);
    const double uy = std::cos(xdl * kDeg) * std::sin((xls + xll) * kDeg);
    const double uz = std::sin(xdl * kDeg);
    const double px = ox + s * dist * ux, py = oy + s * dist * uy, pz = s * dist * uz;
    const double r = std::sqrt(px * px + py * py + pz * pz);
    return expect_at(su, std::atan2(py, px) / kDeg, std::asin(pz / r) / kDeg, r, xce, year, doy,
                     doy - s * dist * 0.005775534);
}

// The indices agree with the continuous positions to the nearest integer.
void expect_indices(int itim, int ilat, int ilng, const Expected& e) {
    EXPECT_NEAR(itim, std::clamp((e.tr - 100.0) / 3.0 * 3.0 + 1.0, 1.0, 4.0), 0.5001);
    EXPECT_NEAR(ilat, std::clamp((e.latr + 90.0) / 180.0 * 4.0 + 1.0, 1.0, 5.0), 0.5001);
    EXPECT_NEAR(ilng, std::clamp((23.0 - e.xr) / 3.0 * 6.0 + 1.0, 1.0, 7.0), 0.5001);
}

}  // namespace

// Two lines of sight and one in-situ sample against vector geometry. Source 1
// (elongation 31.5 degrees) has its closest approach at cos 30 cos 10 = 0.8529
// observer distances; source 2 (elongation 80 degrees) at the least 0.25. Points
// beyond 1.3 AU lie outside the matrix: they are not shifted, and one warning
// counts them.
TEST(MkPosTD, LinesOfSightAndSampleAgreeWithVectors) {
    PositionsRun su;
    su.source(1, 0.98f, 100.0f, 21.5f, 30.0f, 10.0f, 2024, 101.3);
    su.source(2, 1.01f, 250.0f, 21.2f, -80.0f, -3.0f, 2024, 102.6);
    su.source(3, 0.99f, 102.0f, 21.6f, 5.0f, 2.0f, 2024, 101.0);  // in-situ sample
    testing::internal::CaptureStdout();
    su.run(2, 1);
    const std::string out = testing::internal::GetCapturedStdout();

    const SrcList& s = su.list.list();
    int outside = 0;
    for (int i = 1; i <= 2; ++i) {
        for (int k = 1; k <= 41; ++k) {
            SCOPED_TRACE(testing::Message() << "source " << i << " point " << k);
            const double sk = k < 41 ? (k - 0.5) * 0.05
                                     : std::max(0.25, std::cos(s.XLL(i) * kDeg) * std::cos(s.XDL(i) * kDeg));
            const Expected e =
                expect_point(su, s.DIST(i), s.XLS(i), s.XCE(i), s.XLL(i), s.XDL(i), 2024, s.DOYS(i), sk);
            ASSERT_GT(std::fabs((e.r - 0.1) / 0.3 - 4.0), 1e-4);  // no point on the matrix's edge
            if (!e.shifted) ++outside;
            EXPECT_NEAR(su.pts.RPX(k, i), e.r, 2e-6);
            EXPECT_NEAR(su.pts.XCTIM(k, i), e.t, 1e-8);  // light time formed in single precision
            EXPECT_NEAR(su.pts.XLAT(k, i), e.lat, 2e-4);
            EXPECT_NEAR(su.pts.XLONP(k, i), e.x, 2e-6);
            EXPECT_NEAR(su.pts.XLON(k, i), e.xr, 4e-6);
            EXPECT_NEAR(su.pts.XLPROJ(k, i), e.latr, 2e-4);
            EXPECT_NEAR(su.pts.XCTPR(k, i), e.tr, 2e-6);
            expect_indices(su.pts.ITIM(k, i), su.pts.LAT(k, i), su.pts.LON(k, i), e);
        }
    }
    EXPECT_GT(outside, 0);
    EXPECT_NE(out.find("%mkpostd_in-W-NoShift, " + std::to_string(outside) + " points outside the shift matrix"),
              std::string::npos)
        << out;

    // The sample: at ecliptic longitude XLS - 180 + XLL, latitude XDL and its own
    // distance, at its own time (no light time).
    const Expected e = expect_at(su, 102.0 - 180.0 + 5.0, 2.0, 0.99, 21.6f, 2024, 101.0, 101.0);
    EXPECT_FLOAT_EQ(su.pts.RPX_IN(1), 0.99f);
    EXPECT_EQ(su.pts.XCTIM_IN(1), 101.0);
    EXPECT_NEAR(su.pts.XLAT_IN(1), e.lat, 2e-4);
    EXPECT_NEAR(su.pts.XLONP_IN(1), e.x, 2e-6);
    EXPECT_NEAR(su.pts.XLON_IN(1), e.xr, 4e-6);
    EXPECT_NEAR(su.pts.XCTPR_IN(1), e.tr, 2e-6);
    expect_indices(su.pts.ITIM_IN(1), su.pts.LAT_IN(1), su.pts.LON_IN(1), e);
}

// A grid from December into January (days 362 ... 372 of 2024, a leap year):
// an observation on 2025 day 3.0 is taken as 2024 day 369.0; one on 2024 day
// 363.5 stays. In a grid that stays within its year nothing moves.
// The sources are traced in parallel: six lines of sight and samples in
// every direction give bitwise the same points with 1 and 8 threads.
TEST(MkPosTD, ThreadCountDoesNotMatter) {
    auto points = [](int threads) {
        PositionsRun su;
        for (int i = 1; i <= 6; ++i)
            su.source(i, 0.98f + 0.01f * i, 60.0f * i, 21.0f + 0.2f * i, 25.0f * i - 80.0f, 12.0f * i - 40.0f, 2024,
                      100.2 + 0.5 * i);
        std::vector<float> out;
        with_threads(threads, [&] { su.run(4, 2); });
        for (int i = 1; i <= 4; ++i)
            for (int k = 1; k <= 41; ++k)
                out.insert(out.end(), {su.pts.XLON(k, i), su.pts.XLPROJ(k, i), static_cast<float>(su.pts.XCTPR(k, i)),
                                       su.pts.RPX(k, i), static_cast<float>(su.pts.LON(k, i))});
        for (int j = 1; j <= 2; ++j) out.insert(out.end(), {su.pts.XLON_IN(j), su.pts.XLPROJ_IN(j)});
        return out;
    };
    const std::vector<float> one = points(1), eight = points(8);
    ASSERT_EQ(one.size(), eight.size());
    EXPECT_EQ(std::memcmp(one.data(), eight.data(), one.size() * sizeof(float)), 0);
}

TEST(MkPosTD, YearWrap) {
    PositionsRun su;
    su.grid.XCtbeg = 362.0;
    su.grid.XCtend = 371.0;  // 4 steps of 3 days
    su.source(1, 1.0f, 280.0f, 21.5f, 20.0f, 0.0f, 2025, 3.0);
    su.source(2, 1.0f, 280.0f, 21.5f, 0.0f, 0.0f, 2025, 3.0);  // in-situ
    su.source(3, 1.0f, 280.0f, 21.5f, 0.0f, 0.0f, 2024, 363.5);
    su.run(1, 2);
    EXPECT_EQ(su.pts.XCTIM_IN(1), 369.0);
    EXPECT_EQ(su.pts.XCTIM_IN(2), 363.5);
    EXPECT_NEAR(su.pts.XCTIM(1, 1), 369.0 - 0.025 * 0.005775534, 1e-9);

    // The heliographic position is taken at 2024 day 369.0, the same instant.
    float lng = 100.0f, lat = 0.0f;
    ecliptic_heliographic8(0, 2024, 369.0, lng, lat);
    EXPECT_NEAR(su.pts.XLONP_IN(1), std::clamp(xmap_obs_pos(21.5f, lng), 19.75f, 23.25f), 2e-6);

    PositionsRun within;
    within.source(1, 1.0f, 280.0f, 21.5f, 0.0f, 0.0f, 2024, 101.5);
    within.run(0, 1);
    EXPECT_EQ(within.pts.XCTIM_IN(1), 101.5);
}

// Clamps: an observation before the grid takes the first time and step; a
// traced latitude beyond 90 is 90 (index nLat); XC values beyond the windows
// stop half a cell outside them and take the edge cells. With no sources
// nothing is written.
TEST(MkPosTD, IndicesClamped) {
    PositionsRun su(-0.02f, 10.0f, -0.5f);
    su.source(1, 0.98f, 100.0f, 21.5f, 30.0f, 10.0f, 2024, 90.0);  // before XCtbeg - h = 99.5
    su.source(2, 0.99f, 102.0f, 21.5f, 0.0f, 88.0f, 2024, 101.0);  // near the ecliptic pole
    su.source(3, 0.99f, 102.0f, 30.0f, 0.0f, 0.0f, 2024, 101.0);   // XC far above the window
    su.source(4, 0.99f, 102.0f, 15.0f, 0.0f, 0.0f, 2024, 101.0);   // XC far below it
    testing::internal::CaptureStdout();
    su.run(1, 3);
    testing::internal::GetCapturedStdout();
    for (int k = 1; k <= 41; ++k) {
        EXPECT_EQ(su.pts.XCTIM(k, 1), 99.5);
        EXPECT_EQ(su.pts.XCTPR(k, 1), 99.5);
        EXPECT_EQ(su.pts.ITIM(k, 1), 1);
    }
    EXPECT_GT(su.pts.XLAT_IN(1), 80.0f);
    EXPECT_EQ(su.pts.XLPROJ_IN(1), 90.0f);
    EXPECT_EQ(su.pts.LAT_IN(1), 5);
    EXPECT_EQ(su.pts.XLONP_IN(2), 23.25f);
    EXPECT_EQ(su.pts.LON_IN(2), 1);
    EXPECT_EQ(su.pts.XLONP_IN(3), 19.75f);
    EXPECT_EQ(su.pts.XLON_IN(3), 19.75f);
    EXPECT_EQ(su.pts.LON_IN(3), 7);

    PositionsRun none;
    none.pts.XCTIM(1, 1) = -7.0;
    none.pts.ITIM_IN(1) = -7;
    none.run(0, 0);
    EXPECT_EQ(none.pts.XCTIM(1, 1), -7.0);
    EXPECT_EQ(none.pts.ITIM_IN(1), -7);
}

// ---------------------------------------------------------------------------
// The variants mkpostd and mkpostd_ins against mkpostd_in.

namespace {

// Everything written for sources 1..NL and samples 1..N_IN, as numbers.
std::vector<double> written(const LosPoints& p, int NL, int N_IN) {
    std::vector<double> v;
    for (int i = 1; i <= NL; ++i)
        for (int k = 1; k <= 41; ++k)
            v.insert(v.end(), {p.XCTIM(k, i), p.XCTPR(k, i), p.XLONP(k, i), p.XLAT(k, i), p.RPX(k, i), p.XLON(k, i),
                               p.XLPROJ(k, i), double(p.LON(k, i)), double(p.LAT(k, i)), double(p.ITIM(k, i))});
    for (int j = 1; j <= N_IN; ++j)
        v.insert(v.end(), {p.XCTIM_IN(j), p.XCTPR_IN(j), p.XLONP_IN(j), p.XLAT_IN(j), p.RPX_IN(j), p.XLON_IN(j),
                           p.XLPROJ_IN(j), double(p.LON_IN(j)), double(p.LAT_IN(j)), double(p.ITIM_IN(j))});
    return v;
}

// The XCE of an observer at ecliptic longitude xls - 180, latitude -xdl (the
// position mkpostd_ins gives a sample), near XC 21.5.
float observer_xce(float xls, float xdl, int year, double doy) {
    float lng = xls - 180.0f, lat = -xdl;
    ecliptic_heliographic8(0, year, doy, lng, lat);
    return xmap_obs_pos(21.5f, lng);
}

// Two lines of sight inside the matrix (no warning) and in-situ samples at
// the observers' positions.
void fill_sources(PositionsRun& su) {
    su.source(1, 0.2f, 100.0f, 21.5f, 30.0f, 10.0f, 2024, 101.3);
    su.source(2, 0.25f, 250.0f, 21.2f, -80.0f, -3.0f, 2024, 102.6);
    su.source(3, 0.99f, 102.0f, observer_xce(102.0f, 0.0f, 2024, 101.0), 0.0f, 0.0f, 2024, 101.0);
    su.source(4, 0.98f, 104.0f, observer_xce(104.0f, 1.5f, 2024, 102.2), 5.0f, 1.5f, 2024, 102.2);
}

std::vector<std::int32_t> all_used(int n) { return std::vector<std::int32_t>(static_cast<std::size_t>(n), 1); }

}  // namespace

// Where the family agrees, bit for bit: mkpostd is mkpostd_in without
// samples; mkpostd_ins treats lines of sight alike whatever the step counts,
// and a sample with XLL = 0 alike. Where it differs: mkpostd_ins places a
// sample at longitude XLS - 180 without XLL and latitude -XDL, so its sample
// (XLL 5, XDL 1.5) is mkpostd_in's sample (XLL 0, XDL -1.5).
TEST(MkPosTD, VariantsAgainstTheLiveRoutine) {
    struct Case {
        const char* what;
        int NL, N_IN;
        std::vector<std::int32_t> NS;  // empty: mkpostd
        bool live_sample_moved;        // the live routine's sample 4 gets XLL 0, XDL -1.5
    };
    const Case cases[] = {
        {"mkpostd: lines of sight only", 2, 0, {}, false},
        {"mkpostd_ins: lines of sight in one step", 2, 0, {2}, false},
        {"mkpostd_ins: lines of sight over three steps", 2, 0, {1, 0, 1}, false},
        {"mkpostd_ins: a sample with XLL 0 and XDL 0", 2, 1, {2, 1}, false},
        {"mkpostd_ins: a sample with XLL 5 and XDL 1.5", 2, 2, {1, 1, 2}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PositionsRun live, variant;
        fill_sources(live);
        fill_sources(variant);
        if (c.live_sample_moved) {
            live.list.list().XLL(4) = 0.0f;
            live.list.list().XDL(4) = -1.5f;
        }
        live.run(c.NL, c.N_IN);
        std::vector<std::int32_t> use = all_used(4);
        if (c.NS.empty()) {
            mkpostd(variant.grid, variant.RRS, variant.dRR, 0.05f, variant.nLng, variant.nLat, variant.nRad,
                    variant.shift, c.NL, 41, variant.list.list(), variant.pts);
        } else {
            mkpostd_ins(variant.grid, variant.RRS, variant.dRR, 0.05f, variant.nLng, variant.nLat, variant.nRad,
                        variant.shift, c.NL, 41, c.NS, variant.list.list(), Array1<std::int32_t>(use.data(), 4),
                        c.N_IN, variant.pts);
        }
        EXPECT_EQ(written(variant.pts, c.NL, c.N_IN), written(live.pts, c.NL, c.N_IN));
        EXPECT_EQ(use, all_used(4));  // every time inside the grid: no flag changed
    }

    // The difference is real: the live routine puts that sample elsewhere.
    PositionsRun a, b;
    fill_sources(a);
    fill_sources(b);
    b.list.list().XLL(4) = 0.0f;
    b.list.list().XDL(4) = -1.5f;
    a.run(2, 2);
    b.run(2, 2);
    EXPECT_NE(a.pts.XLAT_IN(2), b.pts.XLAT_IN(2));
    EXPECT_NE(a.pts.XLONP_IN(2), b.pts.XLONP_IN(2));
}

// mkpostd_ins: a sample whose time had to be clamped (day 90, before the
// grid's 99.5) takes the first time and loses its use flag; the other
// sample keeps its flag, and the flags of the lines of sight are not touched.
TEST(MkPosTD, InsClampedSampleIsNotUsed) {
    PositionsRun su;
    fill_sources(su);
    su.source(4, 0.98f, 104.0f, observer_xce(104.0f, 1.5f, 2024, 90.0), 5.0f, 1.5f, 2024, 90.0);
    std::vector<std::int32_t> use = {0, 1, 1, 1};
    const std::int32_t NS[] = {3, 1};
    mkpostd_ins(su.grid, su.RRS, su.dRR, 0.05f, su.nLng, su.nLat, su.nRad, su.shift, 2, 41, NS, su.list.list(),
                Array1<std::int32_t>(use.data(), 4), 2, su.pts);
    EXPECT_EQ(use, (std::vector<std::int32_t>{0, 1, 1, 0}));
    EXPECT_EQ(su.pts.XCTIM_IN(2), 99.5);
    EXPECT_EQ(su.pts.ITIM_IN(2), 1);
}

// mkpostd_ins: a sample away from its observer's XCE (0.01 rotation) ends the
// run with a plain stop after its two lines; more sources in the steps than
// the list holds end it with "parameter too small".
TEST(MkPosTD, InsStops) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string out = stdout_of_exit(
        [] {
            PositionsRun su;
            fill_sources(su);
            su.list.list().XCE(3) += 0.01f;
            std::vector<std::int32_t> use = all_used(4);
            const std::int32_t NS[] = {4};
            mkpostd_ins(su.grid, su.RRS, su.dRR, 0.05f, su.nLng, su.nLat, su.nRad, su.shift, 2, 41, NS,
                        su.list.list(), Array1<std::int32_t>(use.data(), 4), 2, su.pts);
        },
        0);
    EXPECT_NE(out.find(" The value of P1 = 21."), std::string::npos) << out;
    EXPECT_NE(out.find("  is different from ObsXC = 21."), std::string::npos) << out;
    EXPECT_NE(out.find("\n We need to stop and reprogram the spacecraft in-situ input\n"), std::string::npos) << out;

    const std::string over = stdout_of_exit(
        [] {
            PositionsRun su;
            fill_sources(su);
            std::vector<std::int32_t> use = all_used(4);
            const std::int32_t NS[] = {2, 3};
            mkpostd_ins(su.grid, su.RRS, su.dRR, 0.05f, su.nLng, su.nLat, su.nRad, su.shift, 2, 41, NS,
                        su.list.list(), Array1<std::int32_t>(use.data(), 4), 2, su.pts);
        },
        2);
    EXPECT_NE(over.find("%mkpostd_ins-E-NL+N_IN=4, parameter too small"), std::string::npos) << over;
}

// mkpostd reports points outside the matrix under its own name.
TEST(MkPosTD, MkpostdWarnsUnderItsOwnName) {
    PositionsRun su;
    su.source(1, 1.01f, 250.0f, 21.2f, -80.0f, -3.0f, 2024, 102.6);  // reaches beyond 1.3 AU
    testing::internal::CaptureStdout();
    mkpostd(su.grid, su.RRS, su.dRR, 0.05f, su.nLng, su.nLat, su.nRad, su.shift, 1, 41, su.list.list(), su.pts);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("%mkpostd-W-NoShift, "), std::string::npos) << out;
}

// A pass's tracing: the first call works the places of the lines-of-sight
// points out and keeps them, the next reads them; both give the points of
// mkpostd_in, bit for bit, at 1 and 8 threads. The factor matrices are
// sampled at the points before their trace back, at the matrix's own levels
// from RRS: with level L holding L (density) and 2L (speed), a point at
// distance r gets (r - RRS) / dRR + 1 and twice that; the values are
// get4dval's at the written points.
TEST(MkPosTD, KeptPlacesAndFactorsAtThePoints) {
    for (const int threads : {1, 8}) {
        SCOPED_TRACE(threads);
        PositionsRun live, pass;
        fill_sources(live);
        fill_sources(pass);
        constexpr int nLng = PositionsRun::nLng, nLat = PositionsRun::nLat, nRad = PositionsRun::nRad,
                      nT = PositionsRun::nT;
        const Array4<float> DD = pass.shift.DDFACT(nLng, nLat, nRad, nT), DV = pass.shift.DVFACT(nLng, nLat, nRad, nT);
        for (int t = 1; t <= nT; ++t)
            for (int L = 1; L <= nRad; ++L)
                for (int j = 1; j <= nLat; ++j)
                    for (int i = 1; i <= nLng; ++i) {
                        DD(i, j, L, t) = static_cast<float>(L);
                        DV(i, j, L, t) = static_cast<float>(2 * L);
                    }
        BlockStorage store;
        LosPlaces places = LosPlaces::allocate(store, 6);
        LosFactors fac = LosFactors::allocate(store, 6);
        const PointFactors factors[] = {{DD.data(), fac.DFAC.data(), fac.DFAC_IN.data()},
                                        {DV.data(), fac.VFAC.data(), fac.VFAC_IN.data()}};
        live.run(2, 2);
        for (int call = 1; call <= 2; ++call) {
            SCOPED_TRACE(call);
            std::fill(fac.DFAC.data(), fac.DFAC.data() + 41 * 6, -1.0f);
            with_threads(threads, [&] {
                trace_kind_points(pass.grid, pass.RRS, pass.dRR, 0.05f, nLng, nLat, nRad, pass.shift, 2, 41,
                                  pass.list.list(), 2, places, factors, pass.pts);
            });
            EXPECT_TRUE(places.known);
            EXPECT_EQ(written(pass.pts, 2, 2), written(live.pts, 2, 2));
            for (int i = 1; i <= 2; ++i)
                for (int k = 1; k <= 41; ++k) {
                    const LosPoints& P = pass.pts;
                    float want[2];
                    get4dval(1, pass.grid.XCbe_.data(), pass.grid.XCtbeg, pass.grid.XCtend, pass.RRS, pass.dRR, nLng,
                             nLat, nRad, nT, DD.data(), 1, &P.XCTIM(k, i), &P.XLONP(k, i), &P.XLAT(k, i),
                             &P.RPX(k, i), &want[0]);
                    get4dval(1, pass.grid.XCbe_.data(), pass.grid.XCtbeg, pass.grid.XCtend, pass.RRS, pass.dRR, nLng,
                             nLat, nRad, nT, DV.data(), 1, &P.XCTIM(k, i), &P.XLONP(k, i), &P.XLAT(k, i),
                             &P.RPX(k, i), &want[1]);
                    EXPECT_EQ(fac.DFAC(k, i), want[0]);
                    EXPECT_EQ(fac.VFAC(k, i), want[1]);
                    const double level = (P.RPX(k, i) - 0.1) / 0.3 + 1.0;
                    EXPECT_NEAR(fac.DFAC(k, i), level, 1e-4);
                    EXPECT_NEAR(fac.VFAC(k, i), 2.0 * level, 2e-4);
                }
            for (int j = 1; j <= 2; ++j) {
                const double level = (pass.pts.RPX_IN(j) - 0.1) / 0.3 + 1.0;
                EXPECT_NEAR(fac.DFAC_IN(j), level, 1e-4);
                EXPECT_NEAR(fac.VFAC_IN(j), 2.0 * level, 2e-4);
            }
        }
    }
}
