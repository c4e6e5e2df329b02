/*
 * Checks that a set is remembered until one wait consumes it, and that further sets before then
 * add nothing. Waits with a time limit report by their result whether the event was signalled. The
 * tests with threads use events as handshakes and join before reading the final result.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "AutoResetEvent.h"

TEST(AutoResetEvent, ASetBeforeTheWaitReleasesItOnce)
{
    AutoResetEvent event("InterruptEvent");
    EXPECT_EQ(event.name(), "InterruptEvent");
    event.set();
    event.set();  // a second set while signalled is not counted
    EXPECT_TRUE(event.waitFor(0));
    EXPECT_FALSE(event.waitFor(10)) << "the wait cleared the event";
}

TEST(AutoResetEvent, ResetClearsAPendingSet)
{
    AutoResetEvent event;
    event.set();
    event.reset();
    EXPECT_FALSE(event.waitFor(10));
}

TEST(AutoResetEvent, ReleasesAWaiterOnAnotherThread)
{
    // Two events, one for each direction: the worker cannot reach stage 2 before the main thread
    // has read stage 1.
    AutoResetEvent parked, released;
    std::atomic<int> stage{0};
    std::thread worker([&] {
        stage = 1;
        parked.set();
        released.wait();
        stage = 2;
    });
    parked.wait();
    EXPECT_EQ(stage.load(), 1);
    released.set();
    worker.join();
    EXPECT_EQ(stage.load(), 2);
}

TEST(AutoResetEvent, OneSetReleasesOneOfTwoWaiters)
{
    AutoResetEvent event;
    std::atomic<int> through{0};
    auto waiter = [&] {
        if (event.waitFor(200))
            ++through;
    };
    std::thread a(waiter), b(waiter);
    event.set();
    // The released waiter has cleared the event; the other runs out of time.
    a.join();
    b.join();
    EXPECT_EQ(through.load(), 1);
}
