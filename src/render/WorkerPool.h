#pragma once
// A fixed set of threads that share the parts of one job at a time: the renderer's bands of a
// frame. The thread that runs a job takes parts too, so a pool of size 1 has no threads of its own
// and runs every part inline. Idle workers sleep, each on a condition variable of its own, so
// that a job wakes only the workers it wants; they never spin.
//
// Threads: run is called by one thread at a time (the render thread); the parts run on that
// thread and on the workers, each part once.

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class WorkerPool {
public:
    // size threads take part in each job, the caller among them: size - 1 workers are started.
    // A size below 1 counts as 1. Where the system gives fewer threads, the pool is the workers
    // it could start (size() tells).
    explicit WorkerPool(int size);
    // Wakes the workers and joins them; no job may be running.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int size() const { return int(workers.size()) + 1; }

    // Runs part(index, slot) for every index in [0, count) and returns when all have ended. The
    // caller and the workers of the lowest slots take part, as many threads as threads says (at
    // least 1, at most size()); the other workers sleep on. slot, below that number, names the
    // thread that runs the part, so that each thread may keep its own scratch memory. When parts
    // throw, the rest still run and the first error is rethrown here.
    void run(int count, const std::function<void(int index, int slot)>& part, int threads);

private:
    void work(int slot);
    // Takes parts of the current job until none is left; true when this thread ended the job.
    bool takeParts(int slot);

    struct Worker {
        std::condition_variable wake;  // a new job for this worker, or the end
        std::thread thread;
    };
    // Slot s is workers[s - 1]; the list does not change while the threads run.
    std::vector<std::unique_ptr<Worker>> workers;

    // Guarded by mutex: the job that runs, and the hand-over to and from the workers.
    std::mutex mutex;
    std::condition_variable finished;  // the last part of the job ended
    const std::function<void(int, int)>* job = nullptr;
    int partCount = 0;
    int nextPart = 0;
    int partsLeft = 0;
    int jobThreads = 0;       // the threads that take part in the job: slots below it
    uint64_t generation = 0;  // counts jobs, so that a worker takes part in each once
    bool ending = false;
    std::exception_ptr error;
};

// The pool size for the renderer on this machine: ORBIVIEW_RENDER_THREADS when it holds a number
// from 1 to 64, else the machine's cores minus one (the main thread presents meanwhile), at most
// MAX_DEFAULT_RENDER_THREADS, at least 1.
int renderThreadCount();
