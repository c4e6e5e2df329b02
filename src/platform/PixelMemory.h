#pragma once
// Memory for pixel stores: null instead of an exception when it cannot be had. Large stores are
// pages of their own, mapped in huge pages where the system offers them, so that first touching
// a big panorama costs a few hundred page faults instead of tens of thousands.

#include <cstddef>
#include <cstdint>
#include <stop_token>

uint8_t* allocatePixelMemory(size_t bytes);
// bytes: the size it was allocated with.
void releasePixelMemory(uint8_t* memory, size_t bytes);

// Maps the pages of a store from allocatePixelMemory, [memory, memory + bytes), ready for writing
// without changing what they hold, step by step until all are done or a stop is requested. Meant
// to run on a second thread while the first writes into the store, which then need not stop to
// fault each new page in. Does nothing for stores from the heap or where the system cannot do it.
// Any thread; the store must stay allocated until it returns.
void prefaultPixelMemory(std::stop_token stop, uint8_t* memory, size_t bytes);

// Stores of this size or more are pages of their own; smaller ones come from the heap.
constexpr size_t LARGE_PIXEL_STORE_BYTES = size_t(8) << 20;
