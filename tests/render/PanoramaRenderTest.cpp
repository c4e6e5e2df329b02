// The renderer: its kernel module (in memory or in a private file that goes with it, and the
// failures that leave a renderer that draws nothing), the record it hands the kernel, its
// frames (also from a reduced picture until the full one replaces it), and the interpolation
// policies.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "Angles.h"
#include "BinaryFile.h"
#include "ImagePyramid.h"
#include "KernelFrame.h"
#include "ModuleMemoryChoice.h"
#include "PanoMathModule.h"
#include "PanoramaRender.h"
#include "TemporaryFolder.h"
#include "Utf8Path.h"
#include "timage.h"

namespace fs = std::filesystem;

namespace {

constexpr double FOV_80 = 1.3962634015954636;

std::vector<uint8_t> fileBytes(const char* path)
{
    return readWholeFile(path, SIZE_MAX).value_or(std::vector<uint8_t>());
}

void fill(timage& image, uint32_t (*pixel)(int32_t x, int32_t y))
{
    for (int32_t y = 0; y < image.getHeight(); ++y)
        for (int32_t x = 0; x < image.getWidth(); ++x)
            image.getRow(y)[x] = pixel(x, y);
}

std::vector<uint32_t> pixelsOf(const timage& image)
{
    const uint32_t* first = image.getRow(0);
    return {first, first + size_t(image.getWidth()) * image.getHeight()};
}

// Blocks of colour, 12 across and 6 down whatever the picture's size, so that pictures of one
// panorama at different scales show the same thing.
void fillBlocks(timage& picture)
{
    for (int32_t y = 0; y < picture.getHeight(); ++y) {
        for (int32_t x = 0; x < picture.getWidth(); ++x) {
            const uint32_t across = uint32_t(x * 12 / picture.getWidth());
            const uint32_t down = uint32_t(y * 6 / picture.getHeight());
            picture.getRow(y)[x] = (across * 20) << 16 | (down * 40) << 8 | ((across + down) % 2) * 255;
        }
    }
}

// Pixels of two frames of one size that differ by more than `levels` in a channel.
size_t pixelsApart(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int levels)
{
    size_t apart = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        for (int shift = 0; shift < 24; shift += 8) {
            if (std::abs(int(a[i] >> shift & 0xFF) - int(b[i] >> shift & 0xFF)) > levels) {
                ++apart;
                break;
            }
        }
    }
    return apart;
}

// Each test gets its own temporary folder, so that what the renderer leaves behind can be seen;
// the folder must be empty again at the end.
class WithPrivateTmpdir : public testing::Test {
protected:
    void TearDown() override
    {
        EXPECT_TRUE(fs::is_empty(folder.native())) << "left behind in " << folder.path("");
    }

    ScratchFolder folder;
    TemporaryFolderOverride tmpdir{utf8FromPath(folder.native())};
};

}  // namespace

using KernelModule = WithPrivateTmpdir;

// Where the system can load the module from memory, nothing is written for it; else, and when
// memory is refused, it lives in a private folder while the renderer lives. Either way each
// renderer has a module of its own and nothing stays behind.
TEST_F(KernelModule, LivesInMemoryOrAPrivateFolderWhileTheRendererLives)
{
#ifdef __linux__
    constexpr bool MEMORY_HERE = true;
#else
    constexpr bool MEMORY_HERE = false;
#endif
    for (const bool memory : {true, false}) {
        SCOPED_TRACE(memory ? "memory allowed" : "folder only");
        const ModuleMemoryChoice choice(memory);
        timage panorama(64, 32, 4);
        fs::path file;
        {
            PanoramaRender renderer(&panorama, 0, 360, -90, 90, true, true);
            ASSERT_TRUE(renderer.kernelReady()) << renderer.kernelFailure();
            EXPECT_TRUE(renderer.kernelFailure().empty());
            file = pathFromUtf8(renderer.kernelPath());
            EXPECT_EQ(fs::file_size(file), panoMathModuleBytes().size());

            PanoramaRender other(&panorama, 0, 360, -90, 90, true, true);
            ASSERT_TRUE(other.kernelReady());
            EXPECT_NE(other.kernelPath(), renderer.kernelPath());

            if (memory && MEMORY_HERE) {
                EXPECT_EQ(renderer.kernelPath().rfind("/proc/self/fd/", 0), 0u);
                EXPECT_TRUE(fs::is_empty(folder.native())) << "nothing is written";
                continue;
            }
            const fs::path directory = file.parent_path();
            EXPECT_EQ(file.filename(), PANO_MATH_FILE_NAME);
            EXPECT_EQ(directory.parent_path(), folder.native());
#ifndef _WIN32
            EXPECT_EQ(fs::status(directory).permissions(), fs::perms::owner_all);
#endif
            EXPECT_NE(pathFromUtf8(other.kernelPath()).parent_path(), directory);
        }
        EXPECT_FALSE(fs::exists(file));
        EXPECT_TRUE(fs::is_empty(folder.native()));
    }
}

#ifdef __linux__
// From memory, the module loads whatever the temporary folder: missing, below a file, or one
// that may not be written; nothing is made in it.
TEST_F(KernelModule, LoadsWhateverTheTemporaryFolder)
{
    const ScratchFolder other;
    ASSERT_TRUE(BinaryFile(other.path("plain"), "wb").isOpen());
    const fs::path readOnly = other.native() / "read-only";
    fs::create_directory(readOnly);
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec);
    for (const std::string& tmpdir :
         {other.path("missing"), other.path("plain/x"), utf8FromPath(readOnly)}) {
        SCOPED_TRACE(tmpdir);
        const TemporaryFolderOverride elsewhere(tmpdir);
        timage panorama(64, 32, 4);
        PanoramaRender renderer(&panorama, 0, 360, -90, 90, true, true);
        EXPECT_TRUE(renderer.kernelReady()) << renderer.kernelFailure();
    }
    EXPECT_FALSE(fs::exists(other.native() / "missing"));
    EXPECT_TRUE(fs::is_empty(readOnly));
}
#endif

// Whatever keeps the module from being made ready, the renderer keeps its view state, draws
// nothing, tells why, and leaves no file behind. The folder is the way on every system here,
// so that one that cannot be made is a failure.
TEST_F(KernelModule, FailureLeavesARendererThatDrawsNothing)
{
    const ModuleMemoryChoice folderOnly(false);
    const std::vector<uint8_t> garbage(1000, 0x5a);
    const std::vector<uint8_t> noEntry = fileBytes(NO_ENTRY_MODULE_PATH);
    ASSERT_FALSE(noEntry.empty());
    // Below a regular file nothing can be made, even by root.
    const ScratchFolder other;
    ASSERT_TRUE(BinaryFile(other.path("plain"), "wb").isOpen());
    const std::string belowAFile = utf8FromPath(other.native() / "plain" / "x");
    struct Case {
        std::span<const uint8_t> bytes;
        std::optional<std::string> tmpdir;  // replaces the test's folder when set
        std::string reason;
    };
    const Case cases[] = {
        {{}, std::nullopt, "the module is missing from the program"},
        {garbage, std::nullopt, "cannot load the module: "},
        {noEntry, std::nullopt, "the projection module has no entry renderImage"},
        {panoMathModuleBytes(), belowAFile, "cannot create a private folder in " + belowAFile},
    };
    for (const Case& c : cases) {
        timage panorama(64, 32, 4);
        timage view(40, 30, 4);
        fill(view, [](int32_t, int32_t) { return 0x00123456u; });
        std::optional<TemporaryFolderOverride> elsewhere;
        if (c.tmpdir)
            elsewhere.emplace(*c.tmpdir);
        PanoramaRender renderer(&panorama, 0, 360, -90, 90, true, true, c.bytes, 1);
        elsewhere.reset();

        EXPECT_FALSE(renderer.kernelReady());
        EXPECT_TRUE(renderer.kernelPath().empty());
        EXPECT_EQ(renderer.kernelFailure().rfind("The renderer could not be made ready: " + c.reason, 0), 0u)
            << renderer.kernelFailure();
        EXPECT_EQ(renderer.scales().pixelsPerRadian, 64 / TWO_PI);
        EXPECT_EQ(renderer.fov(), FOV_80);

        renderer.attachView(&view);
        renderer.setView(1.0, 0.5, 1.0);
        renderer.renderPass();
        EXPECT_EQ(renderer.tilt(), 0.5);
        EXPECT_EQ(renderer.renderCount(), 1u);
        for (const uint32_t pixel : pixelsOf(view))
            ASSERT_EQ(pixel, 0x00123456u);
    }
}

// The record a frame hands the kernel, checked field by field through a stand-in kernel.
class KernelCall : public WithPrivateTmpdir {
protected:
    void SetUp() override
    {
        WithPrivateTmpdir::SetUp();
        fake = fileBytes(FAKE_KERNEL_PATH);
        ASSERT_FALSE(fake.empty());
    }

    const _renderImageParams& handed() const
    {
        return *reinterpret_cast<const _renderImageParams*>(view.getRow(0) + 4);
    }

    std::vector<uint8_t> fake;
    timage panorama{48, 24, 4};
    timage view{17, 9, 4};
};

TEST_F(KernelCall, FrameRecordFollowsTheViewState)
{
    PanoramaRender renderer(&panorama, 0, 360, -90, 90, true, true, fake, 1);
    ASSERT_TRUE(renderer.kernelReady()) << renderer.kernelFailure();
    renderer.attachView(&view);
    renderer.setView(2.5, -0.25, 1.1);
    renderer.setInterpolationMode(0);
    renderer.updateInterpolation(16, false, false);
    renderer.renderPass();

    const uint32_t* words = view.getRow(0);
    EXPECT_EQ(int32_t(words[0]), -1);  // the status word at the moment of the call
    EXPECT_EQ(words[1], 8u);
    EXPECT_EQ(words[2], 0u);
    EXPECT_EQ(words[3], 9u);
    const _renderImageParams p = handed();
    EXPECT_EQ(p.destHeight, 9);
    EXPECT_EQ(p.destWidth, 17);
    EXPECT_EQ(p.centerColumn, 8);
    EXPECT_EQ(p.planeScale, std::tan(1.1 * 0.5) * (48 / TWO_PI) / 8);
    EXPECT_EQ(p.tilt, -0.25);
    EXPECT_EQ(p.pan, 2.5);
    EXPECT_EQ(p.pixelsPerRadian, 48 / TWO_PI);
    EXPECT_NE(p.coordTable0, nullptr);
    const coordEntry* tables[] = {p.coordTable0, p.coordTable1, p.coordTable2, p.coordTable3};
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            EXPECT_NE(tables[i], tables[j]);
    EXPECT_EQ(p.spherical, 1);
    EXPECT_EQ(p.horizonRow, 12);
    EXPECT_EQ(p.interpolate, 0);
    EXPECT_EQ(p.srcWidthFixed, 48 * 256);
    EXPECT_EQ(p.srcHeightFixed, 24 * 256);
    EXPECT_EQ(p.seamCheckWidth, 17);
    EXPECT_EQ(p.destPixels, view.getRow(0));
    EXPECT_EQ(p.srcPixels, panorama.getRow(0));
    EXPECT_EQ(p.srcWidth, 48);
    EXPECT_EQ(p.srcHeight, 24);

    // The kernel left 1234 in the status word; the next call again finds -1.
    EXPECT_EQ(renderer.kernelStatus(), 1234);
    renderer.render(8, 0, 9);
    EXPECT_EQ(int32_t(view.getRow(0)[0]), -1);
}

// The record carries the levels of a pyramid attached for the picture rendered from: none at
// first, none from a pyramid of another picture, and none once another picture replaces it.
TEST_F(KernelCall, RecordCarriesThePyramidOfThePictureRenderedFrom)
{
    PanoramaRender renderer(&panorama, 0, 360, -90, 90, true, true, fake, 1);
    ASSERT_TRUE(renderer.kernelReady()) << renderer.kernelFailure();
    renderer.attachView(&view);
    const auto levelsHanded = [&](std::unique_ptr<ImagePyramid> pyramid) {
        renderer.attachPyramid(std::move(pyramid));
        renderer.renderPass();
        return handed().levelCount;
    };
    timage other(48, 24, 4);
    const std::atomic<bool> notCancelled{false};
    const auto pyramidOf = [&](const timage& picture) {
        return ImagePyramid::build(picture.getRow(0), 48, 24, true, notCancelled);
    };
    EXPECT_EQ(levelsHanded(nullptr), 0);
    EXPECT_EQ(levelsHanded(pyramidOf(other)), 0);
    auto pyramid = pyramidOf(panorama);
    ASSERT_TRUE(pyramid);
    const uint32_t* firstLevel = pyramid->levels()[0].pixels.get();
    EXPECT_EQ(levelsHanded(std::move(pyramid)), 6);  // 24 x 12 down to 1 x 1
    const pyramidLevel first = handed().levels[0];
    EXPECT_EQ(first.pixels, firstLevel);
    EXPECT_EQ(first.width, 24);
    EXPECT_EQ(first.height, 12);
    renderer.replacePanorama(&other);
    renderer.renderPass();
    EXPECT_EQ(handed().levelCount, 0);
}

TEST_F(KernelCall, KernelErrorsEndThePassNormally)
{
#if defined(_WIN32) && !defined(_WIN64)
    // 32-bit Windows unwinds with tables that each module's static runtime keeps to itself: an
    // exception cannot leave a DLL there. The real kernel is built without exceptions.
    GTEST_SKIP() << "exceptions do not cross module boundaries on 32-bit Windows";
#endif
    PanoramaRender renderer(&panorama, 0, 360, -90, 90, false, true, fake, 1);
    ASSERT_TRUE(renderer.kernelReady());
    renderer.attachView(&view);
    renderer.setView(3.5, 0, 1.0);  // the stand-in throws for this pan
    EXPECT_NO_THROW(renderer.renderPass());
    EXPECT_EQ(handed().pan, 3.5);  // the call was made
    EXPECT_THROW(renderer.render(8, 0, 9), std::runtime_error);
}

TEST_F(KernelCall, ViewNarrowerThanTwoPixelsIsNotRendered)
{
    PanoramaRender renderer(&panorama, 0, 360, -90, 90, true, true, fake, 1);
    for (const auto& [width, height] : {std::pair{1, 40}, {0, 40}, {40, 0}}) {
        timage narrow(width, height, 4);
        if (width * height > 0)
            fill(narrow, [](int32_t, int32_t) { return 7u; });
        renderer.attachView(&narrow);
        renderer.renderPass();
        EXPECT_EQ(renderer.render(8, 0, height), 0);
        if (width * height > 0) {
            for (const uint32_t pixel : pixelsOf(narrow))
                EXPECT_EQ(pixel, 7u);
        }
    }
}

// The real module over a small patterned panorama gives exactly the frame of a direct kernel
// call with the same view.
TEST_F(KernelModule, FrameEqualsADirectKernelCall)
{
    timage panorama(64, 32, 4);
    fill(panorama, [](int32_t x, int32_t y) { return uint32_t(x * 4) << 16 | uint32_t(y * 8) << 8 | uint32_t((x ^ y) & 0xff); });
    SourcePicture source{64, 32, pixelsOf(panorama)};

    struct Case {
        double pan, tilt, fov;
        bool spherical, interpolate;
    };
    const Case cases[] = {
        {1.0, 0.2, FOV_80, true, true},
        {6.1, -0.3, 1.9, true, false},     // across the seam
        {0.5, 1.4, 2.2, true, true},       // over the nadir
        {3.0, 0.1, 1.0, false, true},      // a cylinder
    };
    // A pool of one renders the view in one call; a first pass on a larger pool shares it among
    // all its threads in bands of grid cells, lowest first when the view looks down, with the
    // same bits. Neither side of a view is a multiple of 8.
    struct Size {
        int32_t width, height;
    };
    for (const Size size : {Size{43, 75}, Size{1203, 1751}})
    for (const int threads : {1, 3, 4})
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << threads << " threads, " << size.width << " x "
                                        << size.height);
        PanoramaRender renderer(&panorama, 0, 360, -90, 90, c.spherical, true, panoMathModuleBytes(),
                                threads);
        ASSERT_TRUE(renderer.kernelReady()) << renderer.kernelFailure();
        timage view(size.width, size.height, 4);
        renderer.attachView(&view);
        renderer.setView(c.pan, c.tilt, c.fov);
        renderer.setInterpolationMode(c.interpolate ? 3 : 0);
        renderer.updateInterpolation(16, false, false);
        renderer.renderPass();

        PanoramaShape shape;
        shape.spherical = c.spherical;
        KernelFrame frame(source, shape, size.width, size.height);
        frame.setView(renderer.pan(), renderer.tilt(), renderer.fov(), c.interpolate);
        // The renderer's own scales, so that the comparison is of the call, not of rounding.
        frame.params.pixelsPerRadian = renderer.scales().pixelsPerRadian;
        frame.params.horizonRow = renderer.scales().horizonRow;
        frame.params.planeScale = renderer.planeScale();
        int32_t status = -1;
        renderImage(8, 0, size.height, &status, &frame.params);
        EXPECT_EQ(pixelsOf(view), frame.destination) << c.pan << " " << c.tilt;
        const std::vector<uint32_t> pixels = pixelsOf(view);
        EXPECT_GT(std::set<uint32_t>(pixels.begin(), pixels.end()).size(), 50u);  // a real picture
    }
}

// A renderer made for a 720 x 360 panorama from its picture at half scale has the view and the
// limits of a renderer made on the full picture from the first frame on, and nearly its frame;
// once the full picture replaces the half one, exactly its frame, the view unchanged.
TEST_F(KernelModule, ReducedPictureUntilTheFullOneReplacesIt)
{
    timage full(720, 360, 4), half(360, 180, 4);
    fillBlocks(full);
    fillBlocks(half);
    struct Case {
        const char* name;
        double panMin, panMax, tiltMin, tiltMax;
        bool spherical, wrapPan;
        double pan, tilt, fov;
        bool halfLimitsDiffer;  // a renderer made on the half picture alone limits the view otherwise
    };
    const Case cases[] = {
        {"sphere", 0, 360, -90, 90, true, true, 1.0, 0.3, 1.2, false},
        {"sphere, across the seam and the nadir", 0, 360, -90, 90, true, true, 6.2, 1.3, 2.0, false},
        // The limits keep the view some pixels inside the edges.
        {"partial cylinder, against its limits", 0, 120, -30, 30, false, false, 0.0, 0.6, 1.5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        timage view(96, 72, 4);
        const auto made = [&](const timage& picture, std::optional<PixelSize> fullSize) {
            auto renderer = std::make_unique<PanoramaRender>(&picture, c.panMin, c.panMax, c.tiltMin,
                                                             c.tiltMax, c.spherical, c.wrapPan,
                                                             panoMathModuleBytes(), 1, fullSize);
            renderer->attachView(&view);
            renderer->setView(c.pan, c.tilt, c.fov);
            return renderer;
        };
        const auto frame = [&](PanoramaRender& renderer) {
            renderer.renderPass();
            return pixelsOf(view);
        };
        const auto viewOf = [](const PanoramaRender& renderer) {
            return std::vector<double>{renderer.pan(), renderer.tilt(), renderer.fov()};
        };
        const std::unique_ptr<PanoramaRender> onFull = made(full, std::nullopt);
        const std::vector<uint32_t> fullFrame = frame(*onFull);
        const std::vector<double> fullView = viewOf(*onFull);
        EXPECT_EQ(viewOf(*made(half, std::nullopt)) != fullView, c.halfLimitsDiffer);

        const std::unique_ptr<PanoramaRender> early = made(half, PixelSize{720, 360});
        ASSERT_TRUE(early->kernelReady()) << early->kernelFailure();
        EXPECT_EQ(viewOf(*early), fullView);
        // Apart only along the blocks' borders, which the half picture draws less sharply.
        EXPECT_LT(pixelsApart(frame(*early), fullFrame, 8), fullFrame.size() / 6);

        early->replacePanorama(&full);
        EXPECT_EQ(frame(*early), fullFrame);
        EXPECT_EQ(viewOf(*early), fullView);
    }
}

// A picture that its decode fills in from the top shows a view once pictureRowsRead rows are
// there: the frame from a picture whose other rows are still a poison colour is the frame from
// the whole picture. Over views up and down, wide and narrow, across the seam, both samplings, a
// sphere and a cylinder, the picture at full scale and reduced; the count leaves rows out where
// the view stays well above the bottom.
TEST_F(KernelModule, ShowsAViewFromTheRowsItReads)
{
    timage whole(256, 128, 4), partial(256, 128, 4);
    fill(whole, [](int32_t x, int32_t y) { return uint32_t(x) << 16 | uint32_t(y * 2) << 8 | uint32_t((x ^ y) & 0xff); });
    constexpr uint32_t POISON = 0x00FF00FF;
    struct Shape {
        const char* name;
        double tiltMin, tiltMax;
        bool spherical;
        std::optional<PixelSize> fullSize;
    };
    const Shape shapes[] = {
        {"sphere", -90, 90, true, std::nullopt},
        {"sphere from a quarter picture", -90, 90, true, PixelSize{1024, 512}},
        {"cylinder", -50, 50, false, std::nullopt},
    };
    for (const Shape& shape : shapes)
    for (const double tilt : {-1.3, -0.6, 0.0, 0.4, 0.9})
    for (const double fov : {0.5, 1.4, 2.4})
    for (const double pan : {0.3, 6.2})
    for (const bool interpolate : {true, false}) {
        SCOPED_TRACE(testing::Message() << shape.name << ", tilt " << tilt << ", fov " << fov
                                        << ", pan " << pan << (interpolate ? "" : ", nearest"));
        timage view(203, 151, 4);
        PanoramaRender renderer(&whole, 0, 360, shape.tiltMin, shape.tiltMax, shape.spherical,
                                true, panoMathModuleBytes(), 1, shape.fullSize);
        ASSERT_TRUE(renderer.kernelReady()) << renderer.kernelFailure();
        renderer.attachView(&view);
        renderer.setView(pan, tilt, fov);
        renderer.setInterpolationMode(interpolate ? 3 : 0);
        renderer.updateInterpolation(16, false, false);
        renderer.renderPass();
        const std::vector<uint32_t> wholeFrame = pixelsOf(view);

        const int32_t rows = renderer.pictureRowsRead();
        if (tilt <= 0 && fov <= 1.4) {
            EXPECT_LT(rows, whole.getHeight() * 7 / 8);
        }
        for (int32_t y = 0; y < partial.getHeight(); ++y)
            for (int32_t x = 0; x < partial.getWidth(); ++x)
                partial.getRow(y)[x] = y < rows ? whole.getRow(y)[x] : POISON;
        renderer.replacePanorama(&partial);
        renderer.renderPass();
        EXPECT_EQ(pixelsOf(view), wholeFrame) << rows << " rows";
    }
}

// Policies 0 to 4 and unknown ones: what the sampling becomes from either starting value (set
// through a fixed policy), and that the result tells whether it changed. The adaptive policy
// (AdaptiveSampling) is bilinear while still and nearest while moving until it knows three frames.
TEST(Interpolation, Policies)
{
    struct Case {
        int32_t mode;
        bool interacting, autoRotating;
        int want;  // 0 or 1; -1 = unchanged
    };
    const Case cases[] = {
        {0, false, false, 0}, {0, true, true, 0},
        {1, false, false, 1}, {1, true, false, 0}, {1, false, true, 0},
        {2, false, false, 1}, {2, true, false, 0}, {2, false, true, 1},
        {3, false, false, 1}, {3, true, true, 1},
        {4, false, false, 1}, {4, true, false, 0}, {4, false, true, 0},
        {5, false, false, -1}, {-1, true, true, -1},
    };
    timage panorama(8, 4, 4);
    PanoramaRender renderer(&panorama, 0, 360, -90, 90, true, true, {}, 1);
    EXPECT_TRUE(renderer.interpolates()) << "bilinear at construction";
    for (const Case& c : cases) {
        for (const bool before : {false, true}) {
            renderer.setInterpolationMode(before ? 3 : 0);
            renderer.updateInterpolation(50, false, false);
            renderer.setInterpolationMode(c.mode);
            const bool changed = renderer.updateInterpolation(50, c.interacting, c.autoRotating);
            const bool want = c.want == -1 ? before : c.want == 1;
            EXPECT_EQ(renderer.interpolates(), want) << c.mode << " " << c.interacting << c.autoRotating;
            EXPECT_EQ(changed, want != before) << c.mode;
        }
    }
}

// The adaptive policy keeps one frame time per pass: moving frames of one pass replace each
// other, those of three passes make it bilinear.
TEST(Interpolation, AdaptiveKeepsAFrameTimePerPass)
{
    timage panorama(8, 4, 4);
    PanoramaRender renderer(&panorama, 0, 360, -90, 90, true, true, {}, 1);
    renderer.setInterpolationMode(4);
    for (int frame = 0; frame < 3; ++frame)
        renderer.updateInterpolation(10, true, false);
    EXPECT_FALSE(renderer.interpolates());
    for (int pass = 0; pass < 2; ++pass) {
        renderer.renderPass();  // no destination: counts the pass, renders nothing
        renderer.updateInterpolation(10, true, false);
    }
    EXPECT_TRUE(renderer.interpolates());
}
