#pragma once
// A flag that one thread (the main thread) raises and lowers, and that another (the render
// thread) may lower only if it has not been raised again since it looked: every raise is a new
// posting, so a raise that lands between the other thread's look and its lowering is never lost.

#include <atomic>
#include <cstdint>

class PostedFlag {
public:
    // The posting the flag holds: compare with lowerIf.
    using Posting = uint32_t;

    // Owner: a new posting, raised (release) or lowered.
    PostedFlag& operator=(bool raised)
    {
        const Posting next = (state.load(std::memory_order_relaxed) | RAISED) + 1;
        state.store(raised ? next | RAISED : next & ~RAISED, std::memory_order_release);
        return *this;
    }

    // Any thread (acquire): the current posting; raised(posting) tells whether it is raised.
    Posting look() const { return state.load(std::memory_order_acquire); }
    static bool raised(Posting posting) { return posting & RAISED; }
    operator bool() const { return raised(look()); }

    // The other thread: lowers the flag if it still holds the posting seen; false if not.
    bool lowerIf(Posting seen)
    {
        return state.compare_exchange_strong(seen, seen & ~RAISED, std::memory_order_relaxed);
    }

private:
    // The count of postings times 2, plus RAISED.
    static constexpr Posting RAISED = 1;
    std::atomic<Posting> state{0};
};
