// model_listings_variants.cpp - the older line-of-sight listing without
// in-situ samples; the program's run does not call it, only tests do.
#include "output/model_listings_variants.hpp"

#include "output/los_listing.hpp"
#include "output/new_file.hpp"

void writelosmapvg(int kind, int nLosPnt, int NL, int NT, const Array1<std::int32_t>& NBS, std::int32_t NCoff,
                   const LosPoints& pts) {
    using namespace los_listing;
    check_points(pts, nLosPnt, NL, 0, NBS);
    std::FILE* f = create_new_file(kFacility, file_name(kind));
    const float offset = static_cast<float>(NCoff);
    for (int t = 1; t <= NT; ++t)
        for (int i = 1; i <= NL; ++i) {
            if (NBS(i) == 0) continue;
            for (int k = 1; k <= nLosPnt - 1; ++k)
                if (pts.ITIM(k, i) == t)
                    write_records(f, line(), {i, k, t, offset + pts.XLON(k, i), pts.XLAT(k, i)});
        }
    close_new_file(kFacility, file_name(kind), f);
}
