// good_sources_joint.hpp - the record marks and layouts of the good-source
// listings and the writer of a joint velocity and g-level listing, shared by
// the listings a run writes (good_sources.cpp) and the variant only tests call
// (good_sources_variants.cpp).
#pragma once

#include <cstdint>
#include <string>

#include "support/array_view.hpp"

namespace good_src {

// A no-data value written over columns first..first+width-1 of a record:
// Iw when decimals < 0, else Fw.decimals.
struct Mark {
    int first = 0;  // first column (1-based); 0: no mark
    int width = 0;
    int decimals = -1;
    double value = 0.0;
};

// Record length and the speed and g-level marks of the IPS records of a layout.
struct Layout {
    int length;
    Mark speed;
    Mark glevel;
};

// The layout of IPS record type `type`; an unknown type ends the run.
const Layout& checked_layout(int type);

// The per-kind file name: the first data-file name of the list with its
// second character replaced by letter, or the fallback name.
std::string kind_file_name(const Array2<char>& CFILES, int total, char letter);

// The joint file: see writegoodsources; `glevel` the g-level mark of its
// IPS entries.
void write_joint(const Layout& layout, const Mark& glevel, const std::string& name, int length,
                 const Array2<char>& SRCVG, const Array1<std::int32_t>& NBSV, const Array2<char>& SRCGV,
                 const Array1<std::int32_t>& NBSG, int NIPS, int N_INV, int N_ING);

}  // namespace good_src
