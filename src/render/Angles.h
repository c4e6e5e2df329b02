#pragma once
// The angle constants of the viewer and the conversion of the record's degrees to radians.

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
