// Tests of the observed/model ratios and the convergence report: one table of
// small cases worked by hand, with the report as printed.
#include "reconstruction/model_ratios.hpp"

#include "support/bad_values.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

const float BAD = badr4();
constexpr float kUntouched = 7.0f;

struct Case {
    const char* name;
    int kind;
    std::vector<float> obs, mod;
    std::vector<std::int32_t> flags;
    float sig_in;
    // Expected
    std::vector<float> fix, ssig;  // kUntouched where left alone
    std::vector<std::int32_t> flags_out;
    float sig, sumr;
    std::string report;
};

const Case kCases[] = {
    // r = 1, 1.25, 20 -> 10, (unused), 0.05 -> 0.1; c = 4; sum 1/r = 1 + 0.8 +
    // 0.1 + 10 = 11.9, SUMR = 2.975; sum (r-1)^2 = 0 + 0.0625 + 81 + 0.81 =
    // 81.8725, SIG = sqrt(20.468125) = 4.524171; from last |1 - 4.524171/0.3|
    // = 1408.06% does not fit F7.3.
    {"clipped velocity ratios", 1, {400, 500, 8000, 300, 20}, {400, 400, 400, 300, 400}, {1, 1, 1, 0, 1}, 0.3f,
     {1.0f, 1.25f, 10.0f, kUntouched, 0.1f},
     {0.0f, 0.25f / 4.524171f, 9.0f / 4.524171f, kUntouched, -0.9f / 4.524171f}, {1, 1, 1, 0, 1}, 4.524171f,
     2.975f,
     "%FixModeltdn-I-Info, V convergence =  4.524, from last =*******%\n"
     "-FixModeltdn-I-Info, Summed model to observed velocity ratio   2.975\n"},
    // r = 1.25, 0.75: SIG 0.25 after 0.3 (16.667%), SUMR (0.8 + 4/3)/2 = 1.0667.
    {"velocity, SIG 0.25 after 0.3", 1, {500, 300}, {400, 400}, {1, 1}, 0.3f, {1.25f, 0.75f}, {1.0f, -1.0f},
     {1, 1}, 0.25f, 1.0666667f,
     "%FixModeltdn-I-Info, V convergence =  0.250, from last = 16.667%\n"
     "-FixModeltdn-I-Info, Summed model to observed velocity ratio   1.067\n"},
    {"density kind", 3, {500, 300}, {400, 400}, {1, 1}, 0.3f, {1.25f, 0.75f}, {1.0f, -1.0f}, {1, 1}, 0.25f,
     1.0666667f,
     "%FixModeltdn-I-Info, D convergence =  0.250, from last = 16.667%\n"
     "-FixModeltdn-I-Info, Summed model to observed density ratio   1.067\n"},
    // Other kinds: no letter, SUMR the plain sum 0.8 + 4/3.
    {"other kind", 4, {500, 300}, {400, 400}, {1, 1}, 0.3f, {1.25f, 0.75f}, {1.0f, -1.0f}, {1, 1}, 0.25f,
     2.1333333f,
     "%FixModeltdn-I-Info,   convergence =  0.250, from last = 16.667%\n"
     "-FixModeltdn-I-Info, Summed model to observed density ratio   2.133\n"},
    // G-levels are squared: 2 against 1 gives 4; 0.1 against 1 gives 0.01 ->
    // 0.1. SUMR = ((0.25 + 10)/2)^(1/0.35) = 5.125^2.857143 = 106.585; SIG =
    // sqrt((9 + 0.81)/2) = 2.214723; first pass: from last against 1.
    {"g-levels", 2, {2.0f, 0.1f}, {1.0f, 1.0f}, {1, 1}, 1.0f, {4.0f, 0.1f}, {3.0f / 2.214723f, -0.9f / 2.214723f},
     {1, 1}, 2.214723f, 106.58517f,
     "%FixModeltdn-I-Info, G convergence =  2.215, from last =121.472%\n"
     "-FixModeltdn-I-Info, Summed model to observed density ratio 106.585\n"},
    // Every ratio exactly 1: SIG 0, the deviations stay 0 (no 0/0).
    {"all ratios 1", 1, {400, 300}, {400, 300}, {1, 1}, 0.25f, {1.0f, 1.0f}, {0.0f, 0.0f}, {1, 1}, 0.0f, 1.0f,
     "%FixModeltdn-I-Info, V convergence =  0.000, from last =100.000%\n"
     "-FixModeltdn-I-Info, Summed model to observed velocity ratio   1.000\n"},
    // After a pass of SIG 0: no change when SIG is 0 again, asterisks otherwise.
    {"all ratios 1 after SIG 0", 1, {400}, {400}, {1}, 0.0f, {1.0f}, {0.0f}, {1}, 0.0f, 1.0f,
     "%FixModeltdn-I-Info, V convergence =  0.000, from last =  0.000%\n"
     "-FixModeltdn-I-Info, Summed model to observed velocity ratio   1.000\n"},
    {"deviation after SIG 0", 1, {500, 300}, {400, 400}, {1, 1}, 0.0f, {1.25f, 0.75f}, {1.0f, -1.0f}, {1, 1}, 0.25f,
     1.0666667f,
     "%FixModeltdn-I-Info, V convergence =  0.250, from last =*******%\n"
     "-FixModeltdn-I-Info, Summed model to observed velocity ratio   1.067\n"},
    // No used source: SIG kept, SUMR 1, nothing written but the report.
    {"no source used", 1, {500, 300}, {400, 400}, {0, 0}, 0.4f, {kUntouched, kUntouched},
     {kUntouched, kUntouched}, {0, 0}, 0.4f, 1.0f, "%FixModeltdn-I-Info, V convergence =  0.400, no source used\n"},
    {"no source at all, other kind", 5, {}, {}, {}, 0.4f, {}, {}, {}, 0.4f, 0.0f,
     "%FixModeltdn-I-Info,   convergence =  0.400, no source used\n"},
    // A bad observed or model value, or 0/0: removed (flag 0), not counted.
    // The one source left: r = 1.25, SIG 0.25, SUMR 0.8, 75% from 1.
    {"missing values", 1, {BAD, 400, 0, 500}, {400, BAD, 0, 400}, {1, 1, 1, 1}, 1.0f,
     {kUntouched, kUntouched, kUntouched, 1.25f}, {kUntouched, kUntouched, kUntouched, 1.0f}, {0, 0, 0, 1}, 0.25f,
     0.8f,
     "%FixModeltdn-W-Removed, 3 sources removed: model or observed value missing\n"
     "%FixModeltdn-I-Info, V convergence =  0.250, from last = 75.000%\n"
     "-FixModeltdn-I-Info, Summed model to observed velocity ratio   0.800\n"},
};

TEST(ModelRatios, TableOfHandWorkedCases) {
    for (const Case& c : kCases) {
        const int n = static_cast<int>(c.obs.size());
        std::vector<float> obs = c.obs, mod = c.mod, fix(n, kUntouched), ssig(n, kUntouched);
        std::vector<std::int32_t> flags = c.flags;
        float sig = c.sig_in, sumr = -1.0f;
        testing::internal::CaptureStdout();
        FixModeltdn(c.kind, n, Array1<float>(obs.data(), n), Array1<float>(mod.data(), n), 0.35f,
                    Array1<std::int32_t>(flags.data(), n), sig, Array1<float>(fix.data(), n),
                    Array1<float>(ssig.data(), n), sumr);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.report) << c.name;
        EXPECT_NEAR(sig, c.sig, 1e-6f * c.sig) << c.name;
        EXPECT_NEAR(sumr, c.sumr, 1e-6f * c.sumr) << c.name;
        EXPECT_EQ(flags, c.flags_out) << c.name;
        for (int i = 0; i < n; ++i) {
            EXPECT_FLOAT_EQ(fix[i], c.fix[i]) << c.name << " " << i + 1;
            EXPECT_NEAR(ssig[i], c.ssig[i], 1e-6f) << c.name << " " << i + 1;
        }
    }
}

}  // namespace
