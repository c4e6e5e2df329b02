// The projection kernel against a plain copy of the frame and the exact per-pixel projection,
// at full HD and 4K from an 8192 x 4096 equirectangular source, nearest and bilinear, tilt 0 and
// 60 degrees at a field of view of 100 degrees. A third baseline, SourceReads, only reads the
// source pixels the frame shows, at offsets worked out beforehand, and writes them: the cost of
// the memory accesses alone. Every benchmark reports ns_per_px (time per destination pixel); the
// kernel's also x_copy, x_exact and x_reads, its time over that of each baseline for the same
// frame, when those ran before it in the same invocation (they are registered first).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>

#include "ExactProjection.h"
#include "FrameTiming.h"
#include "KernelFrame.h"
#include "renderImageParams.h"

namespace {

constexpr double kDegree = 3.141592653589793 / 180;

const SourcePicture& panorama()
{
    static const SourcePicture source = [] {
        SourcePicture s{8192, 4096, std::vector<uint32_t>(size_t(8192) * 4096)};
        uint32_t state = 12345;
        for (uint32_t& pixel : s.pixels) {  // a fixed pseudo-random picture
            state = state * 1664525u + 1013904223u;
            pixel = state >> 8;
        }
        return s;
    }();
    return source;
}

struct Frame {
    int32_t width, height;
    bool interpolate;
    int tiltDegrees;

    double pixels() const { return double(width) * height; }
    std::string size() const { return std::to_string(width) + "x" + std::to_string(height); }
    std::string name() const
    {
        return size() + (interpolate ? "/bilinear" : "/nearest") + "/tilt" +
               std::to_string(tiltDegrees);
    }
};

const Frame kFrames[] = {
    {1920, 1080, false, 0}, {1920, 1080, true, 0}, {1920, 1080, false, 60}, {1920, 1080, true, 60},
    {3840, 2160, false, 0}, {3840, 2160, true, 0}, {3840, 2160, false, 60}, {3840, 2160, true, 60},
};

KernelFrame makeFrame(const Frame& f)
{
    KernelFrame frame(panorama(), PanoramaShape{}, f.width, f.height);
    frame.setView(1.0, f.tiltDegrees * kDegree, 100 * kDegree, f.interpolate);
    return frame;
}

// Nanoseconds per destination pixel of the baselines, by frame name (copies by size).
std::map<std::string, double> baseline;

void frameCopy(benchmark::State& state, Frame f)
{
    baseline["copy " + f.size()] = frameCopyTime(state, f.pixels());
}

void exactProjection(benchmark::State& state, Frame f)
{
    KernelFrame frame = makeFrame(f);
    baseline["exact " + f.name()] =
        timePerPixel(state, f.pixels(), [&] { exact::render(frame.params); });
}

void sourceReads(benchmark::State& state, Frame f)
{
    const KernelFrame frame = makeFrame(f);
    const _renderImageParams& p = frame.params;
    std::vector<int32_t> offsets;
    offsets.reserve(size_t(f.pixels()));
    for (int32_t y = 0; y < f.height; ++y)
        for (int32_t x = 0; x < f.width; ++x) {
            const exact::SourcePoint point = exact::project(p, x, y);
            const int32_t row = std::clamp(int32_t(point.row), 0, p.srcHeight - 1);
            offsets.push_back(row * p.srcWidth + int32_t(point.column));
        }
    std::vector<uint32_t> out(offsets.size());
    const uint32_t* source = p.srcPixels;
    baseline["reads " + f.name()] = timePerPixel(state, f.pixels(), [&] {
        for (size_t i = 0; i < offsets.size(); ++i) out[i] = source[offsets[i]];
        benchmark::DoNotOptimize(out.data());
    });
}

void kernel(benchmark::State& state, Frame f)
{
    KernelFrame frame = makeFrame(f);
    int32_t status = -1;
    const double perPixel = timePerPixel(state, f.pixels(), [&] {
        renderImage(8, 0, f.height, &status, &frame.params);
        benchmark::DoNotOptimize(frame.destination.data());
    });
    for (const auto& [counter, key] :
         {std::pair{"x_copy", "copy " + f.size()}, std::pair{"x_exact", "exact " + f.name()},
          std::pair{"x_reads", "reads " + f.name()}})
        if (baseline.count(key)) state.counters[counter] = perPixel / baseline[key];
}

const bool registered = [] {
    for (const Frame& f : {kFrames[0], kFrames[4]})
        benchmark::RegisterBenchmark(("FrameCopy/" + f.size()).c_str(), frameCopy, f);
    for (const Frame& f : kFrames)
        benchmark::RegisterBenchmark(("ExactProjection/" + f.name()).c_str(), exactProjection, f)
            ->Unit(benchmark::kMillisecond);
    for (const Frame& f : kFrames)
        benchmark::RegisterBenchmark(("SourceReads/" + f.name()).c_str(), sourceReads, f)
            ->Unit(benchmark::kMillisecond);
    for (const Frame& f : kFrames)
        benchmark::RegisterBenchmark(("RenderImage/" + f.name()).c_str(), kernel, f)
            ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
