#include "PixelMemory.h"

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
