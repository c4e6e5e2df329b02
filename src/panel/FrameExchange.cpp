/*
 * Hands pictures from one thread to another without locks: the back, middle and front indices are
 * only ever swapped, so they stay distinct.
 */
#include "FrameExchange.h"

#include <cstring>
#include <new>
#include <string>

#include "Exception.h"

FrameExchange::FrameExchange(int32_t width, int32_t height)
{
    try {
        for (auto& image : images) {
            image = std::make_unique<timage>(width, height, 4);
            if (height > 0)
                std::memset(image->getRow(0), 0, size_t(width) * size_t(height) * 4);
        }
    } catch (const std::bad_alloc&) {
        throw Exception("There is not enough memory for a picture of " + std::to_string(width) +
                        " x " + std::to_string(height) + " pixels.");
    }
}

// The first call turns middle from 2 into 4 (index 0 with FRESH) and makes image 2 the back.
void FrameExchange::publish()
{
    // Release: the painting that takes the frame sees all of its pixels.
    backIndex = int(middle.exchange(uint32_t(backIndex) | FRESH, std::memory_order_acq_rel) & 3);
}

const timage* FrameExchange::front()
{
    // Without this test, a repaint with nothing new would swap an older image back in.
    if (middle.load(std::memory_order_relaxed) & FRESH)
        frontIndex = int(middle.exchange(uint32_t(frontIndex), std::memory_order_acq_rel) & 3);
    return images[frontIndex].get();
}
