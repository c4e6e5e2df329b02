#pragma once
// A native window of the Win32 backend: the appearance of its form, its presentable pixels (a
// DIB section), the requests other threads make of it, and, for a child window inside another
// program's window, the following of that host.

#include <atomic>
#include <memory>

#include "Win32DibSurface.h"
#include "Win32State.h"

class Win32Window : public NativeWindow {
public:
    // Makes a hidden window of our class for form (destroyed with this object): a top-level
    // one, or with host (another program's window) a child of host. Throws Exception when the
    // system refuses.
    Win32Window(Win32State& state, Form& form, HWND host = nullptr);
    ~Win32Window() override;

    void show() override;
    void hide() override;
    void setCaption(const std::string& caption) override;
    int clientWidth() const override;
    int clientHeight() const override;
    std::unique_ptr<Surface> lockSurface(const Rect& r) override;
    void present(const Rect& r) override;
    void captureMouse(bool capture) override;
    void setFocus(Control* control) override { focused = control; }
    Control* focus() const override { return focused; }
    void invalidate() override;
    void cursorChanged() override;

    // Main thread, from the window procedure.
    void paint();  // WM_PAINT
    void paintRequested();
    void cursorRequested();
    // A top-level window shows the icon in its caption and the task bar.
    void applyIcon(HICON icon);
    // The host's timer (a child window): follows the host's client size; the form closes when
    // the host has gone.
    void followHost();
    static constexpr UINT_PTR hostTimer = 1;
    // WM_NCDESTROY of a window that this object did not destroy (a child dies with its host):
    // the form closes.
    void destroyed();
    // Destroys the window now (the backend goes before this object).
    void release();

    Form& form;
    Win32State& state;
    const HWND hwnd;  // kept after the window has gone: posting to it fails harmlessly
    bool visible = false;

private:
    void post(UINT request, std::atomic<bool>& pending);
    void place();
    // The window or its host went without us: the form closes, once.
    void lost();

    const HWND host;
    bool alive = true;  // the window exists
    bool closedForLoss = false;
    Control* focused = nullptr;
    Win32DibSurface pixels;
    // Within WM_PAINT: the paint's DC, and whether anything was presented to be shown when the
    // paint is done.
    HDC paintDc = nullptr;
    bool presented = false;
    // Any thread: at most one pending request of each kind.
    std::atomic<bool> paintPending{false}, cursorPending{false};
};
