#pragma once
// Memory for pixel stores: null instead of an exception when it cannot be had. Large stores are
// pages of their own, mapped in huge pages where the system offers them, so that first touching
// a big panorama costs a few hundred page faults instead of tens of thousands.

#include <cstddef>
#include <cstdint>

uint8_t* allocatePixelMemory(size_t bytes);
// bytes: the size it was allocated with.
void releasePixelMemory(uint8_t* memory, size_t bytes);

// Stores of this size or more are pages of their own; smaller ones come from the heap.
constexpr size_t LARGE_PIXEL_STORE_BYTES = size_t(8) << 20;
