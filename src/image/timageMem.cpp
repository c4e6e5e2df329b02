#include "timageMem.h"

#include <new>

#include "PixelMemory.h"

namespace {

// The bytes of the block, or throws std::bad_alloc when they would reach maxBlockBytes. Taken in
// 64 bits and checked before the multiplication by the height, so that no product wraps to a
// small block that the rows would then overrun.
size_t blockBytes(uint64_t rowBytes, uint32_t height, uint32_t maxBlockBytes)
{
    if (height != 0 && rowBytes >= (uint64_t(maxBlockBytes) + height - 1) / height)
        throw std::bad_alloc();
    return size_t(rowBytes * height);
}

}  // namespace

timageMem::timageMem(uint32_t width, uint32_t height, uint32_t bytesPerPixel, uint32_t maxBlockBytes)
    : stride(size_t(uint64_t(width) * bytesPerPixel)),
      bytes(blockBytes(uint64_t(width) * bytesPerPixel, height, maxBlockBytes)),
      block(allocatePixelMemory(bytes))
{
    if (!block)
        throw std::bad_alloc();
}

timageMem::~timageMem()
{
    releasePixelMemory(block, bytes);
}
