/*
 * Picks the sampling from averaged frame times, with hysteresis between two thresholds.
 */
#include "AdaptiveSampling.h"

#include "Tunables.h"

bool AdaptiveSampling::decide(uint32_t pass, int32_t frameMs, bool moving, bool current)
{
    // Still frames record nothing, so older times count when movement resumes.
    if (!moving)
        return true;
    if (frameMs > 0)
        times[pass % 3] = frameMs;
    int64_t sum = 0;
    for (const int32_t time : times) {
        if (time == -1)
            return false;
        sum += time;
    }
    // Truncates: 20, 20 and 21 give 20.
    const int64_t mean = sum / 3;
    if (mean <= SMOOTH_FRAME_MS)
        return true;
    if (mean >= NEAREST_FRAME_MS)
        return false;
    return current;
}
