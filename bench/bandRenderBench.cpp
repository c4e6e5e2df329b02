// The renderer's frame on 1, 2, 4 and 8 threads (bands of grid cells on its worker pool, every
// thread of it; the viewer takes as many as its pace needs) beside a plain copy of the frame, at full HD and 4K,
// bilinear, tilt 0 and 60 degrees at a field of view of 100 degrees, over a real photograph: the
// JPEG named by ORBIVIEW_BENCH_PANORAMA, else the bundled sample. Each renderer benchmark reports
// ns_per_px, cpu_ms (the processor time of all the process's threads per frame), x_copy (its time
// over the copy's) and x_one_thread (the one-thread time over its own: the speed-up), the
// baselines having run before it in the same invocation.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchPanorama.h"
#include "FrameTiming.h"
#include "PanoramaRender.h"
#include "PanoMathModule.h"
#include "timage.h"

namespace {

constexpr double kDegree = 3.141592653589793 / 180;

struct Frame {
    int32_t width, height;
    int tiltDegrees;

    double pixels() const { return double(width) * height; }
    std::string size() const { return std::to_string(width) + "x" + std::to_string(height); }
    std::string name() const { return size() + "/tilt" + std::to_string(tiltDegrees); }
};

const Frame kFrames[] = {{1920, 1080, 0}, {1920, 1080, 60}, {3840, 2160, 0}, {3840, 2160, 60}};

// Nanoseconds per destination pixel: of the copies by size, of one thread by frame.
std::map<std::string, double> baseline;

void frameCopy(benchmark::State& state, Frame f)
{
    baseline["copy " + f.size()] = frameCopyTime(state, f.pixels());
}

void bandRender(benchmark::State& state, Frame f, int threads)
{
    const timage& source = benchPanorama();
    PanoramaRender renderer(&source, 0, 360, -90, 90, true, true, panoMathModuleBytes(), threads);
    if (!renderer.kernelReady()) {
        state.SkipWithError(renderer.kernelFailure().c_str());
        return;
    }
    timage view(f.width, f.height, 4);
    renderer.attachView(&view);
    renderer.setView(1.0, f.tiltDegrees * kDegree, 100 * kDegree);
    renderer.setInterpolationMode(3);  // bilinear
    renderer.updateInterpolation(0, false, false);
    const std::clock_t cpuStart = std::clock();
    const double perPixel = timePerPixel(state, f.pixels(), [&] {
        renderer.renderPassOn(threads);
        benchmark::DoNotOptimize(view.getRow(0));
    });
    state.counters["cpu_ms"] = 1000.0 * double(std::clock() - cpuStart) / CLOCKS_PER_SEC /
                               double(state.iterations());
    if (threads == 1) baseline["one " + f.name()] = perPixel;
    if (baseline.count("copy " + f.size())) state.counters["x_copy"] = perPixel / baseline["copy " + f.size()];
    if (baseline.count("one " + f.name())) state.counters["x_one_thread"] = baseline["one " + f.name()] / perPixel;
}

const bool registered = [] {
    for (const Frame& f : {kFrames[0], kFrames[2]})
        benchmark::RegisterBenchmark(("FrameCopy/" + f.size()).c_str(), frameCopy, f)
            ->Unit(benchmark::kMillisecond);
    for (const Frame& f : kFrames)
        for (const int threads : {1, 2, 4, 8})
            benchmark::RegisterBenchmark(("BandRender/" + f.name() + "/threads" + std::to_string(threads)).c_str(),
                                         bandRender, f, threads)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
