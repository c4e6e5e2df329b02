#pragma once
// A control: bounds inside its form's client area, a message map (Dispatch), painting, and the
// few window services a control asks for. Everything runs on the main thread unless a function
// says otherwise.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "Messages.h"
#include "Surface.h"

class Form;
class NativeWindow;

enum class Align { alNone, alClient };

// Cursor indices of the application's cursor table; -1 hides the pointer.
inline constexpr int16_t crNone = -1;
inline constexpr int16_t crDefault = 0;
inline constexpr int16_t crHandPoint = -21;

class Control {
public:
    Control() = default;
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    // Routes a message through the control's message map; the base sends it to DefaultHandler.
    virtual void Dispatch(Message& message);
    // The inherited handling: a left press takes the mouse capture, a left release gives it up
    // and fires OnMouseUp; everything else is ignored.
    virtual void DefaultHandler(Message& message);
    // Draws the control; called by the backend when the window must be painted.
    virtual void Paint() {}

    void SetBounds(int left, int top, int width, int height);
    int Left = 0, Top = 0, Width = 0, Height = 0;
    int ClientWidth() const { return Width; }
    int ClientHeight() const { return Height; }
    Align align = Align::alNone;

    Form* Parent() const { return parentForm; }
    void SetParent(Form* form) { parentForm = form; }
    // The native window of the control's form, or null while it has none.
    NativeWindow* Handle() const;
    bool HandleAllocated() const { return Handle() != nullptr; }

    // Keyboard input goes to the focused control.
    void SetFocus();
    bool Focused() const;
    void SetCapture();
    void ReleaseCapture();
    // InvalidateRect(handle, whole client, no erase). Any thread.
    void Invalidate();

    // The Cursor property: the index shown while the pointer is over the control. Any thread;
    // the backend updates the pointer on the main thread.
    void SetCursor(int16_t index);
    int16_t GetCursor() const { return cursor.load(std::memory_order_relaxed); }

    std::function<void(Control& sender, int button, uint32_t shift, int x, int y)> OnMouseUp;

private:
    Form* parentForm = nullptr;
    std::atomic<int16_t> cursor{crDefault};
};

// A device context of a control's window: the window's presentable pixels of the control's
// client area (GetDC); the destructor presents what was drawn (ReleaseDC). surface() is null when
// the control has no window. Main thread.
class WindowDC {
public:
    explicit WindowDC(Control& control);
    ~WindowDC();
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;

    Surface* surface() const { return target.get(); }

private:
    Control& control;
    std::unique_ptr<Surface> target;
};
