#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "WorkerPool.h"

TEST(WorkerPool, EveryPartRunsOnceInEveryJobOnASlotOfThePool)
{
    for (const int size : {1, 2, 5}) {
        WorkerPool pool(size);
        ASSERT_EQ(pool.size(), size);
        // Many short jobs one after the other: the hand-over from one to the next is where a
        // worker could miss a job or run a part twice.
        for (int job = 0; job < 500; ++job) {
            const int count = 1 + job % 13;
            std::vector<std::atomic<int>> runs(count);
            std::atomic<bool> slotsInRange{true};
            pool.run(count, [&](int index, int slot) {
                runs[index].fetch_add(1);
                if (slot < 0 || slot >= size)
                    slotsInRange = false;
            });
            for (int i = 0; i < count; ++i)
                ASSERT_EQ(runs[i].load(), 1) << "size " << size << ", job " << job << ", part " << i;
            ASSERT_TRUE(slotsInRange);
        }
    }
}

TEST(WorkerPool, APoolOfOneRunsThePartsOnTheCallersThread)
{
    WorkerPool pool(1);
    const std::thread::id caller = std::this_thread::get_id();
    std::vector<int> order;
    pool.run(4, [&](int index, int slot) {
        EXPECT_EQ(std::this_thread::get_id(), caller);
        EXPECT_EQ(slot, 0);
        order.push_back(index);
    });
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
}

TEST(WorkerPool, AnErrorOfAPartIsRethrownAfterTheOtherPartsRan)
{
    WorkerPool pool(3);
    std::atomic<int> ran{0};
    EXPECT_THROW(pool.run(8,
                          [&](int index, int) {
                              ran.fetch_add(1);
                              if (index == 2)
                                  throw std::runtime_error("part 2");
                          }),
                 std::runtime_error);
    EXPECT_EQ(ran.load(), 8);
    pool.run(2, [&](int, int) { ran.fetch_add(1); });  // the pool goes on
    EXPECT_EQ(ran.load(), 10);
}
