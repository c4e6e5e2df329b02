#pragma once
// Encodes a row of tiles on several threads: every tile is its own JPEG, so they are made in any
// order and kept in theirs.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

// The threads the writer encodes on: the machine's cores.
inline int encodingWorkers() { return int(std::max(1u, std::thread::hardware_concurrency())); }

// encodeTile(i, worker) for every i below count, on at most `workers` threads, worker telling the
// thread (0 .. workers - 1) so that each may keep its own encoder. The results in the order of i.
template <typename EncodeTile>
std::vector<std::vector<uint8_t>> encodeTiles(size_t count, int workers, EncodeTile&& encodeTile)
{
    std::vector<std::vector<uint8_t>> tiles(count);
    std::atomic<size_t> next{0};
    auto work = [&](int worker) {
        for (size_t i; (i = next.fetch_add(1)) < count;) tiles[i] = encodeTile(i, worker);
    };
    const int threads = int(std::min<size_t>(size_t(workers), count));
    std::vector<std::thread> helpers;
    for (int worker = 1; worker < threads; ++worker) helpers.emplace_back(work, worker);
    work(0);
    for (std::thread& helper : helpers) helper.join();
    return tiles;
}
