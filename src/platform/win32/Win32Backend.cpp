#include "Win32Backend.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "DisplayScale.h"
#include "ErrorText.h"
#include "Exception.h"
#include "WideText.h"
#include "Win32State.h"
#include "Win32Window.h"

#include <mmsystem.h>  // after windows.h

namespace {

Win32State* active = nullptr;

// The render thread paces its passes at 10 ms; the system's default tick is 15.6 ms.
constexpr UINT timerResolutionMs = 1;

// Whether the pointer is where our cursor shows: over one of our client areas, or captured by
// one of our windows. The cursor is shared with other programs' windows.
bool pointerIsOurs(const Win32State& state)
{
    POINT pointer{};
    GetCursorPos(&pointer);
    const HWND captured = GetCapture(), under = WindowFromPoint(pointer);
    for (const Win32Window* window : state.windows) {
        RECT client{};
        POINT inside = pointer;
        if (captured == window->hwnd ||
            (under == window->hwnd && GetClientRect(window->hwnd, &client) &&
             ScreenToClient(window->hwnd, &inside) && PtInRect(&client, inside)))
            return true;
    }
    return false;
}

// A function of user32 that older systems lack, or null.
template <class Function>
Function user32Function(const char* name)
{
    const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    if (!user32)
        return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user32, name)));
}

// Draws in the display's own pixels, so that the system does not stretch our windows on a dense
// display: the title, the cursors and the dialog are enlarged by our own scale instead.
void declareDpiAware()
{
    if (const auto declare = user32Function<BOOL(WINAPI*)()>("SetProcessDPIAware"))
        declare();
}

// The system's dots per inch: GetDpiForSystem where the system has it, else the screen's.
double systemDpi()
{
    if (const auto get = user32Function<UINT(WINAPI*)()>("GetDpiForSystem"))
        return double(get());
    const HDC screen = GetDC(nullptr);
    if (!screen)
        return 0;
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return dpi;
}

class Win32Backend final : public Backend {
public:
    explicit Win32Backend(HINSTANCE instance) : scale(scaleOfDpi(systemDpi()))
    {
        state.instance = instance;
        state.mainThread = GetCurrentThreadId();
        state.cursor = cursorFor(state, crDefault, nullptr);  // until a control's is shown
        active = &state;
        timeBeginPeriod(timerResolutionMs);
    }

    ~Win32Backend() override
    {
        for (Win32Window* window : state.windows)
            window->release();
        active = nullptr;
        freeCursors(state);
        if (state.icon)
            DestroyIcon(state.icon);
        UnregisterClassW(Win32State::windowClass, state.instance);
        timeEndPeriod(timerResolutionMs);
    }

    std::unique_ptr<NativeWindow> createWindow(Form& form) override
    {
        return std::make_unique<Win32Window>(state, form);
    }

    double displayScale() const override { return scale; }

    void run(Application& app) override
    {
        while (!state.quitRequested && anyShown()) {
            MSG message;
            const BOOL got = GetMessageW(&message, nullptr, 0, 0);
            if (got == 0 || got == -1)
                break;  // WM_QUIT, or no queue to read
            TranslateMessage(&message);
            DispatchMessageW(&message);
            handOnError(app);
        }
        state.quitRequested = false;
    }

    void quit() override
    {
        state.quitRequested = true;
        PostThreadMessageW(state.mainThread, Win32State::wakeRequest, 0, 0);
    }

    bool messageBox(const std::string& title, const std::string& text) override
    {
        // Above the topmost full-screen window, and modal to all our windows.
        MessageBoxW(nullptr, widen(text).c_str(), widen(title).c_str(),
                    MB_OK | MB_ICONERROR | MB_TASKMODAL | MB_TOPMOST | MB_SETFOREGROUND);
        return true;
    }

    void showCursor(int16_t index, const Picture* picture) override
    {
        state.cursor = cursorFor(state, index, picture);
        if (pointerIsOurs(state))
            SetCursor(state.cursor);
    }

    void setIcon(const Picture& icon) override
    {
        const HICON made = iconFromPicture(icon);
        if (!made)
            return;
        for (Win32Window* window : state.windows)
            window->applyIcon(made);
        if (state.icon)
            DestroyIcon(state.icon);
        state.icon = made;
    }

private:
    bool anyShown() const
    {
        for (const Win32Window* window : state.windows)
            if (window->visible)
                return true;
        return false;
    }

    // An error that a message handler raised is shown, and the loop goes on; others end it.
    void handOnError(Application& app)
    {
        if (!state.error)
            return;
        const std::exception_ptr error = std::exchange(state.error, nullptr);
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            app.HandleException(e);
        }
    }

    Win32State state;
    const double scale;
};

}  // namespace

Win32State* activeWin32State()
{
    return active;
}

std::unique_ptr<Backend> makeWin32Backend()
{
    if (active)
        throw std::logic_error("a Win32 backend exists already");
    declareDpiAware();
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = CS_DBLCLKS;  // the second press of a double click comes as such
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = Win32State::windowClass;
    if (!RegisterClassExW(&windowClass))
        throw Exception("The window system refused our window class: " +
                        errorText(GetLastError()));
    // The thread's message queue, for the wake-up of quit() before any window exists.
    MSG none;
    PeekMessageW(&none, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
    return std::make_unique<Win32Backend>(instance);
}
