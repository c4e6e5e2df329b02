/*
 * Keeps a caption, font and colour, and on each change refits the bounds before asking for a
 * repaint.
 */
#include "Label.h"

void Label::SetCaption(std::string text)
{
    caption = std::move(text);
    fitToText();
    Invalidate();
}

void Label::SetFont(const LOGFONT& description, COLORREF colour)
{
    font = description;
    fontColour = colour;
    fitToText();
    Invalidate();
}

void Label::fitToText()
{
    // Switching AutoSize on later changes nothing until the next SetCaption or SetFont.
    if (!AutoSize)
        return;
    const Font& realised = sharedFont(font);
    SetBounds(Left, Top, realised.textWidth(caption), realised.cellHeight());
}

void Label::Paint()
{
    WindowDC dc(*this);
    if (Surface* surface = dc.surface())
        surface->textOut(0, 0, caption, sharedFont(font), fontColour);
}
