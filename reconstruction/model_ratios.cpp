// model_ratios.cpp - observed/model ratios, rms deviation and the convergence
// report of a pass (FixModeltdn).
#include "reconstruction/model_ratios.hpp"

#include <cmath>
#include <cstdio>
#include <span>
#include <string_view>

#include "support/bad_values.hpp"
#include "support/fixed_format.hpp"
#include "support/say.hpp"
#include "support/text.hpp"

namespace {

constexpr const char* kFacility = "FixModeltdn";
constexpr float kLowRatio = 0.1f;
constexpr float kHighRatio = 10.0f;
constexpr int kReportLength = 100;
// A change from last that cannot be formed: too wide for F7.3, so the report
// shows asterisks.
constexpr float kNoChange = 1.0e30f;

std::string_view kind_prefix(int kind) {
    switch (kind) {
        case 1: return "V convergence = ";
        case 2: return "G convergence = ";
        case 3: return "D convergence = ";
        default: return "  convergence = ";
    }
}

}  // namespace

void FixModeltdn(int kind, int N, const Array1<float>& OBS, const Array1<float>& MOD, float PW,
                 Array1<std::int32_t> NBS, float& SIG, Array1<float> FIX, Array1<float> SSIG, float& SUMR) {
    const float bad = badr4();
    // SIG is overwritten below, so the previous pass's value is kept here for the change from
    // last.
    const float sig_old = SIG;
    int c = 0, removed = 0;
    float sum_inv = 0.0f, sum_sq = 0.0f;
    for (int i = 1; i <= N; ++i) {
        // Sources already out of use are skipped and keep their FIX and SSIG.
        if (NBS(i) == 0) continue;
        float o = OBS(i), m = MOD(i);
        if (o == bad || m == bad) {
            NBS(i) = 0;
            ++removed;
            continue;
        }
        // Kind 2 compares squares: o = 2 and m = 4 give r = 0.25.
        if (kind == 2) {
            o *= o;
            m *= m;
        }
        float r = o / m;
        // Only 0/0 (or infinity over infinity) gives NaN here; a nonzero o over m = 0 gives an
        // infinity that the clipping below turns into 10 or 0.1.
        if (std::isnan(r)) {
            NBS(i) = 0;
            ++removed;
            continue;
        }
        // Clipping keeps 1/r within [0.1, 10]; r = 25 is stored as 10, with a raw deviation of 9.
        if (r > kHighRatio) r = kHighRatio;
        if (r < kLowRatio) r = kLowRatio;
        FIX(i) = r;
        SSIG(i) = r - 1.0f;
        ++c;
        sum_inv += 1.0f / r;
        sum_sq += (r - 1.0f) * (r - 1.0f);
    }
    if (removed > 0) {
        char text[80];
        std::snprintf(text, sizeof text, "%d sources removed: model or observed value missing", removed);
        say(kFacility, "W", "Removed", text);
    }

    char report[kReportLength];
    // With no source used, SIG keeps its value and FIX and SSIG are untouched.
    if (c == 0) {
        SUMR = kind >= 1 && kind <= 3 ? 1.0f : 0.0f;
        static const RecordFormat none("(A,F6.3,A)");
        write_record(none, report, {kind_prefix(kind), SIG, std::string_view(", no source used")});
        say(kFacility, "I", "Info", std::string_view(report, kReportLength));
        return;
    }

    // For ratios 2 and 0.5, sum_inv = 2.5 and mean_inv = 1.25; kind 2 with PW = 2 gives SUMR =
    // sqrt(1.25), about 1.118.
    const float mean_inv = sum_inv / static_cast<float>(c);
    if (kind == 1 || kind == 3)
        SUMR = mean_inv;
    else if (kind == 2)
        SUMR = std::pow(mean_inv, 1.0f / PW);
    else
        SUMR = sum_inv;
    // For the same ratios, SIG = sqrt((1 + 0.25) / 2), about 0.791.
    SIG = std::sqrt(sum_sq / static_cast<float>(c));
    // SIG is 0 only when every ratio is exactly 1, so the deviations are already 0 and the 0/0
    // division is skipped.
    if (SIG != 0.0f)
        for (int i = 1; i <= N; ++i)
            if (NBS(i) != 0) SSIG(i) /= SIG;

    // For example, sig_old = 0.8 and SIG = 0.6 give a change of 25%; when both are 0 the change
    // stays 0.
    float change = 0.0f;
    if (sig_old != 0.0f)
        change = std::fabs(1.0f - SIG / sig_old) * 100.0f;
    else if (SIG != 0.0f)
        change = kNoChange;
    static const RecordFormat first("(A,F6.3,A,F7.3,A)");
    static const RecordFormat second("(A,F7.3)");
    write_record(first, report, {kind_prefix(kind), SIG, std::string_view(", from last ="), change, std::string_view("%")});
    // The second record is written right after the trimmed text of the first, so both share the
    // one report buffer.
    const int n = itrim(std::string_view(report, kReportLength));
    write_record(second, std::span<char>(report + n, static_cast<std::size_t>(kReportLength - n)),
                 {std::string_view(kind >= 2 ? "#Summed model to observed density ratio "
                                             : "#Summed model to observed velocity ratio "),
                  SUMR});
    say(kFacility, "I", "Info", std::string_view(report, kReportLength));
}
