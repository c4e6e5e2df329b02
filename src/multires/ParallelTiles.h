#pragma once
// Works on tiles on several threads: every tile is its own JPEG, so they are made or decoded in
// any order and kept in theirs.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

// The threads tiles are encoded and decoded on: the machine's cores.
inline int encodingWorkers() { return int(std::max(1u, std::thread::hardware_concurrency())); }

// work(i, worker) for every i below count, on at most `workers` threads, worker telling the
// thread (0 .. workers - 1) so that each may keep its own coder.
template <typename Work>
void forEachTile(size_t count, int workers, Work&& work)
{
    std::atomic<size_t> next{0};
    auto run = [&](int worker) {
        for (size_t i; (i = next.fetch_add(1)) < count;) work(i, worker);
    };
    const int threads = int(std::min<size_t>(size_t(workers), count));
    std::vector<std::thread> helpers;
    for (int worker = 1; worker < threads; ++worker) helpers.emplace_back(run, worker);
    run(0);
    for (std::thread& helper : helpers) helper.join();
}

// encodeTile(i, worker) for every i below count, as forEachTile runs them; the results in the
// order of i.
template <typename EncodeTile>
std::vector<std::vector<uint8_t>> encodeTiles(size_t count, int workers, EncodeTile&& encodeTile)
{
    std::vector<std::vector<uint8_t>> tiles(count);
    forEachTile(count, workers, [&](size_t i, int worker) { tiles[i] = encodeTile(i, worker); });
    return tiles;
}
