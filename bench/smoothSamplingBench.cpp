// Smooth sampling's costs over a real photograph (the JPEG named by ORBIVIEW_BENCH_PANORAMA, else
// the bundled sample): the pyramid's build, and a 1280 x 800 frame at fields of view of 120 and
// 170 degrees, smooth beside bilinear, on one core. Each smooth frame reports x_bilinear, its
// time over the bilinear frame's of the same view (registered first).

#include <benchmark/benchmark.h>

#include <atomic>
#include <map>
#include <string>

#include "BenchPanorama.h"

#include "FrameTiming.h"
#include "ImagePyramid.h"
#include "KernelFrame.h"
#include "PyramidLevels.h"
#include "renderImageParams.h"

namespace {

constexpr double kDegree = 3.141592653589793 / 180;

// The photograph as the kernel's source; copied once.
const SourcePicture& panorama()
{
    static const SourcePicture picture = [] {
        const timage& photo = benchPanorama();
        const uint32_t* pixels = photo.getRow(0);
        const size_t count = size_t(photo.getWidth()) * photo.getHeight();
        return SourcePicture{photo.getWidth(), photo.getHeight(), {pixels, pixels + count}};
    }();
    return picture;
}

void pyramidBuild(benchmark::State& state)
{
    const SourcePicture& picture = panorama();
    const std::atomic<bool> notCancelled{false};
    for (auto _ : state) {
        auto pyramid = ImagePyramid::build(picture.pixels.data(), picture.width, picture.height,
                                           true, notCancelled);
        benchmark::DoNotOptimize(pyramid.get());
    }
}

std::map<int, double> bilinearTime;  // ns per pixel by field of view

void frame(benchmark::State& state, int fovDegrees, bool smooth)
{
    const PyramidLevels levels(panorama(), true);
    KernelFrame frame(panorama(), PanoramaShape{}, 1280, 800);
    frame.setView(1.0, 0, fovDegrees * kDegree, true);
    if (smooth) levels.attach(frame.params);
    int32_t status = -1;
    const double perPixel = timePerPixel(state, 1280.0 * 800, [&] {
        renderImage(8, 0, 800, &status, &frame.params);
        benchmark::DoNotOptimize(frame.destination.data());
    });
    if (!smooth)
        bilinearTime[fovDegrees] = perPixel;
    else if (bilinearTime.count(fovDegrees))
        state.counters["x_bilinear"] = perPixel / bilinearTime[fovDegrees];
}

const bool registered = [] {
    benchmark::RegisterBenchmark("PyramidBuild", pyramidBuild)->Unit(benchmark::kMillisecond);
    for (const int fov : {120, 170})
        for (const bool smooth : {false, true})
            benchmark::RegisterBenchmark(
                ("Frame1280x800/fov" + std::to_string(fov) + (smooth ? "/smooth" : "/bilinear"))
                    .c_str(),
                frame, fov, smooth)
                ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
