#pragma once
// The millisecond clock of the whole viewer: an unsigned 32-bit count that wraps; take
// differences unsigned. It is monotonic, so that setting the system clock neither freezes nor
// rushes the animation. Any thread.

#include <cstdint>
#include <functional>

uint32_t nowMs();

// Replaces the clock (tests); an empty function restores the real one. Call it only while no
// other thread reads the clock.
void setClockForTesting(std::function<uint32_t()> clock);
