// example_magnetic_maps.hpp - source-surface magnetic maps that go with the
// example's known wind, in the WSO text layout.
#pragma once

#include <string>

#include "examples/example_wind.hpp"

// write_example_wso_maps - WSO text maps of the Carrington rotations
// first..last into dir/rr/wso<R>.txt (radial field) and dir/tc/wso<R>.txt
// (tangential closed field), replacing earlier versions.
//
// Each map holds 73 groups "CT<R>:<L>" at longitudes 360, 355, .., 0, each
// of 30 values on the
// sine-latitude grid (north first, sin(latitude) = 29/30 - (k - 1)/15), 8 to
// a record. The radial field changes sign on the wind's neutral line:
//   Br = kFieldRadial sin(latitude - centre(longitude)),
// the tangential closed field is a tenth of it.
void write_example_wso_maps(const std::string& dir, const ExampleWind& wind, int first, int last);
