// good_sources_variants.cpp - the good-source listing only tests call
// (writegoodsourcegv), kept apart from good_sources.cpp so the listings a run
// writes stand alone.
#include "output/good_sources_variants.hpp"

#include "output/good_sources_joint.hpp"
#include "support/console_line.hpp"

using namespace good_src;

void writegoodsourcegv(int type, const Array2<char>& CVGFILES, const Array2<char>& SRCVG,
                       const Array1<std::int32_t>& NBSV, const Array2<char>& SRCGV,
                       const Array1<std::int32_t>& NBSG, int NIPS, int N_INV, int N_ING) {
    console_line("Into write good sources gv");
    const Layout& layout = checked_layout(type);
    write_joint(layout, layout.glevel, kind_file_name(CVGFILES, NIPS + N_INV, 'e'), layout.length, SRCVG, NBSV,
                SRCGV, NBSG, NIPS, N_INV, N_ING);
}
