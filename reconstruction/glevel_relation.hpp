// glevel_relation.hpp - the relation between a density and a g-level, its
// inverse, and the G-level mean mapping of observed g-levels.
//
// A g-level measures a density n (cm^-3) at r AU from the Sun against the
// standard wind n0 = DEN1AU (1 AU / r)^2, DEN1AU the density at 1 AU:
//   g = (n / n0)^(2 PWG)
// The model (MkGModeltd_in, model_values.cpp) raises the densities of a line
// of sight and those of the standard wind to the power 2 PWG separately
// (glevel_power, standard_density) and divides their weighted sums; for an
// in-situ sample that quotient has the value of this relation. The observed
// g-level of an in-situ density and the refit of the G-level mean take the
// relation itself (insitu_glevel). The example data's g-levels are modelled
// for a 1-AU density of 1 and rescaled to their mean in-situ density
// (glevel_rescale); their in-situ densities come from the model g-levels by
// the inverse (glevel_density).
//
// The first maps do not use this relation. They are built before the first
// pass (main/first_maps.cpp): the observed g-levels gridded onto a map, or a
// g-level of 1 when the g-level kind is off, are turned into densities by
// convertg2d mode 0, the fixed relation n = 10.4 g^3.4 / r^2
// (density_velocity.hpp), which takes neither DEN1AU nor PWG. At that point
// no model of the lines of sight has been formed from any map, and DEN1AU
// has not been refitted to the in-situ densities (with bFitD that happens
// only between passes); the passes then correct the first maps through the
// model.
//
// Single precision throughout; the operations and their order are those the
// products are made with.
#pragma once

#include <cmath>

#include "support/bad_values.hpp"

// standard_density - the density of the standard wind at r AU from the Sun:
// DEN1AU (1/r)^2.
//
// Given:
//   r        distance from the Sun (AU)
//   DEN1AU   density of the standard wind at 1 AU (cm^-3)
// Returned:
//   (function)  the density (cm^-3), formed as (1/r)(1/r) DEN1AU
inline float standard_density(float r, float DEN1AU) {
    const float inv = 1.0f / r;
    return inv * inv * DEN1AU;
}

// glevel_power - x^(2 PWG), the power a density (or a density ratio) enters
// a g-level with.
//
// Given:
//   x        a density (cm^-3) or a density ratio
//   PWG      density power of the g-level
// Returned:
//   (function)  x^(2 PWG)
inline float glevel_power(float x, float PWG) { return std::pow(x, 2.0f * PWG); }

// insitu_glevel - the g-level of a density n measured at r AU from the Sun:
// (n / (DEN1AU (1/r)^2))^(2 PWG).
//
// Given:
//   n        density (cm^-3)
//   r        distance from the Sun (AU)
//   DEN1AU   density of the standard wind at 1 AU (cm^-3)
//   PWG      density power of the g-level
// Returned:
//   (function)  the g-level; badr4() for a density that is not above 0
inline float insitu_glevel(float n, float r, float DEN1AU, float PWG) {
    if (!(n > 0.0f)) return badr4();
    return glevel_power(n / standard_density(r, DEN1AU), PWG);
}

// glevel_density - the density of a g-level g at r AU from the Sun, the
// inverse of insitu_glevel: g^(1/(2 PWG)) DEN1AU / r^2.
//
// Given:
//   g        g-level
//   r        distance from the Sun (AU)
//   DEN1AU   density of the standard wind at 1 AU (cm^-3)
//   PWG      density power of the g-level
// Returned:
//   (function)  the density (cm^-3); g is used as it is (no test for a bad
//               or negative g-level)
inline float glevel_density(float g, float r, float DEN1AU, float PWG) {
    return std::pow(g, 1.0f / (2.0f * PWG)) * DEN1AU / (r * r);
}

// glevel_rescale - the factor DEN1AU^(-2 PWG) that turns a g-level relative
// to a 1-AU density of 1 into one relative to DEN1AU.
//
// Given:
//   DEN1AU   density of the standard wind at 1 AU (cm^-3)
//   PWG      density power of the g-level
// Returned:
//   (function)  DEN1AU^(-2 PWG)
inline float glevel_rescale(float DEN1AU, float PWG) { return std::pow(DEN1AU, -2.0f * PWG); }

// gmean_mapping - the G-level mean mapping of an observed g-level g onto the
// fitted mean GMEAN: g in [GLIMM, 1] becomes g GMEAN, g in (1, GLIMP] becomes
// g - 1 + GMEAN (so the mapping is continuous at g = 1), any other g is
// unchanged.
//
// Given:
//   g        g-level
//   GMEAN    G-level mean
//   GLIMM    lowest g-level that is mapped
//   GLIMP    highest g-level that is mapped
// Returned:
//   (function)  the mapped g-level
inline float gmean_mapping(float g, float GMEAN, float GLIMM, float GLIMP) {
    if (g >= GLIMM && g <= 1.0f) return g * GMEAN;
    if (g > 1.0f && g <= GLIMP) return g - 1.0f + GMEAN;
    return g;
}
