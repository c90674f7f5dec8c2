// los_geometry.hpp - a point on a line of sight, seen from the Sun.
#pragma once

#include <cstdint>

// point_on_los - Sun-centred position of a point on an observer's line of sight.
//
// Given (input frame: centred on the observer, the Sun at distance 1 in the
// direction of longitude 0, latitude 0; all distances in units of the
// observer's distance from the Sun):
//   lng, lat   direction of the line of sight (degrees)
//   s          distance of the point from the observer along that direction;
//              a negative s describes the same point through the opposite
//              direction (lng + 180, -lat, -s)
// Returned:
//   lng        Sun-centred longitude of the point in [0, 360), counted from the
//              Sun-observer direction in the same sense as the input longitude
//   lat        Sun-centred latitude of the point (degrees)
//   s          distance of the point from the Sun
//   elo        elongation of the line of sight (angle Sun-observer-direction)
//   angle      angle at the Sun between the observer and the point
//   iside      -1 or +1: the side of the Sun on which the line of sight passes
//              (sign of the line-of-sight longitude brought into [-180, 180],
//              +1 for 0)
// Notes:
//   Arguments are single precision; the geometry is done in double precision.
//   A point at the Sun itself returns 0 for all five reals.
void point_on_los(float& lng, float& lat, float& s, float& elo, float& angle, std::int32_t& iside);

// pointonlos - point_on_los carried out wholly in single precision (same
// arguments and results). Near the Sun the single-precision distance loses
// its digits: a point within about 3e-4 observer distances of the Sun may
// come out as the Sun itself (all five reals 0). Not used by the
// reconstruction, which takes point_on_los.
void pointonlos(float& lng, float& lat, float& s, float& elo, float& angle, std::int32_t& iside);
