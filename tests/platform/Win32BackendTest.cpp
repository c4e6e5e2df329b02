// The Win32 backend on a real window system (Wine's under the Windows builds): the behaviour
// every backend shows (BackendConformanceTest.cpp), the system's messages passed through as they
// are, the icon resource and the window of another program. Skipped where no window can be made
// (Wine without a display).

#include <atomic>
#include <thread>

#include "BackendConformance.h"
#include "Resources.h"
#include "Win32Api.h"
#include "Win32Backend.h"
#include "WideText.h"
#include "Windows1252.h"

namespace {

// Drives the Win32 backend through real windows and the thread's message queue. A driver answers
// the shared conformance suite's requests with plain system calls: it posts input to the window,
// reads back what the system shows, and makes bare windows that stand in for other programs. One
// constant driver object serves both that suite and the tests that exist only here. Those post
// messages and let the application loop or a local pump dispatch them before they look at the
// form, since posted input has no effect until then. The last test needs no window and compares
// the linked icon with the picture in the program.
HWND hwndOf(NativeHandle window)
{
    return reinterpret_cast<HWND>(window);
}

// Uses the system's own STATIC class, so no class has to be registered. The window stays hidden
// unless the style has WS_VISIBLE, and the caller must destroy it.
HWND makeOtherWindow(const wchar_t* caption, DWORD style, int width, int height)
{
    return CreateWindowExW(0, L"STATIC", caption, style, 0, 0, width, height, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

// Dispatches this thread's messages, whatever window they are for, until done() holds; false
// after ms without.
bool pumpUntil(const std::function<bool()>& done, DWORD ms = 2000)
{
    const DWORD start = GetTickCount();
    while (!done()) {
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // it gives 32 ms.
        if (GetTickCount() - start > ms)
            return false;
        // Waits at most 10 ms, so that done() and the time limit are tested again even when no
        // message comes.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
    }
    return true;
}

// Presses OK in every message box of the application's title until it goes.
class BoxDismisser : public BackendDriver::ErrorBoxes {
public:
    BoxDismisser()
        : dismisser([this](std::stop_token stop) {
              while (!stop.stop_requested()) {
                  // #32770 is the system's window class for dialogs, message boxes included.
                  if (const HWND box = FindWindowW(L"#32770", L"Orbiview")) {
                      boxSeen = true;
                      PostMessageW(box, WM_COMMAND, IDOK, 0);
                  }
                  Sleep(10);
              }
          })
    {
    }
    std::optional<bool> seen() const override { return boxSeen.load(); }

private:
    std::atomic<bool> boxSeen{false};
    // Declared after boxSeen, because the thread uses the flag as soon as it starts. Members are
    // destroyed in reverse order, so the thread is stopped and joined while the flag still exists.
    std::jthread dismisser;
};

class Win32Driver : public BackendDriver {
public:
    const char* name() const override { return "win32"; }
    std::unique_ptr<Backend> makeBackend() const override
    {
        // A trial window tells whether this session can make one at all; a null backend reports
        // that it cannot.
        const HWND trial = makeOtherWindow(L"", WS_POPUP, 1, 1);
        if (!trial)
            return nullptr;
        DestroyWindow(trial);
        return makeWin32Backend();
    }

    NativeHandle windowTitled(const std::string& caption) const override
    {
        // Any window class matches, so the caption must be unique among the top-level windows.
        return reinterpret_cast<NativeHandle>(
            FindWindowW(nullptr, widen(utf8FromWindows1252(caption)).c_str()));
    }

    bool isShown(NativeHandle window) const override { return IsWindowVisible(hwndOf(window)); }

    Appearance appearance(NativeHandle window) const override
    {
        const HWND hwnd = hwndOf(window);
        MONITORINFO monitor{};
        // GetMonitorInfoW fails unless the size is filled in first.
        monitor.cbSize = sizeof(monitor);
        GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTOPRIMARY), &monitor);
        RECT outer{}, client{};
        GetWindowRect(hwnd, &outer);
        GetClientRect(hwnd, &client);
        const auto style = GetWindowLongPtrW(hwnd, GWL_STYLE);
        const RECT& screen = monitor.rcMonitor;
        // A client rectangle starts at 0, 0, so its right and bottom are its size. WS_CAPTION is
        // two bits, one of them WS_BORDER; comparing with the whole mask keeps a window with a
        // mere border from counting as captioned.
        return {{outer.left, outer.top, outer.right, outer.bottom},
                {0, 0, client.right, client.bottom},
                {screen.left, screen.top, screen.right, screen.bottom},
                (style & WS_CAPTION) == WS_CAPTION,
                bool(style & WS_THICKFRAME),
                bool(GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST),
                bool(EqualRect(&outer, &screen))};
    }

    COLORREF pixelShown(NativeHandle window, int x, int y) const override
    {
        const HDC dc = GetDC(hwndOf(window));
        const COLORREF color = GetPixel(dc, x, y);
        ReleaseDC(hwndOf(window), dc);
        return color;
    }

    void pushKey(NativeHandle window, int virtualKey, bool repeat) const override
    {
        PostMessageW(hwndOf(window), WM_KEYDOWN, WPARAM(virtualKey),
                     1 | (repeat ? LPARAM(KEY_REPEAT_BIT) : 0));
    }

    void pushLeftButton(NativeHandle window, bool down, int clicks, int x, int y) const override
    {
        // A release ignores the click count. For a press, a count of 2 gives the double-click
        // message, which the system sends in place of the second press.
        const UINT message = !down ? WM_LBUTTONUP : clicks == 2 ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN;
        PostMessageW(hwndOf(window), message, down ? MK_LBUTTON : 0, MAKELPARAM(x, y));
    }

    void pushWheelNotch(NativeHandle window) const override
    {
        POINT at{5, 6};  // the system gives the wheel's place on the screen
        ClientToScreen(hwndOf(window), &at);
        // The turn is a signed value in the high word: -120 is stored as 0xFF88 and is one notch
        // towards the user.
        PostMessageW(hwndOf(window), WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-120)),
                     MAKELPARAM(at.x, at.y));
    }

    void pushClose(NativeHandle window) const override
    {
        PostMessageW(hwndOf(window), WM_CLOSE, 0, 0);
    }

    std::vector<std::string> dragLosses() const override
    {
        return {"capture taken by another window"};
    }
    void loseDrag(NativeHandle, size_t) const override
    {
        const HWND other = makeOtherWindow(L"", WS_POPUP, 1, 1);
        // The system tells the window that loses the capture before SetCapture returns, so the
        // drag's end has already run when the next line looks.
        SetCapture(other);
        EXPECT_EQ(GetCapture(), other);  // the drag's end leaves the other window's capture alone
        ReleaseCapture();
        DestroyWindow(other);
    }

    std::optional<uintptr_t> cursorShown(NativeHandle window) const override
    {
        const HWND hwnd = hwndOf(window);
        // Sent rather than posted: the window has chosen its cursor by the time GetCursor reads
        // it.
        SendMessageW(hwnd, WM_SETCURSOR, WPARAM(hwnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        return reinterpret_cast<uintptr_t>(GetCursor());
    }
    uintptr_t systemCursor(int16_t index) const override
    {
        return reinterpret_cast<uintptr_t>(
            LoadCursorW(nullptr, index == crHandPoint ? IDC_HAND : IDC_ARROW));
    }
    std::optional<bool> showsIcon(NativeHandle window) const override
    {
        return SendMessageW(hwndOf(window), WM_GETICON, ICON_BIG, 0) != 0;
    }

    std::unique_ptr<ErrorBoxes> dismissErrorBoxes() const override
    {
        return std::make_unique<BoxDismisser>();
    }

    std::unique_ptr<NativeWindow> wrapForeign(Form& form, uint64_t id) const override
    {
        return wrapForeignWindow(form, id);
    }
    uint64_t noWindow() const override { return 0; }
};

const Win32Driver win32Driver;

class Win32BackendTest : public BackendFixture {
protected:
    Win32BackendTest() : BackendFixture(win32Driver) {}
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Win32, BackendConformance, testing::Values(&win32Driver));

TEST_F(Win32BackendTest, TheSystemsInputPassesThroughAsItIs)
{
    Probe* probe;
    Form* form = formWithProbe(probe, "Input");
    form->Show();
    probe->SetFocus();
    const HWND hwnd = hwndOf(driver.windowTitled("Input"));
    const LPARAM repeat = 1 | LPARAM(KEY_REPEAT_BIT);
    PostMessageW(hwnd, WM_KEYDOWN, VK_RIGHT, repeat);
    PostMessageW(hwnd, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 6));
    // MAKELPARAM keeps 16 bits of each coordinate, so -3 travels as 0xFFFD and must be read back
    // as signed.
    PostMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(-3, 70));  // captured: outside still counts
    PostMessageW(hwnd, WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-120)), MAKELPARAM(900, 700));
    // Alt+F4: ours as a key, then the system's close, which ends the loop.
    PostMessageW(hwnd, WM_SYSKEYDOWN, VK_F4, 1 | (LPARAM(1) << 29));
    // Everything is queued before the loop starts and comes out in the order posted.
    app().Run();

    EXPECT_EQ(probe->kinds(), (std::vector<uint32_t>{msg::CN_KEYDOWN, WM_LBUTTONDBLCLK,
                                                     WM_LBUTTONUP, WM_MOUSEWHEEL,
                                                     msg::CN_KEYDOWN}));
    // Stops the test here if the count is wrong, as the lines below index up to seen[4].
    ASSERT_EQ(probe->seen.size(), 5u);
    EXPECT_EQ(keyData(probe->seen[0]), uint32_t(repeat));
    EXPECT_EQ(mouseX(probe->seen[2]), -3);
    EXPECT_EQ(mouseX(probe->seen[3]), 900);  // screen coordinates, as the system sends them
    EXPECT_EQ(virtualKey(probe->seen[4]), VK_F4);
    EXPECT_FALSE(form->Visible());
}

TEST_F(Win32BackendTest, AWindowOfAnotherProgramHostsAChildThatFollowsIt)
{
    class HostedForm : public Form {
    public:
        int closes = 0;
        void FormClose() override { ++closes; }
    };
    HostedForm* form;
    app().CreateForm(form);
    const HWND host = makeOtherWindow(L"Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 200);
    ASSERT_NE(host, nullptr);
    form->attachWindow(wrapForeignWindow(*form, uint64_t(reinterpret_cast<uintptr_t>(host))));
    ASSERT_NE(form->window(), nullptr);
    form->Show();
    // The STATIC host has no children of its own, so the first one found is the form's window.
    const HWND child = GetWindow(host, GW_CHILD);
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(GetWindowLongPtrW(child, GWL_STYLE) & WS_CHILD);
    RECT area{};
    GetClientRect(host, &area);
    // The form fills the host's client area, which is smaller than the 300 x 200 window by its
    // frame and caption.
    EXPECT_EQ(form->Width, area.right);
    EXPECT_EQ(form->Height, area.bottom);

    SetWindowPos(host, nullptr, 0, 0, 400, 260, SWP_NOZORDER | SWP_NOMOVE);
    GetClientRect(host, &area);
    // Only the width is waited for; the height is checked straight after, so both must change in
    // the same step.
    EXPECT_TRUE(pumpUntil([&] { return form->Width == area.right; }));
    EXPECT_EQ(form->Height, area.bottom);

    DestroyWindow(host);  // the child goes with it, and the form closes once
    EXPECT_TRUE(pumpUntil([&] { return form->closes > 0; }));
    // The condition never holds, so this pumps for the full 300 ms to let a second close show
    // itself; the false result is expected.
    pumpUntil([] { return false; }, 300);
    EXPECT_EQ(form->closes, 1);
    // The handle is stale by now, and wrapping it must give null.
    EXPECT_EQ(wrapForeignWindow(*form, uint64_t(reinterpret_cast<uintptr_t>(host))), nullptr);
}

TEST(Win32IconResource, TheProgramFileCarriesTheIconPicture)
{
    const Picture& picture = applicationIcon();
    const auto icon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), L"MAINICON",
                                                    IMAGE_ICON, picture.width, picture.height, 0));
    ASSERT_NE(icon, nullptr);
    ICONINFO info{};
    // GetIconInfo makes new bitmaps for the colour and the mask; the caller must delete both,
    // besides destroying the icon.
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof(format.bmiHeader);
    format.bmiHeader.biWidth = picture.width;
    format.bmiHeader.biHeight = -picture.height;  // top row first, as in the picture
    format.bmiHeader.biPlanes = 1;
    // At 32 bits a row needs no padding, so the buffer holds exactly one word for each pixel.
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    std::vector<uint32_t> pixels(picture.pixels.size());
    const HDC dc = CreateCompatibleDC(nullptr);
    // The result is the number of rows copied, so a partial copy fails as well.
    EXPECT_EQ(GetDIBits(dc, info.hbmColor, 0, UINT(picture.height), pixels.data(), &format,
                        DIB_RGB_COLORS),
              picture.height);
    DeleteDC(dc);
    EXPECT_EQ(pixels, picture.pixels);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);
}
