#include "PixelMemory.h"

#include <sys/mman.h>

#include <new>

uint8_t* allocatePixelMemory(size_t bytes)
{
    if (bytes < LARGE_PIXEL_STORE_BYTES)
        return new (std::nothrow) uint8_t[bytes];
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        return nullptr;
#ifdef MADV_HUGEPAGE
    madvise(p, bytes, MADV_HUGEPAGE);  // advice only: without huge pages it works the same
#endif
#ifdef MADV_DONTFORK
    // A child process (the window system's helpers fork) needs no pixels; sharing them would
    // copy each page the parent writes while the child lives.
    madvise(p, bytes, MADV_DONTFORK);
#endif
    return static_cast<uint8_t*>(p);
}

void releasePixelMemory(uint8_t* memory, size_t bytes)
{
    if (!memory)
        return;
    if (bytes < LARGE_PIXEL_STORE_BYTES)
        delete[] memory;
    else
        munmap(memory, bytes);
}
