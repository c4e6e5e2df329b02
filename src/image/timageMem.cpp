/*
 * Gets pixel memory as one block or as equal chunks of whole rows, then builds a row table that
 * hides which was chosen. Allocation fixes the stride and chunk sizes first, because both the
 * table and the release compute from them.
 */
#include "timageMem.h"

#include <new>

#include "PixelMemory.h"

timageMem::timageMem(uint32_t width, uint32_t height, uint32_t bytesPerPixel, uint32_t maxBlockBytes)
    : maxBlockBytes(maxBlockBytes)
{
    allocatePixels(width, height, bytesPerPixel);
    // The destructor does not run when a constructor throws, so the pixels are released here;
    // allocatePixels cleans up after its own failures.
    try {
        buildRowTable();
    } catch (...) {
        releasePixels();
        throw;
    }
}

timageMem::~timageMem()
{
    releasePixels();
    delete[] rows;
}

void timageMem::allocatePixels(uint32_t w, uint32_t h, uint32_t bpp)
{
    width = w;
    height = h;
    bytesPerPixel = bpp;
    // The products are taken in 64 bits: a 32-bit product could wrap to a small block that the
    // rows would then overrun.
    const uint64_t stride64 = uint64_t(w) * bpp;
    const uint64_t total = stride64 * h;
    // With a stride that fits 32 bits, total cannot have wrapped in 64.
    if (stride64 > UINT32_MAX)
        throw std::bad_alloc();
    stride = uint32_t(stride64);

    if (total < maxBlockBytes) {
        chunked = false;
        block = allocatePixelMemory(total);
        if (!block)
            throw std::bad_alloc();
        return;
    }

    chunked = true;
    // With stride 4000, maxBlockBytes 10000 and 7 rows, 2 rows fit a chunk and 4 chunks are made;
    // row 5 starts 4000 bytes into chunk 2. The last chunk has full size too.
    rowsPerChunk = stride ? maxBlockBytes / stride : h;
    // A row longer than maxBlockBytes still gets a chunk of its own.
    if (rowsPerChunk == 0)
        rowsPerChunk = 1;
    chunkCount = uint32_t((uint64_t(h) + rowsPerChunk - 1) / rowsPerChunk);
    chunks = new (std::nothrow) uint8_t*[chunkCount]();
    if (!chunks)
        throw std::bad_alloc();
    bool failed = false;
    for (uint32_t i = 0; i < chunkCount; ++i) {
        chunks[i] = allocatePixelMemory(chunkBytes());
        failed = failed || !chunks[i];
    }
    if (failed) {
        releasePixels();
        throw std::bad_alloc();
    }
}

void timageMem::buildRowTable()
{
    rows = new uint8_t*[height];
    for (uint32_t y = 0; y < height; ++y) {
        rows[y] = chunked ? chunks[y / rowsPerChunk] + uint64_t(y % rowsPerChunk) * stride
                          : block + uint64_t(y) * stride;
    }
}

void timageMem::releasePixels()
{
    releasePixelMemory(block, size_t(height) * stride);
    block = nullptr;
    if (chunks) {
        for (uint32_t i = 0; i < chunkCount; ++i) {
            releasePixelMemory(chunks[i], chunkBytes());
            chunks[i] = nullptr;
        }
        delete[] chunks;
        chunks = nullptr;
    }
}
