/*
 * Turns mouse messages into a pushed or raised look and repaints on each change of it. Dispatch
 * keeps two flags, pressed and pointerInside, and Paint draws the button down only while both
 * hold, so dragging off the button raises it and dragging back pushes it in again. Each message
 * then goes on to DefaultHandler, whatever the button did with it.
 */
#include "Button.h"

#include "Colors.h"

namespace {

// A two-colour edge one pixel wide: the top and left sides in one colour, the bottom and right
// sides in the other.
void drawEdge(Surface& surface, const Rect& r, COLORREF topLeft, COLORREF bottomRight)
{
    // The four strips do not overlap; the top right and bottom left corner pixels take the
    // bottomRight colour.
    surface.fillRect({r.left, r.top, r.right - 1, r.top + 1}, topLeft);
    surface.fillRect({r.left, r.top + 1, r.left + 1, r.bottom - 1}, topLeft);
    surface.fillRect({r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
    surface.fillRect({r.right - 1, r.top, r.right, r.bottom - 1}, bottomRight);
}

Rect inset(const Rect& r, int by)
{
    return {r.left + by, r.top + by, r.right - by, r.bottom - by};
}

}  // namespace

void Button::Click()
{
    if (OnClick)
        OnClick(*this);
}

void Button::Dispatch(Message& message)
{
    const int x = mouseX(message), y = mouseY(message);
    const bool inside = x >= 0 && y >= 0 && x < Width && y < Height;
    switch (message.msg) {
    case msg::WM_LBUTTONDBLCLK:
        // Rewritten in the message itself, so DefaultHandler sees a plain press too.
        message.msg = msg::WM_LBUTTONDOWN;  // the second click of a double click is a click too
        [[fallthrough]];
    case msg::WM_LBUTTONDOWN:
        pressed = pointerInside = true;
        Invalidate();
        break;
    case msg::WM_MOUSEMOVE:
        // Repaints only when the pointer crosses the border, not on each move.
        if (pressed && inside != pointerInside) {
            pointerInside = inside;
            Invalidate();
        }
        break;
    case msg::WM_LBUTTONUP:
        // Only ends the pushed look; Click is not called here.
        if (pressed) {
            pressed = false;
            Invalidate();
        }
        break;
    default:
        break;
    }
    DefaultHandler(message);
}

bool Button::DialogKey(uint16_t virtualKey)
{
    if (Default && virtualKey == vk::RETURN) {
        Click();
        return true;
    }
    return Control::DialogKey(virtualKey);
}

void Button::Paint()
{
    WindowDC dc(*this);
    Surface* surface = dc.surface();
    if (!surface)
        return;
    Rect r{0, 0, Width, Height};
    if (Default) {
        surface->frameRect(r, clBlack);
        // The black frame takes the outermost pixel, so the rest of the box is drawn one pixel
        // further in.
        r = inset(r, 1);
    }
    const bool down = pressed && pointerInside;
    surface->fillRect(r, clBtnFace);
    if (down) {
        surface->frameRect(r, clBtnShadow);
    } else {
        drawEdge(*surface, r, clBtnHighlight, cl3DDkShadow);
        drawEdge(*surface, inset(r, 1), cl3DLight, clBtnShadow);
    }
    const Font& face = sharedFont(font);
    const int shift = down ? 1 : 0;
    // Centred, then moved one pixel right and down while pushed: with Width 75 and a caption 30
    // wide, x is 22, or 23 when down.
    surface->textOut((Width - face.textWidth(Caption)) / 2 + shift,
                     (Height - face.cellHeight()) / 2 + shift, Caption, face, clBtnText);
}
