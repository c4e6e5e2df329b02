#pragma once
// Truncation of a double toward zero into int32 that is defined for every value.

#include <cmath>
#include <cstdint>
#include <limits>

// Out-of-range values saturate and NaN gives 0, so that a degenerate view or drag cannot make
// the conversion undefined.
inline int32_t truncToInt32(double value)
{
    if (std::isnan(value))
        return 0;
    if (value <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (value >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return int32_t(value);
}
