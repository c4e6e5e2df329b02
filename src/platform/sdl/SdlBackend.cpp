/*
 * Runs the program's windows and message loop on SDL. One SdlState, held inside the backend
 * object, is shared by the loop, the event handler, the windows and the cursor code, and a
 * file-level pointer exposes it while the backend lives. Start-up sets hints, opens SDL's video,
 * registers one user event type and only then builds the backend. The loop sleeps until an event
 * comes, hands it and everything queued behind it to handleEvent, then applies the cursor those
 * events asked for.
 */
#include "SdlBackend.h"

#include <SDL.h>

#include <cstring>
#include <stdexcept>

#include "Exception.h"
#include "Form.h"
#include "SdlDisplayScale.h"
#include "SdlState.h"
#include "SdlWindow.h"
#include "TerminationSignals.h"
#include "Windows1252.h"
#include "X11ForeignWindow.h"
#include "X11WakeupErrors.h"

namespace {

SdlState* active = nullptr;

// The display under the pointer, where new windows open.
int currentDisplay()
{
    int x = 0, y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    const SDL_Point pointer{x, y};
    // Displays share one coordinate space: with two 1920 wide screens side by side, a pointer at x
    // = 2000 falls in the second, index 1. A pointer outside them all gives display 0.
    for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(i, &bounds) == 0 && SDL_PointInRect(&pointer, &bounds))
            return i;
    }
    return 0;
}

class SdlBackend final : public Backend {
public:
    explicit SdlBackend(uint32_t requestEvent) : scale(sdlDisplayScale())
    {
        state.requestEvent = requestEvent;
        active = &state;
    }

    ~SdlBackend() override
    {
        // The cursors are SDL objects, so they are freed while SDL still runs.
        active = nullptr;
        freeCursors(state);
        SDL_Quit();
    }

    std::unique_ptr<NativeWindow> createWindow(Form& form) override
    {
        uint32_t flags = SDL_WINDOW_HIDDEN;
        switch (form.borderStyle) {
        case BorderStyle::bsNone: flags |= SDL_WINDOW_BORDERLESS; break;
        case BorderStyle::bsSizeable: flags |= SDL_WINDOW_RESIZABLE; break;
        case BorderStyle::bsDialog: break;
        }
        if (form.formStyle == FormStyle::fsStayOnTop)
            flags |= SDL_WINDOW_ALWAYS_ON_TOP;
        const int display = currentDisplay();
        const int anywhere = int(SDL_WINDOWPOS_UNDEFINED_DISPLAY(display));
        // A form with a zero or negative size still asks for one pixel each way.
        SDL_Window* window =
            SDL_CreateWindow(utf8FromWindows1252(form.Caption).c_str(), anywhere, anywhere,
                             std::max(1, form.Width), std::max(1, form.Height), flags);
        if (!window)
            throw Exception(std::string("A window could not be made: ") + SDL_GetError());
        return std::make_unique<SdlWindow>(state, form, window, false);
    }

    void run(Application& app) override
    {
        // A signal that ends the program closes it as the session's end does (SDL_QUIT).
        const QuitRoute route([] {
            // SDL_PushEvent may be called from any thread, so the signal watcher's thread can use
            // this route.
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        });
        applyCursor(state);
        // Visibility is tested only between batches of events, so a handler may hide the last
        // window and show another without ending the loop.
        while (!state.quitRequested && anyShown()) {
            SDL_Event event;
            if (!SDL_WaitEvent(&event))
                break;
            do {
                // Caught per event: one failing handler does not stop the events after it.
                try {
                    handleEvent(state, event, app);
                } catch (const std::exception& error) {
                    app.HandleException(error);
                }
            } while (!state.quitRequested && SDL_PollEvent(&event));
            applyCursor(state);
        }
        // Cleared so that a later run does not end at once.
        state.quitRequested = false;
    }

    void quit() override
    {
        // The flag is set before the event is pushed, so the woken loop finds it. The event itself
        // does nothing in handleEvent; it only ends SDL_WaitEvent.
        state.quitRequested = true;
        SDL_Event wake{};
        wake.type = state.requestEvent;
        wake.user.code = SdlState::wakeRequest;
        SDL_PushEvent(&wake);
    }

    void showCursor(int16_t index, const Picture* picture) override
    {
        // Only the pointer is kept, so the picture must live until applyCursor has used it.
        state.wantedCursor = {index, picture};
        state.cursorPending = true;
    }

    void setIcon(const Picture& icon) override
    {
        state.icon = icon;
        state.hasIcon = true;
        for (auto& [id, window] : state.windows)
            window->applyIcon(state.icon);
    }

    uint64_t rootWindow() const override
    {
        const char* driver = SDL_GetCurrentVideoDriver();
        return driver && std::strcmp(driver, "x11") == 0 ? x11RootWindow() : 0;
    }

    bool hasDisplay() const override
    {
        // The drivers that draw into memory, where nobody sees a window.
        const char* driver = SDL_GetCurrentVideoDriver();
        return driver && std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0;
    }

    double displayScale() const override { return scale; }

private:
    bool anyShown() const
    {
        for (const auto& [id, window] : state.windows)
            if (window->visible)
                return true;
        return false;
    }

    SdlState state;
    // Read once, after SDL's video has started; later desktop changes do not reach it.
    const double scale;
};

}  // namespace

SdlState* activeSdlState()
{
    return active;
}

std::unique_ptr<Backend> makeSdlBackend()
{
    if (active)
        throw std::logic_error("an SDL backend exists already");
    // Behave like any application: the desktop's screen saver may still start.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // The signals that end the program are the termination watcher's alone.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    ignoreLateWakeupErrors();
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        throw Exception(std::string("The display could not be opened: ") + SDL_GetError());
    // On X11 present through shared memory images, not an OpenGL texture: no GPU needed and
    // exactly our pixels on screen.
    if (const char* driver = SDL_GetCurrentVideoDriver(); driver && std::strcmp(driver, "x11") == 0)
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    const uint32_t requestEvent = SDL_RegisterEvents(1);
    if (requestEvent == uint32_t(-1)) {
        // No backend exists yet whose destructor would shut SDL down.
        SDL_Quit();
        throw Exception("The window system has no room for our events");
    }
    SDL_StopTextInput();  // keys only; no input method
    return std::make_unique<SdlBackend>(requestEvent);
}
