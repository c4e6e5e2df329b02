// Smooth sampling's costs: the pyramid's build for a 4096 x 2048 and an 8192 x 4096 picture, and
// a 1280 x 800 frame from each at fields of view of 120 and 170 degrees, smooth beside bilinear,
// on one core. Each smooth frame reports x_bilinear, its time over the bilinear frame's of the
// same view (registered first).

#include <benchmark/benchmark.h>

#include <atomic>
#include <map>
#include <string>

#include "FrameTiming.h"
#include "ImagePyramid.h"
#include "KernelFrame.h"
#include "PyramidLevels.h"
#include "renderImageParams.h"

namespace {

constexpr double kDegree = 3.141592653589793 / 180;

// A fixed pseudo-random picture of the given size.
SourcePicture noisePicture(int32_t width, int32_t height)
{
    SourcePicture s{width, height, std::vector<uint32_t>(size_t(width) * height)};
    uint32_t state = 12345;
    for (uint32_t& pixel : s.pixels) {
        state = state * 1664525u + 1013904223u;
        pixel = state >> 8;
    }
    return s;
}

// The picture of the given width, its height half that; made once.
const SourcePicture& panorama(int32_t width)
{
    static std::map<int32_t, SourcePicture> pictures;
    auto found = pictures.find(width);
    if (found == pictures.end()) found = pictures.emplace(width, noisePicture(width, width / 2)).first;
    return found->second;
}

void pyramidBuild(benchmark::State& state, int32_t width)
{
    const SourcePicture& picture = panorama(width);
    const std::atomic<bool> notCancelled{false};
    for (auto _ : state) {
        auto pyramid = ImagePyramid::build(picture.pixels.data(), picture.width, picture.height,
                                           true, notCancelled);
        benchmark::DoNotOptimize(pyramid.get());
    }
}

std::map<std::string, double> bilinearTime;  // ns per pixel by picture and field of view

void frame(benchmark::State& state, int32_t width, int fovDegrees, bool smooth)
{
    const PyramidLevels levels(panorama(width), true);
    KernelFrame frame(panorama(width), PanoramaShape{}, 1280, 800);
    frame.setView(1.0, 0, fovDegrees * kDegree, true);
    if (smooth) levels.attach(frame.params);
    int32_t status = -1;
    const double perPixel = timePerPixel(state, 1280.0 * 800, [&] {
        renderImage(8, 0, 800, &status, &frame.params);
        benchmark::DoNotOptimize(frame.destination.data());
    });
    const std::string view = std::to_string(width) + "/" + std::to_string(fovDegrees);
    if (!smooth)
        bilinearTime[view] = perPixel;
    else if (bilinearTime.count(view))
        state.counters["x_bilinear"] = perPixel / bilinearTime[view];
}

const bool registered = [] {
    for (const int32_t width : {4096, 8192})
        benchmark::RegisterBenchmark(("PyramidBuild/" + std::to_string(width)).c_str(),
                                     pyramidBuild, width)
            ->Unit(benchmark::kMillisecond);
    for (const int32_t width : {4096, 8192})
        for (const int fov : {120, 170})
            for (const bool smooth : {false, true})
                benchmark::RegisterBenchmark(("Frame1280x800/from" + std::to_string(width) + "/fov" +
                                              std::to_string(fov) +
                                              (smooth ? "/smooth" : "/bilinear"))
                                                 .c_str(),
                                             frame, width, fov, smooth)
                    ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
