#pragma once
// The angles of the record: the constants the projection uses and which pan and tilt the kernel
// accepts.

#include <cmath>

namespace kernel {

inline constexpr double kPi = 3.141592653589793;
inline constexpr double kHalfPi = 1.5707963267948966;
inline constexpr double kTwoPi = 6.283185307179586;

// Any finite pan (the projection takes it linearly; source columns wrap) and a tilt within
// [-pi/2, pi/2].
inline bool anglesAreSound(double pan, double tilt)
{
    return std::isfinite(pan) && tilt >= -kHalfPi && tilt <= kHalfPi;
}

}  // namespace kernel
