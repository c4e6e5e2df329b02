#pragma once
// The adaptive interpolation policy: bilinear while the view is still; while it moves, by the
// mean of the last three frame times, each kept in the slot of the pass that measured it.

#include <array>
#include <cstdint>

class AdaptiveSampling {
public:
    // Whether the next frame samples bilinearly, `current` being whether the last one did.
    // frameMs (the last frame interval) is kept in slot pass % 3 when above 0; pass counts the
    // renderer's passes and may wrap. While moving: nearest until three times are known, then
    // bilinear while their mean is at most SMOOTH_FRAME_MS, nearest from NEAREST_FRAME_MS on,
    // and in between as current.
    bool decide(uint32_t pass, int32_t frameMs, bool moving, bool current);
    // The frame times kept by slot; -1 where none is yet.
    const std::array<int32_t, 3>& frameTimes() const { return times; }

private:
    std::array<int32_t, 3> times{-1, -1, -1};
};
