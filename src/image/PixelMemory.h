#pragma once
// Memory for pixel stores: null instead of an exception when it cannot be had. Large stores are
// mapped in huge pages where the system offers them, so that first touching a big panorama
// costs a few hundred page faults instead of tens of thousands.

#include <cstddef>
#include <cstdint>

uint8_t* allocatePixelMemory(size_t bytes);
// bytes: the size it was allocated with.
void releasePixelMemory(uint8_t* memory, size_t bytes);
