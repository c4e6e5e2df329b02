/*
 * Gives checked access to the rows of an owned pixel store and copies pixel words with byte 3
 * cleared. With SSE2 the streaming copy leaves weakly ordered stores behind, which
 * streamedCopiesDone() fences; without it, that copy is the plain one and the fence does nothing.
 */
#include "timage.h"

#include <stdexcept>
#include <string>

#include "timageMem.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

timage::timage(int32_t width, int32_t height, int32_t bytesPerPixel)
    : width(width), height(height),
      memory(new timageMem(uint32_t(width), uint32_t(height), uint32_t(bytesPerPixel), MAX_BLOCK_BYTES))
{
}

timage::~timage()
{
    delete memory;
}

uint32_t* timage::row(int32_t y) const
{
    // Checked while y is still signed: the cast below would turn -1 into 4294967295.
    if (y < 0 || y >= height) {
        throw std::out_of_range("row " + std::to_string(y) + " of an image of " +
                                std::to_string(height) + " rows");
    }
    return reinterpret_cast<uint32_t*>(memory->getRow(uint32_t(y)));
}

void copyClearingByte3(const uint32_t* from, uint32_t* to, size_t count)
{
    // In blocks of a fixed length through a local array, which compilers turn into vector
    // operations whether or not from and to are the same.
    constexpr size_t BLOCK = 16;
    size_t i = 0;
    // i never passes count, so the unsigned difference cannot wrap; 37 pixels make two blocks and
    // leave five for the last loop.
    for (; count - i >= BLOCK; i += BLOCK) {
        uint32_t block[BLOCK];
        for (size_t k = 0; k < BLOCK; ++k)
            block[k] = from[i + k] & 0x00FFFFFFu;
        for (size_t k = 0; k < BLOCK; ++k)
            to[i + k] = block[k];
    }
    for (; i < count; ++i)
        to[i] = from[i] & 0x00FFFFFFu;
}

void streamClearingByte3(const uint32_t* from, uint32_t* to, size_t count)
{
#if defined(__SSE2__)
    size_t i = 0;
    // The streaming store needs a 16-byte aligned destination, so single pixels go first: two when
    // it starts 8 bytes past a boundary.
    for (; i < count && reinterpret_cast<uintptr_t>(to + i) % 16 != 0; ++i)
        to[i] = from[i] & 0x00FFFFFFu;
    const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
    for (; count - i >= 4; i += 4) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        _mm_stream_si128(reinterpret_cast<__m128i*>(to + i), _mm_and_si128(pixels, colour));
    }
    for (; i < count; ++i)
        to[i] = from[i] & 0x00FFFFFFu;
#else
    copyClearingByte3(from, to, count);
#endif
}

void streamedCopiesDone()
{
#if defined(__SSE2__)
    _mm_sfence();
#endif
}
