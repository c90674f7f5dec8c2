// los_geometry.cpp - a point on a line of sight, seen from the Sun.
#include "science/los_geometry.hpp"

#include <algorithm>
#include <cmath>

#include "science/angles.hpp"
#include "support/degree_trig.hpp"

namespace {

// The geometry of point_on_los carried out in the precision Real (the
// arguments are taken into Real and the results rounded back to single).
template <typename Real>
void los_point(float& lng, float& lat, float& s, float& elo, float& angle, std::int32_t& iside) {
    Real l0 = lng;
    Real b0 = lat;
    Real s0 = s;
    if (s0 < Real(0)) {  // same point, seen along the opposite direction
        l0 += Real(180);
        b0 = -b0;
        s0 = -s0;
    }

    Real lw = l0;
    if (l0 > Real(180))
        lw = l0 - Real(360);
    else if (l0 < Real(-180))
        lw = l0 + Real(360);
    iside = lw < Real(0) ? -1 : 1;

    const Real cos_b = cosd(b0);
    const Real c = cosd(l0) * cos_b;  // cosine of the elongation
    const Real r2 = s0 * s0 - Real(2) * s0 * c + Real(1);
    if (r2 <= Real(0)) {  // the point is the Sun
        lng = 0.0f;
        lat = 0.0f;
        s = 0.0f;
        elo = 0.0f;
        angle = 0.0f;
        return;
    }
    elo = static_cast<float>(acosd(std::clamp(c, Real(-1), Real(1))));

    const Real r = std::sqrt(r2);
    s = static_cast<float>(r);
    lat = static_cast<float>(asind(std::clamp(s0 * sind(b0) / r, Real(-1), Real(1))));

    const Real x = std::clamp(Real(1) - s0 * c, -r, r);
    angle = static_cast<float>(acosd(x / r));

    const Real y = -s0 * cos_b * sind(l0);
    lng = reduce360(static_cast<float>(atan2d(y, x)));
}

}  // namespace

void point_on_los(float& lng, float& lat, float& s, float& elo, float& angle, std::int32_t& iside) {
    los_point<double>(lng, lat, s, elo, angle, iside);
}

void pointonlos(float& lng, float& lat, float& s, float& elo, float& angle, std::int32_t& iside) {
    los_point<float>(lng, lat, s, elo, angle, iside);
}
