#pragma once
// The renderer: the view state of one panorama (pan, tilt, field of view and their limits), the
// projection kernel module, and one frame per renderPass into the attached destination image,
// its bands of grid cells shared by a pool of threads.
// Not thread-safe: one thread drives it (the viewer's render thread, the tool's only one) and
// alone calls its functions, the accessors included; the panel attaches images only while that
// thread is parked.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "AdaptiveSampling.h"
#include "Angles.h"
#include "RecordDefaults.h"
#include "Tunables.h"
#include "WorkerPool.h"
#include "renderImageParams.h"

class timage;
class ImagePyramid;
class LoadedModule;

// A picture's size in pixels.
struct PixelSize {
    int32_t width;
    int32_t height;
};

// Where a picture rendered from lies in a larger picture of the whole panorama (a level of a
// multires file): the larger one's size and the picture's first column and row in it. The
// column may be negative or the picture may run past the right edge, its columns then taken
// round the seam.
struct PictureWindow {
    PixelSize whole;
    int32_t left = 0;
    int32_t top = 0;
};

class PanoramaRender {
public:
    // Angles in degrees; panorama at least 1 x 1, one block, outliving the renderer (or its
    // replacement). The view, its limits and screenToPano are measured in the pixels of the
    // panorama at fullSize, by default the picture's own size: a picture of the panorama at a
    // reduced scale can be shown until the full one replaces it, the view as it will be from the
    // first frame on. Loads the kernel module embedded in the program; when that fails the view
    // state is still set up, render() does nothing and kernelFailure() tells why. Frames are
    // rendered by renderThreadCount() threads.
    PanoramaRender(const timage* panorama, double panMin, double panMax, double tiltMin,
                   double tiltMax, bool spherical, bool wrapPan,
                   std::optional<PixelSize> fullSize = std::nullopt);
    // The same with the kernel module's bytes given (tests hand in stand-ins) and renderThreads
    // threads for a frame (1: the frame in one kernel call on the calling thread).
    PanoramaRender(const timage* panorama, double panMin, double panMax, double tiltMin,
                   double tiltMax, bool spherical, bool wrapPan,
                   std::span<const uint8_t> kernelModuleBytes, int renderThreads,
                   std::optional<PixelSize> fullSize = std::nullopt);
    ~PanoramaRender();
    PanoramaRender(const PanoramaRender&) = delete;
    PanoramaRender& operator=(const PanoramaRender&) = delete;

    bool kernelReady() const { return entry != nullptr; }
    // The threads that render a frame, the caller of renderPass among them.
    int renderThreads() const { return workers.size(); }
    const std::string& kernelFailure() const { return failure; }
    // Full path of the module file written for this renderer (empty when none was written).
    const std::string& kernelPath() const;

    // Makes image (one-block, 4 bytes per pixel) the destination, makes the coordinate tables
    // for its width (unless the destination before had that width: switching among frames of
    // one size costs nothing) and re-applies the view. Throws std::bad_alloc when the tables
    // cannot be had; the renderer then has no destination (render does nothing) until the next
    // attachView.
    void attachView(timage* image);
    // From the next frame on, renders from `picture` (at least 1 x 1, one block, outliving the
    // renderer or its replacement), another scale of the same panorama: the full picture once
    // its decode has ended, after a reduced one. The view, its limits and everything measured
    // in the panorama's pixels stay; so do the destination and the settings. The render thread,
    // between passes.
    void replacePanorama(const timage* picture);
    // The same with a picture that shows only `window` of a picture of the whole panorama: the
    // view and its limits stay those of the whole panorama, and a frame equals the one rendered
    // from the whole picture wherever the view reads only inside the window.
    void replacePanorama(const timage* picture, const PictureWindow& window);
    // From the next frame on, smooth sampling takes the pixels whose footprint exceeds a
    // picture pixel from the pyramid's levels; null (the start): bilinear everywhere. The
    // renderer keeps the pyramid until another one or replacePanorama replaces it; one of
    // another picture than the one rendered from is dropped at once. The render thread, between
    // passes.
    void attachPyramid(std::unique_ptr<const ImagePyramid> pyramid);
    // Whether the picture rendered from closes horizontally (a full turn spans its width), as
    // its pyramid must know.
    bool pictureCloses() const;
    // The only way the view changes (radians): normalise, clamp, keep inside the panorama.
    // A non-finite angle is refused: the view keeps its values. Without a destination of at
    // least 2 x 1 pixels only the normalisation and the clamps apply.
    void setView(double pan, double tilt, double fov);
    // Renders the current view into the destination, re-applying the limits first: in bands of
    // whole grid cells, one kernel call each, on the pool (one call over the frame on one thread;
    // the bits are the same). Errors of the kernel calls are swallowed. The first pass takes
    // every thread of the pool; each later one as many as bring it to about PASS_TARGET_MS by the
    // last pass's work (the time its bands took), since each thread wakes to cold caches and
    // more of them than the pace needs cost processor time without a frame more.
    void renderPass();
    // The same on `threads` of the pool's threads (1 to its size): for benchmarks.
    void renderPassOn(int threads);
    // One kernel call over grid rows firstRow .. endRow (endRow at most viewHeight) with the
    // first thread's tables. Returns the kernel's result (0); does nothing and returns 0 when
    // the kernel is not ready or the destination is narrower than 2 pixels or has no rows.
    int32_t render(int32_t step, int32_t firstRow, int32_t endRow);
    // The name of interpolation policy mode (0 .. 4) for people; "" for another value.
    static const char* interpolationModeName(int32_t mode);
    // Decides whether the next frame samples bilinearly by interpolationMode (the adaptive one
    // by AdaptiveSampling); true exactly when that changed. frameMs is the last frame interval
    // (ignored when not above 0).
    bool updateInterpolation(int32_t frameMs, bool interacting, bool autoRotating);

    // View geometry, public for tests.
    void limitView(double& pan, double& tilt, double& fov) const;
    // The panorama pixel that view pixel (x, y) shows for the given view. Coordinates beyond
    // the int32 range saturate; an undefined one (NaN) gives 0.
    void screenToPano(int32_t x, int32_t y, double pan, double tilt, double fov, int32_t& column,
                      int32_t& row) const;
    // The elevation (radians, positive down) of a panorama row, fractional.
    double rowElevation(double row) const;
    // The elevations that a frame of the view shows, its grid points' included: the range
    // between the most extreme ones.
    struct Elevations {
        double highest;  // the least elevation, towards the zenith
        double lowest;
    };
    Elevations shownElevations(double viewTilt, double viewFov) const;
    // How many rows of the picture rendered from, from its top, a frame of the current view
    // reads at most: all of them without a usable destination or when the view reaches the
    // picture's bottom. A picture whose decode fills it in from the top can show the view once
    // these are final.
    int32_t pictureRowsRead() const;

    // A view: its pan, tilt and field of view (radians).
    struct View {
        double pan = 0.0, tilt = 0.0, fov = 0.0;
        bool operator==(const View&) const = default;
    };
    // The current view (radians); setView is the only way it changes.
    View currentView() const { return current; }
    double pan() const { return current.pan; }
    double tilt() const { return current.tilt; }
    double fov() const { return current.fov; }
    // The field-of-view limits (radians) that setView clamps to, from the next setView on.
    double fovMin() const { return fovLimits.min; }
    double fovMax() const { return fovLimits.max; }
    void setFovLimits(double fovMin, double fovMax) { fovLimits = {fovMin, fovMax}; }
    // The interpolation policy (0 .. 4, see interpolationModeName) that updateInterpolation
    // follows.
    int32_t interpolationMode() const { return interpolationPolicy; }
    void setInterpolationMode(int32_t mode) { interpolationPolicy = mode; }
    // Whether the next frame samples bilinearly, as updateInterpolation last decided (at first:
    // yes).
    bool interpolates() const { return interpolate; }
    // The record's display mode, by which the panel sizes the frames.
    int32_t displayMode() const { return shownDisplayMode; }
    void setDisplayMode(int32_t mode) { shownDisplayMode = mode; }
    // Whether the panorama closes horizontally, so that the pan wraps around.
    bool wrapsPan() const { return wrapPan; }
    // The destination and its size (none and 0 x 0 before attachView).
    const timage* destination() const { return view; }
    int32_t viewWidth() const { return destWidth; }
    int32_t viewHeight() const { return destHeight; }
    // The passes so far; unsigned, so that it wraps without overflow.
    uint32_t renderCount() const { return passes; }
    // The picture rendered from.
    const timage* panorama() const { return picture; }
    // The panorama's scales at full size, which the view is measured in: pixels per radian across
    // (and the unit of height), the row of the horizon, and rows per unit of height (1 for square
    // pixels).
    struct Scales {
        double pixelsPerRadian;
        double horizonRow;
        double verticalScale;
    };
    Scales scales() const { return {pixelsPerRadian, horizonRow, verticalScale}; }
    // tan(fov / 2) x pixelsPerRadian / (viewWidth div 2) of the current view; 0 without a usable
    // destination.
    double planeScale() const { return currentPlaneScale; }
    // The status word that the kernel left in the last render() call (-1 before one).
    int32_t kernelStatus() const { return renderStatus; }

private:
    // The scales of a width x height picture of this panorama.
    Scales scalesFor(int32_t width, int32_t height) const;
    void loadKernel(std::span<const uint8_t> bytes);
    // A destination the geometry and the kernel can work with: at least 2 x 1 pixels.
    bool hasUsableView() const { return destWidth >= 2 && destHeight >= 1; }
    // tan(fov / 2) x pixelsPerRadian / (viewWidth div 2); 0 without a usable view.
    double planeScaleFor(double fieldOfView) const;
    // Moves the tilt to the nearest at which the view shows no elevation beyond the picture's top
    // and bottom edges; narrows the view where no tilt does.
    void keepRowsInView(double& tilt, double& fov) const;

    // The kernel call over rows firstRow .. endRow with the tables of one thread of the pool.
    int32_t renderWith(int slot, int32_t step, int32_t firstRow, int32_t endRow, int32_t& status);

    // Settings and view start as the default record's.
    View current{degreesToRadians(DEFAULT_RECORD.startPan),
                 degreesToRadians(DEFAULT_RECORD.startTilt),
                 degreesToRadians(DEFAULT_RECORD.startFov)};
    struct FovLimits {
        double min, max;
    };
    FovLimits fovLimits{degreesToRadians(DEFAULT_RECORD.fovMin),
                        degreesToRadians(DEFAULT_RECORD.fovMax)};
    int32_t interpolationPolicy = DEFAULT_RECORD.interpolationMode;
    int32_t shownDisplayMode = DEFAULT_RECORD.displayMode;
    bool interpolate = true;
    AdaptiveSampling adaptive;
    const timage* picture;
    timage* view = nullptr;
    uint32_t* viewPixels = nullptr;
    const uint32_t* panoPixels = nullptr;  // the picture's
    double panMin, panMax, tiltMin, tiltMax;  // radians
    bool spherical;
    bool wrapPan;
    double panRange, tiltRange;
    int32_t destWidth = 0;
    int32_t destHeight = 0;
    double viewCentreX = 0.0;
    double currentPlaneScale = 0.0;
    // The panorama's size at full scale, which the view is measured in, and its scales.
    int32_t panoWidth = 0, panoHeight = 0;
    double pixelsPerRadian = 0.0;
    double horizonRow = 0.0;
    double verticalScale = 1.0;
    // The same of the picture rendered from, which the kernel takes; the panorama's own unless
    // the picture is a reduced one.
    int32_t panoWidthFixed = 0, panoHeightFixed = 0;  // 24.8 fixed point
    int32_t pictureWidth = 0, pictureHeight = 0;
    double picturePixelsPerRadian = 0.0;
    double pictureHorizonRow = 0.0;
    double pictureVerticalScale = 1.0;
    double pictureLeftPan = 0.0;  // the pan of the picture's first column (a window's)
    int32_t renderStatus = -1;
    uint32_t passes = 0;
    double lastPassWorkMs = 0.0;  // the time the last pass's bands took; 0 before the first

    std::unique_ptr<LoadedModule> kernelModule;
    renderImageFn entry = nullptr;
    std::string failure;
    WorkerPool workers;
    // The attached pyramid and its levels as the kernel takes them; empty without one.
    std::unique_ptr<const ImagePyramid> pyramid;
    std::vector<pyramidLevel> pyramidLevels;
    // Per thread of the pool: the kernel's four coordinate tables, for the destination's width.
    std::vector<std::array<std::unique_ptr<coordEntry[]>, 4>> coordTables;
};
