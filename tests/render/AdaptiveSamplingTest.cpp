// The adaptive interpolation policy: bilinear while still, and while moving by the mean of the
// last three frame times, each kept in the slot of its pass.

#include <gtest/gtest.h>

#include <cstdint>

#include "AdaptiveSampling.h"

namespace {

class AdaptiveInterpolation : public testing::Test {
protected:
    // One moving frame of the given time, stored in the slot of the given pass count; whether
    // the choice changed.
    bool movingFrame(uint32_t pass, int32_t frameMs) { return frame(pass, frameMs, true); }
    bool frame(uint32_t pass, int32_t frameMs, bool moving)
    {
        const bool before = interpolate;
        interpolate = policy.decide(pass, frameMs, moving, interpolate);
        return interpolate != before;
    }
    void times(int32_t a, int32_t b, int32_t c)
    {
        movingFrame(0, a);
        movingFrame(1, b);
        movingFrame(2, c);
    }

    AdaptiveSampling policy;
    bool interpolate = true;  // as a renderer starts
};

}  // namespace

TEST_F(AdaptiveInterpolation, StillViewIsAlwaysBilinear)
{
    times(90, 90, 90);
    EXPECT_FALSE(interpolate);
    EXPECT_TRUE(frame(3, 500, false));
    EXPECT_TRUE(interpolate);
}

TEST_F(AdaptiveInterpolation, NearestUntilThreeFramesAreKnown)
{
    EXPECT_TRUE(movingFrame(0, 10));  // bilinear at the start, now nearest
    EXPECT_FALSE(interpolate);
    EXPECT_FALSE(movingFrame(1, 10));
    EXPECT_FALSE(interpolate);
    EXPECT_EQ(policy.frameTimes()[2], -1);
    EXPECT_TRUE(movingFrame(2, 10));
    EXPECT_TRUE(interpolate);
}

TEST_F(AdaptiveInterpolation, MeanOfTheLastThreeFrames)
{
    struct Case {
        int32_t a, b, c;
        int want;  // -1 = unchanged
    };
    const Case cases[] = {
        {30, 40, 50, 1},   // mean 40
        {30, 50, 45, -1},  // mean 41
        {80, 76, 75, 0},   // mean 77
        {76, 76, 76, -1},
        {2000000000, 2000000000, 2000000000, 0},  // no overflow in the sum
    };
    for (const Case& c : cases) {
        for (const bool before : {false, true}) {
            movingFrame(0, c.a);
            movingFrame(1, c.b);
            interpolate = before;
            const bool changed = movingFrame(2, c.c);
            const bool want = c.want == -1 ? before : c.want == 1;
            EXPECT_EQ(interpolate, want) << c.a << " " << c.b << " " << c.c << " from " << before;
            EXPECT_EQ(changed, want != before);
        }
    }
}

TEST_F(AdaptiveInterpolation, FrameTimeOfZeroOrLessIsNotStored)
{
    EXPECT_TRUE(movingFrame(0, 0));  // from bilinear at the start to nearest
    EXPECT_FALSE(movingFrame(1, -5));
    EXPECT_EQ(policy.frameTimes()[0], -1);
    EXPECT_EQ(policy.frameTimes()[1], -1);
    EXPECT_FALSE(interpolate);

    times(30, 40, 50);
    interpolate = false;
    EXPECT_TRUE(movingFrame(0, 0));  // decided on the stored 30, 40, 50
    EXPECT_EQ(policy.frameTimes()[0], 30);
}

TEST_F(AdaptiveInterpolation, SlotStaysInRangeWhenThePassCountWraps)
{
    movingFrame(UINT32_MAX, 33);  // 4294967295 = 3 x 1431655765: slot 0
    EXPECT_EQ(policy.frameTimes()[0], 33);
    movingFrame(UINT32_MAX + 1u, 44);  // wrapped to 0
    EXPECT_EQ(policy.frameTimes()[0], 44);
    movingFrame(UINT32_MAX - 1, 55);  // slot 2
    EXPECT_EQ(policy.frameTimes()[2], 55);
}
