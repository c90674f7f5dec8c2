// model_ratios.hpp - observed/model ratios of the sources and the convergence
// numbers of a pass.
#pragma once

#include <cstdint>

#include "support/array_view.hpp"

// FixModeltdn - compare every used source's observation with its model value,
// store the multiplicative correction, measure and report the convergence.
//
// Given:
//   kind    1 velocity, 2 g-level, 3 density (any other: no letter, a plain
//           sum; see note 2)
//   N       number of sources (IPS sources and in-situ samples)
//   OBS     observed values (VOBS or GOBSS)
//   MOD     model values (VMOD or GMOD2)
//   PW      density power of kind 2 (PWG)
// Given and returned:
//   NBS     use flags: sources with flag 0 are left alone
//   SIG     rms deviation: the previous pass's on entry, the new one on return
//           (kept when no source is used)
// Returned:
//   FIX     the correction of every used source
//   SSIG    normalised deviation of every used source
//   SUMR    summed model/observed ratio
// Notes:
//   1. Each used source: o = OBS, m = MOD (kind 2: both squared); r = o/m
//      clipped to [0.1, 10]; FIX = r, SSIG = r - 1; counted (c), with sums of
//      1/r and (r - 1)^2. Unused sources keep FIX and SSIG.
//   2. SUMR = sum(1/r)/c (kinds 1 and 3), (sum(1/r)/c)^(1/PW) (kind 2),
//      sum(1/r) (other kinds). SIG = sqrt(sum (r - 1)^2 / c). Each used SSIG
//      is divided by SIG.
//   3. Report through say("FixModeltdn", "I", "Info"), two lines:
//        "V convergence = " SIG (F6.3) ", from last =" |1 - SIG/SIG_old| x 100
//        (F7.3) "%"
//        "Summed model to observed velocity ratio " SUMR (F7.3)
//      with the letter of "VGD" by kind and "density" for kinds 2 and up.
//      Values too wide for their fields show as asterisks.
//   4. Mended cases, so that no NaN enters a ratio, a sum or the report:
//      - a used source whose observed or model value is bad, or whose ratio
//        is not a number (0/0), is removed: its flag becomes 0, FIX and SSIG
//        are left as they were, and a warning says how many
//        ("FixModeltdn", "W", "Removed");
//      - SIG = 0 (every ratio exactly 1): the deviations stay 0;
//      - SIG_old = 0: the change from last is 0 when SIG is 0, and shows as
//        asterisks (no finite value) otherwise;
//      - no used source: SIG keeps its value, SUMR is 1 (kinds 1-3) or 0
//        (other kinds), FIX and SSIG are untouched, and the report is the one
//        line "V convergence = " SIG (F6.3) ", no source used".
//   5. Single precision; serial.
void FixModeltdn(int kind, int N, const Array1<float>& OBS, const Array1<float>& MOD, float PW,
                 Array1<std::int32_t> NBS, float& SIG, Array1<float> FIX, Array1<float> SSIG, float& SUMR);
