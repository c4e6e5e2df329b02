#pragma once
// The pixel store of a timage: one block below maxBlockBytes, otherwise chunks of whole rows;
// always a table of row pointers.

#include <cstddef>
#include <cstdint>

class timageMem {
public:
    // Throws std::bad_alloc when the pixels or the row table cannot be had; whatever was obtained
    // is released first.
    timageMem(uint32_t width, uint32_t height, uint32_t bytesPerPixel, uint32_t maxBlockBytes);
    ~timageMem();
    timageMem(const timageMem&) = delete;
    timageMem& operator=(const timageMem&) = delete;

    uint8_t* getRow(uint32_t y) const { return rows[y]; }

    bool isChunked() const { return chunked; }
    uint32_t getRowsPerChunk() const { return rowsPerChunk; }
    uint32_t getChunkCount() const { return chunkCount; }
    uint32_t getStride() const { return stride; }

private:
    void allocatePixels(uint32_t width, uint32_t height, uint32_t bytesPerPixel);
    void buildRowTable();
    void releasePixels();
    size_t chunkBytes() const { return size_t(rowsPerChunk) * stride; }

    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t bytesPerPixel = 0;
    uint32_t maxBlockBytes;
    bool chunked = false;
    uint8_t** chunks = nullptr;
    uint8_t* block = nullptr;
    uint32_t rowsPerChunk = 0;
    uint32_t chunkCount = 0;
    uint32_t stride = 0;
    uint8_t** rows = nullptr;
};
