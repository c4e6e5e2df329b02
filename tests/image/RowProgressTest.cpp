#include "RowProgress.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// A wake runs once, when the rows asked for are finished, at once when they are there already,
// and never after a later wish replaced it or the reader stopped waiting.
TEST(RowProgressTest, WakesOnceTheRowsAskedForAreThere)
{
    struct Case {
        const char* name;
        uint32_t before;   // rows finished before the wish
        uint32_t wanted;
        uint32_t after;    // rows finished after it
        bool stop;         // the reader stops waiting in between
        int wakes;
    };
    const Case cases[] = {
        {"there already", 10, 8, 10, false, 1},
        {"reached", 2, 8, 8, false, 1},
        {"passed", 2, 8, 12, false, 1},
        {"not yet", 2, 8, 7, false, 0},
        {"stopped", 2, 8, 12, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RowProgress progress;
        progress.finished(c.before);
        int wakes = 0;
        progress.wakeWhen(c.wanted, [&] { ++wakes; });
        if (c.stop) progress.stopWaking();
        progress.finished(c.after);
        progress.finished(c.after);
        EXPECT_EQ(wakes, c.wakes);
        EXPECT_EQ(progress.rows(), c.after);
    }
}

TEST(RowProgressTest, ALaterWishReplacesTheOneBefore)
{
    RowProgress progress;
    int early = 0, late = 0;
    progress.wakeWhen(4, [&] { ++early; });
    progress.wakeWhen(8, [&] { ++late; });
    progress.finished(6);
    EXPECT_EQ(late, 0);
    progress.finished(8);
    EXPECT_EQ(early, 0);
    EXPECT_EQ(late, 1);
}

// The rows a decoder tells of on its thread reach a reader waiting on another.
TEST(RowProgressTest, WakesAReaderOnAnotherThread)
{
    RowProgress progress;
    std::mutex mutex;
    std::condition_variable woken;
    bool wake = false;
    progress.wakeWhen(100, [&] {
        const std::lock_guard lock(mutex);
        wake = true;
        woken.notify_one();
    });
    std::thread decoder([&] {
        for (uint32_t rows = 1; rows <= 100; ++rows) progress.finished(rows);
    });
    std::unique_lock lock(mutex);
    woken.wait(lock, [&] { return wake; });
    lock.unlock();
    decoder.join();
    EXPECT_EQ(progress.rows(), 100u);
}

}  // namespace
