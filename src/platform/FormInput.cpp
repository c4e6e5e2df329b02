// How a form hands the input of its window to its controls, as Windows routes it to child
// windows: mouse messages to the capture holder or the control under the pointer, keys and the
// wheel to the focused control.

#include "Application.h"
#include "Form.h"

Control* Form::controlAt(int& x, int& y)
{
    Control* found = this;
    for (;;) {
        Control* hit = nullptr;
        const auto& inside = found->Controls();
        for (auto it = inside.rbegin(); it != inside.rend() && !hit; ++it) {
            Control* c = *it;
            if (x >= c->Left && y >= c->Top && x < c->Left + c->Width && y < c->Top + c->Height)
                hit = c;
        }
        if (!hit)
            return found;
        x -= hit->Left;
        y -= hit->Top;
        found = hit;
    }
}

void Form::mouseInput(Message message)
{
    if (!modal || modal == this)
        routeMouse(message);
}

void Form::routeMouse(Message message)
{
    pointerX = mouseX(message);
    pointerY = mouseY(message);
    pointerKnown = true;
    int x = pointerX, y = pointerY;
    Control* target = capture;
    if (target) {
        const Rect r = target->WindowRect();
        x -= r.left;
        y -= r.top;
    } else {
        target = controlAt(x, y);
        app().showCursor(target->GetCursor());
    }
    setMousePoint(message, x, y);
    target->Dispatch(message);
}

void Form::keyInput(Message message)
{
    if (modal && modal != this)
        return;
    Control* target = activeControl ? activeControl : this;
    target->Dispatch(message);
}

void Form::refreshCursor()
{
    if (capture) {
        app().showCursor(capture->GetCursor());
    } else if (pointerKnown) {
        int x = pointerX, y = pointerY;
        app().showCursor(controlAt(x, y)->GetCursor());
    }
}

void Form::windowDeactivated()
{
    captureLost();
}

void Form::captureLost()
{
    if (!capture)
        return;
    routeMouse(mouseMessage(msg::WM_LBUTTONUP, 0, pointerX, pointerY));
    setCapture(nullptr);
}
