// The panel's input: the message map, the mouse, wheel and key handlers, and the two commands.
// Handlers run on the main thread and only record what the user did, then wake the render
// thread, which turns it into motion.

#include "Application.h"
#include "Clock.h"
#include "Form.h"
#include "PanoThread.h"
#include "PanoramaRender.h"
#include "RecordDefaults.h"
#include "RendererSetup.h"
#include "TPanoPanel.h"
#include "Tunables.h"
#include "ViewerControls.h"
#include "orbiviewParams.h"

namespace {
constexpr auto relaxed = std::memory_order_relaxed;

// The binding of a key in the table of the viewer's controls, or none.
const KeyBinding* bindingOf(uint16_t key)
{
    for (const ViewerControl& control : VIEWER_CONTROLS)
        for (const KeyBinding& binding : control.keys())
            if (binding.key == key)
                return &binding;
    return nullptr;
}

// Navigation keys set a target view and act on every automatic repeat as well.
bool isNavigation(const KeyBinding* binding)
{
    return binding && (binding->command == KeyCommand::zoom || binding->command == KeyCommand::pan ||
                       binding->command == KeyCommand::tilt);
}
}  // namespace

void TPanoPanel::Dispatch(Message& message)
{
    switch (message.msg) {
    case msg::WM_MOUSEMOVE: WMMouseMove(message); break;
    case msg::WM_LBUTTONDOWN: WMMouseDown(message); break;
    case msg::WM_LBUTTONUP: WMMouseUp(message); break;
    case msg::WM_MOUSEWHEEL: WMMouseWheel(message); break;
    case msg::CN_KEYDOWN: WMKeyPress(message); break;
    case msg::CN_KEYUP: WMKeyUp(message); break;
    default: Control::Dispatch(message); return;
    }
    wakeRenderThread();
}

void TPanoPanel::wakeRenderThread()
{
    if (thread)
        thread->wake();
}

void TPanoPanel::closeMainWindow()
{
    if (Form* main = app().MainForm)
        main->Close();
}

void TPanoPanel::WMMouseDown(Message& message)
{
    if (isScreenSaver()) {
        closeMainWindow();
        return;
    }
    SetFocus();
    app().showCursor(cursorIndex());
    message.result = 0;
    const uint32_t flags = keyFlags(message);
    if (!(flags & MK_LBUTTON))
        return;
    const int x = mouseX(message), y = mouseY(message);
    inputExchange.update([&](ViewInput& input) {
        input.pressX = input.pointerX = x;
        input.pressY = input.pointerY = y;
        ++input.presses;  // stops a coasting view
        input.setPlaying(false);
        input.lastInputTime = nowMs();
        input.dragging = true;
    });
    Control::Dispatch(message);  // takes the mouse capture while the button is held
}

void TPanoPanel::WMMouseMove(Message& message)
{
    app().showCursor(cursorIndex());
    message.result = 0;
    if (!(keyFlags(message) & MK_LBUTTON))
        return;
    // A left press ends the screen saver, so a button held there was pressed before it started:
    // there is no press point to drag from.
    if (isScreenSaver())
        return;
    const int x = mouseX(message), y = mouseY(message);
    inputExchange.update([&](ViewInput& input) {
        input.pointerX = x;
        input.pointerY = y;
    });
    Control::Dispatch(message);
}

void TPanoPanel::WMMouseUp(Message& message)
{
    ReleaseCapture();
    message.result = 0;
    inputExchange.update([](ViewInput& input) {
        if (input.dragging)
            input.lastInputTime = nowMs();
        input.setPlaying(false);
        input.dragging = false;
    });
    // The velocity stays: the view coasts and brakes. The pointer stays hidden in a screen saver.
    const int16_t rest = isScreenSaver() ? crNone : NAVISIZE;
    pointerCursor = rest;
    app().showCursor(rest);
    Control::Dispatch(message);  // releases the capture, fires OnMouseUp
}

void TPanoPanel::WMMouseWheel(Message& message)
{
    message.result = 0;
    if (!panoramaRender || inputExchange.current().dragging)
        return;
    // One step per message, whatever the delta; toward the user zooms out.
    PanoramaRender::View view = inputExchange.view();
    view.fov *= wheelDelta(message) < 0 ? WHEEL_ZOOM_OUT : WHEEL_ZOOM_IN;
    setTarget(view, false, false);  // the wheel leaves the rotation alone
}

void TPanoPanel::WMKeyPress(Message& message)
{
    message.result = 0;
    if (isScreenSaver()) {
        closeMainWindow();
        return;
    }
    const uint16_t key = virtualKey(message);
    const bool repeat = keyData(message) & KEY_REPEAT_BIT;
    Form* main = app().MainForm;
    if (key == vk::RETURN && (keyData(message) & KEY_ALT_BIT)) {  // not the rotation's Enter
        if (main && !repeat)
            main->setFullScreen(!main->isFullScreen());
        return;
    }
    const KeyBinding* binding = bindingOf(key);
    if (!binding)
        return;
    if (binding->command == KeyCommand::closeMainWindow) {
        // Escape leaves full screen first.
        if (key == vk::ESCAPE && main && main->isFullScreen())
            main->setFullScreen(false);
        else
            closeMainWindow();
        return;
    }
    if (inputExchange.current().dragging)
        return;
    if (isNavigation(binding)) {
        if (!panoramaRender)
            return;
        PanoramaRender::View view = inputExchange.view();
        const double step = KEY_STEP * view.fov;
        if (binding->command == KeyCommand::zoom)
            view.fov *= binding->argument;
        else if (binding->command == KeyCommand::pan)
            view.pan += binding->argument * step;
        else
            view.tilt += binding->argument * step;
        setTarget(view, false, true);
        return;
    }
    if (repeat)
        return;
    switch (binding->command) {
    case KeyCommand::fullScreen:
        if (main)
            main->setFullScreen(!main->isFullScreen());
        break;
    case KeyCommand::help:
        controlsShown = !controlsShown;
        Invalidate();
        break;
    case KeyCommand::startView:
        if (panoramaRender) {
            setTarget(startView(params ? *params : DEFAULT_RECORD), true, true);
        }
        break;
    case KeyCommand::toggleInterpolation: toggleInterpolation(); break;
    case KeyCommand::showFrame: Invalidate(); break;
    case KeyCommand::playPause:
        play_pause();
        Invalidate();
        break;
    default: break;
    }
}

void TPanoPanel::WMKeyUp(Message& message)
{
    message.result = 0;
    if (isScreenSaver()) {
        closeMainWindow();
        return;
    }
    if (isNavigation(bindingOf(virtualKey(message))))
        inputExchange.update([](ViewInput& input) {
            if (!input.dragging)
                input.dropTarget();
        });
}

void TPanoPanel::setTarget(const PanoramaRender::View& view, bool glide, bool stopRotation)
{
    // One change, so that no pass sees the rotation stopped without the target that stops it.
    inputExchange.update([&](ViewInput& input) {
        if (stopRotation)
            input.setPlaying(false);
        input.lastInputTime = nowMs();
        input.setTarget(view, glide);
    });
}

void TPanoPanel::play_pause()
{
    // Under the exchange's lock, so that the render thread's start of the rotation cannot undo
    // the toggle.
    inputExchange.update([](ViewInput& input) {
        input.setPlaying(!input.playing);
        input.lastInputTime = nowMs();
    });
    wakeRenderThread();
}

void TPanoPanel::toggleInterpolation()
{
    if (panoramaRender) {
        int32_t next = 0;
        inputExchange.update([&](ViewInput& input) {
            next = input.interpolationMode >= 4 ? 0 : input.interpolationMode + 1;
            input.interpolationMode = next;
        });
        showNotice(std::string("Sampling: ") + PanoramaRender::interpolationModeName(next));
    }
    inputExchange.update([](ViewInput& input) { input.renderRequested = true; });
    wakeRenderThread();
}
