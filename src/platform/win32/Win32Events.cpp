// The window procedure of our windows: the system's messages in the terms of the platform layer.
// Input passes through unchanged (Messages use the system's numbering; keys become the
// component library's notifications), window messages become form calls, and the private
// messages carry the requests of other threads.

#include <string>

#include "TerminationSignals.h"
#include "WideText.h"
#include "Win32State.h"
#include "Win32Window.h"

namespace {

Message passed(UINT message, WPARAM wParam, LPARAM lParam)
{
    return {message, wParam, lParam, 0};
}

// True when the message was handled (its answer in result); false leaves it to the system.
bool handle(Win32Window& window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    Form& form = window.form;
    switch (message) {
    case WM_PAINT:
        window.paint();
        return true;
    case WM_ERASEBKGND:  // every paint covers the client: no erase, no flicker
        result = 1;
        return true;
    case WM_SIZE:
        if (wParam != SIZE_MINIMIZED) {
            form.clientResized(LOWORD(lParam), HIWORD(lParam));
            InvalidateRect(window.hwnd, nullptr, FALSE);
        }
        return true;
    case WM_CLOSE:  // the frame's close box, Alt+F4: the form decides
        form.Close();
        return true;
    case WM_KILLFOCUS:
        form.windowDeactivated();
        return true;
    case WM_CAPTURECHANGED:  // another window took the capture (our own release is no loss)
        if (reinterpret_cast<HWND>(lParam) != window.hwnd)
            form.captureLost();
        return true;
    case WM_SETCURSOR:
        if (LOWORD(lParam) != HTCLIENT)
            return false;  // the frame's own cursors
        SetCursor(window.state.cursor);
        result = TRUE;
        return true;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
        form.mouseInput(passed(message, wParam, lParam));
        return true;
    case WM_MOUSEWHEEL:  // its point in screen coordinates, as the system sends it
        form.keyInput(passed(message, wParam, lParam));
        return true;
    case WM_KEYDOWN:
        form.keyInput(passed(msg::CN_KEYDOWN, wParam, lParam));
        return true;
    case WM_KEYUP:
        form.keyInput(passed(msg::CN_KEYUP, wParam, lParam));
        return true;
    case WM_SYSKEYDOWN:  // Alt, F10 and keys with Alt: ours too, and the system's (Alt+F4)
        form.keyInput(passed(msg::CN_KEYDOWN, wParam, lParam));
        return false;
    case WM_SYSKEYUP:
        form.keyInput(passed(msg::CN_KEYUP, wParam, lParam));
        return false;
    case WM_DROPFILES: {  // the first file of those dropped
        const auto drop = reinterpret_cast<HDROP>(wParam);
        std::wstring path(DragQueryFileW(drop, 0, nullptr, 0), L'\0');
        const bool named = !path.empty() &&
                           DragQueryFileW(drop, 0, path.data(), UINT(path.size() + 1)) != 0;
        DragFinish(drop);
        if (named)
            form.FormDropFile(narrow(path));
        return true;
    }
    case WM_ENDSESSION:
        if (wParam)
            endWithSession();
        return true;
    case WM_TIMER:
        if (wParam != Win32Window::hostTimer)
            return false;
        window.followHost();
        return true;
    case WM_NCDESTROY:  // destroyed by the system, not by us (we let go of the window first)
        window.destroyed();
        return false;
    case Win32State::paintRequest:
        window.paintRequested();
        return true;
    case Win32State::cursorRequest:
        window.cursorRequested();
        return true;
    default:
        return false;
    }
}

}  // namespace

LRESULT CALLBACK windowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* window = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (window) {
        Win32State& state = window->state;
        LRESULT result = 0;
        try {
            if (handle(*window, message, wParam, lParam, result))
                return result;
        } catch (...) {
            if (!state.error)
                state.error = std::current_exception();
            return 0;
        }
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
