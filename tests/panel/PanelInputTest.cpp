#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Application.h"
#include "Form.h"
#include "PanelHarness.h"
#include "Tunables.h"

namespace {
// The record holds its start view in degrees, while the renderer and the targets work in radians.
constexpr double DEGREE = 3.141592653589793 / 180;

// The main form, counting the requests to close it (and refusing them).
class MainFormDouble : public Form {
public:
    // The panel finds the main form through the application, so the double registers itself there
    // and takes itself out again; otherwise the next test would meet a pointer to a destroyed
    // form.
    MainFormDouble() { app().MainForm = this; }
    ~MainFormDouble() override { app().MainForm = nullptr; }
    void FormCloseQuery(bool& canClose) override
    {
        ++closeRequests;
        canClose = false;
    }
    int closeRequests = 0;
};

Message keyDown(uint16_t key, bool repeat = false)
{
    // The repeat bit marks a key that was already down, which tells a held key's messages from its
    // first press.
    return keyMessage(msg::CN_KEYDOWN, key, repeat ? KEY_REPEAT_BIT : 0);
}

Message keyUp(uint16_t key)
{
    // Windows sets both bits on a release: the key was down before, and (bit 31) it is now going
    // up. The shift binds tighter than the |, and 1u keeps it out of the sign bit of an int.
    return keyMessage(msg::CN_KEYUP, key, KEY_REPEAT_BIT | 1u << 31);
}

Message leftDown(int x, int y)
{
    return mouseMessage(msg::WM_LBUTTONDOWN, MK_LBUTTON, x, y);
}

Message leftMove(int x, int y)
{
    return mouseMessage(msg::WM_MOUSEMOVE, MK_LBUTTON, x, y);
}

Message leftUp(int x, int y)
{
    // The button mask is 0 because the mask gives the buttons still held, and the left one has
    // just been let go.
    return mouseMessage(msg::WM_LBUTTONUP, 0, x, y);
}

_orbiviewParams stillRecord()
{
    // Without automatic rotation a pass moves the view only through the input under test, and the
    // start view of 90, 10 and 60 degrees gives round numbers to expect.
    _orbiviewParams record = sphereRecord();
    record.autoRotate = 0;
    record.startPan = 90;
    record.startTilt = 10;
    record.startFov = 60;
    return record;
}

// The order of the members matters: panel refers into h, so h must be built first, and mainForm,
// declared after h, is unregistered before the panel is destroyed.
struct InputTest : testing::Test {
    explicit InputTest(PanelMode mode = PanelMode::Viewer) : h(stillRecord(), 360, 180, 200, 100, mode) {}
    PanelHarness h;
    MainFormDouble mainForm;
    TPanoPanel& panel = *h.panel;
};

struct ScreenSaverInputTest : InputTest {
    ScreenSaverInputTest() : InputTest(PanelMode::ScreenSaver) {}
};
}  // namespace

TEST_F(InputTest, KeyMap)
{
    struct Case {
        uint16_t key;
        double panSteps, tiltSteps, fovFactor;  // steps of 2.5 percent of the field of view
    };
    const Case cases[] = {
        {vk::ADD, 0, 0, KEY_ZOOM_IN},      {vk::SHIFT, 0, 0, KEY_ZOOM_IN},
        {vk::SUBTRACT, 0, 0, KEY_ZOOM_OUT}, {vk::CONTROL, 0, 0, KEY_ZOOM_OUT},
        {vk::OEM_PLUS, 0, 0, KEY_ZOOM_IN},  {vk::OEM_MINUS, 0, 0, KEY_ZOOM_OUT},
        {vk::LEFT, -1, 0, 1},  {vk::NUMPAD4, -1, 0, 1}, {'A', -1, 0, 1},
        {vk::RIGHT, 1, 0, 1},  {vk::NUMPAD6, 1, 0, 1},  {'D', 1, 0, 1},
        {vk::UP, 0, -1, 1},    {vk::NUMPAD8, 0, -1, 1}, {'W', 0, -1, 1},
        {vk::DOWN, 0, 1, 1},   {vk::NUMPAD2, 0, 1, 1},  {'S', 0, 1, 1},
    };
    // No pass runs in this test, so the view stays at the start view and each key is worked out
    // from the same numbers. One step is 0.025 x 60 = 1.5 degrees: Right aims at pan 91.5, Up at
    // tilt 8.5.
    const double pan = 90 * DEGREE, tilt = 10 * DEGREE, fov = 60 * DEGREE;
    const double step = 0.025 * fov;
    for (const Case& c : cases) {
        // Each key starts with no target and the rotation on, so that the target and the stop seen
        // below are its own doing.
        h.changeInput([](ViewInput& input) { input.dropTarget(); });
        h.changeInput([](ViewInput& input) { input.setPlaying(true); });
        // A new time for each key, or the last key's stamp would satisfy the check of
        // lastInputTime.
        h.clock.now = h.clock.now + 1;
        h.send(keyDown(c.key));
        EXPECT_TRUE(h.input().targetActive) << "key " << c.key;
        EXPECT_FALSE(h.input().playing) << "key " << c.key;
        EXPECT_EQ(h.input().lastInputTime, h.clock.now) << "key " << c.key;
        EXPECT_DOUBLE_EQ(h.input().target.pan, pan + c.panSteps * step) << "key " << c.key;
        EXPECT_DOUBLE_EQ(h.input().target.tilt, tilt + c.tiltSteps * step) << "key " << c.key;
        EXPECT_DOUBLE_EQ(h.input().target.fov, fov * c.fovFactor) << "key " << c.key;

        h.send(keyUp(c.key));
        EXPECT_FALSE(h.input().targetActive) << "released " << c.key;
    }
    EXPECT_EQ(mainForm.closeRequests, 0);
}

TEST_F(InputTest, OtherKeysSetNoTarget)
{
    for (const uint16_t key : {uint16_t('Q'), uint16_t('I'), uint16_t('T'), vk::RETURN, vk::SPACE}) {
        h.send(keyDown(key));
        EXPECT_FALSE(h.input().targetActive) << "key " << key;
    }
    // Posts a target by hand, since the keys above set none and the release needs one it could
    // wrongly drop.
    h.changeInput([](ViewInput& input) { input.setTarget(input.target, false); });
    h.send(keyUp('Q'));
    EXPECT_TRUE(h.input().targetActive) << "only a navigation key's release ends the target";
}

TEST_F(InputTest, RepeatsActOnlyOnNavigationKeys)
{
    h.send(keyDown(vk::RIGHT, true));
    EXPECT_TRUE(h.input().targetActive);

    // The two keys below toggle or cycle a setting, so acting on repeats would flicker it for as
    // long as they are held. Playing is already false here, and a repeat taken as a press would
    // turn it on.
    const int32_t mode = h.input().interpolationMode;
    h.send(keyDown('I', true));
    EXPECT_EQ(h.input().interpolationMode, mode);
    h.send(keyDown(vk::SPACE, true));
    EXPECT_FALSE(h.input().playing);
}

// Holding Right: each repeat moves the target on by 2.5 percent of the field of view, and the
// view follows within one pass.
TEST_F(InputTest, HeldArrowKeyMovesTheViewEveryRepeat)
{
    // Only the first message is a press, the other four are repeats. Each starts from the view the
    // pass before it reached, so the pan goes from 90 to 91.5 and on to 97.5 degrees. No release
    // is sent, which leaves the target to expire by time.
    double expected = h.renderer().pan();
    for (int i = 0; i < 5; ++i) {
        h.send(keyDown(vk::RIGHT, i > 0));
        expected += 0.025 * h.renderer().fov();
        h.passes(1, 30);
        EXPECT_DOUBLE_EQ(h.renderer().pan(), expected) << "repeat " << i;
    }
    // The loop's last pass already came 30 ms after the last repeat, so 30 + 669 = 699. The limit
    // is inclusive: a pass at 699 ms keeps the target, one at 700 ms lowers it.
    h.passes(1, 669);  // 699 ms after the last repeat
    EXPECT_TRUE(h.input().targetActive);
    h.passes(1, 1);
    EXPECT_FALSE(h.input().targetActive) << "700 ms after the last repeat";
}

TEST_F(InputTest, WheelStepsOnePerMessage)
{
    struct Case {
        int16_t delta;
        double factor;
    };
    // Only the sign of the delta counts: -1 and -960 (eight notches of 120) both make one step
    // out, and 0 falls on the side of zooming in.
    const Case cases[] = {
        {-120, WHEEL_ZOOM_OUT}, {-1, WHEEL_ZOOM_OUT}, {-960, WHEEL_ZOOM_OUT}, {120, WHEEL_ZOOM_IN},
        {960, WHEEL_ZOOM_IN},   {0, WHEEL_ZOOM_IN},
    };
    for (const Case& c : cases) {
        h.changeInput([](ViewInput& input) { input.dropTarget(); });
        h.send(wheelMessage(0, c.delta, 10, 10));
        EXPECT_TRUE(h.input().targetActive) << "delta " << c.delta;
        EXPECT_DOUBLE_EQ(h.input().target.fov, h.renderer().fov() * c.factor) << "delta " << c.delta;
        EXPECT_DOUBLE_EQ(h.input().target.pan, h.renderer().pan());
        EXPECT_DOUBLE_EQ(h.input().target.tilt, h.renderer().tilt());
    }
}

TEST_F(InputTest, WheelStepHoldsTheRotationWhileItsTargetIsPending)
{
    h.changeInput([](ViewInput& input) { input.setPlaying(true); });
    h.send(wheelMessage(0, 120, 10, 10));
    EXPECT_TRUE(h.input().playing) << "the wheel leaves the rotation flag alone";
    const double fov = h.renderer().fov();
    const double pan = h.renderer().pan();
    h.passes(1, 10);
    // The factor is written out as a number, 1 / 1.06, so that a change of the tunable shows here:
    // 60 degrees become about 56.6.
    EXPECT_DOUBLE_EQ(h.renderer().fov(), fov * 0.9433962264150942);
    EXPECT_DOUBLE_EQ(h.renderer().pan(), pan) << "no rotation while the target is pending";
    // This pass comes 710 ms after the wheel step, when the target has expired; the next one shows
    // the pan moving again.
    h.passes(1, 700);
    h.passes(1, 10);
    EXPECT_GT(h.renderer().pan(), pan) << "the rotation goes on";
}

TEST_F(InputTest, WheelAndKeysAreIgnoredWhileDragging)
{
    h.send(leftDown(50, 50));
    h.send(wheelMessage(0, 120, 50, 50));
    h.send(keyDown(vk::RIGHT));
    EXPECT_FALSE(h.input().targetActive);
    // The drag kept the key press from setting a target, so one is posted by hand to show that the
    // release does not drop it.
    h.changeInput([](ViewInput& input) { input.setTarget(input.target, false); });
    h.send(keyUp(vk::RIGHT));
    EXPECT_TRUE(h.input().targetActive) << "a release while dragging changes nothing";
}

TEST_F(InputTest, DragFromPressToRelease)
{
    h.passes(5, 10);
    // A velocity left from earlier coasting, which the press must clear: kept, it would give 7 +
    // (70 - 7) x 10 / 250 = 9.52 below instead of 2.8.
    h.thread->setVelocity({7, 0});
    h.changeInput([](ViewInput& input) { input.setPlaying(true); });
    // The Shift bit in the mask must not keep the press from starting a drag.
    h.send(mouseMessage(msg::WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, 100, 40));
    EXPECT_TRUE(h.input().dragging);
    EXPECT_FALSE(h.input().playing);
    EXPECT_EQ(h.input().pressX, 100);
    EXPECT_EQ(h.input().pointerY, 40);
    EXPECT_EQ(h.input().lastInputTime, h.clock.now);

    h.send(leftMove(150, 40));
    EXPECT_EQ(h.input().pointerX, 150);
    h.passes(1, 10);
    // 50 x 1.4, approached from 0 (the press stopped the coasting) over 10 ms of 250.
    EXPECT_NEAR(h.thread->velocity().x, 2.8, 1e-12);
    EXPECT_EQ(panel.cursorIndex(), TPanoPanel::CRRIGHT);

    h.send(leftUp(150, 40));
    EXPECT_FALSE(h.input().dragging);
    EXPECT_EQ(panel.cursorIndex(), TPanoPanel::NAVISIZE);
    EXPECT_NEAR(h.thread->velocity().x, 2.8, 1e-12) << "the release keeps the velocity: it coasts";
    h.passes(1, 10);
    // With the button up, a 10 ms pass leaves 0.92 of the velocity, here 2.576.
    EXPECT_NEAR(h.thread->velocity().x, 2.8 * 0.92, 1e-12);
}

TEST_F(InputTest, MovesWithoutTheLeftButtonRecordNothing)
{
    h.send(mouseMessage(msg::WM_MOUSEMOVE, 0, 30, 30));
    h.send(mouseMessage(msg::WM_MOUSEMOVE, MK_RBUTTON, 30, 30));
    // -1 stands for no pointer position recorded yet.
    EXPECT_EQ(h.input().pointerX, -1);
    h.send(mouseMessage(msg::WM_RBUTTONDOWN, MK_RBUTTON, 30, 30));
    EXPECT_FALSE(h.input().dragging);
}

// The second press of a double click starts no drag; the release still ends the drag state
// and stops the rotation.
TEST_F(InputTest, DoubleClickStartsNoDrag)
{
    h.send(leftDown(10, 10));
    h.send(leftUp(10, 10));
    // Windows reports the second press of a double click as this message in place of a second
    // WM_LBUTTONDOWN, and a normal WM_LBUTTONUP follows it.
    h.send(mouseMessage(msg::WM_LBUTTONDBLCLK, MK_LBUTTON, 10, 10));
    EXPECT_FALSE(h.input().dragging);
    h.changeInput([](ViewInput& input) { input.setPlaying(true); });
    h.send(leftUp(10, 10));
    EXPECT_FALSE(h.input().playing);
    EXPECT_FALSE(h.input().dragging);
}

TEST_F(InputTest, PlayPauseTogglesForGoodWithoutIdleRotation)
{
    h.passes(1, 10);
    h.send(keyDown(vk::SPACE));
    // 1000 passes of 10 ms make 10 s, twice the idle delay of the default record, so a rotation
    // restarted or stopped by idleness would show.
    h.passes(1000, 10);
    EXPECT_TRUE(h.input().playing);
    h.send(keyDown(vk::RETURN));
    h.passes(1000, 10);
    EXPECT_FALSE(h.input().playing);
}

TEST(PanelInput, PlayPausePausesOnlyForTheIdleDelayWithIdleRotation)
{
    // Uses the default record rather than the fixture's, which has the automatic rotation turned
    // off.
    PanelHarness h;  // automatic rotation after 5 s
    h.pass(1000);
    ASSERT_TRUE(h.input().playing);
    // The pause is stamped at clock time 1000, and the delay counts from there: the pass at 5999
    // still finds it paused, the one at 6000 starts the rotation.
    h.send(keyDown(vk::SPACE));
    EXPECT_FALSE(h.input().playing);
    h.pass(1000 + 4999);
    EXPECT_FALSE(h.input().playing);
    h.pass(1000 + 5000);
    EXPECT_TRUE(h.input().playing);
}

TEST_F(InputTest, InterpolationCycle)
{
    std::vector<int32_t> modes;
    for (int i = 0; i < 5; ++i) {
        // No pass runs to take the request, so it is cleared by hand; otherwise the first key's
        // request would answer for all five.
        h.changeInput([](ViewInput& input) { input.renderRequested = false; });
        h.send(keyDown('I'));
        EXPECT_TRUE(h.input().renderRequested);
        modes.push_back(h.input().interpolationMode);
    }
    EXPECT_EQ(modes, (std::vector<int32_t>{0, 1, 2, 3, 4}));  // from the record's 4

    // The mode is back at 4, so this press wraps it to 0, and any repeat that counted would move
    // it on from there.
    h.send(keyDown('I'));
    for (int i = 0; i < 10; ++i)
        h.send(keyDown('I', true));
    h.send(keyUp('I'));
    EXPECT_EQ(h.input().interpolationMode, 0) << "a held key changes the mode once";
}

TEST_F(InputTest, EscapeAndBackspaceCloseEvenWhileDragging)
{
    h.send(keyDown(vk::ESCAPE));
    EXPECT_EQ(mainForm.closeRequests, 1);
    // A drag blocks the navigation keys but not the closing ones: both keys below still reach the
    // form, taking the count from 1 to 3.
    h.send(leftDown(20, 20));
    h.send(keyDown(vk::ESCAPE));
    h.send(keyDown(vk::BACK));
    EXPECT_EQ(mainForm.closeRequests, 3);
}

// Full screen (F11, Alt+Enter; Escape leaves it before it closes), the list of the controls
// (F1, ?), the start view (Home) and the sampling's name (I).
TEST_F(InputTest, DesktopKeys)
{
    h.send(keyDown(vk::F11));
    EXPECT_TRUE(mainForm.isFullScreen());
    EXPECT_EQ(mainForm.borderStyle, BorderStyle::bsNone);
    h.send(keyDown(vk::F11));
    EXPECT_FALSE(mainForm.isFullScreen());
    EXPECT_EQ(mainForm.borderStyle, BorderStyle::bsSizeable) << "the border returns";

    // With the rotation off, an Enter taken as play/pause would turn it on and fail the check
    // below.
    h.changeInput([](ViewInput& input) { input.setPlaying(false); });
    h.send(keyMessage(msg::CN_KEYDOWN, vk::RETURN, KEY_ALT_BIT));
    EXPECT_TRUE(mainForm.isFullScreen());
    EXPECT_FALSE(h.input().playing) << "Alt+Enter is not the rotation's Enter";
    h.send(keyDown(vk::ESCAPE));
    EXPECT_FALSE(mainForm.isFullScreen());
    EXPECT_EQ(mainForm.closeRequests, 0) << "Escape left full screen only";
    h.send(keyDown(vk::ESCAPE));
    EXPECT_EQ(mainForm.closeRequests, 1);

    h.send(keyDown(vk::F1));
    EXPECT_TRUE(panel.helpShown());
    h.send(keyDown(vk::OEM_2));
    EXPECT_FALSE(panel.helpShown());

    // Moves the view (in radians) away from the start, so that Home's target cannot pass for the
    // current view.
    h.renderer().setView(0.5, -0.2, 1.5);
    h.changeInput([](ViewInput& input) { input.setPlaying(true); });
    h.send(keyDown(vk::HOME));
    EXPECT_TRUE(h.input().targetActive);
    EXPECT_TRUE(h.input().targetGlides);
    EXPECT_FALSE(h.input().playing);
    EXPECT_DOUBLE_EQ(h.input().target.pan, 90 * DEGREE);
    EXPECT_DOUBLE_EQ(h.input().target.tilt, 10 * DEGREE);
    EXPECT_DOUBLE_EQ(h.input().target.fov, 60 * DEGREE);
    h.send(keyDown(vk::LEFT));
    EXPECT_FALSE(h.input().targetGlides) << "a key target is taken at once";

    // The record's mode 4 wraps to 0, whose name the notice shows.
    h.send(keyDown('I'));
    EXPECT_EQ(panel.notice(), "Sampling: nearest");
    EXPECT_EQ(panel.noticeUntil(), h.clock.now + NOTICE_MS);
    EXPECT_EQ(h.input().repaintAt, panel.noticeUntil()) << "the render thread repaints when it ends";
}

TEST_F(ScreenSaverInputTest, ClosesOnKeysAndLeftPresses)
{
    h.send(mouseMessage(msg::WM_MOUSEMOVE, 0, 5, 5));
    h.send(mouseMessage(msg::WM_MOUSEMOVE, 0, 400, 300));
    EXPECT_EQ(mainForm.closeRequests, 0) << "moves without a button";
    // In the viewer this key does nothing, but here it asks to close, as a release does too; since
    // the form refuses, the count rises by one each time.
    h.send(keyDown('Q'));
    EXPECT_EQ(mainForm.closeRequests, 1);
    h.send(keyUp(vk::SHIFT));
    EXPECT_EQ(mainForm.closeRequests, 2);
    h.send(leftDown(10, 10));
    EXPECT_EQ(mainForm.closeRequests, 3);
    EXPECT_FALSE(h.input().dragging);
    h.send(wheelMessage(0, 120, 10, 10));
    EXPECT_EQ(mainForm.closeRequests, 3);
    EXPECT_TRUE(h.input().targetActive) << "the wheel zooms as usual";
}

// A button held since before the saver started: no press point, so no drag.
TEST_F(ScreenSaverInputTest, IgnoresAMoveWithAStalePress)
{
    // The mask says the left button is down, though the panel never saw it pressed.
    h.send(leftMove(300, 200));
    EXPECT_FALSE(h.input().dragging);
    EXPECT_EQ(h.input().pointerX, -1);
    EXPECT_EQ(mainForm.closeRequests, 0);
    const double pan = h.renderer().pan();
    // Had the move been taken as a drag, these passes would turn the view.
    h.passes(3, 10);
    EXPECT_EQ(h.renderer().pan(), pan);
    h.send(leftUp(300, 200));
    EXPECT_EQ(panel.cursorIndex(), -1) << "the pointer stays hidden";
}

TEST(PanelInput, WithoutARendererNavigationDoesNothing)
{
    // With no panorama and no record there is no view to work a target out from, so the wheel and
    // the arrow key post none. The sampling key needs no view and still asks for a frame.
    TPanoPanel panel(nullptr, nullptr);
    Message wheel = wheelMessage(0, 120, 0, 0);
    panel.Dispatch(wheel);
    Message right = keyDown(vk::RIGHT);
    panel.Dispatch(right);
    Message interpolation = keyDown('I');
    panel.Dispatch(interpolation);
    EXPECT_FALSE(panel.input().current().targetActive);
    EXPECT_TRUE(panel.input().current().renderRequested);
}
