#include "Win32Window.h"

#include <algorithm>
#include <string>

#include "ErrorText.h"
#include "Exception.h"
#include "Windows1252.h"

namespace {

// How often a child window looks at its host (another program's window, whose messages we do
// not see).
constexpr UINT hostPollMs = 200;

// A caption for the system's wide functions: every character of the code page lies in the Basic
// Multilingual Plane, one UTF-16 unit.
std::wstring wideFromWindows1252(std::string_view text)
{
    std::wstring wide;
    for (const char c : text)
        wide.push_back(wchar_t(unicodeFromWindows1252(static_cast<unsigned char>(c))));
    return wide;
}

bool coversScreen(const Form& form)
{
    return form.windowState == WindowState::wsMaximized && form.borderStyle == BorderStyle::bsNone;
}

struct Styles {
    DWORD style, exStyle;
};

Styles stylesOf(const Form& form)
{
    switch (form.borderStyle) {
    case BorderStyle::bsNone: return {WS_POPUP, 0};
    case BorderStyle::bsDialog: return {WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME};
    case BorderStyle::bsSizeable: break;
    }
    return {WS_OVERLAPPEDWINDOW, 0};
}

// The monitor under the pointer, where windows open: all of it, and the part that windows use
// (without the task bar).
struct Monitor {
    RECT whole, usable;
};

Monitor currentMonitor()
{
    POINT pointer{0, 0};
    GetCursorPos(&pointer);
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    GetMonitorInfoW(MonitorFromPoint(pointer, MONITOR_DEFAULTTOPRIMARY), &info);
    return {info.rcMonitor, info.rcWork};
}

HWND createNative(const Win32State& state, HWND host)
{
    RECT area{};
    if (host)
        GetClientRect(host, &area);
    const HWND hwnd = CreateWindowExW(0, Win32State::windowClass, L"", host ? WS_CHILD : WS_POPUP,
                                      0, 0, area.right, area.bottom, host, nullptr,
                                      state.instance, nullptr);
    if (!hwnd)
        throw Exception("A window could not be made: " + errorText(GetLastError()));
    return hwnd;
}

}  // namespace

Win32Window::Win32Window(Win32State& state, Form& form, HWND host)
    : form(form), state(state), hwnd(createNative(state, host)), host(host)
{
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    state.windows.push_back(this);
    if (host) {
        SetTimer(hwnd, hostTimer, hostPollMs, nullptr);
        return;
    }
    if (state.icon)
        applyIcon(state.icon);
    DragAcceptFiles(hwnd, TRUE);  // files dropped from the shell reach the form
}

Win32Window::~Win32Window()
{
    if (activeWin32State() != &state)
        return;  // the backend went first and took the window
    std::erase(state.windows, this);
    release();
}

void Win32Window::release()
{
    if (!alive)
        return;
    alive = false;
    // Whatever the destruction still sends (WM_CAPTURECHANGED, ...) is no longer ours.
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    DestroyWindow(hwnd);
}

void Win32Window::show()
{
    visible = true;
    if (!alive)
        return;
    if (host) {
        followHost();
        ShowWindow(hwnd, SW_SHOWNA);
        return;
    }
    SetWindowTextW(hwnd, wideFromWindows1252(form.Caption).c_str());
    place();
    const bool maximized = form.windowState == WindowState::wsMaximized && !coversScreen(form);
    ShowWindow(hwnd, maximized ? SW_SHOWMAXIMIZED : SW_SHOW);
}

void Win32Window::place()
{
    const auto [style, exStyle] = stylesOf(form);
    SetWindowLongPtrW(hwnd, GWL_STYLE, LONG_PTR(style));
    // The border's styles replace the old ones, but the drop acceptance DragAcceptFiles set stays.
    const LONG_PTR accepting = GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_ACCEPTFILES;
    SetWindowLongPtrW(hwnd, GWL_EXSTYLE, LONG_PTR(exStyle) | accepting);
    const auto [monitor, usable] = currentMonitor();
    RECT outer = monitor;
    if (!coversScreen(form)) {
        // The form's size is its client size unless it asks for an outer size.
        RECT frame{0, 0, std::max(1, form.OuterWidth), std::max(1, form.OuterHeight)};
        if (form.OuterWidth <= 0 || form.OuterHeight <= 0) {
            frame = {0, 0, std::max(1, form.Width), std::max(1, form.Height)};
            AdjustWindowRectEx(&frame, style, FALSE, exStyle);
        }
        // No larger than the monitor's usable part.
        const int width = std::min<int>(frame.right - frame.left, usable.right - usable.left);
        const int height = std::min<int>(frame.bottom - frame.top, usable.bottom - usable.top);
        int left = form.ScreenLeft, top = form.ScreenTop;
        if (form.position == Position::poScreenCenter) {
            left = usable.left + (usable.right - usable.left - width) / 2;
            top = usable.top + (usable.bottom - usable.top - height) / 2;
        }
        outer = {left, top, left + width, top + height};
    }
    const HWND order = form.formStyle == FormStyle::fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST;
    SetWindowPos(hwnd, order, outer.left, outer.top, outer.right - outer.left,
                 outer.bottom - outer.top, SWP_FRAMECHANGED | SWP_NOACTIVATE);
}

void Win32Window::hide()
{
    visible = false;
    if (alive)
        ShowWindow(hwnd, SW_HIDE);
}

void Win32Window::setCaption(const std::string& caption)
{
    if (alive)
        SetWindowTextW(hwnd, wideFromWindows1252(caption).c_str());
}

int Win32Window::clientWidth() const
{
    RECT client{};
    if (alive)
        GetClientRect(hwnd, &client);
    return client.right;
}

int Win32Window::clientHeight() const
{
    RECT client{};
    if (alive)
        GetClientRect(hwnd, &client);
    return client.bottom;
}

std::unique_ptr<Surface> Win32Window::lockSurface(const Rect& r)
{
    return alive ? pixels.lock(r, clientWidth(), clientHeight()) : nullptr;
}

void Win32Window::present(const Rect& r)
{
    if (!alive)
        return;
    if (paintDc) {
        presented = true;  // shown when the paint is done
        return;
    }
    if (const HDC dc = GetDC(hwnd)) {
        pixels.copyTo(dc, r);
        ReleaseDC(hwnd, dc);
    }
}

void Win32Window::paint()
{
    // What the paint presented is shown when it is done, and the paint ends, even if a
    // control's Paint throws: a paint that is not ended is asked for again at once.
    struct PaintScope {
        Win32Window& w;
        PAINTSTRUCT ps{};
        explicit PaintScope(Win32Window& w) : w(w)
        {
            w.paintDc = BeginPaint(w.hwnd, &ps);
            w.presented = false;
        }
        ~PaintScope()
        {
            if (w.paintDc && w.presented)
                w.pixels.copyTo(w.paintDc, {int(ps.rcPaint.left), int(ps.rcPaint.top),
                                            int(ps.rcPaint.right), int(ps.rcPaint.bottom)});
            w.paintDc = nullptr;
            EndPaint(w.hwnd, &ps);
        }
    } scope(*this);
    form.Paint();
}

void Win32Window::paintRequested()
{
    paintPending.store(false);
    if (alive)
        InvalidateRect(hwnd, nullptr, FALSE);
}

void Win32Window::cursorRequested()
{
    cursorPending.store(false);
    form.refreshCursor();
}

void Win32Window::captureMouse(bool capture)
{
    if (!alive)
        return;
    // Only our own capture is ours to release: another window may have taken it meanwhile.
    if (capture && GetCapture() != hwnd)
        SetCapture(hwnd);
    else if (!capture && GetCapture() == hwnd)
        ReleaseCapture();
}

void Win32Window::post(UINT request, std::atomic<bool>& pending)
{
    if (pending.exchange(true))
        return;  // one is on its way already
    if (!PostMessageW(hwnd, request, 0, 0))
        pending.store(false);
}

void Win32Window::invalidate()
{
    post(Win32State::paintRequest, paintPending);
}

void Win32Window::cursorChanged()
{
    post(Win32State::cursorRequest, cursorPending);
}

void Win32Window::applyIcon(HICON icon)
{
    if (!alive || host)
        return;
    SendMessageW(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    SendMessageW(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
}

void Win32Window::followHost()
{
    if (!IsWindow(host)) {
        lost();
        return;
    }
    RECT area{};
    GetClientRect(host, &area);
    if (area.right != clientWidth() || area.bottom != clientHeight())
        SetWindowPos(hwnd, nullptr, 0, 0, area.right, area.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Window::destroyed()
{
    alive = false;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    lost();
}

void Win32Window::lost()
{
    if (closedForLoss)
        return;
    closedForLoss = true;
    if (alive)
        KillTimer(hwnd, hostTimer);
    form.Close();
}
