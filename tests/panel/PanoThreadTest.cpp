#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <future>
#include <system_error>
#include <vector>

#ifndef _WIN32
#include <sys/resource.h>
#include <unistd.h>
#endif

#include "Exception.h"
#include "FrameExchange.h"
#include "PanelHarness.h"
#include "RowProgress.h"

namespace {
constexpr double PI = 3.141592653589793;
constexpr double DEGREE = PI / 180;
// In radians, as the renderer's angles are: 2 x pi / 180.
constexpr double TWO_DEGREES_PER_SECOND = 0.03490658503988659;

// With the rotation off, the view moves only by what a test sets itself.
_orbiviewParams stillRecord()
{
    _orbiviewParams record = sphereRecord();
    record.autoRotate = 0;
    return record;
}

// 120 x 60 degrees that do not close, seen 40 degrees wide from the middle.
_orbiviewParams partialRecord()
{
    _orbiviewParams record = sphereRecord();
    record.panMax = 120;
    record.tiltMin = -30;
    record.tiltMax = 30;
    record.wrapPan = 0;
    record.startPan = 60;
    record.startFov = 40;
    return record;
}
}  // namespace

TEST(TPanoThread, FrameTimeIsTheMeanOfTheLastFourIntervals)
{
    PanelHarness h(stillRecord());
    struct Step {
        uint32_t at, frameTime;
    };
    // The times are absolute and the mean covers the intervals so far, at most four, rounded down.
    // At 1060 it is (10 + 20 + 30) / 3 = 20; the second pass at 1100 pushes the oldest interval,
    // 10, out of the window, and 95 / 4 gives 23.
    const Step steps[] = {
        {1000, 5},   // the first interval is stored as 0: none yet
        {1010, 10},  {1030, 15}, {1060, 20}, {1100, 25},
        {1100, 23},  // an interval of 0 counts as 5: (40 + 5 + 20 + 30) / 4
    };
    for (const Step& step : steps) {
        h.pass(step.at);
        EXPECT_EQ(h.thread->frameTime(), step.frameTime) << "pass at " << step.at;
    }
}

TEST(TPanoThread, AutomaticRotationStartsInTheFirstPass)
{
    PanelHarness h;
    h.pass(1000);
    EXPECT_TRUE(h.input().playing);
    EXPECT_NEAR(h.renderer().pan(), 0.005 * TWO_DEGREES_PER_SECOND, 1e-15);
    EXPECT_EQ(h.renderer().renderCount(), 1u);
    EXPECT_EQ(h.panel->cursorIndex(), TPanoPanel::NAVISIZE);
}

TEST(TPanoThread, WithoutAutomaticRotationTheViewStaysStill)
{
    PanelHarness h(stillRecord());
    h.pass(1000);
    EXPECT_EQ(h.renderer().renderCount(), 1u) << "init asked for one render";
    h.passes(20, 10);
    EXPECT_EQ(h.renderer().renderCount(), 2u) << "and one more once the pyramid is there";
    EXPECT_EQ(h.renderer().pan(), 0.0);
    EXPECT_FALSE(h.input().playing);
    EXPECT_FALSE(h.input().renderRequested);
}

TEST(TPanoThread, AutomaticRotationBouncesAtTheEndsOfAPartialPanorama)
{
    PanelHarness h(partialRecord(), 240, 120);
    double lowest = 10, highest = -10;
    std::vector<double> turns;  // pan where the direction changed
    double speed = h.thread->rotation().autoPanSpeed;
    for (int i = 0; i < 1200; ++i) {
        h.passes(1, 100);
        const double pan = h.renderer().pan();
        lowest = std::min(lowest, pan);
        highest = std::max(highest, pan);
        if (h.thread->rotation().autoPanSpeed != speed) {
            turns.push_back(pan);
            speed = h.thread->rotation().autoPanSpeed;
        }
    }
    ASSERT_GE(turns.size(), 2u);
    EXPECT_GT(turns[0], 95 * DEGREE) << "first turn at the right end";
    EXPECT_LT(turns[1], 25 * DEGREE) << "second turn at the left end";
    EXPECT_GE(lowest, 19 * DEGREE);
    EXPECT_LE(highest, 101 * DEGREE);
    EXPECT_DOUBLE_EQ(std::abs(speed), TWO_DEGREES_PER_SECOND);
}

TEST(TPanoThread, AutomaticRotationWrapsOnAFullPanorama)
{
    _orbiviewParams record = sphereRecord();
    record.startPan = 359;
    PanelHarness h(record);
    h.passes(20, 100);
    EXPECT_LT(h.renderer().pan(), 4 * DEGREE);
    EXPECT_GT(h.renderer().pan(), 1 * DEGREE);
    EXPECT_GT(h.thread->rotation().autoPanSpeed, 0.0);
}

TEST(TPanoThread, AutoZoomFactorZeroCountsAsOne)
{
    _orbiviewParams record = sphereRecord();
    record.autoZoomFactor = 0;
    PanelHarness h(record);
    const double fov = h.renderer().fov();
    h.passes(3, 10);
    EXPECT_EQ(h.thread->rotation().autoZoomFactor, 1.0);
    EXPECT_DOUBLE_EQ(h.renderer().fov(), fov);
}

TEST(TPanoThread, CoastingLosesEightPercentPerTenMillisecondPass)
{
    PanelHarness h(stillRecord());
    h.passes(5, 10);
    ASSERT_EQ(h.thread->frameTime(), 10u);
    h.thread->setVelocity({100.0, -20.0});
    double expectedX = 100.0, expectedY = -20.0;
    int passes = 0;
    while (h.thread->velocity().x != 0.0 && passes < 1000) {
        const double panBefore = h.renderer().pan();
        const uint32_t at = h.passes(1, 10);
        ++passes;
        expectedX *= 0.92;
        expectedY *= 0.92;
        if (std::abs(expectedX) < 0.5 && std::abs(expectedY) < 0.5)
            expectedX = expectedY = 0;
        ASSERT_NEAR(h.thread->velocity().x, expectedX, 1e-9) << "pass " << passes;
        ASSERT_NEAR(h.thread->velocity().y, expectedY, 1e-9) << "pass " << passes;
        EXPECT_EQ(h.thread->lastCoast(), at) << "coasting holds the automatic rotation";
        if (expectedX != 0) {
            EXPECT_NEAR(h.renderer().pan() - panBefore, expectedX / 100 * 80 * DEGREE * 0.01, 1e-12);
        }
    }
    EXPECT_EQ(passes, 64);  // 100 x 0.92^n falls below 0.5 at n = 64
    EXPECT_EQ(h.thread->velocity().y, 0.0);
}

TEST(TPanoThread, AStallMakesTheFrameTimeLargeForFourPasses)
{
    PanelHarness h;
    h.passes(8, 10);
    ASSERT_EQ(h.thread->frameTime(), 10u);
    const double panBefore = h.renderer().pan();
    h.passes(1, 5000);
    EXPECT_EQ(h.thread->frameTime(), 1257u);  // (5000 + 3 x 10) / 4
    EXPECT_NEAR(h.renderer().pan() - panBefore, 1.257 * TWO_DEGREES_PER_SECOND, 1e-12);
    for (int i = 0; i < 3; ++i) {
        h.passes(1, 10);
        EXPECT_EQ(h.thread->frameTime(), 1257u);
    }
    h.passes(1, 10);
    EXPECT_EQ(h.thread->frameTime(), 10u);
}

// Pressing at (100, 50) and holding the pointer at an offset.
struct DragCase {
    int offsetX, offsetY;
    double inertia;
    double velocityX, velocityY;  // after one 10 ms pass
    int16_t cursor;
};

class TPanoThreadDrag : public testing::TestWithParam<DragCase> {};

TEST_P(TPanoThreadDrag, OffsetBecomesVelocity)
{
    const DragCase c = GetParam();
    _orbiviewParams record = stillRecord();
    record.dragInertia = c.inertia;
    record.startPan = 180;   // away from the wrap at 0
    PanelHarness h(record);  // a 200 pixel wide view: offsets clamp at 100
    h.passes(5, 10);
    TPanoPanel& p = *h.panel;
    h.changeInput([&](ViewInput& input) {
        input.pressX = 100;
        input.pressY = 50;
        input.pointerX = 100 + c.offsetX;
        input.pointerY = 50 + c.offsetY;
        input.dragging = true;
    });
    const double panBefore = h.renderer().pan(), tiltBefore = h.renderer().tilt();
    const uint32_t rendersBefore = h.renderer().renderCount();
    h.passes(1, 10);
    EXPECT_NEAR(h.thread->velocity().x, c.velocityX, 1e-12);
    EXPECT_NEAR(h.thread->velocity().y, c.velocityY, 1e-12);
    EXPECT_EQ(p.cursorIndex(), c.cursor);
    EXPECT_EQ(h.renderer().renderCount(), rendersBefore + 1) << "a drag renders every pass";
    const double turn = 80 * DEGREE * 0.01 / 100;
    EXPECT_NEAR(h.renderer().pan() - panBefore, c.velocityX * turn, 1e-12);
    EXPECT_NEAR(h.renderer().tilt() - tiltBefore, c.velocityY * turn, 1e-12);
}

// An offset of -500 is clamped to -100, which gives a target of -140 and, after one step of 0.04,
// a velocity of -5.6. The cursor follows the target and not the smoothed velocity, so the last
// case shows an arrow although its velocity is still 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, TPanoThreadDrag,
    testing::Values(
        // 50 x 1.4 = 70, approached with time constant 0.25 s over 10 ms: 70 x 0.04.
        DragCase{50, 0, 0.5, 2.8, 0, TPanoPanel::CRRIGHT},
        DragCase{-500, 0, 0.5, -5.6, 0, TPanoPanel::CRLEFT},  // clamped to half the width
        DragCase{0, 30, 0.5, 0, 1.68, TPanoPanel::CRDOWN},
        DragCase{30, -30, 0.5, 1.68, -1.68, TPanoPanel::CRRIGHTUP},
        DragCase{50, 0, 0.0, 70, 0, TPanoPanel::CRRIGHT},      // no smoothing
        DragCase{1, -1, 0.5, 0, 0, TPanoPanel::NAVISIZE},      // dead zone: 1.4 is not above 2
        DragCase{2, 0, 0.5, 0, 0, TPanoPanel::CRRIGHT}));      // 2.8, x 0.04 is below 0.5

TEST(TPanoThread, ReleaseBrakesTheVelocityOrStopsItWithoutInertia)
{
    for (const double inertia : {0.5, 0.0}) {
        _orbiviewParams record = stillRecord();
        record.dragInertia = inertia;
        PanelHarness h(record);
        h.passes(5, 10);
        TPanoPanel& p = *h.panel;
        h.changeInput([&](ViewInput& input) {
            input.pressX = 100;
            input.pointerX = 150;
            input.pressY = input.pointerY = 50;
            input.dragging = true;
        });
        h.passes(30, 10);
        const double dragged = h.thread->velocity().x;
        ASSERT_GT(dragged, 10.0);
        h.changeInput([&](ViewInput& input) { input.dragging = false; });
        h.passes(1, 10);
        if (inertia > 0)
            EXPECT_NEAR(h.thread->velocity().x, dragged * 0.92, 1e-9);
        else
            EXPECT_EQ(h.thread->velocity().x, 0.0);
        EXPECT_EQ(p.cursorIndex(), TPanoPanel::NAVISIZE);
    }
}

// After a stall the inertia step (1000 ms) is longer than the time constant; the velocity then
// reaches the drag's target instead of overshooting it ever wider.
TEST(TPanoThread, LongInertiaStepsDoNotOvershoot)
{
    PanelHarness h(stillRecord());
    h.passes(5, 10);
    h.changeInput([&](ViewInput& input) {
        input.pressX = 100;
        input.pointerX = 150;
        input.pressY = input.pointerY = 50;
        input.dragging = true;
    });
    h.passes(1, 5000);
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(h.thread->velocity().x, 70.0);
        h.passes(1, 10);
    }
}

TEST(TPanoThread, TargetIsAppliedUntilItExpiresAfter700Ms)
{
    PanelHarness h;
    h.passes(3, 10);
    const uint32_t inputTime = h.clock.now;
    h.changeInput([&](ViewInput& input) {
        input.lastInputTime = inputTime;
        input.setPlaying(false);
        input.target.pan = 0.5;
        input.target.tilt = 0.25;
        input.target.fov = 1.0;
        input.setTarget(input.target, false);
    });
    h.pass(inputTime + 10);
    EXPECT_DOUBLE_EQ(h.renderer().pan(), 0.5);
    EXPECT_DOUBLE_EQ(h.renderer().tilt(), 0.25);
    EXPECT_DOUBLE_EQ(h.renderer().fov(), 1.0);
    EXPECT_FALSE(h.input().playing) << "a pending target holds the rotation";
    const uint32_t renders = h.renderer().renderCount();
    h.pass(inputTime + 699);
    EXPECT_TRUE(h.input().targetActive);
    EXPECT_EQ(h.renderer().renderCount(), renders + 1) << "re-applied every pass";
    h.pass(inputTime + 700);
    EXPECT_FALSE(h.input().targetActive);
}

TEST(TPanoThread, DraggingDropsThePendingTarget)
{
    PanelHarness h(stillRecord());
    h.changeInput([&](ViewInput& input) {
        input.lastInputTime = h.clock.now.load();
        input.target.pan = 1.0;
        input.target.fov = 1.0;
        input.setTarget(input.target, false);
        input.pressX = input.pointerX = 100;
        input.pressY = input.pointerY = 50;
        input.dragging = true;
    });
    h.passes(1, 10);
    EXPECT_FALSE(h.input().targetActive);
    EXPECT_EQ(h.renderer().pan(), 0.0);
}

// An input stored after the pass began makes a "negative" time since the input: it counts as
// no time at all, so the target does not expire and the view is not idle.
TEST(TPanoThread, InputLaterThanThePassStartCountsAsJustNow)
{
    PanelHarness h;
    h.passes(3, 10);
    h.changeInput([&](ViewInput& input) { input.setPlaying(false); });
    const uint32_t start = h.clock.now + 10;
    h.changeInput([&](ViewInput& input) {
        input.lastInputTime = start + 3;
        input.target.pan = 1.0;
        input.target.fov = 1.0;
        input.setTarget(input.target, false);
    });
    h.pass(start);
    EXPECT_TRUE(h.input().targetActive);
    h.changeInput([&](ViewInput& input) { input.dropTarget(); });
    h.pass(start + 1);
    EXPECT_FALSE(h.input().playing);
}

TEST(TPanoThread, RotationResumesAfterTheIdleDelay)
{
    PanelHarness h;
    h.pass(1000);
    h.changeInput([&](ViewInput& input) {
        input.setPlaying(false);
        input.lastInputTime = 1000;
    });
    h.pass(5999);
    EXPECT_FALSE(h.input().playing);
    h.pass(6000);
    EXPECT_TRUE(h.input().playing);
}

TEST(TPanoThread, RenderRequestRendersOnce)
{
    PanelHarness h(stillRecord());
    h.passes(3, 10);
    const uint32_t renders = h.renderer().renderCount();
    h.changeInput([](ViewInput& input) { input.renderRequested = true; });
    h.passes(3, 10);
    EXPECT_EQ(h.renderer().renderCount(), renders + 1);
    EXPECT_FALSE(h.input().renderRequested);
}

// While the view moves the next pass is due after PASS_MS; a still view waits for input, and
// for the automatic rotation only as long as its idle delay has left.
TEST(TPanoThread, TheNextPassIsDueByWhatMoves)
{
    constexpr uint32_t PACED = PASS_MS, STILL = STILL_WAIT_MS;
    struct Case {
        const char* name;
        bool autoRotate;
        uint32_t lastInput;  // the idle delay is 5 s
        bool target, coasting;
        uint32_t passAt, due;
    };
    const Case cases[] = {
        {"still, no rotation", false, ViewInput::NEVER, false, false, 2000, STILL},
        {"rotating", true, ViewInput::NEVER, false, false, 2000, PACED},
        {"idle delay far off", true, 1000, false, false, 2000, STILL},
        {"idle delay 200 ms off", true, 1000, false, false, 5800, 200},
        {"idle delay nearly over", true, 1000, false, false, 5996, PACED},
        {"rotation resumed", true, 1000, false, false, 6000, PACED},
        {"a key target", false, 1900, true, false, 2000, PACED},
        {"coasting", false, 1000, false, true, 1010, PACED},
    };
    for (const Case& c : cases) {
        _orbiviewParams record = sphereRecord();
        record.autoRotate = c.autoRotate;
        record.idleDelay = 5;
        record.dragInertia = 1;
        PanelHarness h(record);
        h.pass(1000);
        h.changeInput([&](ViewInput& input) {
            input.setPlaying(false);
            input.lastInputTime = c.lastInput;
            if (c.target)
                input.setTarget(input.target, false);
            else
                input.dropTarget();
        });
        if (c.target)
            h.changeInput([&](ViewInput& input) { input.target.pan = 0.5; });
        if (c.coasting)
            h.thread->setVelocity({50.0, h.thread->velocity().y});
        EXPECT_EQ(h.pass(c.passAt), c.due) << c.name;
    }
}

// Home's target is approached smoothly, the short way round, beyond a key target's lifetime,
// and reached exactly.
TEST(TPanoThread, AGlideReachesItsTarget)
{
    PanelHarness h(stillRecord());
    TPanoPanel& p = *h.panel;
    h.pass(1000);
    h.renderer().setView(6.0, 0.3, 1.2);
    p.setTarget({0.2, -0.1, 1.0}, true, false);
    h.pass(1010);
    const double firstPan = h.renderer().pan();
    EXPECT_GT(firstPan, 6.0) << "across pan 0, not back through pi";
    EXPECT_LT(h.renderer().tilt(), 0.3);
    for (uint32_t at = 1020; at < 3000 && h.input().targetActive; at += 10)
        h.pass(at);
    EXPECT_FALSE(h.input().targetActive);
    EXPECT_NEAR(h.renderer().pan(), 0.2, 1e-9);
    EXPECT_NEAR(h.renderer().tilt(), -0.1, 1e-9);
    EXPECT_NEAR(h.renderer().fov(), 1.0, 1e-9);
}

// A notice's end is a repaint at its time, though nothing moves.
TEST(TPanoThread, RepaintsWhenANoticeEnds)
{
    PanelHarness h(stillRecord());
    h.pass(1000);
    h.changeInput([&](ViewInput& input) { input.repaintAt = 1300; });
    EXPECT_EQ(h.pass(1100), 200u);
    EXPECT_EQ(h.input().repaintAt, 1300u);
    h.pass(1300);
    EXPECT_EQ(h.input().repaintAt, ViewInput::NEVER) << "the repaint was asked for";
    EXPECT_EQ(h.pass(1310), STILL_WAIT_MS);
}

// A reduced first picture is rendered until the full picture's decode ends; then the full one,
// with the view unchanged. An error of that decode ends the loop like any error of a pass.
TEST(TPanoThread, TakesTheFullPictureOnceItIsDecoded)
{
    for (const bool fails : {false, true}) {
        const _orbiviewParams record = stillRecord();
        const auto reduced = patternImage(180, 90);
        auto full = patternImage(360, 180);
        const timage* fullPicture = full.get();
        TPanoPanel panel(reduced.get(), &record);
        panel.SetBounds(0, 0, 200, 100);
        panel.designMode = true;
        std::promise<std::unique_ptr<timage>> decode;
        TPanoPanel::AwaitedPictures awaited;
        awaited.fullSize = PixelSize{360, 180};
        awaited.fullDecode = decode.get_future();
        panel.setPicture(reduced.get(), std::move(awaited));
        panel.init();
        TPanoThread thread(panel);
        EXPECT_LT(thread.pass(1000), STILL_WAIT_MS) << "it looks again soon";
        EXPECT_EQ(panel.renderer()->panorama(), reduced.get());
        const double pan = panel.renderer()->pan(), fov = panel.renderer()->fov();
        if (fails) {
            decode.set_exception(std::make_exception_ptr(Exception("no memory")));
            EXPECT_THROW(thread.pass(1010), Exception);
            continue;
        }
        decode.set_value(std::move(full));
        const uint32_t renders = panel.renderer()->renderCount();
        EXPECT_EQ(thread.pass(1010), STILL_WAIT_MS);
        EXPECT_EQ(panel.renderer()->panorama(), fullPicture);
        EXPECT_EQ(panel.renderer()->renderCount(), renders + 1) << "rendered from the full picture";
        EXPECT_EQ(panel.renderer()->pan(), pan);
        EXPECT_EQ(panel.renderer()->fov(), fov);
    }
}

namespace {
// A panel over a reduced 180 x 90 picture still being decoded, whose full 360 x 180 picture is
// on its way; the test ends both decodes.
struct DecodingPanel {
    DecodingPanel()
    {
        panel.SetBounds(0, 0, 200, 100);
        panel.designMode = true;
        TPanoPanel::AwaitedPictures awaited;
        awaited.sourceRows = rows;
        awaited.sourceDecode = sourceDecode.get_future();
        awaited.fullSize = PixelSize{360, 180};
        awaited.fullDecode = fullDecode.get_future();
        panel.setPicture(reduced.get(), std::move(awaited));
        panel.init();
    }
    const _orbiviewParams record = stillRecord();
    const std::unique_ptr<timage> reduced = patternImage(180, 90);
    TPanoPanel panel{reduced.get(), &record};
    const std::shared_ptr<RowProgress> rows = std::make_shared<RowProgress>();
    std::promise<bool> sourceDecode;
    std::promise<std::unique_ptr<timage>> fullDecode;
};
}  // namespace

// A reduced picture still being decoded is rendered once the rows that the view reads are final.
// When its decode ends short of the last row, the full picture replaces it; when neither decode
// gives a whole picture, the loop ends on an error.
TEST(TPanoThread, RendersAPictureStillBeingDecodedOnceItsRowsAreThere)
{
    struct Case {
        const char* name;
        bool sourceCompletes;
        bool fullDecodes;
        bool fails;
    };
    const Case cases[] = {
        {"both complete", true, true, false},
        {"the source ends short", false, true, false},
        {"the full picture cannot be had", true, false, false},
        {"neither", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DecodingPanel decoding;
        TPanoPanel& panel = decoding.panel;
        const std::shared_ptr<RowProgress>& rows = decoding.rows;
        std::promise<bool>& sourceDecode = decoding.sourceDecode;
        std::promise<std::unique_ptr<timage>>& fullDecode = decoding.fullDecode;
        TPanoThread thread(panel);
        PanoramaRender& renderer = *panel.renderer();

        thread.pass(1000);
        const auto needed = uint32_t(renderer.pictureRowsRead());
        ASSERT_LT(needed, 90u) << "the view at the horizon reads rows above the bottom";
        rows->finished(needed - 1);
        EXPECT_LT(thread.pass(1010), STILL_WAIT_MS) << "it looks again soon";
        EXPECT_EQ(renderer.renderCount(), 0u);
        rows->finished(needed);
        thread.pass(1020);
        EXPECT_EQ(renderer.renderCount(), 1u) << "rendered once its rows were there";

        if (c.sourceCompletes) rows->finished(90);
        sourceDecode.set_value(c.sourceCompletes);
        thread.pass(1030);
        EXPECT_EQ(panel.awaitedPictures().sourceRows == nullptr, c.sourceCompletes);
        auto full = c.fullDecodes ? patternImage(360, 180) : nullptr;
        const timage* fullPicture = full.get();
        fullDecode.set_value(std::move(full));
        if (c.fails) {
            EXPECT_THROW(thread.pass(1040), Exception);
            continue;
        }
        EXPECT_EQ(thread.pass(1040), STILL_WAIT_MS);
        EXPECT_EQ(renderer.panorama(), c.fullDecodes ? fullPicture : decoding.reduced.get());
        EXPECT_EQ(panel.awaitedPictures().sourceRows, nullptr);
    }
}

// The pyramid is built once the first frame is on screen; the frames before it sample
// bilinearly, the next pass renders once more with it (a zoomed-out view looks smoother), and a
// still view then rests.
TEST(TPanoThread, RendersOnceMoreWhenThePyramidArrives)
{
    _orbiviewParams record = stillRecord();
    record.startFov = 150;
    PanelHarness h(record, 2048, 1024, 200, 100);
    const auto frame = [&] {
        const timage* front = h.panel->frames()->front();
        return std::vector<uint32_t>(front->getRow(0),
                                     front->getRow(0) + front->getWidth() * front->getHeight());
    };
    h.pass(1000);
    ASSERT_EQ(h.renderer().renderCount(), 1u);
    const std::vector<uint32_t> bilinear = frame();
    h.pass(1010);
    EXPECT_EQ(h.renderer().renderCount(), 2u);
    EXPECT_NE(frame(), bilinear);
    h.passes(5, 10);
    EXPECT_EQ(h.renderer().renderCount(), 2u);
}

// A press stops a coasting view at the next pass, even one released before that pass: the
// press is counted, and the pass that sees the count drops its own velocity.
TEST(TPanoThread, APressStopsACoastingView)
{
    PanelHarness h(stillRecord());
    h.passes(5, 10);
    h.thread->setVelocity({50.0, 0.0});
    h.passes(1, 10);
    ASSERT_GT(h.thread->velocity().x, 0.0) << "coasting";
    h.send(mouseMessage(msg::WM_LBUTTONDOWN, MK_LBUTTON, 10, 10));
    h.send(mouseMessage(msg::WM_LBUTTONUP, 0, 10, 10));
    const double pan = h.renderer().pan();
    h.passes(3, 10);
    EXPECT_EQ(h.thread->velocity().x, 0.0);
    EXPECT_EQ(h.renderer().pan(), pan);
}

// The full picture's decode ends before the reduced picture's: the reduced picture's rows are
// let go with it, and its own decode's end later finds nothing more to let go.
TEST(TPanoThread, TheFullPictureArrivesBeforeTheReducedOneIsComplete)
{
    DecodingPanel decoding;
    TPanoThread thread(decoding.panel);
    thread.pass(1000);

    auto full = patternImage(360, 180);
    const timage* fullPicture = full.get();
    decoding.fullDecode.set_value(std::move(full));
    thread.pass(1010);
    EXPECT_EQ(decoding.panel.awaitedPictures().sourceRows, nullptr);
    decoding.rows->finished(90);
    decoding.sourceDecode.set_value(true);
    EXPECT_EQ(thread.pass(1020), STILL_WAIT_MS);
    EXPECT_EQ(decoding.panel.renderer()->panorama(), fullPicture);
}

#if !defined(_WIN32) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
namespace {
// Starts a render thread with no address space left for its stack; exits 0 when the start
// fails, the loop counts as ended and a pause returns.
[[noreturn]] void startWithoutAddressSpace()
{
    alarm(10);  // a hang ends the process by SIGALRM
    PanelHarness h(stillRecord());
    TPanoThread thread(*h.panel);
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const rlim_t used = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE));
    const rlimit limit{used + (rlim_t(1) << 20), RLIM_INFINITY};
    setrlimit(RLIMIT_AS, &limit);
    try {
        thread.start();
        std::_Exit(3);
    } catch (const std::system_error&) {
    }
    if (thread.running())
        std::_Exit(4);
    thread.pause();
    std::_Exit(0);
}
}  // namespace

// A thread that cannot be started leaves a loop that counts as ended, so that a pause for a
// resize returns at once instead of waiting for ever.
TEST(TPanoThreadDeathTest, AThreadThatCannotStartCountsAsEnded)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(startWithoutAddressSpace(), testing::ExitedWithCode(0), "");
}
#endif
