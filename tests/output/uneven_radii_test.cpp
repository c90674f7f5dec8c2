// Tests of the uneven radial grid and of interpolation on it.
#include "output/uneven_radii.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "science/table_interpolation.hpp"
#include "support/bad_values.hpp"

namespace {

// Level 1 at 0.1 AU, level 2 at 0.5 AU, then every 0.25 AU.
const UnevenRadii kGrid{0.1f, 0.5f, 0.25f};

TEST(UnevenRadii, DistancesOfTheLevels) {
    struct Case {
        int k;
        float r;
    };
    for (const Case& c : {Case{1, 0.1f}, Case{2, 0.5f}, Case{3, 0.75f}, Case{4, 1.0f}, Case{7, 1.75f}})
        EXPECT_FLOAT_EQ(RRhght(kGrid, c.k), c.r) << c.k;
}

TEST(UnevenRadii, FractionalLevelOfADistance) {
    struct Case {
        float r, level;
    };
    const Case cases[] = {
        {0.1f, 1.0f},   // level 1
        {0.3f, 1.5f},   // halfway across the first, wider interval
        {0.5f, 2.0f},   // level 2
        {0.625f, 2.5f}, // halfway across the second
        {1.75f, 7.0f},
        {0.0f, 0.75f},  // below level 1: (0 - 0.1)/0.4 + 1
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(RRindx(kGrid, c.r), c.level, 2e-6) << c.r;
        EXPECT_EQ(rrindxx(kGrid, c.r), RRindx(kGrid, c.r)) << c.r;
    }
    for (int k = 1; k <= 8; ++k) EXPECT_NEAR(RRindx(kGrid, RRhght(kGrid, k)), k, 2e-6) << k;
    // Continuous at level 2.
    EXPECT_NEAR(RRindx(kGrid, std::nextafter(0.5f, 0.0f)), 2.0f, 1e-6);
}

TEST(UnevenRadii, ANewRecordPutsEveryDistanceAboveLevelTwo) {
    // Before any writer has set the grid only dRR is known: r / dRR + 2.
    UnevenRadii g;
    g.dRR = 0.1f;
    for (const float r : {0.0f, 0.1f, 1.0f, 2.5f}) EXPECT_NEAR(RRindx(g, r), r / 0.1f + 2.0f, 1e-5) << r;
}

TEST(UnevenRadii, AnIntervalOfNoWidthGivesTheBadValue) {
    struct Case {
        UnevenRadii g;
        float r;
    };
    for (const Case& c : {Case{{0.2f, 0.2f, 0.1f}, 0.1f},   // RAD1 = RADMS below it
                          Case{{0.1f, 0.5f, 0.0f}, 1.0f},   // no spacing above level 2
                          Case{{0.0f, 0.0f, 0.0f}, 0.0f},   // nothing set
                          Case{{0.1f, 0.5f, 0.25f}, std::nanf("")}})
        EXPECT_EQ(RRindx(c.g, c.r), badr4()) << c.g.RADMS << " " << c.g.RAD1 << " " << c.g.dRR << " " << c.r;
}

// Two series on a 3 x 3 x 4 x 2 grid whose values are linear in the radial
// level: F = 10 k + s, plus 100 at the second time.
struct Series {
    static constexpr int L = 3, B = 3, R = 4, T = 2, S = 2;
    std::vector<float> f = std::vector<float>(L * B * R * T * S);
    const float xcbe[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    Series() {
        std::size_t i = 0;
        for (int s = 1; s <= S; ++s)
            for (int t = 1; t <= T; ++t)
                for (int k = 1; k <= R; ++k)
                    for (int n = 0; n < L * B; ++n) f[i++] = 10.0f * k + s + 100.0f * (t - 1);
    }
    std::vector<float> uneven(const UnevenRadii& g, const std::vector<float>& r) const {
        const int M = static_cast<int>(r.size());
        const std::vector<double> t(r.size(), 0.0);
        const std::vector<float> xc(r.size(), 0.5f), lat(r.size(), 0.0f);
        std::vector<float> out(2 * r.size());
        get4dval_3(g, S, xcbe, 0.0, 1.0, L, B, R, T, f.data(), M, t.data(), xc.data(), lat.data(), r.data(),
                   out.data());
        return out;
    }
};

TEST(UnevenRadii, InterpolationTakesTheLevelsOfTheUnevenGrid) {
    const Series s;
    const std::vector<float> r = {0.1f, 0.3f, 0.5f, 0.625f, 1.0f, 3.0f};
    const std::vector<float> out = s.uneven(kGrid, r);
    // Levels 1, 1.5, 2, 2.5, 4 and beyond the grid (level 12).
    const float level[] = {1.0f, 1.5f, 2.0f, 2.5f, 4.0f};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_NEAR(out[2 * i], 10.0f * level[i] + 1.0f, 1e-4) << r[i];
        EXPECT_NEAR(out[2 * i + 1], 10.0f * level[i] + 2.0f, 1e-4) << r[i];
    }
    EXPECT_EQ(out[10], badr4());
    EXPECT_EQ(out[11], badr4());
}

TEST(UnevenRadii, AnEvenlySpacedGridGivesTheValuesOfTheEvenInterpolation) {
    // Level 1 at 0.5, every 0.25 AU: the uneven rule and the even one agree.
    const Series s;
    const std::vector<float> r = {0.5f, 0.625f, 0.75f, 1.0f, 1.125f, 1.25f};
    const std::vector<float> out = s.uneven(UnevenRadii{0.5f, 0.75f, 0.25f}, r);
    std::vector<float> even(out.size());
    const std::vector<double> t(r.size(), 0.0);
    const std::vector<float> xc(r.size(), 0.5f), lat(r.size(), 0.0f);
    get4dval(Series::S, s.xcbe, 0.0, 1.0, 0.5f, 0.25f, Series::L, Series::B, Series::R, Series::T, s.f.data(),
             static_cast<int>(r.size()), t.data(), xc.data(), lat.data(), r.data(), even.data());
    for (std::size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i], even[i]) << i;
}

}  // namespace
