#pragma once
// The pixel store of a timage: one block of rows, each stride bytes after the one above.

#include <cstddef>
#include <cstdint>

class timageMem {
public:
    // Throws std::bad_alloc when the block cannot be had or would reach maxBlockBytes.
    timageMem(uint32_t width, uint32_t height, uint32_t bytesPerPixel, uint32_t maxBlockBytes);
    ~timageMem();
    timageMem(const timageMem&) = delete;
    timageMem& operator=(const timageMem&) = delete;

    uint8_t* getRow(uint32_t y) const { return block + size_t(y) * stride; }
    size_t getStride() const { return stride; }

private:
    size_t stride;
    size_t bytes;
    uint8_t* block;
};
