#include "PixelMemory.h"

#include <windows.h>

#include <new>

uint8_t* allocatePixelMemory(size_t bytes)
{
    if (bytes < LARGE_PIXEL_STORE_BYTES)
        return new (std::nothrow) uint8_t[bytes];
    // Committed at once, so that running out of memory shows here rather than at a later write.
    return static_cast<uint8_t*>(
        VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
}

void releasePixelMemory(uint8_t* memory, size_t bytes)
{
    if (!memory)
        return;
    if (bytes < LARGE_PIXEL_STORE_BYTES)
        delete[] memory;
    else
        VirtualFree(memory, 0, MEM_RELEASE);
}
