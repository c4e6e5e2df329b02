/*
 * A flag under a mutex that admits one waiter per signal: whoever sees it set clears it before
 * returning. Signals set before anyone waits merge into one.
 */
#include "AutoResetEvent.h"

#include <chrono>

void AutoResetEvent::set()
{
    {
        std::lock_guard lock(mutex);
        signalled = true;
    }
    changed.notify_one();
}

void AutoResetEvent::reset()
{
    std::lock_guard lock(mutex);
    signalled = false;
}

void AutoResetEvent::wait()
{
    std::unique_lock lock(mutex);
    changed.wait(lock, [this] { return signalled; });
    signalled = false;
}

bool AutoResetEvent::waitFor(uint32_t timeoutMs)
{
    std::unique_lock lock(mutex);
    // The predicate ignores spurious wakeups and accepts an earlier signal.
    if (!changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return signalled; }))
        return false;
    signalled = false;
    return true;
}
