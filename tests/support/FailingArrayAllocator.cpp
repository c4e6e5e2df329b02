/*
 * Both forms of new[] share one countdown and one block count, and both forms of delete[] end in
 * the same free.
 */
#include "FailingArrayAllocator.h"

#include <cstdlib>
#include <new>

using failingAllocator::allocationsBeforeFailure;
using failingAllocator::liveBlocks;

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    if (allocationsBeforeFailure == 0)
        return nullptr;
    // From 2, two requests succeed and every later one fails, as 0 stays 0.
    if (allocationsBeforeFailure > 0)
        --allocationsBeforeFailure;
    ++liveBlocks;
    // malloc(0) may return null, which would pass for a refusal.
    return std::malloc(size ? size : 1);
}

void* operator new[](std::size_t size)
{
    if (void* p = operator new[](size, std::nothrow))
        return p;
    throw std::bad_alloc();
}

void operator delete[](void* p) noexcept
{
    if (p) {
        --liveBlocks;
        std::free(p);
    }
}

void operator delete[](void* p, std::size_t) noexcept
{
    operator delete[](p);
}
