// The renderer's life cycle, its kernel module, the frame call and the interpolation policies.
// The view geometry is in ViewGeometry.cpp.

#include "PanoramaRender.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <new>

#include "Angles.h"
#include "ImagePyramid.h"
#include "ModuleLoader.h"
#include "PanoMathModule.h"
#include "timage.h"

PanoramaRender::PanoramaRender(const timage* panorama, double panMin, double panMax,
                               double tiltMin, double tiltMax, bool spherical, bool wrapPan,
                               std::optional<PixelSize> fullSize)
    : PanoramaRender(panorama, panMin, panMax, tiltMin, tiltMax, spherical, wrapPan,
                     panoMathModuleBytes(), renderThreadCount(), fullSize)
{
}

PanoramaRender::PanoramaRender(const timage* panorama, double panMinDegrees,
                               double panMaxDegrees, double tiltMinDegrees,
                               double tiltMaxDegrees, bool spherical, bool wrapPan,
                               std::span<const uint8_t> kernelModuleBytes,
                               int renderThreads, std::optional<PixelSize> fullSize)
    : picture(panorama),
      panMin(degreesToRadians(panMinDegrees)),
      panMax(degreesToRadians(panMaxDegrees)),
      tiltMin(degreesToRadians(tiltMinDegrees)),
      tiltMax(degreesToRadians(tiltMaxDegrees)),
      spherical(spherical),
      wrapPan(wrapPan),
      panRange(panMax - panMin),
      tiltRange(tiltMax - tiltMin),
      panoWidth(fullSize ? fullSize->width : panorama->getWidth()),
      panoHeight(fullSize ? fullSize->height : panorama->getHeight()),
      workers(renderThreads),
      coordTables(workers.size())
{
    const Scales scales = scalesFor(panoWidth, panoHeight);
    pixelsPerRadian = scales.pixelsPerRadian;
    horizonRow = scales.horizonRow;
    verticalScale = scales.verticalScale;
    replacePanorama(panorama);

    loadKernel(kernelModuleBytes);
}

// The width spans the pan range and the rows the tilt range, each exactly; the edges' heights
// place the horizon row.
PanoramaRender::Scales PanoramaRender::scalesFor(int32_t width, int32_t height) const
{
    const double P = width / panRange;
    const double topEdge = spherical ? P * tiltMin : P * std::tan(tiltMin);
    const double bottomEdge = spherical ? P * tiltMax : P * std::tan(tiltMax);
    const double rowScale = (bottomEdge - topEdge) / height;
    return {P, -topEdge / rowScale, verticalScaleFor(height, bottomEdge - topEdge)};
}

void PanoramaRender::replacePanorama(const timage* replacement)
{
    replacePanorama(replacement, {{replacement->getWidth(), replacement->getHeight()}, 0, 0});
}

// The kernel sees a window as a picture of its own whose first column lies at pan 0: the view's
// pan turns by the window's left edge and the horizon moves up by its top.
void PanoramaRender::replacePanorama(const timage* replacement, const PictureWindow& window)
{
    picture = replacement;
    panoPixels = picture->getRow(0);
    pictureWidth = picture->getWidth();
    pictureHeight = picture->getHeight();
    panoWidthFixed = pictureWidth * 256;
    panoHeightFixed = pictureHeight * 256;
    const Scales scales = scalesFor(window.whole.width, window.whole.height);
    picturePixelsPerRadian = scales.pixelsPerRadian;
    pictureHorizonRow = scales.horizonRow - window.top;
    pictureVerticalScale = scales.verticalScale;
    pictureLeftPan = window.left / scales.pixelsPerRadian;
    attachPyramid(nullptr);
}

void PanoramaRender::attachPyramid(std::unique_ptr<const ImagePyramid> attached)
{
    pyramidLevels.clear();
    pyramid.reset();
    if (!attached || attached->source() != panoPixels || attached->levels().empty() ||
        attached->levels()[0].width != (pictureWidth + 1) / 2 ||
        attached->levels()[0].height != (pictureHeight + 1) / 2)
        return;
    try {
        for (const ImagePyramid::Level& level : attached->levels())
            pyramidLevels.push_back({level.pixels.get(), level.width, level.height});
        pyramid = std::move(attached);
    } catch (const std::bad_alloc&) {
        pyramidLevels.clear();  // bilinear, as without a pyramid
    }
}

bool PanoramaRender::pictureCloses() const
{
    return turnSpansWidth(picturePixelsPerRadian, pictureWidth);
}

PanoramaRender::~PanoramaRender() = default;

void PanoramaRender::loadKernel(std::span<const uint8_t> bytes)
{
    std::string reason;
    kernelModule = LoadedModule::load(bytes, PANO_MATH_FILE_NAME, reason);
    if (kernelModule) {
        entry = reinterpret_cast<renderImageFn>(kernelModule->symbol("renderImage"));
        if (!entry) {
            reason = "the projection module has no entry renderImage";
            kernelModule.reset();
        }
    }
    if (!entry)
        failure = "The renderer could not be made ready: " + reason;
}

const std::string& PanoramaRender::kernelPath() const
{
    static const std::string none;
    return kernelModule ? kernelModule->path() : none;
}

void PanoramaRender::attachView(timage* image)
{
    if (!view || image->getWidth() != destWidth) {
        // The old tables go first; until the new ones exist there is no destination, so that a
        // failed allocation leaves a renderer that renders nothing rather than one without
        // tables.
        view = nullptr;
        viewPixels = nullptr;
        destWidth = destHeight = 0;
        const size_t entries = size_t(image->getWidth()) + GRID_STEP;
        for (auto& tables : coordTables)
            for (auto& table : tables)
                table.reset();
        for (auto& tables : coordTables)
            for (auto& table : tables)
                table = std::make_unique_for_overwrite<coordEntry[]>(entries);
    }

    view = image;
    destWidth = image->getWidth();
    destHeight = image->getHeight();
    viewPixels = destHeight > 0 ? image->getRow(0) : nullptr;
    viewCentreX = destWidth * 0.5;
    currentPlaneScale = planeScaleFor(current.fov);

    setView(current.pan, current.tilt, current.fov);
}

void PanoramaRender::renderPass()
{
    const int threads =
        lastPassWorkMs > 0
            ? int(std::clamp(std::ceil(lastPassWorkMs / PASS_TARGET_MS), 1.0, double(workers.size())))
            : workers.size();
    renderPassOn(threads);
}

void PanoramaRender::renderPassOn(int threads)
{
    ++passes;
    setView(current.pan, current.tilt, current.fov);
    threads = std::clamp(threads, 1, workers.size());
    // A few bands per thread, so that one that costs more (the rows around a pole) does not hold
    // up the frame; those toward the pole that the view turns to go first (the lowest when it
    // looks down), so that the cheaper ones even out the threads' ends.
    const int32_t cells = (destHeight + GRID_STEP - 1) / GRID_STEP;
    const int32_t bands = std::min(cells, 6 * threads);
    const bool lowestFirst = current.tilt > 0;
    using Clock = std::chrono::steady_clock;
    // The pass's work: the time its bands took, without the waits for threads.
    std::atomic<Clock::rep> work{0};
    const auto timed = [&](auto&& renderBand) {
        const Clock::time_point start = Clock::now();
        renderBand();
        work.fetch_add((Clock::now() - start).count(), std::memory_order_relaxed);
    };
    try {
        if (threads == 1) {
            timed([&] { render(GRID_STEP, 0, destHeight); });
        } else {
            workers.run(bands, [&](int part, int slot) {
                const int band = lowestFirst ? bands - 1 - part : part;
                const auto cellRow = [&](int boundary) {
                    return GRID_STEP * int32_t(int64_t(cells) * boundary / bands);
                };
                int32_t status;
                timed([&] {
                    renderWith(slot, GRID_STEP, cellRow(band),
                               std::min(cellRow(band + 1), destHeight), status);
                });
            }, threads);
        }
    } catch (...) {
        // The frame keeps what the kernel wrote before the error.
    }
    lastPassWorkMs = std::chrono::duration<double, std::milli>(Clock::duration(work.load())).count();
}

int32_t PanoramaRender::render(int32_t step, int32_t firstRow, int32_t endRow)
{
    return renderWith(0, step, firstRow, endRow, renderStatus);
}

int32_t PanoramaRender::renderWith(int slot, int32_t step, int32_t firstRow, int32_t endRow,
                                   int32_t& status)
{
    if (!entry || !hasUsableView())
        return 0;
    const auto& tables = coordTables[slot];

    _renderImageParams block{};
    block.destHeight = destHeight;
    block.destWidth = destWidth;
    block.centerColumn = int32_t(viewCentreX);
    // The kernel works in the picture's pixels: its lengths are the view's scaled to them (by
    // exactly 1 for the panorama's own size).
    block.planeScale = currentPlaneScale * (picturePixelsPerRadian / pixelsPerRadian);
    block.tilt = current.tilt;
    block.pan = current.pan - pictureLeftPan;
    block.pixelsPerRadian = picturePixelsPerRadian;
    block.coordTable0 = tables[0].get();
    block.coordTable1 = tables[1].get();
    block.coordTable2 = tables[2].get();
    block.coordTable3 = tables[3].get();
    block.spherical = spherical;
    block.horizonRow = pictureHorizonRow;
    block.verticalScale = pictureVerticalScale;
    block.interpolate = interpolate;
    block.srcWidthFixed = panoWidthFixed;
    block.srcHeightFixed = panoHeightFixed;
    block.seamCheckWidth = view->getWidth();
    block.destPixels = viewPixels;
    block.srcPixels = panoPixels;
    block.srcWidth = pictureWidth;
    block.srcHeight = pictureHeight;
    block.levelCount = int32_t(pyramidLevels.size());
    block.levels = pyramidLevels.data();

    status = -1;
    return entry(step, firstRow, endRow, &status, &block);
}

const char* PanoramaRender::interpolationModeName(int32_t mode)
{
    static constexpr const char* names[] = {"nearest", "smooth when still",
                                            "smooth unless dragging", "smooth", "adaptive"};
    return mode >= 0 && mode < 5 ? names[mode] : "";
}

bool PanoramaRender::updateInterpolation(int32_t frameMs, bool interacting, bool autoRotating)
{
    const bool before = interpolate;
    switch (interpolationPolicy) {
    case 0:
        interpolate = false;
        break;
    case 1:
        interpolate = !interacting && !autoRotating;
        break;
    case 2:
        interpolate = !interacting;
        break;
    case 3:
        interpolate = true;
        break;
    case 4:
        interpolate = adaptive.decide(passes, frameMs, interacting || autoRotating, interpolate);
        break;
    default:
        break;
    }
    return interpolate != before;
}
