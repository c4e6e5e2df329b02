#pragma once
// The frames between the render thread and the painting: three output images of one size. The
// render thread renders into the back image and publishes it; the painting takes the newest
// published frame as its front image. Neither waits for the other, and neither ever reads or
// writes an image that the other is using: no frame is shown half-rendered.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "timage.h"

class FrameExchange {
public:
    // Three black images of width x height (at least 0 x 0); Exception when their memory
    // cannot be had.
    FrameExchange(int32_t width, int32_t height);

    int32_t width() const { return images[0]->getWidth(); }
    int32_t height() const { return images[0]->getHeight(); }

    // Render thread: the image to render the next frame into; the same one until publish.
    timage* back() { return images[backIndex].get(); }
    // Render thread: the back image becomes the newest frame; another image becomes the back.
    void publish();
    // Painting: the newest frame published, or a black image before the first; it stays the
    // painting's until the next call.
    const timage* front();

private:
    std::array<std::unique_ptr<timage>, 3> images;
    int backIndex = 0;   // the render thread's
    int frontIndex = 1;  // the painting's
    // The third image's index, with FRESH while it holds a frame that the painting has not taken.
    static constexpr uint32_t FRESH = 4;
    std::atomic<uint32_t> middle{2};
};
