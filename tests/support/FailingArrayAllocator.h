#pragma once
// The program's array new and delete, replaced (FailingArrayAllocator.cpp, linked into a test):
// told to, they refuse the n-th request (the non-throwing form returns null, the throwing one
// throws std::bad_alloc), and they count the blocks that are still out.

namespace failingAllocator {
inline int allocationsBeforeFailure = -1;  // -1: never fail
inline int liveBlocks = 0;
}  // namespace failingAllocator
