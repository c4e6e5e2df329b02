#pragma once
// A width x height image of 32-bit pixels 0x00RRGGBB (blue in byte 0), row 0 at the top, rows
// contiguous with a stride of width x 4 bytes. The pixels live in a timageMem.

#include <cstddef>
#include <cstdint>

class timageMem;

// Copies count pixel words from `from` to `to` with byte 3 cleared. The two may be the same
// (clearing in place); otherwise they must not overlap. Any thread.
void copyClearingByte3(const uint32_t* from, uint32_t* to, size_t count);
// The same copy with stores that bypass this core's caches, where the processor has them: for a
// destination that is read next elsewhere (the window's surface, by the display), whose lines
// would only be fetched to be overwritten and then crowd the cache. Call streamedCopiesDone()
// before the destination is handed on. Any thread.
void streamClearingByte3(const uint32_t* from, uint32_t* to, size_t count);
// Orders the streamed copies of this thread before its later stores and hand-overs.
void streamedCopiesDone();

class timage {
public:
    // Pixel stores stay below this size, in one block of rows, the only form the renderer
    // addresses; the panorama loader refuses larger pictures.
    static constexpr uint32_t MAX_BLOCK_BYTES = 0x40000000;
    // The most pixels of 4 bytes that one block holds (the store stays below MAX_BLOCK_BYTES).
    static constexpr int64_t MAX_BLOCK_PIXELS = (MAX_BLOCK_BYTES - 1) / 4;
    // Whether a width x height image of 4-byte pixels is held in one block.
    static constexpr bool fitsOneBlock(int64_t width, int64_t height)
    {
        return width * height <= MAX_BLOCK_PIXELS;
    }

    // Throws std::bad_alloc when the pixels cannot be had, also for a store that would reach
    // MAX_BLOCK_BYTES; nothing stays allocated then.
    timage(int32_t width, int32_t height, int32_t bytesPerPixel);
    ~timage();
    timage(const timage&) = delete;
    timage& operator=(const timage&) = delete;

    int32_t getWidth() const { return width; }
    int32_t getHeight() const { return height; }
    // First pixel of row y: to read through a const image, to write through a mutable one.
    // Throws std::out_of_range when y lies outside 0 .. height - 1.
    const uint32_t* getRow(int32_t y) const { return row(y); }
    uint32_t* getRow(int32_t y) { return row(y); }

private:
    uint32_t* row(int32_t y) const;

    int32_t width;
    int32_t height;
    timageMem* memory;
};
