#pragma once
// The angle constants of the viewer, the conversion of the record's degrees to radians and the
// pan brought into [0, 2 pi).

#include <cmath>

inline constexpr double PI = 3.141592653589793;
inline constexpr double TWO_PI = 6.283185307179586;
inline constexpr double HALF_PI = 1.5707963267948966;

// degrees x pi x (1/180), in this order, so that every part converts a record angle alike.
constexpr double degreesToRadians(double degrees)
{
    return degrees * PI * (1.0 / 180.0);
}

constexpr double radiansToDegrees(double radians)
{
    return radians * (180.0 / PI);
}

// Brings pan into [0, 2 pi) by whole turns. Values far out are first reduced with fmod, so that
// the loops stay short and end for any finite value.
inline double normalisePan(double pan)
{
    if (std::fabs(pan) >= 64 * TWO_PI)
        pan = std::fmod(pan, TWO_PI);
    while (pan < 0)
        pan += TWO_PI;
    while (pan >= TWO_PI)
        pan -= TWO_PI;
    return pan;
}
