/*
 * Reads a monotonic millisecond count, or the replacement function that tests install.
 */
#include "Clock.h"

#include <chrono>

namespace {
std::function<uint32_t()>& testClock()
{
    static std::function<uint32_t()> clock;
    return clock;
}
}  // namespace

uint32_t nowMs()
{
    if (auto& clock = testClock())
        return clock();
    using namespace std::chrono;
    // The cast keeps the low 32 bits, which wrap after about 49.7 days.
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void setClockForTesting(std::function<uint32_t()> clock)
{
    testClock() = std::move(clock);
}
