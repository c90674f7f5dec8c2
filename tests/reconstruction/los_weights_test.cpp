// Tests of the line-of-sight weights against an independent quadrature of the
// scintillation weighting function and the van de Hulst formulas
// (reference/make_weights_reference.py), and of the table's edge cases.
#include "reconstruction/los_weights.hpp"
#include "reconstruction/los_weights_variants.hpp"
#include "science/integration.hpp"
#include "science/sine_exp.hpp"

#include "../science/reference_lines.hpp"
#include "../support/exit_capture.hpp"
#include "thread_count.hpp"

#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <vector>

namespace {

constexpr int kSeg = 40;
constexpr float kDlos = 0.05f;

// The sources of the reference script: frequency, size, signed elongation,
// distance.
struct Source {
    float freq, size, xe, dist;
};
constexpr Source kSources[] = {{327.0f, 0.0f, 30.0f, 1.0f}, {111.0f, 0.25f, -60.0f, 0.985f}, {327.0f, 0.5f, 90.0f, 1.0f}};

struct Fixture {
    explicit Fixture(int n) : store(n), table(static_cast<std::size_t>(kSeg) * n, 0.0f), WTS(table.data(), kSeg, n) {}
    void set(int i, const Source& s) {
        SrcList& l = store.list();
        l.FREQ(i) = s.freq;
        l.SIZE(i) = s.size;
        l.XE(i) = s.xe;
        l.DIST(i) = s.dist;
    }
    SrcListStorage store;
    std::vector<float> table;
    Array2<float> WTS;
};

// The three reference sources.
struct ReferenceSources : Fixture {
    ReferenceSources() : Fixture(3) {
        for (int i = 1; i <= 3; ++i) set(i, kSources[i - 1]);
    }
};

TEST(LosWeights, AgreeWithTheIndependentReference) {
    const auto lines = reference_lines("weights_reference.txt");
    ASSERT_GT(lines.size(), 50u);
    int last_kind = 0;
    ReferenceSources f;
    for (const auto& line : lines) {
        std::istringstream in(line);
        std::string key;
        int kind = 0, src = 0, k = 0;
        float pwr = 0.0f;
        double w = 0.0, ideal = 0.0;
        in >> key >> kind >> pwr >> src >> k >> w >> ideal;
        ASSERT_EQ(key, "table");
        if (kind != last_kind) {
            mklosweightsx(kind, kDlos, kSeg, f.store.list(), 1, 3, f.WTS, pwr);
            last_kind = kind;
        }
        const double got = f.WTS(k, src);
        // The weighting function as the system defines it (size factor cut at
        // 10, 2000 pi and 4/3 as 4-byte reals): within 1e-4 (scintillation
        // integral) or single precision (Thomson). The ideal function differs
        // by a few 1e-4 (scintillation) or tenths of a percent (Thomson, where
        // the 4/3 of K3 is rounded).
        EXPECT_NEAR(got / w, 1.0, kind <= 5 ? 1e-4 : 1e-5) << line;
        EXPECT_NEAR(got / ideal, 1.0, kind <= 5 ? 5e-4 : 5e-3) << line;
    }
}

TEST(LosWeights, RadialNormalisationOfScintillationKindsOnly) {
    ReferenceSources plain, norm;
    // PWR 2: exponent 0, the weights stay as integrated.
    mklosweightsx(1, kDlos, kSeg, plain.store.list(), 1, 3, plain.WTS, 2.0f);
    // Source 1 (size 0) takes station 1, 327 MHz and 0.1 arcsec; segment 1 at
    // 0.025, segment 40 at 1.975 observer distances.
    EXPECT_EQ(plain.WTS(1, 1), aips_wtf(1, 0.025f));
    EXPECT_EQ(plain.WTS(1, 1), aips_wtfmm(327.0f, 0.1f, 0.025f));
    EXPECT_EQ(plain.WTS(40, 1), aips_wtfmm(327.0f, 0.1f, 1.975f));
    EXPECT_EQ(plain.WTS(40, 2), aips_wtfmm(111.0f, 0.25f, 1.975f * 0.985f));

    // PWR 0.2: divided by r^3.6. Elongation 90, distance 1: segment 20 lies at
    // s = 0.975, r = sqrt(1 + 0.950625).
    mklosweightsx(1, kDlos, kSeg, norm.store.list(), 1, 3, norm.WTS, 0.2f);
    const double r20 = std::sqrt(1.0 + 0.950625);
    EXPECT_NEAR(norm.WTS(20, 3) / (plain.WTS(20, 3) / std::pow(r20, 3.6)), 1.0, 1e-6);

    // Thomson kinds: no radial normalisation, whatever PWR is.
    ReferenceSources t1, t2;
    mklosweightsx(7, kDlos, kSeg, t1.store.list(), 1, 3, t1.WTS, 0.2f);
    mklosweightsx(7, kDlos, kSeg, t2.store.list(), 1, 3, t2.WTS, 2.0f);
    EXPECT_EQ(t1.table, t2.table);
    EXPECT_EQ(t1.WTS(20, 1), thom_wtf(1.0f, 0.975f, 30.0f, 2) * kDlos * 1.0f);
}

TEST(LosWeights, OnlyTheGivenColumnsAreWritten) {
    Fixture f(4);
    for (int i = 1; i <= 4; ++i) f.set(i, kSources[2]);
    std::fill(f.table.begin(), f.table.end(), 7.0f);
    mklosweightsx(1, kDlos, kSeg, f.store.list(), 1, 0, f.WTS, 0.2f);  // N = 0
    mklosweightsx(1, kDlos, kSeg, f.store.list(), 2, -3, f.WTS, 0.2f);
    EXPECT_EQ(f.table, std::vector<float>(f.table.size(), 7.0f));
    mklosweightsx(1, kDlos, kSeg, f.store.list(), 2, 2, f.WTS, 0.2f);  // sources 2 and 3
    for (int k = 1; k <= kSeg; ++k) {
        EXPECT_EQ(f.WTS(k, 1), 7.0f);
        EXPECT_NE(f.WTS(k, 2), 7.0f);
        EXPECT_EQ(f.WTS(k, 3), f.WTS(k, 2));
        EXPECT_EQ(f.WTS(k, 4), 7.0f);
    }
    // Kinds 4 and 5 weight sources of their own size by their own frequency.
    Fixture g(1);
    g.set(1, kSources[1]);
    mklosweightsx(4, kDlos, kSeg, g.store.list(), 1, 1, g.WTS, 2.0f);
    EXPECT_EQ(g.WTS(10, 1), aips_wtfmm(111.0f, 0.25f, 9.5f * kDlos * 0.985f));
}

TEST(LosWeights, IntegrandAndItsPhaseReduction) {
    FqIps fq;
    fq.lz = 12.566371f;  // phase x = q^2
    fq.a = 1.0f;
    EXPECT_EQ(ipsfuncq(fq, 0.0f), 0.0f);
    // q = 0.5: x = 0.25 < 0.7, taken as it is.
    const float s1 = std::sin(0.25f);
    EXPECT_FLOAT_EQ(ipsfuncq(fq, 0.5f), s1 * s1 * std::exp(-0.125f) / 0.25f);
    // q = 1: x = 1 is brought down by 6283.1855 once.
    const float s2 = std::sin(1.0f - 6283.1855f);
    EXPECT_FLOAT_EQ(ipsfuncq(fq, 1.0f), s2 * s2 * std::exp(-0.5f));
    // (a q)^2 / 2 at 10 or beyond: the size factor is exactly 0.
    fq.a = std::sqrt(20.0f);
    EXPECT_EQ(ipsfuncq(fq, 1.0f), 0.0f);
    // An enormous phase is reduced without stalling and gives a finite value.
    fq.a = 1e-6f;
    fq.lz = 1e12f;
    const float big = ipsfuncq(fq, 3.0f);
    EXPECT_TRUE(std::isfinite(big));
    EXPECT_GE(big, 0.0f);
    EXPECT_LE(big, 1.0f / 9.0f);
    // A point source has no scintillation weight.
    EXPECT_EQ(aips_wtfmm(327.0f, 0.0f, 0.5f), 0.0f);
}

// The integrand as defined point by point: the phase brought below 0.7 by
// subtracting 2000 pi one step at a time in single precision; its sine and the
// size factor by the kernels the weights use (tested against the C library in
// the science tests).
float stepwise_integrand(const FqIps& fq, float q) {
    if (q == 0.0f) return 0.0f;
    float x = fq.lz * q * q / 12.566371f;
    while (x >= 0.7f) x -= 6283.1855f;
    const float sx = sine_exp::sine(x);
    const float aq = fq.a * q;
    const float t = aq * aq / 2.0f;
    return (1.0f / (q * q * q)) * (sx * sx * q * (t < 10.0f ? sine_exp::exponential(-t) : 0.0f));
}

TEST(LosWeights, PhaseReductionAsStepByStepInSinglePrecision) {
    // Phases from below one step up to 1e7 (every binade, the half-way
    // roundings between 2^15 and 2^16 among them), the same bits.
    FqIps fq;
    fq.a = 1e-4f;
    fq.lz = 12.566371f;
    int checked = 0;
    for (double x = 0.5; x < 1.0e7; x *= 1.0007, ++checked) {
        const float q = static_cast<float>(std::sqrt(x));
        const float want = stepwise_integrand(fq, q), got = ipsfuncq(fq, q);
        ASSERT_EQ(std::memcmp(&want, &got, sizeof want), 0) << "q " << q;
    }
    EXPECT_GT(checked, 20000);
    // Every phase next to the points where one more step is taken, where a
    // step leaves 2^15 behind, and where the step-by-step part begins.
    std::vector<double> edges = {65536.0 + 6283.1855};
    for (int k = 0; k <= 12; ++k) edges.push_back(0.7 + k * 6283.1855);
    for (int k = 1; k <= 7; ++k) edges.push_back(32768.0 + k * 6283.1855);
    for (double edge : edges) {
        float q = static_cast<float>(std::sqrt(edge));
        for (int i = 0; i < 300; ++i) q = std::nextafter(q, 0.0f);
        for (int i = 0; i < 600; ++i, q = std::nextafter(q, 1e9f)) {
            const float want = stepwise_integrand(fq, q), got = ipsfuncq(fq, q);
            ASSERT_EQ(std::memcmp(&want, &got, sizeof want), 0) << "q " << q;
        }
    }
}

TEST(LosWeights, WeightIsSimpsonOfTheIntegrandPointByPoint) {
    // The weight evaluates a halving's points together and skips the points
    // where the size factor is 0: the same bits as the integrator evaluating
    // the integrand point by point.
    struct Case {
        float freq, size, s;
    };
    const Case cases[] = {{327.0f, 0.1f, 0.025f}, {327.0f, 0.1f, 0.9875f}, {81.5f, 0.3f, 0.3f},
                          {73.8f, 0.3f, 1.95f},   {1000.0f, 0.05f, 0.5f},  {111.0f, 0.25f, 0.07f},
                          {327.0f, 0.5f, 1.2f},   {34.5f, 1.0f, 0.01f},    {2300.0f, 0.003f, 0.6f}};
    for (const Case& c : cases) {
        const float z = static_cast<float>(static_cast<double>(c.s) * losw::AU_KM);
        FqIps fq;
        fq.lz = static_cast<float>(losw::WAVE_KM_MHZ / c.freq) * z;
        fq.a = static_cast<float>(c.size * losw::RAD_PER_ARCSEC) * z;
        float eps = losw::kSimpsonEps;
        int panels = 0;
        const float want = simpson([&fq](float q) { return stepwise_integrand(fq, q); }, 0.0f, 7.745967f / fq.a, eps,
                                   losw::kSimpsonHalvings, panels);
        const float got = aips_wtfmm(c.freq, c.size, c.s);
        EXPECT_EQ(std::memcmp(&want, &got, sizeof want), 0) << c.freq << " MHz " << c.size << " arcsec " << c.s;
    }
}

TEST(LosWeights, SameTableForOneAndEightThreads) {
    constexpr int n = 24;
    Fixture one(n), eight(n);
    for (int i = 1; i <= n; ++i) {
        Source s = kSources[i % 3];
        s.xe += static_cast<float>(i);
        s.dist += 0.001f * static_cast<float>(i);
        one.set(i, s);
        eight.set(i, s);
    }
    const int before = omp_get_max_threads();
    for (int kind : {1, 6}) {
        omp_set_num_threads(1);
        mklosweightsx(kind, kDlos, kSeg, one.store.list(), 1, n, one.WTS, 0.2f);
        omp_set_num_threads(8);
        mklosweightsx(kind, kDlos, kSeg, eight.store.list(), 1, n, eight.WTS, 0.2f);
        EXPECT_EQ(std::memcmp(one.table.data(), eight.table.data(), one.table.size() * sizeof(float)), 0);
    }
    omp_set_num_threads(before);
}

// Requests without a table row are refused before anything is computed.
TEST(LosWeights, KindsWithoutATableAreRefused) {
    struct Case {
        int kind;
        Source source;
        const char* text;
    };
    const Case cases[] = {
        {9, kSources[1], "%mklosweightsx-E-Invalid, weight kind 9 has no table; kinds 1 to 8 only\n"},
        {0, kSources[1], "%mklosweightsx-E-Invalid, weight kind 0 has no table; kinds 1 to 8 only\n"},
        {-2, kSources[1], "%mklosweightsx-E-Invalid, weight kind -2 has no table; kinds 1 to 8 only\n"},
        {4, kSources[0],
         "%mklosweightsx-E-Invalid, source 1: size 0 needs a station row, kind 4 has none\n"},
        {5, kSources[0],
         "%mklosweightsx-E-Invalid, source 1: size 0 needs a station row, kind 5 has none\n"},
        {1, {0.0f, 0.25f, 30.0f, 1.0f}, "%mklosweightsx-E-Invalid, source 1: no weight for frequency 0 MHz, size 0.25\n"},
    };
    for (const Case& c : cases) {
        const std::string out = stdout_of_exit(
            [&] {
                Fixture f(1);
                f.set(1, c.source);
                mklosweightsx(c.kind, kDlos, kSeg, f.store.list(), 1, 1, f.WTS, 0.2f);
            },
            2);
        EXPECT_EQ(out, c.text) << "kind " << c.kind;
        // The check alone refuses the same, with the same words.
        const std::string checked = stdout_of_exit(
            [&] {
                Fixture f(1);
                f.set(1, c.source);
                mklosweightsx_check(c.kind, kSeg, f.store.list(), 1, 1, f.WTS);
            },
            2);
        EXPECT_EQ(checked, c.text) << "kind " << c.kind;
    }
    // The same size-0 source is fine under the Thomson kinds; the check alone
    // writes no weight.
    Fixture f(1);
    f.set(1, kSources[0]);
    mklosweightsx_check(8, kSeg, f.store.list(), 1, 1, f.WTS);
    EXPECT_EQ(f.WTS(1, 1), 0.0f);
    mklosweightsx(8, kDlos, kSeg, f.store.list(), 1, 1, f.WTS, 0.2f);
    EXPECT_GT(f.WTS(1, 1), 0.0f);
}

}  // namespace

// ---- Variants: station-only tables and the five-row station table ----

namespace {

// mklosweightsm weights every scintillation source by the station row of its
// kind, as mklosweightsx weights sources of size 0, and its Thomson kinds 5-7
// are the kinds 6-8 of mklosweightsx. The sources keep their own frequencies
// and sizes, which mklosweightsm does not read.
TEST(LosWeightVariants, StationOnlyTablesAsTheLiveTables) {
    struct Case {
        int kind_m, kind_x;
        float pwr;
    };
    const Case cases[] = {{1, 1, 0.2f}, {3, 3, 2.0f}, {5, 6, 0.2f}, {7, 8, 2.0f}};
    for (const Case& c : cases) {
        ReferenceSources own, zero;
        for (int i = 1; i <= 3; ++i) zero.store.list().SIZE(i) = 0.0f;
        with_threads(1, [&] { mklosweightsx(c.kind_x, kDlos, kSeg, zero.store.list(), 1, 3, zero.WTS, c.pwr); });
        with_threads(8, [&] { mklosweightsm(c.kind_m, kDlos, kSeg, own.store.list(), 1, 3, own.WTS, c.pwr); });
        EXPECT_EQ(std::memcmp(own.table.data(), zero.table.data(), own.table.size() * sizeof(float)), 0)
            << "kind " << c.kind_m;
    }
    // Source 2 (111 MHz, 0.25 arcsec) under kind 1: 327 MHz and 0.1 arcsec.
    ReferenceSources m;
    mklosweightsm(1, kDlos, kSeg, m.store.list(), 1, 3, m.WTS, 2.0f);
    EXPECT_EQ(m.WTS(40, 2), aips_wtf(1, 1.975f * 0.985f));
    EXPECT_NE(m.WTS(40, 2), aips_wtfmm(111.0f, 0.25f, 1.975f * 0.985f));
}

TEST(LosWeightVariants, StationOnlyKindsWithoutATableAreRefused) {
    struct Case {
        int kind;
        const char* text;
    };
    const Case cases[] = {
        {4, "%mklosweightsm-E-Invalid, weight kind 4 has no station row; stations 1 to 3 only\n"},
        {8, "%mklosweightsm-E-Invalid, weight kind 8 has no table; kinds 1 to 7 only\n"},
        {0, "%mklosweightsm-E-Invalid, weight kind 0 has no table; kinds 1 to 7 only\n"},
    };
    for (const Case& c : cases) {
        const std::string out = stdout_of_exit(
            [&] {
                ReferenceSources f;
                mklosweightsm(c.kind, kDlos, kSeg, f.store.list(), 1, 3, f.WTS, 0.2f);
            },
            2);
        EXPECT_EQ(out, c.text) << "kind " << c.kind;
    }
}

// The five-row table: rows 1-3 are the stations of aips_wtf; a size given in
// a call stays in its row for the later calls on the same table.
TEST(LosWeightVariants, FiveRowStationTableKeepsGivenSizes) {
    struct Call {
        int kind;
        float size, s;
        float freq_used, size_used;
    };
    const Call calls[] = {
        {1, 0.0f, 0.5f, 327.0f, 0.1f},   {2, 0.0f, 0.5f, 81.5f, 0.3f},    {3, 0.0f, 0.5f, 73.8f, 0.3f},
        {4, 0.0f, 0.5f, 1000.0f, 0.05f}, {5, 0.0f, 0.5f, 139.65f, 0.25f}, {4, 0.2f, 0.5f, 1000.0f, 0.2f},
        {4, 0.0f, 0.7f, 1000.0f, 0.2f},  {5, 0.0f, 0.5f, 139.65f, 0.25f}, {1, 0.5f, 1.0f, 327.0f, 0.5f},
        {1, 0.0f, 1.0f, 327.0f, 0.5f},
    };
    AipsWtfmStations table;
    for (const Call& c : calls)
        EXPECT_EQ(aips_wtfm(table, c.kind, c.size, c.s), aips_wtfmm(c.freq_used, c.size_used, c.s))
            << "row " << c.kind << " size " << c.size;
    for (int kind = 1; kind <= 3; ++kind) EXPECT_EQ(AipsWtfmStations().SIZE[kind - 1], losw::THETAS[kind - 1]);
    EXPECT_EQ(aips_wtfm(table, 2, 0.0f, 0.5f), aips_wtf(2, 0.5f));
    // A fresh table starts from the first sizes again.
    AipsWtfmStations fresh;
    EXPECT_EQ(aips_wtfm(fresh, 4, 0.0f, 0.5f), aips_wtfmm(1000.0f, 0.05f, 0.5f));
}

TEST(LosWeightVariants, FiveRowStationTableRefusesRowsAndSizesItHasNot) {
    struct Case {
        int kind;
        float size;
        const char* text;
    };
    const Case cases[] = {
        {6, 0.0f, "%aips_wtfm-E-Invalid, station row 6 does not exist; rows 1 to 5 only\n"},
        {0, 0.1f, "%aips_wtfm-E-Invalid, station row 0 does not exist; rows 1 to 5 only\n"},
        {2, std::nanf(""), "%aips_wtfm-E-Invalid, no weight for source size nan\n"},
        {2, -0.1f, "%aips_wtfm-E-Invalid, no weight for source size -0.1\n"},
    };
    for (const Case& c : cases) {
        const std::string out = stdout_of_exit(
            [&] {
                AipsWtfmStations table;
                aips_wtfm(table, c.kind, c.size, 0.5f);
            },
            2);
        EXPECT_EQ(out, c.text) << "row " << c.kind;
    }
}

}  // namespace
