#include "WheelAccumulator.h"

#include <algorithm>
#include <cmath>

int WheelAccumulator::add(double notches)
{
    // Fractions such as ten times 0.1 should make a notch despite their rounding.
    constexpr double tolerance = 1e-6;
    // No event is worth more than this many messages (guards against absurd amounts).
    constexpr double mostPerEvent = 1000;

    if (!std::isfinite(notches) || notches == 0)
        return 0;
    if (pending != 0 && (notches > 0) != (pending > 0))
        pending = 0;
    pending += notches;
    const double whole = std::trunc(pending + std::copysign(tolerance, pending));
    pending -= whole;
    if (std::abs(pending) < tolerance)
        pending = 0;
    return int(std::clamp(whole, -mostPerEvent, mostPerEvent));
}
