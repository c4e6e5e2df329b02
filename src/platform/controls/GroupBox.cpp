#include "GroupBox.h"

#include "Colors.h"

void GroupBox::Paint()
{
    WindowDC dc(*this);
    Surface* surface = dc.surface();
    if (!surface)
        return;
    // The frame starts half a line of the form's font down, where a caption would sit; the
    // etch is a lit frame one pixel down and right under a shaded one.
    const int top = sharedFont(font).cellHeight() / 2 - 1;
    surface->frameRect({1, top + 1, Width, Height}, clBtnHighlight);
    surface->frameRect({0, top, Width - 1, Height - 1}, clBtnShadow);
}
