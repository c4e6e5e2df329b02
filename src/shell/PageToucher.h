#pragma once
// Maps the pages of a new picture in on a thread of its own, ahead of the decoder that fills the
// picture from its top: the first touch of a page costs as much as decoding several rows, and
// the decoder need not wait for it. The toucher writes into rows that the decoder has not
// claimed yet, one byte a page, so the pages are mapped by ordinary faults of this picture alone;
// asking the system to map them would hold up every other thread's mapping of memory meanwhile
// (the window system's start-up among them). The decoder claims rows before it writes them and
// waits only while the toucher is inside them, which the toucher keeps a stretch ahead to avoid.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <stop_token>
#include <thread>

#include "timage.h"

class PageToucher {
public:
    // Starts on the rows of `image`, which lie in one block. Nothing for a picture small enough
    // for the heap, or without a thread to be had: the decoder then faults its pages in itself.
    explicit PageToucher(timage& image);
    // The destructor stops the toucher and returns once it has left the picture.
    PageToucher(const PageToucher&) = delete;
    PageToucher& operator=(const PageToucher&) = delete;

    // Decoder: rows 0 .. rows - 1 are the decoder's from now on; returns once the toucher is
    // out of them. rows never decreases.
    void claim(uint32_t rows);

private:
    void run(const std::stop_token& stop);

    timage& image;
    const size_t rowBytes;
    const uint32_t rowsPerStretch;  // the rows touched between two looks at the claim
    std::mutex mutex;
    std::condition_variable left;   // the toucher left a stretch
    uint32_t claimed = 0;
    uint32_t touchingBegin = 0, touchingEnd = 0;  // the stretch being touched; empty when none
    std::jthread thread;  // last, so that it is joined first
};
