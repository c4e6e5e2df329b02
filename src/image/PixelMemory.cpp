#include "PixelMemory.h"

#include <algorithm>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {
// Below this a store comes from the ordinary heap.
constexpr size_t LARGE_BYTES = size_t(8) << 20;
}  // namespace

uint8_t* allocatePixelMemory(size_t bytes)
{
#ifdef __linux__
    if (bytes >= LARGE_BYTES) {
        void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            return nullptr;
        madvise(p, bytes, MADV_HUGEPAGE);  // advice only: without huge pages it works the same
        // A child process (the window system's helpers fork) needs no pixels; sharing them would
        // copy each page the parent writes while the child lives.
        madvise(p, bytes, MADV_DONTFORK);
        return static_cast<uint8_t*>(p);
    }
#endif
    return new (std::nothrow) uint8_t[bytes];
}

void releasePixelMemory(uint8_t* memory, size_t bytes)
{
    if (!memory)
        return;
#ifdef __linux__
    if (bytes >= LARGE_BYTES) {
        munmap(memory, bytes);
        return;
    }
#endif
    delete[] memory;
}

void prefaultPixelMemory(std::stop_token stop, uint8_t* memory, size_t bytes)
{
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    if (bytes < LARGE_BYTES)
        return;  // from the heap: not aligned to pages, and too small to matter
    constexpr size_t STEP = size_t(2) << 20;  // a huge page
    for (size_t done = 0; done < bytes && !stop.stop_requested(); done += STEP)
        if (madvise(memory + done, std::min(STEP, bytes - done), MADV_POPULATE_WRITE) != 0)
            return;  // not offered by this kernel
#else
    (void)stop, (void)memory, (void)bytes;
#endif
}
