#pragma once
// An event that a waiter resets by being released (like a Windows auto-reset event): set()
// releases one wait, or the next one if nobody waits. Any thread.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

class AutoResetEvent {
public:
    explicit AutoResetEvent(std::string name = {}) : eventName(std::move(name)) {}

    void set();
    void reset();
    // Waits until set, then clears it.
    void wait();
    // As wait, at most timeoutMs; false when the time ran out.
    bool waitFor(uint32_t timeoutMs);
    const std::string& name() const { return eventName; }

private:
    std::string eventName;
    std::mutex mutex;
    std::condition_variable changed;
    bool signalled = false;
};
