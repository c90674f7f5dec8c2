// model_listings_variants.hpp - the older line-of-sight listing without
// in-situ samples; the program's run does not call it, only tests do. The
// run's listing is writelosmapvg_in (model_listings.hpp).
#pragma once

#include "output/model_listings.hpp"

// writelosmapvg - the older form without in-situ samples: the same names and
// lines for the NL IPS sources, sorted by time-step index first, then by
// source and point.
void writelosmapvg(int kind, int nLosPnt, int NL, int NT, const Array1<std::int32_t>& NBS, std::int32_t NCoff,
                   const LosPoints& pts);
