/*
 * Keeps the tree of controls and gives each its default mouse, focus, paint and cursor behaviour.
 * A container's list and the child's container pointer change together, in InsertControl and
 * RemoveControl. Window services climb the container chain to the form and go on to its native
 * window. Without a window, painting and cursor requests are dropped, while a focus request is
 * remembered in the form.
 */
#include "Control.h"

#include <algorithm>

#include "Backend.h"
#include "Form.h"

Control::~Control()
{
    // Taking the last child each time avoids iterating over a vector that the child's destructor
    // shortens.
    while (!controls.empty())
        delete controls.back();  // each leaves this container on its own
    SetParent(nullptr);
}

Form* Control::windowForm() const
{
    // A form is the outermost container; the chain is fixed while another thread reads it.
    const Control* outermost = this;
    while (outermost->container)
        outermost = outermost->container;
    // Null when the outermost container is not a form, and also once a form's destruction has
    // reached ~Control, where its dynamic type is only Control.
    return dynamic_cast<Form*>(const_cast<Control*>(outermost));
}

Form* Control::Parent() const
{
    return container ? container->windowForm() : nullptr;
}

void Control::SetParent(Control* newContainer)
{
    if (newContainer == container)
        return;
    if (container)
        container->RemoveControl(this);
    if (newContainer)
        newContainer->InsertControl(this);
}

void Control::InsertControl(Control* control)
{
    // Inserting a control again where it already is changes nothing, not even its place in the
    // stacking order.
    if (!control || control->container == this)
        return;
    if (control->container)
        control->container->RemoveControl(control);
    controls.push_back(control);
    control->container = this;
}

void Control::RemoveControl(Control* control)
{
    const auto it = std::find(controls.begin(), controls.end(), control);
    if (it == controls.end())
        return;
    if (Form* form = windowForm())
        form->forget(control);
    controls.erase(it);
    control->container = nullptr;
}

void Control::Dispatch(Message& message)
{
    DefaultHandler(message);
}

void Control::DefaultHandler(Message& message)
{
    switch (message.msg) {
    case msg::WM_LBUTTONDOWN:
        clicked = true;
        SetCapture();
        break;
    case msg::WM_LBUTTONDBLCLK:
        // clicked stays false, so the release after a double click fires OnMouseUp without another
        // OnClick.
        SetCapture();
        break;
    case msg::WM_LBUTTONUP: {
        const bool endsClick = clicked;
        // The press is ended and the capture given up before the callbacks run, so a handler finds
        // neither pending.
        clicked = false;
        ReleaseCapture();
        const int x = mouseX(message), y = mouseY(message);
        // With the mouse captured, the release can arrive from outside the control. At Width 100,
        // x counts as inside from 0 to 99.
        if (endsClick && x >= 0 && y >= 0 && x < Width && y < Height && OnClick)
            OnClick(*this);
        if (OnMouseUp)
            OnMouseUp(*this, mbLeft, keyFlags(message), x, y);
        break;
    }
    case msg::CN_KEYDOWN:
        if (Form* form = windowForm(); form && form->DialogKey(virtualKey(message)))
            message.result = 1;
        break;
    default:
        break;
    }
}

bool Control::DialogKey(uint16_t virtualKey)
{
    // The first control to use the key, in order of insertion, ends the search.
    for (Control* control : controls)
        if (control->DialogKey(virtualKey))
            return true;
    return false;
}

void Control::PaintControls()
{
    for (Control* control : controls) {
        control->Paint();
        control->PaintControls();
    }
}

void Control::SetBounds(int left, int top, int width, int height)
{
    Left = left;
    Top = top;
    Width = width;
    Height = height;
    // The new size must be stored first, because the children copy it; their own SetBounds carries
    // it further down.
    for (Control* control : controls)
        if (control->align == Align::alClient)
            control->SetBounds(0, 0, Width, Height);
}

Rect Control::WindowRect() const
{
    int x = 0, y = 0;
    // The outermost container's Left and Top are left out. A control at (10, 5) in a panel at (20,
    // 30) on a form starts at (30, 35).
    for (const Control* c = this; c->container; c = c->container) {
        x += c->Left;
        y += c->Top;
    }
    return {x, y, x + Width, y + Height};
}

NativeWindow* Control::Handle() const
{
    const Form* form = windowForm();
    return form ? form->window() : nullptr;
}

void Control::SetFocus()
{
    Form* form = windowForm();
    if (!form)
        return;
    // Focus on the form itself is written as null, which Focused translates back.
    Control* focused = form == this ? nullptr : this;
    form->activeControl = focused;
    if (NativeWindow* window = form->window())
        window->setFocus(focused);
}

bool Control::Focused() const
{
    const Form* form = windowForm();
    if (!form)
        return false;
    const Control* focused = form->window() ? form->window()->focus() : form->activeControl;
    return focused ? focused == this : form == this;
}

void Control::SetCapture()
{
    if (Form* form = windowForm())
        form->setCapture(this);
}

void Control::ReleaseCapture()
{
    // Only the holder may end the capture, so a release here cannot take it from another control.
    if (Form* form = windowForm(); form && form->captureControl() == this)
        form->setCapture(nullptr);
}

void Control::Invalidate()
{
    if (NativeWindow* window = Handle())
        window->invalidate();
}

void Control::SetCursor(int16_t index)
{
    if (cursor.exchange(index, std::memory_order_relaxed) == index)
        return;
    if (NativeWindow* window = Handle())
        window->cursorChanged();
}

WindowDC::WindowDC(Control& control) : control(control)
{
    if (NativeWindow* window = control.Handle())
        target = window->lockSurface(control.WindowRect());
}

WindowDC::~WindowDC()
{
    if (!target)
        return;
    // The rectangle is computed anew, so the control must keep its place while the WindowDC lives.
    // target is destroyed after this body, so the surface still exists during present.
    if (NativeWindow* window = control.Handle())
        window->present(control.WindowRect());
}
