// The Win32 backend on a real window system (Wine's under the Windows builds): windows and their
// appearance, the message loop, requests from other threads, input passed through, the mouse
// capture, cursors, the icon, errors of handlers and the window of another program. Skipped
// where no window can be made (Wine without a display).

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "Resources.h"
#include "Win32Api.h"
#include "Win32Backend.h"

namespace {

// A control that notes what reaches it before passing it on to Control, so that a test sees the
// messages and the normal handling still takes place. Each test drives it through a form's real
// window and then reads seen and paints.
class Probe : public Control {
public:
    std::vector<Message> seen;
    int paints = 0;
    // Runs at the end of each paint, on the thread that paints; it may close the form or throw.
    std::function<void(Probe&)> onPaint;

    void Dispatch(Message& message) override
    {
        if (message.msg != WM_MOUSEMOVE)  // the system sends moves of its own when windows map
            seen.push_back(message);
        Control::Dispatch(message);
    }
    void Paint() override
    {
        // Counted before onPaint runs, so a callback sees 1 during the first paint, and a paint
        // whose callback throws is counted too.
        ++paints;
        {
            // The inner block ends the WindowDC before onPaint is called, so the callback never
            // runs with it still open.
            WindowDC dc(*this);
            if (Surface* s = dc.surface())
                s->fillRect({0, 0, Width, Height}, 0x00112233);
        }
        if (onPaint)
            onPaint(*this);
    }
};

// Gives each test a fresh Win32 backend and takes it away again with the forms. The helpers make a
// form with a probe, find its window by caption and run the message loop for a limited time.
class Win32BackendTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A window of a system class shows whether windows can be made at all, before the backend
        // is involved. A skip here leaves out the test's body but not TearDown, which therefore
        // also runs with no backend set.
        const HWND trial = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr,
                                           nullptr, GetModuleHandleW(nullptr), nullptr);
        if (!trial)
            GTEST_SKIP() << "no window system to make windows on";
        DestroyWindow(trial);
        app().setBackend(makeWin32Backend());
    }
    void TearDown() override
    {
        // The forms go first, while the backend their windows came from is still set.
        app().destroyForms();
        app().setBackend(nullptr);
    }

    // A form with a probe over its client area; the first one made is the main form.
    Form* formWithProbe(Probe*& probe, const char* caption)
    {
        Form* form;
        app().CreateForm(form);
        form->Caption = caption;
        // With this client size the last pixel is (63, 47), the one the paint test reads back.
        form->Width = 64;
        form->Height = 48;
        probe = new Probe;
        form->InsertControl(probe);
        probe->align = Align::alClient;
        return form;
    }

    // Searches the top-level windows of the whole desktop, so each form of a test needs a caption
    // of its own. The result is null when no window has the caption.
    static HWND windowTitled(const wchar_t* caption) { return FindWindowW(nullptr, caption); }

    // Dispatches this thread's messages until done() holds; false after ms without.
    static bool pumpUntil(const std::function<bool()>& done, DWORD ms = 2000)
    {
        // The tick count is unsigned, so the difference below stays right when the counter wraps.
        const DWORD start = GetTickCount();
        while (!done()) {
            if (GetTickCount() - start > ms)
                return false;
            // Waits for input, but 10 ms at most, so that a condition changed without a message is
            // also noticed. The time limit is looked at only between two rounds of emptying the
            // queue.
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
            MSG m;
            while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&m);
                DispatchMessageW(&m);
            }
        }
        return true;
    }

    // The message numbers alone, in order of arrival, for comparison with an expected list.
    static std::vector<uint32_t> kinds(const Probe& probe)
    {
        std::vector<uint32_t> out;
        for (const Message& m : probe.seen)
            out.push_back(m.msg);
        return out;
    }
};

}  // namespace

TEST_F(Win32BackendTest, ASecondBackendIsRefused)
{
    // SetUp has already made a backend that is still in use, and there may be only one at a time.
    EXPECT_THROW(makeWin32Backend(), std::logic_error);
}

TEST_F(Win32BackendTest, PaintsReachTheWindowAndInvalidatesCoalesce)
{
    Probe* probe;
    Form* form = formWithProbe(probe, "Paint");
    form->Show();
    ASSERT_TRUE(pumpUntil([&] { return probe->paints > 0; }));
    // The system may ask for more than one paint when the window appears, so the count is taken as
    // it is and not assumed to be 1.
    const int first = probe->paints;
    // No message is dispatched during this loop, so the requests pile up before the first can be
    // answered; they must give one paint, not 100.
    for (int i = 0; i < 100; ++i)
        probe->Invalidate();  // all one request
    ASSERT_TRUE(pumpUntil([&] { return probe->paints > first; }));
    pumpUntil([] { return false; }, 300);  // nothing more arrives
    EXPECT_EQ(probe->paints, first + 1);

    const HWND hwnd = windowTitled(L"Paint");
    const HDC dc = GetDC(hwnd);
    // GetPixel returns red in the low byte: 0x33 red, 0x22 green, 0x11 blue. The value matches
    // only if the surface's colour reaches the window in that order.
    EXPECT_EQ(GetPixel(dc, 63, 47), 0x00112233u);  // in the window, not only in our pixels
    ReleaseDC(hwnd, dc);
}

TEST_F(Win32BackendTest, AnInvalidateFromAnotherThreadIsPaintedOnTheMainThread)
{
    Probe* probe;
    Form* form = formWithProbe(probe, "Thread");
    std::thread renderer;
    std::vector<std::thread::id> paintedOn;
    // The first paint starts a thread that asks for the second, and the second closes the main
    // form, which ends Run. If the request from the thread were lost, the loop would not end.
    probe->onPaint = [&](Probe& p) {
        paintedOn.push_back(std::this_thread::get_id());
        if (p.paints == 1)
            renderer = std::thread([&p] { p.Invalidate(); });
        else
            app().MainForm->Close();
    };
    // Nothing here calls Show; Run itself has to bring up the main form for the first paint to
    // come.
    app().Run();
    // The thread was started in the first paint, and Run returns only after the second, so there
    // is a thread to join.
    renderer.join();
    EXPECT_EQ(probe->paints, 2);
    EXPECT_EQ(paintedOn, std::vector<std::thread::id>(2, std::this_thread::get_id()));
    EXPECT_FALSE(form->Visible());
}

TEST_F(Win32BackendTest, TheAppearances)
{
    MONITORINFO monitor{};
    // GetMonitorInfoW fails unless the size is filled in beforehand.
    monitor.cbSize = sizeof(monitor);
    POINT pointer{};
    GetCursorPos(&pointer);
    GetMonitorInfoW(MonitorFromPoint(pointer, MONITOR_DEFAULTTOPRIMARY), &monitor);
    // The whole monitor under the pointer, task bar included; the centred and the maximized form
    // are both measured against it.
    const RECT screen = monitor.rcMonitor;

    Probe* probe;
    Form* normal = formWithProbe(probe, "Caf\xe9 normal");  // a Windows-1252 caption
    // The outer size includes the frame, unlike Width and Height, which the next form sets for its
    // client area.
    normal->OuterWidth = 400;
    normal->OuterHeight = 300;
    normal->position = Position::poScreenCenter;
    normal->Show();
    HWND hwnd = windowTitled(L"Caf\u00e9 normal");
    ASSERT_NE(hwnd, nullptr);
    RECT outer{}, client{};
    GetWindowRect(hwnd, &outer);
    GetClientRect(hwnd, &client);
    EXPECT_EQ(outer.right - outer.left, 400);
    EXPECT_EQ(outer.bottom - outer.top, 300);
    // On a monitor 1920 wide whose left edge is 0, this is (1920 - 400) / 2 = 760.
    EXPECT_EQ(outer.left, screen.left + (screen.right - screen.left - 400) / 2);
    EXPECT_EQ(probe->Width, client.right);  // the client size reaches the form
    EXPECT_EQ(probe->Height, client.bottom);
    EXPECT_TRUE(GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_THICKFRAME);
    EXPECT_FALSE(GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST);

    Form* clientSized = formWithProbe(probe, "Client");
    clientSized->Width = 320;
    clientSized->Height = 200;
    clientSized->Show();
    GetClientRect(windowTitled(L"Client"), &client);
    EXPECT_EQ(client.right, 320);
    EXPECT_EQ(client.bottom, 200);

    // Without a border, maximized means the full monitor and not just the work area beside the
    // task bar.
    Form* saver = formWithProbe(probe, "Saver");
    saver->borderStyle = BorderStyle::bsNone;
    saver->windowState = WindowState::wsMaximized;
    saver->formStyle = FormStyle::fsStayOnTop;
    saver->Show();
    hwnd = windowTitled(L"Saver");
    GetWindowRect(hwnd, &outer);
    EXPECT_TRUE(EqualRect(&outer, &screen));
    EXPECT_EQ(probe->Width, screen.right - screen.left);
    // WS_CAPTION consists of two bits, WS_BORDER and WS_DLGFRAME; this passes only when both are
    // absent.
    EXPECT_FALSE(GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CAPTION);
    EXPECT_TRUE(GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST);

    Form* dialog = formWithProbe(probe, "Dialog");
    dialog->borderStyle = BorderStyle::bsDialog;
    dialog->Width = 273;
    dialog->Height = 110;
    dialog->Show();
    hwnd = windowTitled(L"Dialog");
    GetClientRect(hwnd, &client);
    EXPECT_EQ(client.right, 273);
    EXPECT_EQ(client.bottom, 110);
    EXPECT_TRUE(GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CAPTION);
    EXPECT_FALSE(GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_THICKFRAME);
}

TEST_F(Win32BackendTest, InputPassesThroughToTheRightControl)
{
    // The messages are posted before the loop starts, so Run takes them from the queue in this
    // order. The final Alt+F4 is what lets it return.
    Probe* probe;
    Form* form = formWithProbe(probe, "Input");
    form->Show();
    probe->SetFocus();
    const HWND hwnd = windowTitled(L"Input");
    const LPARAM repeat = 1 | LPARAM(KEY_REPEAT_BIT);
    PostMessageW(hwnd, WM_KEYDOWN, VK_RIGHT, repeat);
    PostMessageW(hwnd, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 6));
    PostMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(-3, 70));  // captured: outside still counts
    // The wheel turn sits in the high word as a signed number: -120 is stored as 0xFF88 and must
    // come out negative again.
    PostMessageW(hwnd, WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-120)), MAKELPARAM(900, 700));
    // Alt+F4: ours as a key, then the system's close, which ends the loop.
    PostMessageW(hwnd, WM_SYSKEYDOWN, VK_F4, 1 | (LPARAM(1) << 29));
    app().Run();

    // Key presses arrive as CN_KEYDOWN, with or without Alt; the mouse messages keep their own
    // numbers.
    EXPECT_EQ(kinds(*probe), (std::vector<uint32_t>{msg::CN_KEYDOWN, WM_LBUTTONDBLCLK,
                                                    WM_LBUTTONUP, WM_MOUSEWHEEL,
                                                    msg::CN_KEYDOWN}));
    ASSERT_EQ(probe->seen.size(), 5u);
    EXPECT_EQ(virtualKey(probe->seen[0]), vk::RIGHT);
    EXPECT_EQ(keyData(probe->seen[0]), uint32_t(repeat));
    EXPECT_EQ(mouseX(probe->seen[1]), 5);
    EXPECT_EQ(mouseY(probe->seen[1]), 6);
    // The low word holds 0xFFFD, which has to be read as a signed 16-bit value; unsigned it would
    // be 65533.
    EXPECT_EQ(mouseX(probe->seen[2]), -3);
    EXPECT_EQ(wheelDelta(probe->seen[3]), -120);
    EXPECT_EQ(mouseX(probe->seen[3]), 900);  // screen coordinates, as the system sends them
    EXPECT_EQ(virtualKey(probe->seen[4]), VK_F4);
    EXPECT_FALSE(form->Visible());
}

TEST_F(Win32BackendTest, ACaptureTakenByAnotherWindowEndsTheDrag)
{
    // SendMessageW returns only after the window has handled the message, so every check can
    // follow directly without running the loop.
    Probe* probe;
    Form* form = formWithProbe(probe, "Capture");
    form->Show();
    const HWND hwnd = windowTitled(L"Capture");

    // Our own release is no loss: one release reaches the probe.
    SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 6));
    EXPECT_EQ(GetCapture(), hwnd);
    SendMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(5, 6));
    // Giving up the capture makes the system send WM_CAPTURECHANGED here as well; it must not turn
    // into a second button release.
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(kinds(*probe), (std::vector<uint32_t>{WM_LBUTTONDOWN, WM_LBUTTONUP}));

    probe->seen.clear();
    SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 6));
    const HWND other = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                       GetModuleHandleW(nullptr), nullptr);
    // The system tells the form's window at once that it lost the capture. The probe must then get
    // a button release although the user let go of nothing, or it would go on dragging.
    SetCapture(other);
    EXPECT_EQ(kinds(*probe), (std::vector<uint32_t>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
    EXPECT_EQ(form->captureControl(), nullptr);
    EXPECT_EQ(GetCapture(), other);  // the drag's end leaves the other window's capture alone
    ReleaseCapture();
    DestroyWindow(other);
}

TEST_F(Win32BackendTest, ClosingThroughTheFrameClosesTheFormAndKeepsItsWindow)
{
    Probe* probe;
    Form* form = formWithProbe(probe, "Frame");
    form->Show();
    const HWND hwnd = windowTitled(L"Frame");
    PostMessageW(hwnd, WM_CLOSE, 0, 0);
    app().Run();
    // Closing hides the window and does not destroy it: the handle stays valid, and Run still
    // returns because the main form has closed.
    EXPECT_FALSE(form->Visible());
    EXPECT_TRUE(IsWindow(hwnd));
    EXPECT_FALSE(IsWindowVisible(hwnd));
}

TEST_F(Win32BackendTest, CursorsAndTheIcon)
{
    Probe* probe;
    Form* first = formWithProbe(probe, "Cursor");
    first->Show();
    // Set between the two forms on purpose: the first window has to be given the icon afterwards,
    // the second when it is made.
    app().setIcon(applicationIcon());
    Form* later = formWithProbe(probe, "Later");
    later->Show();
    // Windows made before the icon was set and after it.
    EXPECT_NE(SendMessageW(windowTitled(L"Cursor"), WM_GETICON, ICON_BIG, 0), 0);
    EXPECT_NE(SendMessageW(windowTitled(L"Later"), WM_GETICON, ICON_BIG, 0), 0);

    // The cursor a client area shows, as the system asks for it.
    const HWND hwnd = windowTitled(L"Cursor");
    // Asks the window to choose its cursor as if the pointer were over the client area, then reads
    // what it set. The real pointer need not be there.
    const auto shown = [hwnd] {
        SendMessageW(hwnd, WM_SETCURSOR, WPARAM(hwnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        return GetCursor();
    };
    // The system's own cursors are shared, so loading one again gives the same handle and handles
    // can be compared.
    const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    app().setCursor(13, cursorPicture(13));
    app().showCursor(13);
    const HCURSOR made = shown();
    EXPECT_NE(made, nullptr);
    EXPECT_NE(made, arrow);
    app().showCursor(crNone);
    EXPECT_EQ(shown(), nullptr);
    app().showCursor(crHandPoint);
    EXPECT_EQ(shown(), LoadCursorW(nullptr, IDC_HAND));
    app().showCursor(crDefault);
    EXPECT_EQ(shown(), arrow);
    app().showCursor(13);
    EXPECT_EQ(shown(), made);  // made once
}

TEST_F(Win32BackendTest, AnErrorInAHandlerIsShownAndTheLoopGoesOn)
{
    Probe* probe;
    Form* form = formWithProbe(probe, "Error");
    // The count has already gone up when this throws, so the next paint sees 2 and closes the
    // form.
    probe->onPaint = [](Probe& p) {
        if (p.paints == 1)
            throw std::runtime_error("paint failed");
        app().MainForm->Close();
    };
    // Dismisses the message box, then asks for the paint that ends the loop.
    std::atomic<bool> boxSeen{false}, done{false};
    // The message box keeps the main thread in a loop of its own until it is dismissed, so another
    // thread has to do that.
    std::thread dismisser([&] {
        // Setting done after Run ends this thread even if no box ever appeared, so the join cannot
        // hang.
        while (!done) {
            // "#32770" is the system's window class for dialogs, message boxes included.
            if (const HWND box = FindWindowW(L"#32770", L"Orbiview")) {
                boxSeen = true;
                PostMessageW(box, WM_COMMAND, IDOK, 0);
                // The box's own loop would also dispatch paints, so the next one is requested only
                // once the box is gone; it then shows that the program's loop still runs.
                while (IsWindow(box) && !done)
                    Sleep(10);
                probe->Invalidate();
                return;
            }
            Sleep(10);
        }
    });
    app().Run();
    done = true;
    dismisser.join();
    EXPECT_TRUE(boxSeen);
    EXPECT_EQ(probe->paints, 2);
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
    // A handle of 0 gives no window.
    EXPECT_EQ(wrapForeignWindow(*form, 0), nullptr);
    // The host belongs to this process, but the form knows it only by its handle, as it would a
    // window of another program.
    const HWND host = CreateWindowExW(0, L"STATIC", L"Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0,
                                      0, 300, 200, nullptr, nullptr, GetModuleHandleW(nullptr),
                                      nullptr);
    ASSERT_NE(host, nullptr);
    form->attachWindow(wrapForeignWindow(*form, uint64_t(reinterpret_cast<uintptr_t>(host))));
    ASSERT_NE(form->window(), nullptr);
    form->Show();
    const HWND child = GetWindow(host, GW_CHILD);
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(GetWindowLongPtrW(child, GWL_STYLE) & WS_CHILD);
    RECT area{};
    GetClientRect(host, &area);
    // The child fills the host's client area, and the form takes that size when it is attached and
    // shown.
    EXPECT_EQ(form->Width, area.right);
    EXPECT_EQ(form->Height, area.bottom);

    SetWindowPos(host, nullptr, 0, 0, 400, 260, SWP_NOZORDER | SWP_NOMOVE);
    GetClientRect(host, &area);
    // The new size may reach the form only through later messages, hence the pumping.
    EXPECT_TRUE(pumpUntil([&] { return form->Width == area.right; }));
    EXPECT_EQ(form->Height, area.bottom);

    DestroyWindow(host);  // the child goes with it, and the form closes once
    EXPECT_TRUE(pumpUntil([&] { return form->closes > 0; }));
    // Keeps the loop going a little longer, so that a second close arriving late would be counted.
    pumpUntil([] { return false; }, 300);
    EXPECT_EQ(form->closes, 1);
    // The handle's window no longer exists, and that is refused just like 0.
    EXPECT_EQ(wrapForeignWindow(*form, uint64_t(reinterpret_cast<uintptr_t>(host))), nullptr);
}

// Needs no backend and makes no window, so it stands outside the fixture and is not skipped with
// the others.
TEST(Win32IconResource, TheProgramFileCarriesTheIconPicture)
{
    const Picture& picture = applicationIcon();
    // Asks for the picture's own size, so that an icon stored in that size comes back unscaled and
    // can be compared pixel by pixel.
    const auto icon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), L"MAINICON",
                                                    IMAGE_ICON, picture.width, picture.height, 0));
    ASSERT_NE(icon, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof(format.bmiHeader);
    format.bmiHeader.biWidth = picture.width;
    format.bmiHeader.biHeight = -picture.height;  // top row first, as in the picture
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    // Rows of 32-bit pixels have no padding, so the bitmap fits a plain array of width x height
    // and compares directly with the picture.
    std::vector<uint32_t> pixels(picture.pixels.size());
    const HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(GetDIBits(dc, info.hbmColor, 0, UINT(picture.height), pixels.data(), &format,
                        DIB_RGB_COLORS),
              picture.height);
    DeleteDC(dc);
    EXPECT_EQ(pixels, picture.pixels);
    // GetIconInfo made copies of both bitmaps, which belong to the caller and do not go with the
    // icon.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);
}
