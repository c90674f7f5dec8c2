// los_geometry.cpp - a point on a line of sight, seen from the Sun.
#include "science/los_geometry.hpp"

#include <algorithm>
#include <cmath>

#include "science/angles.hpp"
#include "support/degree_trig.hpp"

void point_on_los(float& lng, float& lat, float& s, float& elo, float& angle, std::int32_t& iside) {
    double l0 = lng;
    double b0 = lat;
    double s0 = s;
    if (s0 < 0.0) {  // same point, seen along the opposite direction
        l0 += 180.0;
        b0 = -b0;
        s0 = -s0;
    }

    double lw = l0;
    if (l0 > 180.0)
        lw = l0 - 360.0;
    else if (l0 < -180.0)
        lw = l0 + 360.0;
    iside = lw < 0.0 ? -1 : 1;

    const double cos_b = cosd(b0);
    const double c = cosd(l0) * cos_b;  // cosine of the elongation
    const double r2 = s0 * s0 - 2.0 * s0 * c + 1.0;
    if (r2 <= 0.0) {  // the point is the Sun
        lng = 0.0f;
        lat = 0.0f;
        s = 0.0f;
        elo = 0.0f;
        angle = 0.0f;
        return;
    }
    elo = static_cast<float>(acosd(std::clamp(c, -1.0, 1.0)));

    const double r = std::sqrt(r2);
    s = static_cast<float>(r);
    lat = static_cast<float>(asind(std::clamp(s0 * sind(b0) / r, -1.0, 1.0)));

    const double x = std::clamp(1.0 - s0 * c, -r, r);
    angle = static_cast<float>(acosd(x / r));

    const double y = -s0 * cos_b * sind(l0);
    lng = reduce360(static_cast<float>(atan2d(y, x)));
}
