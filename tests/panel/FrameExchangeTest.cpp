/*
 * Checks how whole frames pass from a render thread to the painting: one side fills the back image
 * and publishes it, the other takes the front. The first test walks through the hand-over in a
 * single thread and watches which image is where; the second runs both sides at full speed. In
 * both, a frame is filled with one value, so that value identifies the frame and a mixed picture
 * betrays tearing.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

#include "FrameExchange.h"

namespace {
void fill(timage& image, uint32_t value)
{
    for (int32_t y = 0; y < image.getHeight(); ++y)
        for (int32_t x = 0; x < image.getWidth(); ++x)
            image.getRow(y)[x] = value;
}

// Leaves the first pixel in value even when it returns false; the image must hold at least one
// pixel.
bool uniform(const timage& image, uint32_t& value)
{
    value = image.getRow(0)[0];
    for (int32_t y = 0; y < image.getHeight(); ++y)
        for (int32_t x = 0; x < image.getWidth(); ++x)
            if (image.getRow(y)[x] != value)
                return false;
    return true;
}
}  // namespace

TEST(FrameExchange, TheFrontIsTheNewestPublishedFrameAndNeverTheBack)
{
    FrameExchange frames(4, 3);
    uint32_t value = 1;
    const timage* black = frames.front();
    ASSERT_TRUE(uniform(*black, value));
    EXPECT_EQ(value, 0u) << "black before the first frame";
    EXPECT_NE(black, frames.back());

    fill(*frames.back(), 1);
    frames.publish();
    fill(*frames.back(), 2);
    frames.publish();  // replaces frame 1, which was never shown
    const timage* shown = frames.front();
    ASSERT_TRUE(uniform(*shown, value));
    EXPECT_EQ(value, 2u);
    EXPECT_NE(shown, frames.back());
    EXPECT_EQ(frames.front(), shown) << "nothing newer: the same frame";

    // The set drops duplicate addresses, so a size of three proves that the next back image is
    // neither of these two.
    std::set<const timage*> seen{shown, frames.back()};
    fill(*frames.back(), 3);
    frames.publish();
    seen.insert(frames.back());
    EXPECT_EQ(seen.size(), 3u) << "three images take turns";
}

// The render thread writes whole frames of one value as fast as it can while the painting takes
// fronts: every front is one whole frame, never older than the one before.
TEST(FrameExchange, NoFrontIsTornWhileFramesArePublished)
{
    FrameExchange frames(64, 48);
    std::atomic<bool> done{false};
    std::thread renderer([&] {
        for (uint32_t frame = 1; frame <= 3000; ++frame) {
            fill(*frames.back(), frame);
            frames.publish();
        }
        done = true;
    });
    uint32_t last = 0;
    int takes = 0;
    // The renderer may finish before the first take; the second condition still makes the loop
    // check one front.
    while (!done || takes == 0) {
        uint32_t value = 0;
        ASSERT_TRUE(uniform(*frames.front(), value)) << "a torn frame";
        // The same frame may be taken twice, so equal values pass; only a step back fails.
        ASSERT_GE(value, last);
        last = value;
        ++takes;
    }
    renderer.join();
    uint32_t value = 0;
    ASSERT_TRUE(uniform(*frames.front(), value));
    EXPECT_EQ(value, 3000u) << "the last frame published is shown";
}
