// example_wind.cpp - the known solar wind of the example.
#include "examples/example_wind.hpp"

#include <algorithm>
#include <cmath>

#include "support/degree_trig.hpp"

float ExampleWind::centre(float lng) const { return tilt * sind(lng - node); }

float ExampleWind::speed(float lat, float lng) const {
    const float d = std::abs(lat - centre(lng));
    // A smooth step over the band edge: with the defaults, d = 40 gives x = 0.5 and x²(3 - 2x) =
    // 0.5, so the speed is 575.
    const float x = std::clamp((d - halfWidth) / rise, 0.0f, 1.0f);
    return slow + (fast - slow) * x * x * (3.0f - 2.0f * x);
}

float ExampleWind::density_1au(float V) const {
    const float q = slow / V;
    return n1AU * q * q;
}

float example_longitude(float XC) {
    // The longitude falls as XC grows: XC 2100.25 gives 270, and a whole XC gives 360, which wraps
    // to 0.
    const float fraction = XC - std::floor(XC);
    const float lng = (1.0f - fraction) * 360.0f;
    return lng >= 360.0f ? lng - 360.0f : lng;
}
