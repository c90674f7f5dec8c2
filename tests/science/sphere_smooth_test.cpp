/*
 * Tests SphereSmoother::GridSphere3D, which fills bad cells of a longitude by latitude by layer
 * float map with weighted averages over the sphere, and in some modes smooths valid cells too; it
 * also tests gausslookup, gausslookup_table and SphereWeight. Each test builds a map whose bad
 * cells hold badr4() and runs it through the smooth helper, which returns whatever the call
 * printed. Results are checked against hand-traced windows or against brute_force, a direct
 * Gaussian sum over every valid cell. Setters such as gridsphererange and gridsphereweight are
 * called just before the call they affect and last for that one call only. A smoother keeps grid
 * tables between calls and rebuilds them when the grid changes.
 */
#include "science/sphere_smooth.hpp"

#include "support/bad_values.hpp"
#include "tests/support/exit_capture.hpp"

#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Runs one GridSphere3D call on z in place and returns its standard output, so tests can check
// both the data and the messages; the ninth argument is always passed as 0.0f.
std::string smooth(SphereSmoother& s, float span, int nLng, int nLat, int nLayer, std::vector<float>& z, float width,
                   float width3, int mode, float lngwin = 0.0f) {
    testing::internal::CaptureStdout();
    s.GridSphere3D(span, nLng, nLat, nLayer, z.data(), width, width3, mode, 0.0f, lngwin);
    return testing::internal::GetCapturedStdout();
}

int count(const std::string& text, const std::string& piece) {
    int n = 0;
    // Restarting the search at at + 1 also counts overlapping matches; in these tests each line
    // holds at most one.
    for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
}

// One valid cell (28, 5) = 7 in a 55 x 10 map of three rotations; width 14
// degrees. Node grid: rows at -90, -70, ..., 90 degrees, columns 20 degrees
// apart. Within 3 sigma = 42 degrees: two rows either way (42/20), and per row
// the columns within 42 / cos(lat) / 20: 3 at -50 degrees, 2 at -30 ... 30.
TEST(GridSphere3D, SingleValidCellSpreadsWithinItsWindows) {
    SphereSmoother s;
    const int nLng = 55, nLat = 10;
    const float X = badr4();
    std::vector<float> map(nLng * nLat, X);
    // Index (j - 1) + nLng * (i - 1) with j = 28, i = 5 holds the 1-based cell (28, 5); every
    // other cell is bad.
    map[27 + nLng * 4] = 7.0f;

    std::vector<float> z = map;
    smooth(s, 3.0f, nLng, nLat, 1, z, 14.0f, -1.0f, 1);
    for (int i = 1; i <= nLat; ++i) {
        int U = -1;
        // Row 3 lies at -50 degrees, where 42 / cos(50) / 20 is about 3.3 columns. Rows 4 to 7 lie
        // at -30 to 30 degrees and reach 2 columns. Every other row lies more than two rows from
        // row 5 and stays bad.
        if (i == 3) U = 3;
        if (i >= 4 && i <= 7) U = 2;
        for (int j = 1; j <= nLng; ++j) {
            const float v = z[(j - 1) + nLng * (i - 1)];
            if (U >= 0 && std::abs(j - 28) <= U)
                EXPECT_FLOAT_EQ(v, 7.0f) << j << " " << i;
            else
                EXPECT_EQ(v, X) << j << " " << i;
        }
    }

    z = map;
    // Mode 0 leaves the map exactly as it was, bad cells included.
    smooth(s, 3.0f, nLng, nLat, 1, z, 14.0f, -1.0f, 0);
    EXPECT_EQ(z, map);

    z = map;
    // Mode 3 carries the single value to every cell of the map, not just those inside the windows.
    smooth(s, 3.0f, nLng, nLat, 1, z, 14.0f, -1.0f, 3);
    for (float v : z) EXPECT_FLOAT_EQ(v, 7.0f);
}

// A source on the south pole reaches every column of the pole row, and of the
// next row (less than the two-row window across the pole), but only the
// column window of the row after that.
TEST(GridSphere3D, PoleRowsTakeTheWholeCircle) {
    SphereSmoother s;
    const int nLng = 55, nLat = 10;
    const float X = badr4();
    for (int pole : {1, 10}) {
        std::vector<float> z(nLng * nLat, X);
        // Column 40 of pole row 1 or row 10. r below counts rows away from that pole, so both
        // poles share one expectation.
        z[39 + nLng * (pole - 1)] = 3.0f;
        smooth(s, 3.0f, nLng, nLat, 1, z, 14.0f, -1.0f, 1);
        for (int r = 0; r < nLat; ++r) {
            const int i = pole == 1 ? 1 + r : nLat - r;
            for (int j = 1; j <= nLng; ++j) {
                const float v = z[(j - 1) + nLng * (i - 1)];
                // Rows 0 and 1 away from the pole take the whole circle. Row 2 takes only columns
                // 37 to 43, the same three-column window as row 3 in the test above.
                const bool reached = r <= 1 || (r == 2 && std::abs(j - 40) <= 3);
                if (reached)
                    EXPECT_FLOAT_EQ(v, 3.0f) << pole << ": " << j << " " << i;
                else
                    EXPECT_EQ(v, X) << pole << ": " << j << " " << i;
            }
        }
    }
}

// Describes a grid for brute_force. span scales the longitude period, so 3 means three turns of 2
// pi across the columns. cell chooses cell-centred rows and columns (n steps) over node rows and
// columns (n - 1 steps, both ends included).
struct Grid {
    float span;
    int nLng, nLat, nLayer;
    bool cell;
};

// Brute force: every valid cell of every layer, angle from unit vectors,
// exp(-(angle/sigma)^2 - ((L - Q)/(sigma rho))^2).
std::vector<double> brute_force(const Grid& g, const std::vector<float>& z, double widthDeg, double width3) {
    // Only the magnitude of the width is used, converted to radians; the sign chooses the
    // behaviour of GridSphere3D, not the formula here.
    const double sigma = std::fabs(widthDeg) * kPi / 180.0;
    const double dlng = g.span * 2 * kPi / (g.cell ? g.nLng : g.nLng - 1);
    const double dlat = kPi / (g.cell ? g.nLat : g.nLat - 1);
    // Node rows start at the south pole; cell rows are offset half a step. For 18 cell rows the
    // first lies at -85 degrees.
    auto lat = [&](int i) { return -kPi / 2 + (g.cell ? i - 0.5 : i - 1) * dlat; };
    auto vec = [&](int j, int i, double* v) {
        v[0] = std::cos(lat(i)) * std::cos((j - 1) * dlng);
        v[1] = std::cos(lat(i)) * std::sin((j - 1) * dlng);
        v[2] = std::sin(lat(i));
    };
    const float bad = badr4();
    std::vector<double> out(z.size());
    for (int L = 1; L <= g.nLayer; ++L)
        for (int i = 1; i <= g.nLat; ++i)
            for (int j = 1; j <= g.nLng; ++j) {
                double a[3], b[3], T = 0, S = 0;
                vec(j, i, a);
                for (int Q = 1; Q <= g.nLayer; ++Q) {
                    // A negative width3 keeps every layer apart. Otherwise each layer Q adds
                    // weight through a second Gaussian in layer distance.
                    if (width3 < 0 && Q != L) continue;
                    // The layer scale grows with the target layer. For L = 2, Q = 1 and width3 =
                    // 2, rho = 3 and lb = -1 / (3 sigma).
                    const double rho = L - 1 + std::fabs(width3);
                    const double lb = (L - Q) / (sigma * rho);
                    for (int m = 1; m <= g.nLat; ++m)
                        for (int k = 1; k <= g.nLng; ++k) {
                            const float v = z[(k - 1) + g.nLng * ((m - 1) + g.nLat * (Q - 1))];
                            if (v == bad) continue;
                            vec(k, m, b);
                            const double cx = a[1] * b[2] - a[2] * b[1], cy = a[2] * b[0] - a[0] * b[2],
                                         cz = a[0] * b[1] - a[1] * b[0];
                            // atan2 of the cross and dot products gives the angle accurately both
                            // near 0 and near pi, where acos of the dot product loses precision.
                            const double ang = std::atan2(std::sqrt(cx * cx + cy * cy + cz * cz),
                                                          a[0] * b[0] + a[1] * b[1] + a[2] * b[2]);
                            const double w = std::exp(-(ang / sigma) * (ang / sigma) - lb * lb);
                            T += w;
                            S += w * v;
                        }
                }
                // The weighted sum over valid cells, normalised by the total weight, gives every
                // cell a value, valid cells included.
                out[(j - 1) + g.nLng * ((i - 1) + g.nLat * (L - 1))] = S / T;
            }
    return out;
}

std::vector<float> random_map(int n, unsigned seed, double bad_share) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::vector<float> z(n);
    // A fixed seed makes each map reproducible. A bad cell appears with probability bad_share;
    // otherwise the cell takes a second draw scaled into 300 to 800.
    for (auto& v : z) v = u(gen) < bad_share ? badr4() : static_cast<float>(300.0 + 500.0 * u(gen));
    return z;
}

TEST(GridSphere3D, NegativeWidthIsTheGaussianAverageOverTheSphere) {
    SphereSmoother s;
    // One node grid of three turns, one cell grid of one turn, and one three-layer node grid so
    // the layer term is exercised.
    const Grid grids[] = {{3.0f, 55, 10, 1, false}, {1.0f, 36, 18, 1, true}, {1.0f, 25, 9, 3, false}};
    for (const Grid& g : grids) {
        for (double width3 : {-1.0, 2.0}) {
            // A positive width3 means nothing with one layer, so only the three-layer grid runs
            // it.
            if (width3 > 0 && g.nLayer == 1) continue;
            const auto map = random_map(g.nLng * g.nLat * g.nLayer, 7, 0.3);
            std::vector<float> z = map;
            // Mode 11 is used for the cell-centred grids and mode 1 for node grids, matching the
            // cell flag that brute_force uses for positions.
            const int mode = g.cell ? 11 : 1;
            smooth(s, g.span, g.nLng, g.nLat, g.nLayer, z, -14.0f, static_cast<float>(width3), mode);
            const auto expect = brute_force(g, map, -14.0, width3);
            for (std::size_t c = 0; c < z.size(); ++c)
                ASSERT_NEAR(z[c], expect[c], 1e-5 * std::fabs(expect[c])) << g.nLng << " " << c;
        }
    }
}

TEST(GridSphere3D, LookupTableWeightsAgreeWithExp) {
    SphereSmoother s;
    const auto map = random_map(55 * 10, 3, 0.2);
    std::vector<float> a = map, b = map;
    smooth(s, 3.0f, 55, 10, 1, a, 14.0f, -1.0f, 1);
    // Mode 101 must match mode 1 to 1e-3 relative; the test name shows it takes its weights from
    // the lookup table rather than exp.
    smooth(s, 3.0f, 55, 10, 1, b, 14.0f, -1.0f, 101);
    for (std::size_t c = 0; c < a.size(); ++c) EXPECT_NEAR(a[c], b[c], 1e-3 * std::fabs(a[c]));
}

TEST(GridSphere3D, ResultDoesNotDependOnThreadCount) {
    SphereSmoother s;
    const auto map = random_map(55 * 10 * 3, 11, 0.4);
    std::vector<float> one = map, four = map;
    // The thread setting is saved and restored, so later tests run with the setting they started
    // with.
    const int before = omp_get_max_threads();
    omp_set_num_threads(1);
    smooth(s, 3.0f, 55, 10, 3, one, 14.0f, 1.0f, 3);
    omp_set_num_threads(4);
    smooth(s, 3.0f, 55, 10, 3, four, 14.0f, 1.0f, 3);
    omp_set_num_threads(before);
    EXPECT_EQ(one, four);

    // gausslookup_table writes a 1001 x 1001 float table into the buffer it is given; filling it
    // with one thread and with four must give equal tables.
    std::vector<float> t1(1001 * 1001), t4(1001 * 1001);
    omp_set_num_threads(1);
    gausslookup_table(t1.data());
    omp_set_num_threads(4);
    gausslookup_table(t4.data());
    omp_set_num_threads(before);
    EXPECT_EQ(t1, t4);
}

TEST(GridSphere3D, PeriodicDataAveragedAcrossTheWrap) {
    SphereSmoother s;
    // Cell grid 4 x 2, one rotation (90 degrees per column). The cells (2,1)
    // and (2,2) lie at equal angles from (1,1) and (3,1); (3,1) and (3,2) from
    // (2,1) and (4,1).
    const float X = badr4();
    struct Case {
        std::vector<float> map;
        int c1, c2;
    };
    // Case 1 has valid cells at indices 0 and 2 and holes at 1 and 5. Case 2 has valid cells at 1
    // and 3 and holes at 2 and 6. The holes lie at equal angles from the two values, so plain
    // averaging gives (350 + 10) / 2 = 180, while averaging inside the range 0 to 360 gives 360.
    const Case cases[] = {{{350, X, 10, X, X, X, X, X}, 1, 5},   // 350 seen first: 360
                          {{X, 10, X, 350, X, X, X, X}, 2, 6}};  // 10 seen first: 0, folded to 360
    for (const Case& c : cases) {
        std::vector<float> z = c.map;
        // The range must be set again before each call it should affect, because the next check
        // shows it applies to one call only.
        s.gridsphererange(0.0f, 360.0f);
        smooth(s, 1.0f, 4, 2, 1, z, -30.0f, -1.0f, 12);
        EXPECT_EQ(z[c.c1], 360.0f);
        EXPECT_EQ(z[c.c2], 360.0f);
        // The range acted once.
        z = c.map;
        smooth(s, 1.0f, 4, 2, 1, z, -30.0f, -1.0f, 12);
        EXPECT_EQ(z[c.c1], 180.0f);
        EXPECT_EQ(z[c.c2], 180.0f);
    }
}

TEST(GridSphere3D, FillModeWithoutHolesReturnsAtOnceAndKeepsTheSetters) {
    SphereSmoother s;
    const float X = badr4();
    std::vector<float> full = {1, 2, 3, 4, 5, 6, 7, 8};
    s.gridsphererange(0.0f, 360.0f);
    for (int mode : {2, 4, 12}) {
        std::vector<float> z = full;
        // With no bad cells, modes 2, 4 and 12 print nothing and leave the data alone.
        EXPECT_EQ(smooth(s, 1.0f, 4, 2, 1, z, -30.0f, -1.0f, mode), "");
        EXPECT_EQ(z, full);
    }
    // The range set before the loop still holds here, because none of the early returns used it
    // up.
    std::vector<float> z = {350, X, 10, X, X, X, X, X};
    smooth(s, 1.0f, 4, 2, 1, z, -30.0f, -1.0f, 12);
    EXPECT_EQ(z[1], 360.0f);
}

TEST(GridSphere3D, WeightArrayMarksValidCellsForSmoothing) {
    SphereSmoother s;
    const float X = badr4();
    const std::vector<float> map = {100, 200, 300, X, 100, 200, 300, 400};
    const std::vector<float> w = {1, 1, 0, 1, 1, 1, 1, 1};
    std::vector<float> z = map;
    // The zero weight at index 2, below the 0.5 limit, marks that valid cell for smoothing. Index
    // 3 is bad and is filled either way.
    s.gridsphereweight(4, 2, 1, w.data(), 0.5f);
    smooth(s, 1.0f, 4, 2, 1, z, -30.0f, -1.0f, 12);
    for (int c : {0, 1, 4, 5, 6, 7}) EXPECT_EQ(z[c], map[c]) << c;
    // Cell 2 takes an average of its neighbours instead of keeping 300, and cell 3 gets a value.
    EXPECT_NE(z[2], 300.0f);
    EXPECT_NE(z[3], X);
    // Cleared after one smoothing: the same call keeps every valid cell.
    z = map;
    smooth(s, 1.0f, 4, 2, 1, z, -30.0f, -1.0f, 12);
    EXPECT_EQ(z[2], 300.0f);
}

TEST(GridSphere3D, LongitudeWindowLimitsTheColumns) {
    SphereSmoother s;
    // Cell grid 8 x 1, one rotation: 45 degrees per column; a window of 50
    // degrees keeps index distances up to 1.
    const float X = badr4();
    std::vector<float> z = {5, X, X, X, X, X, X, X};
    // A negative width of 60 degrees with a 50-degree longitude window passed as the last
    // argument.
    smooth(s, 1.0f, 8, 1, 1, z, -60.0f, -1.0f, 11, 50.0f);
    // Only column 2, one step from the source, is reached. Column 8 is seven index steps away and
    // stays bad.
    EXPECT_EQ(z, (std::vector<float>{5, 5, X, X, X, X, X, X}));
}

TEST(GridSphere3D, EmptyLayerIsLeftAloneWhenFillingFollows) {
    SphereSmoother s;
    const int nLng = 55, nLat = 10;
    const float X = badr4();
    std::vector<float> z(nLng * nLat * 2, X);
    z[100] = 4.0f;
    // Mode 3 fills the first layer completely from the single value at index 100. The second layer
    // has no valid cell and stays entirely bad.
    smooth(s, 3.0f, nLng, nLat, 2, z, 14.0f, -1.0f, 3);
    for (int c = 0; c < nLng * nLat; ++c) EXPECT_FLOAT_EQ(z[c], 4.0f) << c;
    for (int c = nLng * nLat; c < 2 * nLng * nLat; ++c) EXPECT_EQ(z[c], X) << c;
}

TEST(GridSphere3D, MessagesWhenTheGridChangesOrIsEmpty) {
    SphereSmoother s;
    std::vector<float> z = random_map(11 * 5, 1, 0.0);
    // The first call builds the tables; its messages are not checked.
    smooth(s, 3.0f, 11, 5, 1, z, 14.0f, -1.0f, 1);
    z = random_map(13 * 7, 2, 0.0);
    std::string out = smooth(s, 3.0f, 13, 7, 1, z, 14.0f, -1.0f, 1);
    EXPECT_EQ(out,
              "%GridSphere3D-I-Refreshing, cosLng array\n"
              "%GridSphere3D-I-Refreshing, cosLat and sinLat array\n");
    out = smooth(s, 3.0f, 13, 7, 1, z, 14.0f, -1.0f, 1);
    EXPECT_EQ(out, "");
    z = random_map(13 * 9, 2, 0.0);
    // Only nLat changed, so only the latitude tables are rebuilt.
    out = smooth(s, 3.0f, 13, 9, 1, z, 14.0f, -1.0f, 1);
    EXPECT_EQ(count(out, "cosLng array"), 0) << out;
    EXPECT_EQ(count(out, "cosLat and sinLat array"), 1) << out;

    // A change of grid convention or span rebuilds the tables as well.
    out = smooth(s, 3.0f, 13, 9, 1, z, 14.0f, -1.0f, 11);
    // Switching from mode 1 to mode 11 rebuilds both tables on the same grid.
    EXPECT_EQ(count(out, "Refreshing"), 2) << out;
    out = smooth(s, 1.0f, 13, 9, 1, z, 14.0f, -1.0f, 11);
    // Changing only the span rebuilds the longitude table and leaves the latitude table in place.
    EXPECT_EQ(count(out, "cosLng array"), 1) << out;
    EXPECT_EQ(count(out, "cosLat and sinLat array"), 0) << out;

    std::vector<float> empty(6, badr4());
    out = smooth(s, 3.0f, 3, 2, 1, empty, 14.0f, -1.0f, 1);
    // A map with no valid cell prints a warning and comes back unchanged.
    EXPECT_EQ(out, "%GridSphere3D-W-Invalid, no valid array elements\n");
    EXPECT_EQ(empty, std::vector<float>(6, badr4()));
}

// Two smoothers at work at the same time, one per thread, give the same bits
// as one smoother doing every job in turn: an object keeps nothing that
// another one reads. The jobs change grid, convention and mode, so that each
// smoother rebuilds its tables and regrows its work area on the way.
TEST(SphereSmoother, TwoObjectsInTwoThreadsMatchOneUsedSerially) {
    struct Job {
        float span;
        int nLng, nLat, nLayer;
        float width, width3;
        int mode;
        std::vector<float> z;
    };
    std::vector<Job> jobs;
    for (unsigned k = 0; k < 12; ++k) {
        const bool small = k % 3 == 2;
        // Every third job uses the smaller cell grid. Jobs with k % 4 == 1 have two layers and a
        // positive width3, so the layer term is used.
        const int nLng = small ? 36 : 55, nLat = small ? 18 : 10, nLayer = k % 4 == 1 ? 2 : 1;
        // For example, k = 0 gives mode 103, k = 2 gives 13, and k = 5 gives 4 + 10 + 100 = 114.
        const int mode = (k % 2 == 0 ? 3 : 4) + (small ? 10 : 0) + (k % 5 == 0 ? 100 : 0);
        jobs.push_back({small ? 1.0f : 3.0f, nLng, nLat, nLayer, 14.0f, k % 4 == 1 ? 1.0f : -1.0f, mode,
                        random_map(nLng * nLat * nLayer, 20 + k, 0.4)});
    }
    const auto run = [](SphereSmoother& s, Job& j) {
        s.GridSphere3D(j.span, j.nLng, j.nLat, j.nLayer, j.z.data(), j.width, j.width3, j.mode, 0.0f, 0.0f);
    };

    // Capturing silences the refresh messages from both runs; their text is discarded.
    testing::internal::CaptureStdout();
    std::vector<Job> serial = jobs;
    SphereSmoother one;
    for (Job& j : serial) run(one, j);

    std::vector<Job> split = jobs;
    // Smoother a takes the even jobs and b the odd ones, so each regrows its own tables while the
    // other works.
    SphereSmoother a, b;
    std::thread first([&] {
        for (std::size_t k = 0; k < split.size(); k += 2) run(a, split[k]);
    });
    std::thread second([&] {
        for (std::size_t k = 1; k < split.size(); k += 2) run(b, split[k]);
    });
    first.join();
    second.join();
    testing::internal::GetCapturedStdout();

    for (std::size_t k = 0; k < jobs.size(); ++k) {
        // Each job must have changed its data, so that equality below cannot come from two runs
        // that did nothing.
        EXPECT_NE(serial[k].z, jobs[k].z) << k;
        // memcmp compares bit patterns, which also matches any NaN results, where float equality
        // would fail.
        EXPECT_EQ(std::memcmp(split[k].z.data(), serial[k].z.data(), serial[k].z.size() * sizeof(float)), 0) << k;
    }
}

// A copy carries the tables of the grid its original was built for: it
// smooths on that grid without rebuilding them, and gives the same bits.
TEST(SphereSmoother, CopyKeepsTheTables) {
    SphereSmoother s;
    std::vector<float> z = random_map(55 * 10, 5, 0.3), w = z;
    smooth(s, 3.0f, 55, 10, 1, z, 14.0f, -1.0f, 3);
    SphereSmoother copy = s;
    // An empty output shows the copy printed no refresh message, so it reused the tables it was
    // copied with.
    EXPECT_EQ(smooth(copy, 3.0f, 55, 10, 1, w, 14.0f, -1.0f, 3), "");
    EXPECT_EQ(w, z);
}

TEST(GridSphere3DDeathTest, TooLargeGridEndsTheRun) {
    // stdout_of_exit runs the lambda in a child process, expects exit code 2, and returns what the
    // child printed.
    const std::string text = stdout_of_exit(
        [] {
            std::vector<float> z(1801, 1.0f);
            SphereSmoother s;
            s.GridSphere3D(3.0f, 1801, 1, 1, z.data(), 14.0f, -1.0f, 1, 0.0f, 0.0f);
        },
        2);
    EXPECT_EQ(text, "%GridSphere3D-E-Parameter, too small: LAT, LNG or LNR\n");
}

TEST(GaussLookup, TableValues) {
    EXPECT_EQ(gausslookup(0.0f, 0.0f), 1.0f);
    // A halfway argument of 0.005 gives the mean of the entries for 0 and 0.01, so the lookup
    // interpolates linearly between steps of 0.01.
    EXPECT_FLOAT_EQ(gausslookup(0.005f, 0.0f), 0.5f * (1.0f + static_cast<float>(std::exp(-1.0e-4))));
    // Arguments past 10 fall off the table and give 0.
    EXPECT_EQ(gausslookup(10.001f, 0.0f), 0.0f);
    EXPECT_EQ(gausslookup(-1.0f, 0.0f), gausslookup(1.0f, 0.0f));
    EXPECT_EQ(gausslookup(0.0f, -2.0f), gausslookup(0.0f, 2.0f));
    for (float x : {0.3f, 0.77f, 1.234f, 2.5f})
        for (float y : {0.0f, 0.41f, 1.9f}) EXPECT_NEAR(gausslookup(x, y), std::exp(-x * x - y * y), 5e-5);
    // A NaN argument also gives 0 rather than a garbage table entry.
    EXPECT_EQ(gausslookup(std::nanf(""), 0.0f), 0.0f);
}

TEST(SphereWeightDeathTest, FirstCallReportsTheProfile) {
    // The threadsafe style runs the child as a fresh run of the test binary, so the first call of
    // SphereWeight happens inside the child and prints its profile there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ExitCapture cap;
    EXPECT_EXIT(
        {
            cap.redirect();
            float edge = 0.0f;
            float w1 = SphereWeight(0.0f, 10.0f, 10.0f, 5.0f, 1, 3.0f, edge);
            float w2 = SphereWeight(0.0f, 10.0f, 16.0f, 5.0f, 1, 3.0f, edge);
            std::exit(w1 == 1.0f && w2 == 0.0f && edge == 1.0f ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    const std::string text = cap.text();
    EXPECT_EQ(text, "%SphereWeight-I-Fnc, Block function\n");
}

TEST(SphereWeightDeathTest, UnknownProfileOnTheFirstCallEndsTheRun) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ExitCapture cap;
    EXPECT_EXIT(
        {
            cap.redirect();
            float edge = 0.0f;
            SphereWeight(0.0f, 0.0f, 0.0f, 5.0f, 4, 3.0f, edge);
        },
        testing::ExitedWithCode(2), "");
    EXPECT_EQ(cap.text(), "%SphereWeight-E-Fnc, No weighting function available\n");
}

TEST(SphereWeight, Profiles) {
    float edge = 0.0f;
    // Block: 1 up to x = 1, then 0.
    EXPECT_EQ(SphereWeight(0.0f, 0.0f, 0.0f, 10.0f, 1, 3.0f, edge), 1.0f);  // coincident points
    EXPECT_EQ(SphereWeight(9.9f, 0.0f, 0.0f, 10.0f, 1, 3.0f, edge), 1.0f);
    EXPECT_EQ(SphereWeight(0.0f, 0.0f, 9.99f, 10.0f, 1, 3.0f, edge), 1.0f);
    EXPECT_EQ(SphereWeight(10.5f, 0.0f, 0.0f, 10.0f, 1, 3.0f, edge), 0.0f);
    EXPECT_EQ(edge, 1.0f);
    // Gaussian and Gaussian over angle; 0 beyond the cutoff.
    EXPECT_NEAR(SphereWeight(0.0f, 20.0f, 30.0f, 10.0f, 3, 3.0f, edge), std::exp(-1.0f), 1e-5);
    // On this call edge holds exactly the float value of exp(-1).
    EXPECT_EQ(edge, 0.36787945f);
    EXPECT_NEAR(SphereWeight(0.0f, 20.0f, 40.0f, 10.0f, 2, 3.0f, edge), std::exp(-4.0f) / 2.0f, 1e-5);
    EXPECT_EQ(SphereWeight(0.0f, -20.0f, 20.0f, 10.0f, 3, 3.0f, edge), 0.0f);
    EXPECT_NEAR(SphereWeight(0.0f, 5.0f, 5.0f, 10.0f, 2, 3.0f, edge), 1000.0f, 1e-2);  // x -> 0.001 floor
    // Other types after the first call: 0, edge unchanged.
    edge = 5.0f;
    // Once a first call has passed, an unknown profile such as 9 returns 0 and leaves edge
    // untouched.
    EXPECT_EQ(SphereWeight(0.0f, 0.0f, 0.0f, 10.0f, 9, 3.0f, edge), 0.0f);
    EXPECT_EQ(edge, 5.0f);
}

}  // namespace
