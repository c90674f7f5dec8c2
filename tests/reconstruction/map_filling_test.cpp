#include "reconstruction/map_filling.hpp"

#include "support/bad_values.hpp"

#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

const float X = badr4();

// Small series held in a vector, viewed as nLng x nLat x nT.
struct Series {
    int nLng, nLat, nT;
    std::vector<float> v;
    Series(int nl, int na, int nt, std::vector<float> cells) : nLng(nl), nLat(na), nT(nt), v(std::move(cells)) {
        v.resize(static_cast<std::size_t>(nl) * na * nt, X);
    }
    MapSeries view() { return MapSeries(v.data(), nLng, nLat, nT); }
    Array2<float> map(int t) { return Array2<float>(v.data() + (t - 1) * nLng * nLat, nLng, nLat); }
    float at(int i, int j, int t) const { return v[(i - 1) + nLng * ((j - 1) + nLat * (t - 1))]; }
};

// A grid of nT steps, every step with the window [b, e].
TimeGrid grid_of(int nT, float b, float e) {
    TimeGrid g;
    g.NT = nT;
    for (int t = 1; t <= nT; ++t) {
        g.XCbe(1, t) = b;
        g.XCbe(2, t) = e;
    }
    return g;
}

// Weighted mean of values with weights.
float wmean(std::initializer_list<std::pair<float, float>> vw) {
    float sv = 0, sw = 0;
    for (auto [v, w] : vw) {
        sv += v * w;
        sw += w;
    }
    return sv / sw;
}

void expect_cells(const std::vector<float>& got, const std::vector<float>& want, const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t c = 0; c < got.size(); ++c) {
        if (want[c] == X)
            EXPECT_EQ(got[c], X) << what << " cell " << c + 1;
        else
            EXPECT_FLOAT_EQ(got[c], want[c]) << what << " cell " << c + 1;
    }
}

const float e1 = std::exp(-1.0f), e4 = std::exp(-4.0f), e9 = std::exp(-9.0f);

// ---- fillmapl ------------------------------------------------------------

// One row of 7 cells over the window [0, 2]: nRot = trunc(2.1) = 2, L = 7/2 = 3.
// Counterparts: cell 1 <-> 4 (k=1), 7 (k=2); cell 4 <-> 1, 7 (k=1); cell 7 <->
// 4 (k=1), 1 (k=2); cells 2, 5 and 3, 6 pair with k=1. G = 3: weights e^-1
// (k = 1) and e^-4 (k = 2).
TEST(fillmapl, RowModesOnHandMadeRows) {
    struct Case {
        const char* what;
        int mode;
        std::vector<float> row, want;
    };
    // mode 1, in place: c1 = (2 + 4e^-1 + 8e^-4)/(1 + e^-1 + e^-4); then
    // c4 = (4 + e^-1 c1 + e^-1 8)/(1 + 2e^-1); c7 = (8 + e^-1 c4 + e^-4 c1)/(1 + e^-1 + e^-4).
    const float c1 = (2 + 4 * e1 + 8 * e4) / (1 + e1 + e4);
    const float c4 = (4 + e1 * c1 + e1 * 8) / (1 + 2 * e1);
    const float c7 = (8 + e1 * c4 + e4 * c1) / (1 + e1 + e4);
    const Case cases[] = {
        // mode 0: cell 4 from 1 and 7 at equal weights; 2, 3, 5, 6 see only holes
        {"fill equal", 0, {2, X, X, X, X, X, 8}, {2, X, X, 5, X, X, 8}},
        // mode 0: cell 1 from 4 (e^-1) and 7 (e^-4)
        {"fill weighted", 0, {X, X, X, 2, X, X, 8}, {wmean({{2, e1}, {8, e4}}), X, X, 2, X, X, 8}},
        // mode 0 fills cell 2 from 5; cell 5 is valid and stays
        {"fill keeps valid", 0, {X, X, X, X, 7, X, X}, {X, 7, X, X, 7, X, X}},
        {"average in place", 1, {2, X, X, 4, X, X, 8}, {c1, X, X, c4, X, X, c7}},
        // mode 1 also fills a hole: cell 2 from cell 5
        {"average fills", 1, {X, X, X, X, 7, X, X}, {X, 7, X, X, 7, X, X}},
        // mode 2: c1 = (2+4+8)/3 = 14/3; c4 = (4 + 14/3 + 8)/3 = 50/9; c7 = (8 + 50/9 + 14/3)/3 = 164/27
        {"plain mean", 2, {2, X, X, 4, X, X, 8}, {14.0f / 3, X, X, 50.0f / 9, X, X, 164.0f / 27}},
        // mode 2: no valid counterpart, no change; holes stay holes
        {"plain mean alone", 2, {X, 5, X, X, X, X, X}, {X, 5, X, X, X, X, X}},
        {"other mode", 6, {2, X, X, X, X, X, 8}, {2, X, X, X, X, X, 8}},
        {"negative mode", -1, {2, X, X, X, X, X, 8}, {2, X, X, X, X, X, 8}},
    };
    for (const Case& c : cases) {
        Series s(7, 1, 1, c.row);
        fillmapl(c.mode, 0.0f, 2.0f, 3.0f, s.map(1));
        expect_cells(s.v, c.want, c.what);
    }
}

// The system's own grid: 55 cells over 3 rotations (L = 18, G = 18): a row whose
// only valid cell is cell 1 passes its value to 19, 37 and 55 (each from the
// cells filled before it); every other cell stays bad. Rows are independent.
TEST(fillmapl, SingleValidCellReachesItsCounterparts) {
    Series s(55, 3, 1, {});
    s.v[0] = 5.0f;                 // (1, 1)
    s.v[55 + 10 - 1] = 3.0f;       // (10, 2): reaches 28 and 46
    fillmapl(0, 100.0f, 103.0f, 18.0f, s.map(1));
    for (int i = 1; i <= 55; ++i) {
        const bool row1 = i == 1 || i == 19 || i == 37 || i == 55;
        const bool row2 = i == 10 || i == 28 || i == 46;
        if (row1) EXPECT_FLOAT_EQ(s.at(i, 1, 1), 5.0f) << i;
        else EXPECT_EQ(s.at(i, 1, 1), X) << i;
        if (row2) EXPECT_FLOAT_EQ(s.at(i, 2, 1), 3.0f) << i;
        else EXPECT_EQ(s.at(i, 2, 1), X) << i;
        EXPECT_EQ(s.at(i, 3, 1), X);
    }
}

// A window of less than one rotation has no counterparts.
TEST(fillmapl, ShortWindowHasNoCounterparts) {
    for (int mode : {0, 1, 2}) {
        Series s(7, 1, 1, {2, X, X, X, 6, X, 8});
        const auto before = s.v;
        fillmapl(mode, 0.0f, 0.85f, 3.0f, s.map(1));
        EXPECT_EQ(s.v, before) << mode;
    }
}

// Polar rows of a 4 x 4 map (middle row 4/2 + 1 = 3). Row 1 = {1, X, 3, X},
// mean 2; row 4 all bad; rows 2 and 3 never change.
TEST(fillmapl, PolarRowModes) {
    const std::vector<float> map = {1, X, 3, X,  //
                                    4, X, 6, 7,  //
                                    X, 8, 8, X,  //
                                    X, X, X, X};
    struct Case {
        int mode;
        std::vector<float> row1;
    };
    const Case cases[] = {{3, {2, 2, 2, 2}},   // every cell
                          {4, {2, X, 2, X}},   // valid cells
                          {5, {1, 2, 2, X}}};  // cells over valid middle-row cells (2, 3)
    for (const Case& c : cases) {
        Series s(4, 4, 1, map);
        fillmapl(c.mode, 0.0f, 3.0f, 18.0f, s.map(1));
        std::vector<float> want = map;
        std::copy(c.row1.begin(), c.row1.end(), want.begin());
        expect_cells(s.v, want, "mode " + std::to_string(c.mode));
    }
    // Both polar rows valid: row 4 = {X, 10, X, 20} takes its own mean 15.
    Series s(4, 4, 1, map);
    s.v[13] = 10;
    s.v[15] = 20;
    fillmapl(3, 0.0f, 3.0f, 18.0f, s.map(1));
    for (int i = 1; i <= 4; ++i) EXPECT_FLOAT_EQ(s.at(i, 4, 1), 15.0f);
}

// ---- fillmapols ------------------------------------------------------------

// 55 cells over [10, 13]: nRot 3, L 18, h 9. Step 1 edges at XC 11.25, 11.75:
// XCE = 11.5, iE = trunc((13 - 11.5) * 18 + 0.5) = 27; step 2 edge 12.25 gives
// for step 2 XCE = 12.0, iE = trunc(18.5) = 18.
TimeGrid ols_grid() {
    TimeGrid g = grid_of(2, 10.0f, 13.0f);
    g.XCint(1) = 11.25f;
    g.XCint(2) = 11.75f;
    g.XCint(3) = 12.25f;
    return g;
}

std::string capture_ols(int mode, const TimeGrid& g, int t, float RRS, float SPEED, float angle, Series& s) {
    testing::internal::CaptureStdout();
    fillmapols(mode, g, t, RRS, SPEED, 18.0f, 800.0f, 200.0f, angle, s.view());
    return testing::internal::GetCapturedStdout();
}

// Anti-Earth limits: nA = trunc(18 * 135 / 360 + 0.5) = 7; cells farther than
// 7 from iE are clamped into [200, 800], bad cells stay bad; step 2 untouched.
TEST(fillmapols, AntiEarthClampBeyondAngle) {
    struct Case {
        float RRS, SPEED;
        int iE;
    };
    // SPEED 400, RRS 0.1: XCE = 11.5 - 0.7 * (400/400 * 4.0) / 25.38 = 11.389677,
    // iE = trunc(1.610323 * 18 + 0.5) = trunc(29.486) = 29.
    const Case cases[] = {{0.2f, 0.0f, 27}, {0.1f, 400.0f, 29}};
    for (const Case& c : cases) {
        Series s(55, 2, 2, {});
        for (int i = 1; i <= 55; ++i) {
            s.v[i - 1] = i % 2 ? 100.0f : 900.0f;
            s.v[55 + i - 1] = i % 3 ? 500.0f : X;
        }
        for (int i = 0; i < 110; ++i) s.v[110 + i] = 1000.0f;
        const auto before = s.v;
        EXPECT_EQ(capture_ols(2, ols_grid(), 1, c.RRS, c.SPEED, 135.0f, s), "");
        for (int i = 1; i <= 55; ++i) {
            const bool far = i < c.iE - 7 || i > c.iE + 7;
            const float v0 = before[i - 1];
            EXPECT_EQ(s.at(i, 1, 1), far ? (v0 < 200 ? 200.0f : 800.0f) : v0) << c.iE << " " << i;
            EXPECT_EQ(s.at(i, 2, 1), before[55 + i - 1]) << i;
        }
        for (int i = 0; i < 110; ++i) EXPECT_EQ(s.v[110 + i], 1000.0f);
    }
}

// Band-edge gaps. Step 1 (iE 27): lower edge centre 19 (gap cells 18, 19,
// neighbours 18, 20 weight w1 = exp(-(1/18)^2), 17, 21 weight w2 =
// exp(-(2/18)^2)); upper edge centre 36 (gaps 35, 36, neighbours 35, 37, 34, 38).
TEST(fillmapols, BandEdgeGapsFilledFromNeighbours) {
    const float w1 = std::exp(-(1.0f / 18) * (1.0f / 18)), w2 = std::exp(-(2.0f / 18) * (2.0f / 18));
    Series s(55, 3, 2, {});
    for (int i = 1; i <= 55; ++i) s.v[i - 1] = static_cast<float>(i);
    s.v[18 - 1] = s.v[19 - 1] = s.v[35 - 1] = X;  // row 1: gaps 18, 19 and 35 bad, 36 valid
    s.v[55 + 17 - 1] = 5.0f;                       // row 2: only cell 17, a far neighbour of the lower edge
    std::vector<float> want = s.v;
    const float lower = wmean({{20, w1}, {17, w2}, {21, w2}});  // 18 itself is bad
    want[18 - 1] = want[19 - 1] = lower;
    want[35 - 1] = wmean({{37, w1}, {34, w2}, {38, w2}});
    want[55 + 18 - 1] = want[55 + 19 - 1] = 5.0f;
    EXPECT_EQ(capture_ols(1, ols_grid(), 1, 0.2f, 0.0f, 135.0f, s), "");
    expect_cells(s.v, want, "step 1");
}

// At the map's end: XCE 10.5 gives iE = trunc(45.5) = 45, the upper edge centre
// 54 (gaps 53, 54; neighbours 53, 55, 52 and 56, outside); the lower edge centre
// 37. Edge cells outside the map are neither read nor written: with iE 0 (XCE
// 13) the lower edge (centre -8) lies outside, the upper one (centre 9) inside.
TEST(fillmapols, BandEdgesAtTheMapEnds) {
    const float w1 = std::exp(-(1.0f / 18) * (1.0f / 18)), w2 = std::exp(-(2.0f / 18) * (2.0f / 18));
    TimeGrid g = grid_of(1, 10.0f, 13.0f);
    g.XCint(1) = 10.25f;
    g.XCint(2) = 10.75f;
    Series s(55, 1, 1, {});
    s.v[52 - 1] = 52.0f;
    s.v[55 - 1] = 55.0f;
    std::vector<float> want = s.v;
    want[53 - 1] = want[54 - 1] = wmean({{55, w1}, {52, w2}});
    capture_ols(1, g, 1, 0.2f, 0.0f, 135.0f, s);
    expect_cells(s.v, want, "upper end");

    g.XCint(1) = 12.75f;
    g.XCint(2) = 13.25f;
    Series b(55, 1, 1, {});
    b.v[0] = 1.0f;   // would be a neighbour of the lower edge if it wrapped
    b.v[10] = 11.0f;  // neighbour 11 of the upper edge (centre 9, weight w2)
    want = b.v;
    want[8 - 1] = want[9 - 1] = 11.0f;
    capture_ols(1, g, 1, 0.2f, 0.0f, 135.0f, b);
    expect_cells(b.v, want, "lower end");
}

TEST(fillmapols, OtherModesAndShortWindowsChangeNothing) {
    Series s(55, 2, 2, {});
    for (std::size_t c = 0; c < s.v.size(); c += 3) s.v[c] = 1000.0f + c;
    const auto before = s.v;
    for (int mode : {0, 3, -1}) EXPECT_EQ(capture_ols(mode, ols_grid(), 1, 0.2f, 0.0f, 135.0f, s), "");
    EXPECT_EQ(s.v, before);

    TimeGrid g = ols_grid();
    g.XCbe(1, 1) = 12.2f;  // window 0.8 rotations: nRot 0
    EXPECT_EQ(capture_ols(2, g, 1, 0.2f, 0.0f, 135.0f, s),
              "%fillmapols-W-Window, map window spans less than one rotation\n");
    EXPECT_EQ(s.v, before);
}

// ---- fillmaptn ---------------------------------------------------------------

// Rows of 3 cells over one rotation (L = 3: no counterpart inside the map), so
// only the other steps fill; W = 1: weights e^-1, e^-4, e^-9 at 1, 2, 3 steps.
TEST(fillmaptn, FillsFromOtherStepsInPlace) {
    // Cell 1 over 4 steps {X, 2, X, 10}: t = 1 from 2 (e^-1) and 10 (e^-9):
    // a; then t = 3 from a (e^-4), 2 (e^-1) and 10 (e^-1).
    // Cell 2 over the steps {X, X, X, X}: stays bad. Cell 3 {4, X, X, X}: 4.
    Series s(3, 1, 4, {X, X, 4,  2, X, X,  X, X, X,  10, X, X});
    fillmaptn(0, grid_of(4, 0.0f, 1.0f), 1.0f, s.view());
    const float a = wmean({{2, e1}, {10, e9}});
    const float c = wmean({{a, e4}, {2, e1}, {10, e1}});
    expect_cells(s.v, {a, X, 4,  2, X, 4,  c, X, 4,  10, X, 4}, "all steps");

    // Only step 3 (n = 3): step 1 keeps its hole, so cell 1 of step 3 is
    // (2 e^-1 + 10 e^-1) / (2 e^-1) = 6.
    Series one(3, 1, 4, {X, X, 4,  2, X, X,  X, X, X,  10, X, X});
    fillmaptn(3, grid_of(4, 0.0f, 1.0f), 1.0f, one.view());
    expect_cells(one.v, {X, X, 4,  2, X, X,  6, X, 4,  10, X, X}, "step 3");

    // n beyond nT treats all steps, as n = 0 does.
    Series all(3, 1, 4, {X, X, 4,  2, X, X,  X, X, X,  10, X, X});
    fillmaptn(5, grid_of(4, 0.0f, 1.0f), 1.0f, all.view());
    EXPECT_EQ(all.v, s.v);
}

// A cell that the longitude fill of its own step reaches, but that no other
// step can fill, ends bad. 4 cells over 2 rotations: L = 2, counterparts i +/- 2.
TEST(fillmaptn, LongitudeFillAloneDoesNotKeepACell) {
    // (1,1,1) bad: the longitude fill of step 1 gives it 5 from cell 3, but
    // (1,1,2) is bad, so it returns to bad. (1,1,2): the fill of step 2 gives it
    // 7 from cell 3, but (1,1,1) is now bad: bad again.
    Series s(4, 1, 2, {X, 7, 5, 7,  X, 7, 7, 7});
    fillmaptn(0, grid_of(2, 0.0f, 2.0f), 1.0f, s.view());
    expect_cells(s.v, {X, 7, 5, 7,  X, 7, 7, 7}, "steps");
}

// The longitude fill runs with G' = nLng / window = 7 / 2 = 3.5 cells: 7 cells
// over [0, 2], L = 3. Visiting (2,1,1) fills cell 7 of step 1 from cell 4
// (k = 1, exp(-(3/3.5)^2)) and cell 1 (k = 2, exp(-(6/3.5)^2)); cell 7 is then
// valid at its own visit and keeps that value. Cell 2 takes step 2's 5.
TEST(fillmaptn, LongitudeFillUsesCellsPerRotation) {
    Series s(7, 1, 2, {2, X, 9, 6, 9, 9, X,  1, 5, 1, 1, 1, 1, 1});
    fillmaptn(0, grid_of(2, 0.0f, 2.0f), 1.0f, s.view());
    const float w1 = std::exp(-(3 / 3.5f) * (3 / 3.5f)), w2 = std::exp(-(6 / 3.5f) * (6 / 3.5f));
    expect_cells(s.v, {2, 5, 9, 6, 9, 9, wmean({{6, w1}, {2, w2}}),  1, 5, 1, 1, 1, 1, 1}, "steps");
}

// ---- fillwholet --------------------------------------------------------------

std::string capture_wholet(int kind, int pass, int passes, const TimeGrid& g, Series& s) {
    testing::internal::CaptureStdout();
    fillwholet(kind, pass, passes, g, 1.0f, s.view());
    return testing::internal::GetCapturedStdout();
}

TEST(fillwholet, NoWhollyBadStepChangesNothing) {
    Series s(2, 1, 4, {1, X,  X, 2,  3, X,  X, 4});
    const auto before = s.v;
    EXPECT_EQ(capture_wholet(1, 0, 18, grid_of(4, 0.0f, 1.0f), s), "");
    EXPECT_EQ(s.v, before);
}

// Steps 1 and 2 of 4 wholly bad: pairs (2, 3), then (1, 4): step 2 is filled
// first from 3 (e^-1) and 4 (e^-4), then step 1 from the new step 2 (e^-1),
// 3 (e^-4) and 4 (e^-9). Cell 2 of every step is twice cell 1.
TEST(fillwholet, FillsFromTheMiddleOutward) {
    const float a = wmean({{3, e1}, {5, e4}});
    const float b = wmean({{a, e1}, {3, e4}, {5, e9}});
    const std::vector<float> want = {b, 2 * b,  a, 2 * a,  3, 6,  5, 10};
    struct Case {
        int kind, pass, passes;
        std::string out;
    };
    const std::string v = " All bad values in VMAP nT = 2\n All bad values in VMAP nT = 1\n";
    const std::string d = " All bad values in DMAP nT = 2\n All bad values in DMAP nT = 1\n";
    const Case cases[] = {{1, 0, 0, v},  {1, 0, 18, v}, {1, 17, 18, v},  // first pass, pass before the last
                          {1, 5, 18, ""}, {1, 18, 18, ""},             // quiet passes still fill
                          {0, 0, 18, d},  {2, 0, 18, ""}};             // no line for other kinds
    for (const Case& c : cases) {
        Series s(2, 1, 4, {X, X,  X, X,  3, 6,  5, 10});
        EXPECT_EQ(capture_wholet(c.kind, c.pass, c.passes, grid_of(4, 0.0f, 1.0f), s), c.out)
            << c.kind << " " << c.pass << " " << c.passes;
        expect_cells(s.v, want, "kind " + std::to_string(c.kind));
    }
}

// Odd nT = 3: h = 1, pairs (2, 2) then (1, 3): the middle step once. Nothing
// valid anywhere: every step stays bad. nT = 0: no pairs.
TEST(fillwholet, OddAndEmptySeries) {
    Series s(2, 1, 3, {});
    EXPECT_EQ(capture_wholet(0, 0, 0, grid_of(3, 0.0f, 1.0f), s),
              " All bad values in DMAP nT = 2\n All bad values in DMAP nT = 1\n"
              " All bad values in DMAP nT = 3\n");
    for (float c : s.v) EXPECT_EQ(c, X);

    Series e(2, 1, 1, {});
    EXPECT_EQ(capture_wholet(0, 0, 0, grid_of(0, 0.0f, 1.0f), e), "");
}

// ---- threads -----------------------------------------------------------------

std::vector<float> random_series(int n, unsigned seed, double holes) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> value(200.0f, 900.0f);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::vector<float> v(n);
    for (float& c : v) c = u(gen) < holes ? X : value(gen);
    return v;
}

TEST(MapFilling, ResultDoesNotDependOnThreadCount) {
    const int nT = 6;
    TimeGrid g = grid_of(nT, 100.0f, 103.0f);
    for (int t = 1; t <= nT + 1; ++t) g.XCint(t) = 101.0f + 0.037f * t;
    const auto start = random_series(55 * 10 * nT, 5, 0.45);
    const auto run = [&](int threads) {
        const int before = omp_get_max_threads();
        omp_set_num_threads(threads);
        Series s(55, 10, nT, start);
        testing::internal::CaptureStdout();
        for (int t = 1; t <= nT; ++t) {
            fillmapols(1, g, t, 0.1f, 400.0f, 18.0f, 800.0f, 200.0f, 135.0f, s.view());
            fillmapols(2, g, t, 0.1f, 400.0f, 18.0f, 800.0f, 200.0f, 135.0f, s.view());
        }
        fillmaptn(0, g, 1.0f, s.view());
        testing::internal::GetCapturedStdout();
        omp_set_num_threads(before);
        return s.v;
    };
    const auto one = run(1);
    EXPECT_EQ(one, run(8));
    EXPECT_NE(one, start);
}

}  // namespace

// fillmaptn passes over the classes of cells whole rotations apart that its
// longitude fill has left unchanged, until the time fill writes one of them.
// It gives, bit for bit, what the visit-by-visit definition gives: fillmapl
// mode 0 on the whole map of the step at every bad cell visited, then the
// time fill. Maps of 1 to 5 rotations, few to most cells bad, every step or
// one step treated.
TEST(fillmaptn, SameAsTheLongitudeFillAtEveryVisit) {
    const auto by_definition = [](int n, const TimeGrid& g, float W, Series& s) {
        const int t1 = n > 0 && n <= g.NT ? n : 1, t2 = n > 0 && n <= g.NT ? n : g.NT;
        const float G = static_cast<float>(s.nLng) / (g.XCbe(2, 1) - g.XCbe(1, 1));
        for (int i = 1; i <= s.nLng; ++i)
            for (int j = 1; j <= s.nLat; ++j)
                for (int t = t1; t <= t2; ++t) {
                    float& cell = s.v[(i - 1) + s.nLng * ((j - 1) + s.nLat * (t - 1))];
                    if (cell != X) continue;
                    fillmapl(rotation_fill::kHoles, g.XCbe(1, t), g.XCbe(2, t), G, s.map(t));
                    float sw = 0.0f, swv = 0.0f;
                    for (int u = 1; u <= g.NT; ++u) {
                        const float v = s.at(i, j, u);
                        if (u == t || v == X) continue;
                        const float d = static_cast<float>(t - u) / W, w = d * d <= 50.0f ? std::exp(-d * d) : 0.0f;
                        sw += w;
                        swv += w * v;
                    }
                    cell = sw != 0.0f ? swv / sw : X;
                }
    };
    struct Case {
        int nLng, nLat, nT;
        float rotations;
        double holes;
        int n;
        float W = 1.5f;
    };
    // The last three: whole maps of 44 steps, with 180 classes of cells (3
    // rotations) and with 550 (1 rotation, no counterparts), widths of 1 and
    // 44 steps.
    const Case cases[] = {{12, 3, 5, 1.0f, 0.3, 0},  {24, 4, 6, 2.0f, 0.6, 0},        {36, 5, 7, 3.0f, 0.8, 0},
                          {25, 4, 4, 5.0f, 0.9, 0},  {30, 3, 6, 3.0f, 0.7, 4},        {9, 2, 3, 3.0f, 0.97, 0},
                          {55, 10, 44, 3.0f, 0.72, 0, 1.0f}, {55, 10, 44, 3.0f, 0.72, 0, 44.0f},
                          {55, 10, 44, 1.0f, 0.5, 0, 3.0f}};
    unsigned seed = 11;
    for (const Case& c : cases) {
        const TimeGrid g = grid_of(c.nT, 10.0f, 10.0f + c.rotations);
        const auto start = random_series(c.nLng * c.nLat * c.nT, seed++, c.holes);
        Series fast(c.nLng, c.nLat, c.nT, start), slow(c.nLng, c.nLat, c.nT, start);
        fillmaptn(c.n, g, c.W, fast.view());
        by_definition(c.n, g, c.W, slow);
        EXPECT_EQ(fast.v, slow.v) << c.nLng << " cells, " << c.rotations << " rotations, holes " << c.holes
                                  << ", width " << c.W;
    }
}
