#pragma once
// What the frame benchmarks share: the timed loop that reports ns_per_px (time per destination
// pixel), and a plain copy of a frame, the baseline they are measured against.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

// Runs the timed loop over work for a frame of `pixels`, reports ns_per_px and returns it.
template <class Work>
double timePerPixel(benchmark::State& state, double pixels, Work&& work)
{
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        work();
        benchmark::ClobberMemory();
    }
    const std::chrono::duration<double, std::nano> elapsed =
        std::chrono::steady_clock::now() - start;
    state.counters["ns_per_px"] = benchmark::Counter(
        pixels, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    return elapsed.count() / double(state.iterations()) / pixels;
}

// A copy of a frame of `pixels` 32-bit pixels; its ns_per_px.
inline double frameCopyTime(benchmark::State& state, double pixels)
{
    const std::vector<uint32_t> from(static_cast<size_t>(pixels), 0x00123456);
    std::vector<uint32_t> to(from.size());
    return timePerPixel(state, pixels, [&] {
        std::memcpy(to.data(), from.data(), from.size() * sizeof(uint32_t));
        benchmark::DoNotOptimize(to.data());
    });
}
