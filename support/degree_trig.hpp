// degree_trig.hpp - trigonometry in degrees.
//
// Angles are in degrees throughout the system. The sine and cosine of a whole
// multiple of 90 degrees are exact (0, 1 or -1), so that a point on an axis
// stays on it; the arc functions return degrees. Each function comes in a
// single- and a double-precision form, chosen by the argument type.
#pragma once

#include <cmath>

namespace degree_trig_detail {
template <typename T>
constexpr T rad_per_deg = static_cast<T>(0.017453292519943295769236907684886127);
template <typename T>
constexpr T deg_per_rad = static_cast<T>(57.295779513082320876798154814105170);

// Sine of x degrees; quadrant reduction first, so multiples of 90 are exact.
template <typename T>
T sin_deg(T x) {
    T r = std::fmod(x, T(360));
    if (r < 0) r += T(360);
    if (r == T(0) || r == T(180)) return T(0);
    if (r == T(90)) return T(1);
    if (r == T(270)) return T(-1);
    return std::sin(x * rad_per_deg<T>);
}
}  // namespace degree_trig_detail

inline float sind(float x) { return degree_trig_detail::sin_deg(x); }
inline double sind(double x) { return degree_trig_detail::sin_deg(x); }
inline float cosd(float x) { return degree_trig_detail::sin_deg(x + 90.0f); }
inline double cosd(double x) { return degree_trig_detail::sin_deg(x + 90.0); }
inline float tand(float x) { return sind(x) / cosd(x); }
inline double tand(double x) { return sind(x) / cosd(x); }
inline float asind(float x) { return std::asin(x) * degree_trig_detail::deg_per_rad<float>; }
inline double asind(double x) { return std::asin(x) * degree_trig_detail::deg_per_rad<double>; }
inline float acosd(float x) { return std::acos(x) * degree_trig_detail::deg_per_rad<float>; }
inline double acosd(double x) { return std::acos(x) * degree_trig_detail::deg_per_rad<double>; }
inline float atand(float x) { return std::atan(x) * degree_trig_detail::deg_per_rad<float>; }
inline double atand(double x) { return std::atan(x) * degree_trig_detail::deg_per_rad<double>; }
inline float atan2d(float y, float x) { return std::atan2(y, x) * degree_trig_detail::deg_per_rad<float>; }
inline double atan2d(double y, double x) { return std::atan2(y, x) * degree_trig_detail::deg_per_rad<double>; }
