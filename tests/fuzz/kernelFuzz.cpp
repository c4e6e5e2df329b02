// Fuzz target: the projection kernel (src/kernel) called directly, in one of two ways that the
// first input byte picks:
//   host   a small source and destination, the panorama's angular extent and a view, the record
//          filled by the renderer's formulas (src/render/PanoramaRender.cpp); the view either
//          inside the kernel's contract (pan in [0, 2 pi), tilt in [-pi/2, pi/2]) or raw doubles;
//   raw    every field of the record and every argument of the call raw, which the kernel must
//          refuse by itself when they are unsound.
// Both may attach pyramid levels of random pixels: in the host mode of the sizes the source has,
// in the raw mode with a count and sizes now and then spoilt, which the kernel must refuse.
// Every buffer is allocated at exactly the size the record gives, so that AddressSanitizer sees
// any access beyond it.

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include "Angles.h"
#include "Implementation.h"
#include "renderImageParams.h"

namespace {

// The sizes that are allocated; the raw mode's other sizes are ones the kernel must refuse.
constexpr int32_t kMaxSourceSide = 64;
constexpr int32_t kMaxDestinationWidth = 128;
constexpr int32_t kMaxDestinationHeight = 64;
// Each coordinate table holds an entry for every destination column and 8 more.
constexpr int32_t kTableSlack = 8;

double rawDouble(FuzzedDataProvider& input)
{
    return std::bit_cast<double>(input.ConsumeIntegral<uint64_t>());
}

// A side for the raw mode: mostly one that can be allocated, sometimes a hostile one.
int32_t rawSide(FuzzedDataProvider& input, int32_t allocatable)
{
    constexpr int32_t hostile[] = {0, -1, std::numeric_limits<int32_t>::min(),
                                   std::numeric_limits<int32_t>::max()};
    if (input.ConsumeIntegralInRange(0, 7) == 0) return input.PickValueInArray(hostile);
    return input.ConsumeIntegralInRange(1, allocatable);
}

bool allocatable(int32_t side, int32_t limit)
{
    return side >= 1 && side <= limit;
}

// The memory of one call, each block exactly as large as the record says (one element where
// the record's sizes are hostile: the kernel must not touch it then).
struct Frame {
    Frame(FuzzedDataProvider& input, int32_t sourceWidth, int32_t sourceHeight,
          int32_t destinationWidth, int32_t destinationHeight)
    {
        const bool sourceFits = allocatable(sourceWidth, kMaxSourceSide) &&
                                allocatable(sourceHeight, kMaxSourceSide);
        const bool destinationFits = allocatable(destinationWidth, kMaxDestinationWidth) &&
                                     allocatable(destinationHeight, kMaxDestinationHeight);
        const size_t sourcePixels = sourceFits ? size_t(sourceWidth) * sourceHeight : 1;
        source.reset(new uint32_t[sourcePixels]);
        for (size_t i = 0; i < sourcePixels; ++i) source[i] = input.ConsumeIntegral<uint32_t>();
        destination.reset(new uint32_t[destinationFits ? size_t(destinationWidth) * destinationHeight : 1]);
        const size_t entries = destinationFits ? size_t(destinationWidth) + kTableSlack : 1;
        for (auto& table : tables) table.reset(new coordEntry[entries]);
    }

    std::unique_ptr<uint32_t[]> source;
    std::unique_ptr<uint32_t[]> destination;
    std::unique_ptr<coordEntry[]> tables[4];
};

// Levels 1 .. count of a source of the given size (both allocatable), each of the size the kernel
// expects and allocated at exactly that size, its pixels from the input.
struct Levels {
    Levels(FuzzedDataProvider& input, int32_t sourceWidth, int32_t sourceHeight, int32_t count)
    {
        int32_t width = sourceWidth, height = sourceHeight;
        for (int32_t n = 0; n < count; ++n) {
            width = (width + 1) / 2;
            height = (height + 1) / 2;
            const size_t size = size_t(width) * height;
            pixels.emplace_back(new uint32_t[size]);
            for (size_t i = 0; i < size; ++i) pixels.back()[i] = input.ConsumeIntegral<uint32_t>();
            levels.push_back({pixels.back().get(), width, height});
        }
    }

    void attach(_renderImageParams& block) const
    {
        block.levelCount = int32_t(levels.size());
        block.levels = levels.data();
    }

    std::vector<std::unique_ptr<uint32_t[]>> pixels;
    std::vector<pyramidLevel> levels;
};

// The most levels the kernel accepts, and enough to halve any fuzzed source to one pixel.
constexpr int32_t kMaxLevels = 22;
constexpr int32_t kLevelsToOnePixel = 7;

void attach(const Frame& frame, _renderImageParams& block)
{
    block.coordTable0 = frame.tables[0].get();
    block.coordTable1 = frame.tables[1].get();
    block.coordTable2 = frame.tables[2].get();
    block.coordTable3 = frame.tables[3].get();
    block.destPixels = frame.destination.get();
    block.srcPixels = frame.source.get();
}

void callKernel(const kernel::Implementation& implementation, int32_t step, int32_t firstRow,
                int32_t endRow, int32_t* status, const _renderImageParams& block)
{
    if (status) *status = 0;
    if (kernel::renderImageWith(implementation, step, firstRow, endRow, status, &block) != 0)
        __builtin_trap();
    if (status && *status != -1) __builtin_trap();
}

// The frame call of src/render/PanoramaRender.cpp for a panorama and a view.
void renderAsHost(FuzzedDataProvider& input, const kernel::Implementation& implementation)
{
    const int32_t sourceWidth = input.ConsumeIntegralInRange(1, kMaxSourceSide);
    const int32_t sourceHeight = input.ConsumeIntegralInRange(1, kMaxSourceSide);
    const int32_t width = input.ConsumeIntegralInRange(1, kMaxDestinationWidth);
    const int32_t height = input.ConsumeIntegralInRange(1, kMaxDestinationHeight);
    const bool spherical = input.ConsumeBool();
    const bool interpolate = input.ConsumeBool();
    const bool withinContract = input.ConsumeBool();
    const int32_t levelCount = input.ConsumeIntegralInRange(0, kLevelsToOnePixel);
    const double panMin = degreesToRadians(rawDouble(input));
    const double panMax = degreesToRadians(rawDouble(input));
    const double tiltMin = degreesToRadians(rawDouble(input));
    const double tiltMax = degreesToRadians(rawDouble(input));
    double pan = rawDouble(input);
    double tilt = rawDouble(input);
    const double fov = rawDouble(input);
    if (withinContract) {
        // What the host guarantees: a usable record (src/shell/RecordOptions.h damagedField), a
        // destination of at least 2 x 1 pixels and a finite view inside the kernel's ranges.
        if (!(panMax > panMin) || !(tiltMax > tiltMin) || !std::isfinite(panMax - panMin) ||
            !std::isfinite(tiltMax - tiltMin) || width < 2 || !std::isfinite(pan) ||
            !std::isfinite(tilt) || !(fov > 0 && fov < PI))
            return;
        pan = std::fmod(pan, TWO_PI);
        if (pan < 0) pan += TWO_PI;
        if (!(pan < TWO_PI)) pan = 0;
        tilt = std::fmin(std::fmax(tilt, -HALF_PI), HALF_PI);
    }

    const Frame frame(input, sourceWidth, sourceHeight, width, height);
    _renderImageParams block{};
    const double pixelsPerRadian = sourceWidth / (panMax - panMin);
    const double topEdge = spherical ? pixelsPerRadian * tiltMin : pixelsPerRadian * std::tan(tiltMin);
    const double bottomEdge = spherical ? pixelsPerRadian * tiltMax : pixelsPerRadian * std::tan(tiltMax);
    const double rowScale = (bottomEdge - topEdge) / sourceHeight;
    const int32_t halfWidth = width / 2;
    block.destHeight = height;
    block.destWidth = width;
    block.centerColumn = int32_t(width * 0.5);
    block.planeScale = halfWidth == 0 ? 0.0 : std::tan(fov * 0.5) * pixelsPerRadian / halfWidth;
    block.tilt = tilt;
    block.pan = pan;
    block.pixelsPerRadian = pixelsPerRadian;
    block.spherical = spherical;
    block.horizonRow = -topEdge / rowScale;
    block.verticalScale = verticalScaleFor(sourceHeight, bottomEdge - topEdge);
    block.interpolate = interpolate;
    block.srcWidthFixed = sourceWidth * 256;
    block.srcHeightFixed = sourceHeight * 256;
    block.seamCheckWidth = width;
    block.srcWidth = sourceWidth;
    block.srcHeight = sourceHeight;
    attach(frame, block);
    const Levels levels(input, sourceWidth, sourceHeight, levelCount);
    levels.attach(block);
    int32_t status;
    callKernel(implementation, 8, 0, height, &status, block);
}

// Raw record fields and call arguments.
void renderRaw(FuzzedDataProvider& input, const kernel::Implementation& implementation)
{
    _renderImageParams block{};
    block.destWidth = rawSide(input, kMaxDestinationWidth);
    block.destHeight = rawSide(input, kMaxDestinationHeight);
    block.srcWidth = rawSide(input, kMaxSourceSide);
    block.srcHeight = rawSide(input, kMaxSourceSide);
    const bool soundFixed = input.ConsumeBool();
    const auto fixed = [&](int32_t side) {
        return soundFixed && allocatable(side, kMaxSourceSide) ? side * 256
                                                               : input.ConsumeIntegral<int32_t>();
    };
    block.srcWidthFixed = fixed(block.srcWidth);
    block.srcHeightFixed = fixed(block.srcHeight);
    block.seamCheckWidth = input.ConsumeBool() ? block.destWidth : input.ConsumeIntegral<int32_t>();
    block.centerColumn = input.ConsumeIntegral<int32_t>();
    block.planeScale = rawDouble(input);
    block.tilt = rawDouble(input);
    block.pan = rawDouble(input);
    block.pixelsPerRadian = rawDouble(input);
    block.horizonRow = rawDouble(input);
    block.verticalScale = rawDouble(input);
    block.spherical = input.ConsumeIntegral<uint8_t>();
    block.interpolate = input.ConsumeIntegral<uint8_t>();
    constexpr int32_t steps[] = {8, 1};
    const int32_t step = input.ConsumeBool() ? input.PickValueInArray(steps) : input.ConsumeIntegral<int32_t>();
    const int32_t firstRow = input.ConsumeBool() ? 0 : input.ConsumeIntegral<int32_t>();
    const int32_t endRow = input.ConsumeBool() ? block.destHeight : input.ConsumeIntegral<int32_t>();
    const uint8_t nulls = input.ConsumeIntegral<uint8_t>();
    const bool withStatus = input.ConsumeBool();
    // Levels mostly of a sound count, now and then a hostile one with none allocated.
    const int32_t levelCount = input.ConsumeIntegralInRange(0, 7) != 0
                                   ? input.ConsumeIntegralInRange(0, kMaxLevels)
                                   : input.ConsumeIntegral<int32_t>();
    const bool levelsAllocatable = allocatable(block.srcWidth, kMaxSourceSide) &&
                                   allocatable(block.srcHeight, kMaxSourceSide) &&
                                   levelCount >= 0 && levelCount <= kMaxLevels;
    const uint8_t spoilt = input.ConsumeIntegral<uint8_t>();

    const Frame frame(input, block.srcWidth, block.srcHeight, block.destWidth, block.destHeight);
    attach(frame, block);
    // Some memory missing, which the kernel must refuse.
    if (nulls & 1) block.coordTable0 = nullptr;
    if (nulls & 2) block.coordTable1 = nullptr;
    if (nulls & 4) block.destPixels = nullptr;
    if (nulls & 8) block.srcPixels = nullptr;
    Levels levels(input, block.srcWidth, block.srcHeight, levelsAllocatable ? levelCount : 0);
    levels.attach(block);
    if (!levelsAllocatable) block.levelCount = levelCount;  // with no level behind it
    // A level's size or pixels spoilt, or the levels missing: a kernel that does not refuse them
    // reads beyond what was allocated.
    if (!levels.levels.empty() && (spoilt & 0xF0) != 0) {
        pyramidLevel& level = levels.levels[(spoilt >> 4) % levels.levels.size()];
        switch (spoilt & 3) {
        case 0: level.width += 1; break;
        case 1: level.height += 1; break;
        case 2: level.pixels = nullptr; break;
        default: block.levels = nullptr; break;
        }
    }
    int32_t status;
    callKernel(implementation, step, firstRow, endRow, withStatus ? &status : nullptr, block);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const uint8_t choice = data[0];
    FuzzedDataProvider input(data + 1, size - 1);
    // The vector paths where the processor has them, each one also left out.
    const kernel::Implementation available = kernel::processorImplementation();
    const kernel::Implementation implementation{
        .vectorProjection = available.vectorProjection && (choice & 2) != 0,
        .vectorFill = available.vectorFill && (choice & 4) != 0};
    if (choice & 1)
        renderRaw(input, implementation);
    else
        renderAsHost(input, implementation);
    return 0;
}
