// model_values_variants.cpp - model speeds and g-level measures of lines of
// sight alone; the program's run does not call them, only tests do.
#include "reconstruction/model_values_variants.hpp"

#include "reconstruction/glevel_model_form.hpp"

int MkVmodeltd(const TimeGrid& grid, const Array1<float>& XE, const LosPoints& pts, const LosFactors& fac,
               LosWeights& w, float PWV, int NL, const MapSeries& VMAP, const MapSeries& DMAPV, float RRS,
               Array1<float> VMOD) {
    return mkvmodeltd_in(grid, XE, pts, fac, w, PWV, NL, 0, VMAP, DMAPV, RRS, VMOD);
}

int MkGmodeltdn(const TimeGrid& grid, const LosPoints& pts, const LosFactors& fac, LosWeights& w, float PWG,
                float DEN1AU, int NL, const MapSeries& DMAP, float RRS, Array1<float> GMOD2, Array1<float> GMWTI) {
    constexpr gmodel::GLevelForm kLinesOnly{"Bad density in MkGModeltdn", true, true};
    return gmodel::glevel_model(kLinesOnly, grid, pts, fac, w, PWG, DEN1AU, NL, 0, DMAP, RRS, GMOD2, GMWTI);
}
