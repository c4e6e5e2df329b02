/*
 * Shares out a job's parts through one counter, nextPart, which the caller and the workers advance
 * under the mutex, so a faster thread simply takes more parts. run publishes the job, raises
 * generation and wakes the workers it wants, then takes parts itself as slot 0. Whichever thread
 * ends the last part brings partsLeft to 0, which is what run waits for before it lets go of the
 * job.
 */
#include "WorkerPool.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>
#include <utility>

#include "Tunables.h"

WorkerPool::WorkerPool(int size)
{
    for (int slot = 1; slot < size; ++slot)
        workers.push_back(std::make_unique<Worker>());
    size_t started = 0;
    try {
        for (; started < workers.size(); ++started)
            workers[started]->thread = std::thread([this, slot = int(started) + 1] { work(slot); });
    } catch (const std::system_error&) {
        // The system gives no more threads: the pool is the ones it could start.
        const std::lock_guard lock(mutex);
        // Workers already started index this list under the same mutex, so shrinking it needs the
        // lock; the entries dropped have no thread to join.
        workers.resize(started);
    }
}

WorkerPool::~WorkerPool()
{
    {
        std::lock_guard lock(mutex);
        ending = true;
    }
    for (const auto& worker : workers)
        worker->wake.notify_one();
    for (const auto& worker : workers)
        worker->thread.join();
}

void WorkerPool::run(int count, const std::function<void(int, int)>& part, int threads)
{
    if (count <= 0)
        return;
    {
        std::lock_guard lock(mutex);
        job = &part;
        partCount = count;
        nextPart = 0;
        partsLeft = count;
        jobThreads = std::clamp(threads, 1, size());
        error = nullptr;
        ++generation;
    }
    for (int slot = 1; slot < jobThreads; ++slot)
        workers[slot - 1]->wake.notify_one();
    takeParts(0);
    std::unique_lock lock(mutex);
    // No part left to take does not mean that all have ended: workers may still be inside the
    // caller's function, which must outlive them.
    finished.wait(lock, [this] { return partsLeft == 0; });
    job = nullptr;
    if (error)
        std::rethrow_exception(std::exchange(error, nullptr));
}

bool WorkerPool::takeParts(int slot)
{
    std::unique_lock lock(mutex);
    bool endedJob = false;
    // A worker that woke for an earlier job may find a later one here: it takes part only where
    // the later job wants its slot.
    while (nextPart < partCount && slot < jobThreads) {
        const int index = nextPart++;
        const std::function<void(int, int)>& part = *job;
        lock.unlock();
        std::exception_ptr failure;
        try {
            part(index, slot);
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        if (failure && !error)
            error = failure;
        endedJob = --partsLeft == 0;
    }
    return endedJob;
}

void WorkerPool::work(int slot)
{
    uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock lock(mutex);
            // seen stays behind while a worker is not wanted: with seen 3, generation 5 and its
            // slot below jobThreads, it joins job 5 once.
            workers[slot - 1]->wake.wait(
                lock, [&] { return ending || (generation != seen && slot < jobThreads); });
            if (ending)
                return;
            seen = generation;
        }
        if (takeParts(slot))
            finished.notify_one();
    }
}

int renderThreadCount()
{
    if (const char* setting = std::getenv("ORBIVIEW_RENDER_THREADS")) {
        char* end = nullptr;
        const long count = std::strtol(setting, &end, 10);
        if (end != setting && *end == '\0' && count >= 1 && count <= 64)
            return int(count);
    }
    const int cores = int(std::thread::hardware_concurrency());
    // hardware_concurrency may give 0 for unknown; the resulting -1 is raised to 1.
    return std::clamp(cores - 1, 1, MAX_DEFAULT_RENDER_THREADS);
}
