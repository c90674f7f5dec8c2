// los_listing.hpp - the file names, line layout and checks of the
// line-of-sight listings, shared by writelosmapvg_in (model_listings.cpp) and
// its variant writelosmapvg (model_listings_variants.cpp).
#pragma once

#include <cstdint>
#include <string_view>

#include "reconstruction/los_tables.hpp"
#include "support/array_view.hpp"
#include "support/fixed_format.hpp"

namespace los_listing {

constexpr std::string_view kFacility = "writelosmapvg";

// Ends the run when the points or use flags cannot hold nLosPnt points of NL
// lines of sight and N_IN samples.
void check_points(const LosPoints& pts, int nLosPnt, int NL, int N_IN, const Array1<std::int32_t>& NBS);

// "v_los.txt" for kind 0, "g_los.txt" otherwise.
const char* file_name(int kind);

// The line of one listed point: (3I10,2F15.7).
const RecordFormat& line();

}  // namespace los_listing
