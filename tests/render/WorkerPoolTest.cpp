#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "WorkerPool.h"

#ifdef __linux__
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#endif

TEST(WorkerPool, EveryPartRunsOnceInEveryJobOnASlotOfItsThreads)
{
    for (const int size : {1, 2, 5}) {
        WorkerPool pool(size);
        ASSERT_EQ(pool.size(), size);
        // Many short jobs one after the other, on more and fewer threads (0 and size + 1 count as
        // 1 and size): the hand-over from one to the next is where a worker could miss a job, run
        // a part twice or take part in a job that does not want its slot.
        for (int job = 0; job < 500; ++job) {
            const int count = 1 + job % 13;
            const int threads = job % (size + 2);
            const int slots = std::clamp(threads, 1, size);
            std::vector<std::atomic<int>> runs(count);
            std::atomic<bool> slotsInRange{true};
            pool.run(
                count,
                [&](int index, int slot) {
                    runs[index].fetch_add(1);
                    if (slot < 0 || slot >= slots)
                        slotsInRange = false;
                },
                threads);
            for (int i = 0; i < count; ++i)
                ASSERT_EQ(runs[i].load(), 1) << "size " << size << ", job " << job << ", part " << i;
            ASSERT_TRUE(slotsInRange) << "size " << size << ", job " << job;
        }
    }
}

TEST(WorkerPool, APoolOfOneRunsThePartsOnTheCallersThread)
{
    WorkerPool pool(1);
    const std::thread::id caller = std::this_thread::get_id();
    std::vector<int> order;
    pool.run(
        4,
        [&](int index, int slot) {
            EXPECT_EQ(std::this_thread::get_id(), caller);
            EXPECT_EQ(slot, 0);
            order.push_back(index);
        },
        pool.size());
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
}

TEST(WorkerPool, AnErrorOfAPartIsRethrownAfterTheOtherPartsRan)
{
    WorkerPool pool(3);
    std::atomic<int> ran{0};
    EXPECT_THROW(pool.run(
                     8,
                     [&](int index, int) {
                         ran.fetch_add(1);
                         if (index == 2)
                             throw std::runtime_error("part 2");
                     },
                     pool.size()),
                 std::runtime_error);
    EXPECT_EQ(ran.load(), 8);
    pool.run(2, [&](int, int) { ran.fetch_add(1); }, pool.size());  // the pool goes on
    EXPECT_EQ(ran.load(), 10);
}

#ifdef __linux__
// Where the system gives fewer threads than a pool asks for, the pool is the workers it could
// start, and its jobs run on them: here the address space leaves room for a few thread stacks.
TEST(WorkerPool, IsTheWorkersItCouldStart)
{
    size_t pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    ASSERT_GT(pages, 0u);
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &before), 0);
    rlimit tight = before;
    tight.rlim_cur = pages * size_t(sysconf(_SC_PAGESIZE)) + (size_t(24) << 20);
    ASSERT_EQ(setrlimit(RLIMIT_AS, &tight), 0);
    std::optional<WorkerPool> pool;
    pool.emplace(8);
    ASSERT_EQ(setrlimit(RLIMIT_AS, &before), 0);

    EXPECT_GE(pool->size(), 1);
    EXPECT_LT(pool->size(), 8);
    std::vector<std::atomic<int>> runs(40);
    pool->run(40, [&](int index, int) { runs[index].fetch_add(1); }, pool->size());
    for (const std::atomic<int>& ran : runs)
        EXPECT_EQ(ran.load(), 1);
}
#endif
