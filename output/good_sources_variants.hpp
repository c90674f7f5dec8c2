// good_sources_variants.hpp - a good-source listing only tests call: the joint
// listing named after the velocity list's first data file.
#pragma once

#include "output/good_sources.hpp"

// writegoodsourcegv - as writegoodsources, named after the velocity list's
// first data file with "e" as its second character ("goodsources_e.txt"),
// record length that of the layout, the g-level mark of the IPS entries that
// of the layout. Prints " Into write good sources gv".
void writegoodsourcegv(int type, const Array2<char>& CVGFILES, const Array2<char>& SRCVG,
                       const Array1<std::int32_t>& NBSV, const Array2<char>& SRCGV,
                       const Array1<std::int32_t>& NBSG, int NIPS, int N_INV, int N_ING);
