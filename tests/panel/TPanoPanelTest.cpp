#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <thread>

#include "Angles.h"
#include "Exception.h"
#include "FrameExchange.h"
#include "ModuleMemoryChoice.h"
#include "PanelHarness.h"
#include "PanelPicture.h"
#include "RecordDefaults.h"
#include "ThreadCount.h"
#include "TemporaryFolder.h"
#include "Utf8Path.h"

namespace {
// A thread that has been joined may still be listed for a moment: the count once it has
// settled at the expected value, or after a second the count as it is.
int threadCountSettledAt(int expected)
{
    for (int i = 0; i < 100 && threadCount() != expected; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return threadCount();
}

// The number of threads once no thread is coming or going.
int settledThreadCount()
{
    int count = threadCount();
    for (int i = 0; i < 100; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const int now = threadCount();
        if (now == count)
            break;
        count = now;
    }
    return count;
}
}  // namespace

TEST(TPanoPanel, SizingRule)
{
    struct Case {
        int32_t width, height, mode;
        int32_t outWidth, outHeight, left, top;
    };
    const Case cases[] = {
        {1001, 601, 1, 750, 450, 125, 75},
        {1000, 800, 1, 750, 600, 125, 100},
        {800, 600, 2, 800, 450, 0, 75},
        {1000, 800, 2, 1000, 562, 0, 119},
        {1000, 500, 2, 1000, 500, 0, 0},  // 9/16 of the width exceeds the height
        {1000, 800, 0, 1000, 800, 0, 0},
        {1000, 800, 5, 1000, 800, 0, 0},
        {1000, 800, -1, 1000, 800, 0, 0},
        {1, 1, 1, 0, 0, 0, 0},
        // A frame of 1 GiB or more would not be one block of pixels: the largest of the same
        // aspect that is, centred in the frame's place.
        {16400, 16400, 0, 16383, 16383, 8, 8},
        {16384, 16384, 0, 16383, 16383, 0, 0},  // exactly 1 GiB
        {16384, 16383, 0, 16384, 16383, 0, 0},  // one row less: as it is
        {32767, 9000, 0, 31262, 8586, 752, 207},
        {40000, 30000, 2, 21845, 12287, 9077, 8856},
        {30000, 20000, 1, 20066, 13377, 4967, 3311},
        {1 << 30, 1, 0, int32_t(timage::MAX_BLOCK_PIXELS), 1, 402653184, 0},
    };
    for (const Case& c : cases) {
        int32_t width = c.width, height = c.height, left = -7, top = -7;
        getDestSize(width, height, left, top, c.mode);
        EXPECT_EQ(width, c.outWidth) << c.width << " x " << c.height << " mode " << c.mode;
        EXPECT_EQ(height, c.outHeight) << c.width << " x " << c.height << " mode " << c.mode;
        EXPECT_EQ(left, c.left) << c.width << " x " << c.height << " mode " << c.mode;
        EXPECT_EQ(top, c.top) << c.width << " x " << c.height << " mode " << c.mode;
        EXPECT_TRUE(timage::fitsOneBlock(width, height)) << c.width << " x " << c.height;
    }
}

TEST(TPanoPanel, DirectionCursor)
{
    struct Case {
        int32_t dx, dy;
        bool dragging;
        int16_t index;
    };
    const Case cases[] = {
        {40, 10, true, 12},  {41, 10, true, 6},   {2, 10, true, 8},    {3, 10, true, 12},
        {0, -5, true, 7},    {-41, -10, true, 5}, {0, 0, true, 13},    {-40, 10, true, 11},
        {-3, 10, true, 11},  {40, -10, true, 10}, {3, -10, true, 10},  {-3, -10, true, 9},
        {2, -10, true, 7},   {50, 0, false, 13},  {INT32_MIN, INT32_MAX, true, 11},
    };
    TPanoPanel panel(nullptr, nullptr);
    for (const Case& c : cases) {
        panel.setPanoCursor(c.dx, c.dy, c.dragging);
        EXPECT_EQ(panel.cursorIndex(), c.index) << c.dx << ", " << c.dy;
        EXPECT_EQ(panel.GetCursor(), c.index) << c.dx << ", " << c.dy;
    }
}

TEST(TPanoPanel, ThePointerShowsTheRestingCursorFromTheStartExceptInAScreenSaver)
{
    EXPECT_EQ(TPanoPanel(nullptr, nullptr).cursorIndex(), TPanoPanel::NAVISIZE);
    EXPECT_EQ(TPanoPanel(nullptr, nullptr, PanelMode::ScreenSaver).cursorIndex(), crNone);
}

TEST(TPanoPanel, ScreenSaverHidesThePointerAndLeavesTheCursorProperty)
{
    TPanoPanel panel(nullptr, nullptr, PanelMode::ScreenSaver);
    panel.setPanoCursor(41, 10, true);
    EXPECT_EQ(panel.cursorIndex(), -1);
    EXPECT_EQ(panel.GetCursor(), TPanoPanel::NAVISIZE);
}

TEST(TPanoPanel, InitTakesColoursTitleAndSettingsFromTheRecord)
{
    _orbiviewParams record = sphereRecord();
    record.textColor = 0x00FF0000;     // pure red in the record's form
    record.outlineColor = 0x00123456;
    record.dragInertia = 0.25;
    record.autoPanSpeed = -90;
    record.idleDelay = 2.5;
    record.interpolationMode = 1;
    record.displayMode = 1;
    record.startPan = 90;
    PanelHarness h(record, 360, 180, 1001, 601);
    TPanoPanel& panel = *h.panel;
    EXPECT_EQ(panel.textColor(), 0x000000FFu);
    EXPECT_EQ(panel.outlineColor(), 0x00563412u);
    EXPECT_EQ(panel.title(), "Harbour");
    EXPECT_DOUBLE_EQ(panel.settings.dragInertia, 0.25);
    EXPECT_DOUBLE_EQ(panel.settings.autoPanSpeed, -3.141592653589793 / 2);
    EXPECT_DOUBLE_EQ(panel.settings.idleDelay, 2500);
    EXPECT_EQ(h.panel->input().current().interpolationMode, 1);
    EXPECT_EQ(h.renderer().displayMode(), 1);
    EXPECT_NEAR(h.renderer().pan(), 3.141592653589793 / 2, 1e-12);
    ASSERT_TRUE(panel.frames());
    EXPECT_EQ(panel.frames()->width(), 750);
    EXPECT_EQ(panel.frames()->height(), 450);
    EXPECT_EQ(panel.placement().destLeft, 125);
    EXPECT_EQ(panel.placement().destTop, 75);
    EXPECT_EQ(h.renderer().destination(), panel.frames()->back());
    EXPECT_TRUE(panel.input().current().renderRequested);
    EXPECT_FALSE(panel.renderThread()) << "design mode runs no thread";
    panel.stop();  // nothing to stop
}

// The record's angles reach the panel through the one conversion that orbiview-render and the
// renderer use, so that the tool shows exactly what the viewer shows: every integer degree.
TEST(TPanoPanel, RecordDegreesBecomeRadiansAsEverywhereElse)
{
    PanelHarness h;
    for (int degrees = -360; degrees <= 360; ++degrees) {
        h.record.autoPanSpeed = degrees;
        h.record.autoTiltSpeed = -degrees;
        h.panel->init();
        ASSERT_EQ(h.panel->settings.autoPanSpeed, degreesToRadians(degrees)) << degrees;
        ASSERT_EQ(h.panel->settings.autoTiltSpeed, degreesToRadians(-degrees)) << degrees;
    }
}

TEST(TPanoPanel, WithoutARecordTheDefaultRecordApplies)
{
    const auto panorama = patternImage(360, 180);
    TPanoPanel panel(panorama.get(), nullptr);
    panel.SetBounds(0, 0, 64, 48);
    panel.designMode = true;
    panel.init();
    EXPECT_EQ(panel.textColor(), swapRedBlue(uint32_t(DEFAULT_RECORD.textColor)));
    EXPECT_EQ(panel.settings.dragSpeed, DEFAULT_RECORD.dragSpeed);
    EXPECT_EQ(panel.settings.autoRotate, DEFAULT_RECORD.autoRotate != 0);
    EXPECT_EQ(panel.settings.autoPanSpeed, degreesToRadians(DEFAULT_RECORD.autoPanSpeed));
    EXPECT_EQ(panel.settings.idleDelay, DEFAULT_RECORD.idleDelay * 1000);
    ASSERT_TRUE(panel.renderer());
    EXPECT_EQ(panel.renderer()->fovMax(), degreesToRadians(DEFAULT_RECORD.fovMax));
    EXPECT_EQ(panel.renderer()->fov(), degreesToRadians(DEFAULT_RECORD.startFov));
}

TEST(TPanoPanel, WithoutAPanoramaThereIsNoRenderer)
{
    _orbiviewParams record = sphereRecord();
    TPanoPanel panel(nullptr, &record);
    panel.SetBounds(0, 0, 64, 48);
    panel.designMode = true;
    panel.init();
    EXPECT_FALSE(panel.renderer());
    EXPECT_EQ(panel.title(), "Harbour");
    ASSERT_TRUE(panel.frames());

    // Passes only carry repaint requests.
    TPanoThread thread(panel);
    panel.input().update([](ViewInput& input) { input.repaintAt = 1000; });
    thread.pass(1000);
    EXPECT_EQ(panel.input().current().repaintAt, ViewInput::NEVER);
}

TEST(TPanoPanel, SecondInitLeavesOneThreadAndOneRenderer)
{
    _orbiviewParams record = sphereRecord();
    const auto panorama = patternImage(360, 180);
    std::thread([] {}).join();  // a sanitizer's helper thread starts with the first thread
    const int before = settledThreadCount();
    {
        const ModuleMemoryChoice inFiles(false);  // so that the first module's file can be sought
        TPanoPanel panel(panorama.get(), &record);
        panel.SetBounds(0, 0, 64, 48);
        panel.init();
        const std::string firstKernel = panel.renderer()->kernelPath();
        // The render thread is one of the renderer's pool.
        const int running = before + panel.renderer()->renderThreads();
        EXPECT_EQ(threadCountSettledAt(running), running);
        const FrameExchange* frames = panel.frames();

        panel.init();
        EXPECT_EQ(threadCountSettledAt(running), running);
        ASSERT_TRUE(panel.renderer() && panel.renderThread());
        EXPECT_TRUE(panel.renderThread()->running());
        EXPECT_EQ(panel.frames(), frames) << "the frames are kept";
        if (firstKernel != panel.renderer()->kernelPath()) {
            EXPECT_FALSE(std::filesystem::exists(pathFromUtf8(firstKernel)))
                << "the first renderer's module is gone";
        }
    }
    EXPECT_EQ(threadCountSettledAt(before), before);
}

TEST(TPanoPanel, KernelThatCannotBeMadeReadyIsReported)
{
    _orbiviewParams record = sphereRecord();
    const auto panorama = patternImage(360, 180);
    TPanoPanel panel(panorama.get(), &record);
    panel.SetBounds(0, 0, 64, 48);
    {
        const ModuleMemoryChoice inFiles(false);  // from memory, no folder is needed
        const TemporaryFolderOverride nowhere("/nonexistent/orbiview-test");
        EXPECT_THROW(panel.init(), Exception);
    }
    EXPECT_FALSE(panel.renderer());
    EXPECT_FALSE(panel.renderThread());
}

// Another picture in place of the one shown: a new renderer on it and a running thread; the
// picture before can go at once (AddressSanitizer sees any read of it).
TEST(TPanoPanel, ShowPictureLeavesNothingReadingTheOldOne)
{
    _orbiviewParams record = sphereRecord();
    auto first = patternImage(360, 180);
    const auto second = patternImage(720, 360);
    TPanoPanel panel(first.get(), &record);
    panel.SetBounds(0, 0, 64, 48);
    panel.init();
    panel.showPicture(second.get());
    first.reset();
    ASSERT_TRUE(panel.renderer() && panel.renderThread());
    EXPECT_EQ(panel.renderer()->panorama(), second.get());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the thread renders meanwhile
    EXPECT_TRUE(panel.renderThread()->running());
}

// A picture dropped while the one before is still being decoded is shown at once: the decode
// before runs on to its end with nobody waiting for it.
TEST(TPanoPanel, ShowPictureDoesNotWaitForTheDecodesOfThePictureBefore)
{
    _orbiviewParams record = sphereRecord();
    const auto first = patternImage(180, 90);
    const auto second = patternImage(360, 180);
    TPanoPanel panel(first.get(), &record);
    panel.SetBounds(0, 0, 64, 48);
    panel.designMode = true;
    std::promise<void> release;
    TPanoPanel::AwaitedPictures awaited;
    awaited.fullSize = PixelSize{360, 180};
    awaited.fullDecode = std::async(std::launch::async, [gate = release.get_future()]() mutable {
        gate.wait();
        return std::unique_ptr<timage>();
    });
    panel.setPicture(first.get(), std::move(awaited));
    panel.init();

    std::atomic<bool> shown{false};
    std::thread opener([&] {
        panel.showPicture(second.get());
        shown = true;
    });
    for (int i = 0; i < 500 && !shown; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(shown);
    release.set_value();
    opener.join();
    EXPECT_EQ(panel.renderer()->panorama(), second.get());
}
