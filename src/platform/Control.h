#pragma once
// A control: bounds inside its container's client area, a message map (Dispatch), painting, the
// controls it contains, and the few window services a control asks for. Everything runs on the
// main thread unless a function says otherwise.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Messages.h"
#include "Surface.h"

class Form;
class NativeWindow;

enum class Align { alNone, alClient };

// Cursor indices of the application's cursor table; -1 hides the pointer.
inline constexpr int16_t crNone = -1;
inline constexpr int16_t crDefault = 0;
inline constexpr int16_t crHandPoint = -21;

// The button argument of mouse callbacks.
enum MouseButton : int { mbLeft = 0, mbRight = 1, mbMiddle = 2 };

class Control {
public:
    Control() = default;
    // Destroys the contained controls, then leaves its container (and the focus and the capture
    // of its form, if it held them).
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    // Routes a message through the control's message map; the base sends it to DefaultHandler.
    virtual void Dispatch(Message& message);
    // The inherited handling: a left press (or double click) takes the mouse capture, a left
    // release gives it up, fires OnClick when it ends a press inside the control, then fires
    // OnMouseUp; CN_KEYDOWN is offered to the form's controls as a dialog key (Enter clicks the
    // Default button); everything else is ignored.
    virtual void DefaultHandler(Message& message);
    // Draws the control; called by the backend when the window must be painted.
    virtual void Paint() {}
    // Paints the contained controls, each before the controls it contains.
    void PaintControls();
    // A key the focused control left unhandled: true when this control (or one it contains)
    // used it. The base asks the contained controls.
    virtual bool DialogKey(uint16_t virtualKey);

    // Realigns the alClient controls it contains.
    void SetBounds(int left, int top, int width, int height);
    int Left = 0, Top = 0, Width = 0, Height = 0;
    int ClientWidth() const { return Width; }
    int ClientHeight() const { return Height; }
    Align align = Align::alNone;
    // The control's client rectangle in the client coordinates of its window.
    Rect WindowRect() const;

    // The form that holds the control (through any containers), or null: a form has none.
    Form* Parent() const;
    // Moves the control into container (InsertControl), or out of every container for null.
    void SetParent(Control* container);
    // The control whose client area holds this one, or null.
    Control* Container() const { return container; }
    // Takes ownership of the control and makes this control its container; positions are
    // relative to this control's client area. Controls inserted later lie on top.
    void InsertControl(Control* control);
    // Gives the control back without destroying it.
    void RemoveControl(Control* control);
    const std::vector<Control*>& Controls() const { return controls; }

    // The native window of the control's form, or null while it has none. Any thread.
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

    // button is a MouseButton; shift holds the MK_ key flags of the message.
    std::function<void(Control& sender, int button, uint32_t shift, int x, int y)> OnMouseUp;
    std::function<void(Control& sender)> OnClick;

private:
    // The form this control is, or the one that holds it.
    Form* windowForm() const;

    Control* container = nullptr;
    std::vector<Control*> controls;
    std::atomic<int16_t> cursor{crDefault};
    bool clicked = false;  // a left press inside the control waits for its release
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
