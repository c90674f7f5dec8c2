// glevel_model_form.hpp - the g-level model measures in a given form, shared
// by MkGModeltd_in (model_values.cpp) and MkGmodeltdn
// (model_values_variants.cpp).
#pragma once

#include "reconstruction/model_values.hpp"

namespace gmodel {

// How a g-level model routine differs from the next: its stop text for a bad
// map density; whether a source whose standard-wind sum is exactly 0 gets a
// console line; whether the final normalisation runs in parallel over the
// lines of sight (static schedule; each source is normalised on its own, so
// the results do not depend on the thread count).
struct GLevelForm {
    const char* bad_density;
    bool tell_zero_standard;
    bool parallel;
};

// The g-level model measures (see MkGModeltd_in) in the given form.
int glevel_model(const GLevelForm& form, const TimeGrid& grid, const LosPoints& pts, const LosFactors& fac,
                 LosWeights& w, float PWG, float DEN1AU, int NL, int N_IN, const MapSeries& DMAP, float RRS,
                 Array1<float> GMOD2, Array1<float> GMWTI);

}  // namespace gmodel
