// The SDL backend on SDL's dummy video driver, however the test is started: the behaviour every
// backend shows (BackendConformanceTest.cpp), and the tolerance of what this driver cannot do
// (cursors, message boxes).

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "BackendConformance.h"
#include "Resources.h"
#include "SdlBackend.h"
#include "Windows1252.h"

namespace {

SDL_Window* sdlWindow(NativeHandle window)
{
    // The handle is the SDL_Window pointer itself, so it is valid only as long as the window;
    // windowTitled casts the other way.
    return reinterpret_cast<SDL_Window*>(window);
}

// SDL names the window in an event by its id, not its pointer. SDL_PushEvent copies the event into
// the queue, so the local may go, and nothing happens to the window until the backend's loop takes
// the event out.
void pushWindowEvent(NativeHandle window, SDL_WindowEventID event)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    e.window.windowID = SDL_GetWindowID(sdlWindow(window));
    SDL_PushEvent(&e);
}

class SdlDriver : public BackendDriver {
public:
    const char* name() const override { return "sdl"; }
    std::unique_ptr<Backend> makeBackend() const override
    {
        // Never a real display.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        // SDL reads these variables when its video part starts, so they must be settled before the
        // backend is made. The 1 above replaces a driver already set in the caller's environment.
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        return makeSdlBackend();
    }

    NativeHandle windowTitled(const std::string& caption) const override
    {
        // Captions are Windows-1252 but SDL keeps titles in UTF-8, so an accented caption would
        // never match unconverted.
        const std::string title = utf8FromWindows1252(caption);
        // SDL has no list of windows to walk, but it numbers them from 1, so the ids are tried in
        // turn. Ids of windows that are gone give null and are passed over; of two windows with
        // the same title the lower id wins, and 0 means none was found.
        for (uint32_t id = 1; id < 100; ++id) {
            SDL_Window* w = SDL_GetWindowFromID(id);
            if (w && title == SDL_GetWindowTitle(w))
                return reinterpret_cast<NativeHandle>(w);
        }
        return 0;
    }

    bool isShown(NativeHandle window) const override
    {
        return SDL_GetWindowFlags(sdlWindow(window)) & SDL_WINDOW_SHOWN;
    }

    Appearance appearance(NativeHandle window) const override
    {
        SDL_Window* w = sdlWindow(window);
        int x = 0, y = 0, width = 0, height = 0;
        SDL_GetWindowPosition(w, &x, &y);
        SDL_GetWindowSize(w, &width, &height);
        int top = 0, left = 0, bottom = 0, right = 0;  // this driver draws no frame: all 0
        // SDL's order is top, left, bottom, right, unlike the rectangles below.
        SDL_GetWindowBordersSize(w, &top, &left, &bottom, &right);
        SDL_Rect display{};
        SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(w), &display);
        const uint32_t flags = SDL_GetWindowFlags(w);
        // SDL's position is that of the client area, so the borders are added around it for the
        // outer rectangle. Right and bottom are exclusive: a client area of 200 x 100 at (100, 50)
        // without borders gives {100, 50, 300, 150}. SDL_WINDOW_FULLSCREEN_DESKTOP has more than
        // one bit and contains SDL_WINDOW_FULLSCREEN, hence the comparison with the whole mask.
        return {{x - left, y - top, x + width + right, y + height + bottom},
                {0, 0, width, height},
                {display.x, display.y, display.x + display.w, display.y + display.h},
                !(flags & SDL_WINDOW_BORDERLESS),
                bool(flags & SDL_WINDOW_RESIZABLE),
                bool(flags & SDL_WINDOW_ALWAYS_ON_TOP),
                (flags & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP};
    }

    COLORREF pixelShown(NativeHandle window, int x, int y) const override
    {
        const SDL_Surface* surface = SDL_GetWindowSurface(sdlWindow(window));
        if (!surface || x >= surface->w || y >= surface->h)
            return 0xFFFFFFFF;  // no colour
        // Rows are pitch bytes apart, which may exceed width * 4. SDL_GetRGB undoes the surface's
        // own channel order, and the result has red in the low byte: r 0x12, g 0x34, b 0x56 gives
        // 0x563412. The top byte stays 0, so no real pixel equals the "no colour" value.
        uint32_t pixel = 0;
        std::memcpy(&pixel,
                    static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch + x * 4,
                    sizeof pixel);
        uint8_t r, g, b;
        SDL_GetRGB(pixel, surface->format, &r, &g, &b);
        return COLORREF(r) | COLORREF(g) << 8 | COLORREF(b) << 16;
    }

    void pushKey(NativeHandle window, int virtualKey, bool repeat) const override
    {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = SDL_GetWindowID(sdlWindow(window));
        // Every key but vk::RIGHT goes out as Escape; a test that pushes another key needs its
        // mapping here.
        e.key.keysym.sym = virtualKey == vk::RIGHT ? SDLK_RIGHT : SDLK_ESCAPE;
        e.key.repeat = repeat;
        SDL_PushEvent(&e);
    }

    void pushLeftButton(NativeHandle window, bool down, int clicks, int x, int y) const override
    {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = SDL_GetWindowID(sdlWindow(window));
        e.button.button = SDL_BUTTON_LEFT;
        e.button.clicks = uint8_t(clicks);
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }

    void pushWheelNotch(NativeHandle window) const override
    {
        for (int i = 0; i < 4; ++i) {  // in quarters, as a touchpad gives it
            SDL_Event e{};
            e.type = SDL_MOUSEWHEEL;
            e.wheel.windowID = SDL_GetWindowID(sdlWindow(window));
            // Four times -0.25 is exactly one notch towards the user. The whole-number field y
            // stays 0, so the turn shows only in preciseY.
            e.wheel.preciseY = -0.25f;
            SDL_PushEvent(&e);
        }
    }

    void pushClose(NativeHandle window) const override
    {
        pushWindowEvent(window, SDL_WINDOWEVENT_CLOSE);
    }

    // The system takes the pointer grab of a window that is hidden or minimized.
    std::vector<std::string> dragLosses() const override { return {"hidden", "minimized"}; }
    // way is an index into dragLosses, so the two must keep the same order. Only the event is
    // sent; the window itself is neither hidden nor minimized.
    void loseDrag(NativeHandle window, size_t way) const override
    {
        pushWindowEvent(window, way == 0 ? SDL_WINDOWEVENT_HIDDEN : SDL_WINDOWEVENT_MINIMIZED);
    }

    // This driver makes no cursors and keeps no icons.
    std::optional<uintptr_t> cursorShown(NativeHandle) const override { return std::nullopt; }
    uintptr_t systemCursor(int16_t) const override { return 0; }
    std::optional<bool> showsIcon(NativeHandle) const override { return std::nullopt; }

    // Without a display the box returns at once.
    std::unique_ptr<ErrorBoxes> dismissErrorBoxes() const override
    {
        struct None : ErrorBoxes {
            std::optional<bool> seen() const override { return std::nullopt; }
        };
        return std::make_unique<None>();
    }

    std::unique_ptr<NativeWindow> wrapForeign(Form& form, uint64_t id) const override
    {
        return wrapForeignWindow(form, id);
    }
    uint64_t noWindow() const override { return 0x400001; }  // and no X11 here at all
};

// Shared by the conformance suite, which gets its address, and the fixture below; it holds no
// data, so tests cannot affect each other through it.
const SdlDriver sdlDriver;

class SdlBackendTest : public BackendFixture {
protected:
    SdlBackendTest() : BackendFixture(sdlDriver) {}
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Sdl, BackendConformance, testing::Values(&sdlDriver));

TEST_F(SdlBackendTest, CursorsAndMessageBoxesDegradeWithoutADisplay)
{
    Probe* probe;
    Form* form = formWithProbe(probe, "Probe");
    // Closing the main form at its first paint is what lets Run return below.
    probe->onPaint = [](Probe&) { app().MainForm->Close(); };
    for (int16_t index = 5; index <= 13; ++index)
        app().setCursor(index, cursorPicture(index));
    // One after another: a cursor set above, a system one, none, and a set one again, which is the
    // request left standing when Run starts.
    form->Show();
    app().showCursor(13);
    app().showCursor(crHandPoint);
    app().showCursor(crNone);
    app().showCursor(6);
    app().Run();  // applies the cursor; this driver makes none
    testing::internal::CaptureStderr();
    app().ShowException(std::runtime_error("no panorama"));  // returns at once
    EXPECT_NE(testing::internal::GetCapturedStderr().find("no panorama"), std::string::npos);
}
