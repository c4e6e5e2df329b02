// SDL's events in the terms of the platform layer: window events become form calls, input
// becomes Messages for the form's controls, our own user events carry the requests of other
// threads. The model is a backend's event handler that knows nothing of what the messages mean.

#include <cstdlib>

#include "Form.h"
#include "SdlInput.h"
#include "SdlState.h"
#include "SdlWindow.h"
#include "X11ForeignWindow.h"

namespace {

SdlWindow* windowOf(SdlState& state, uint32_t id)
{
    const auto it = state.windows.find(id);
    return it == state.windows.end() ? nullptr : it->second;
}

void handleWindowEvent(SdlState& state, const SDL_WindowEvent& event)
{
    SdlWindow* window = windowOf(state, event.windowID);
    if (!window)
        return;
    switch (event.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        window->form.clientResized(window->clientWidth(), window->clientHeight());
        window->invalidate();
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        window->invalidate();
        break;
    case SDL_WINDOWEVENT_CLOSE:
        window->form.Close();
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        state.buttons &= ~SDL_BUTTON_LMASK;
        window->form.windowDeactivated();
        break;
    case SDL_WINDOWEVENT_HIDDEN:  // a window that is no longer viewable loses its pointer grab
    case SDL_WINDOWEVENT_MINIMIZED:
        state.buttons &= ~SDL_BUTTON_LMASK;
        window->form.captureLost();
        break;
    default:
        break;
    }
}

void handleButton(SdlState& state, const SDL_MouseButtonEvent& event)
{
    const bool down = event.type == SDL_MOUSEBUTTONDOWN;
    if (down)
        state.buttons |= SDL_BUTTON(event.button);
    else
        state.buttons &= ~SDL_BUTTON(event.button);
    SdlWindow* window = windowOf(state, event.windowID);
    const uint32_t message = mouseButtonMessage(event.button, down, event.clicks);
    if (window && message)
        window->form.mouseInput(
            mouseMessage(message, keyFlagsFor(state.buttons, SDL_GetModState()), event.x, event.y));
}

void handleWheel(SdlState& state, const SDL_MouseWheelEvent& event)
{
    SdlWindow* window = windowOf(state, event.windowID);
    if (!window)
        return;
    const bool flipped = event.direction == SDL_MOUSEWHEEL_FLIPPED;
    const float amount = flipped ? -event.preciseY : event.preciseY;
    const int notches = state.wheel.add(amount);
    // Wheel messages carry the pointer in screen coordinates.
    int x = 0, y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    const uint32_t flags = keyFlagsFor(state.buttons, SDL_GetModState());
    for (int i = 0; i < std::abs(notches); ++i)
        window->form.keyInput(wheelMessage(flags, notches > 0 ? 120 : -120, x, y));
}

void handleKey(SdlState& state, const SDL_KeyboardEvent& event)
{
    SdlWindow* window = windowOf(state, event.windowID);
    const uint16_t key = virtualKeyFor(event.keysym.sym, event.keysym.scancode);
    if (!window || !key)
        return;
    const bool down = event.type == SDL_KEYDOWN;
    window->form.keyInput(keyMessage(down ? msg::CN_KEYDOWN : msg::CN_KEYUP, key,
                                     keyDataFor(down, event.repeat != 0,
                                                (event.keysym.mod & KMOD_ALT) != 0)));
}

void handleRequest(SdlState& state, const SDL_UserEvent& event)
{
    SdlWindow* window = windowOf(state, event.windowID);
    if (!window)
        return;  // gone since the request was made
    if (event.code == SdlState::paintRequest)
        window->paintRequested();
    else if (event.code == SdlState::cursorRequest)
        window->cursorRequested();
}

}  // namespace

void handleEvent(SdlState& state, const SDL_Event& event, Application& app)
{
    switch (event.type) {
    case SDL_QUIT:  // the session ends or the process was asked to stop
        if (app.MainForm && app.MainForm->Visible())
            app.MainForm->Close();
        else
            app.Terminate();
        break;
    case SDL_WINDOWEVENT:
        handleWindowEvent(state, event.window);
        break;
    case SDL_MOUSEMOTION:
        if (SdlWindow* window = windowOf(state, event.motion.windowID))
            window->form.mouseInput(mouseMessage(msg::WM_MOUSEMOVE,
                                                 keyFlagsFor(event.motion.state, SDL_GetModState()),
                                                 event.motion.x, event.motion.y));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        handleButton(state, event.button);
        break;
    case SDL_MOUSEWHEEL:
        handleWheel(state, event.wheel);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        handleKey(state, event.key);
        break;
    case SDL_DROPFILE: {  // SDL's copy of the path is ours to free
        const std::unique_ptr<char, decltype(&SDL_free)> path(event.drop.file, SDL_free);
        SdlWindow* window = windowOf(state, event.drop.windowID);
        if (window && path)
            window->form.FormDropFile(path.get());
        break;
    }
    case SDL_SYSWMEVENT:  // a followed foreign window went away: its form closes
        if (SdlWindow* window = windowOf(state, destroyedForeignWindow(event)))
            window->form.Close();
        break;
    default:
        if (event.type == state.requestEvent)
            handleRequest(state, event.user);
        break;
    }
}
