#pragma once
// The picture the viewer's panel shows, composed the same by the panel's painting and by the
// tools that make it without a window: where the frame sits in the client area, the black bands
// around it and the outlined title in the title font.

#include <cstdint>
#include <string_view>

#include "Font.h"
#include "Surface.h"

class timage;

// The sizing rule: the client size width x height becomes the frame's size, left and top its
// place in the client, by display mode (1 centred three quarters, 2 a 16:9 band, else all).
// A size that one block of pixels cannot hold (timage::fitsOneBlock) is shrunk to the largest of
// the same aspect and centred, so that a huge window still shows the picture.
void getDestSize(int32_t& width, int32_t& height, int32_t& left, int32_t& top, int32_t mode);

// The description of the title font (bold "Tahoma", 12 pixels times the display's scale).
LOGFONT titleFontDescription();

// The gaps around the texts and their outline's width, which grow with the display's scale as
// the title font does: 4 and 1 pixels at scale 1.
struct Spacing {
    int margin, outline;
};
Spacing spacing();

// Text with its cell's top-left corner at (x, y) in textColor, with an outline of the spacing's
// width in outlineColor, which keeps it readable over any picture.
void drawOutlined(Surface& target, int x, int y, std::string_view text, const Font& font,
                  COLORREF textColor, COLORREF outlineColor);

// Composes a panel picture in target (the client area, target's size): the frame pixel for
// pixel at (destLeft, destTop) with byte 3 cleared, black bands around it where the frame does
// not cover the client, and the title at the top-left corner in textColor with a one-pixel
// outline in outlineColor (nothing for an empty title). Without a frame (no panorama) the whole
// client is black. Thread: the caller's; nobody may write the frame meanwhile.
void composePanel(Surface& target, const timage* frame, int destLeft, int destTop,
                  std::string_view title, const Font& font, COLORREF textColor,
                  COLORREF outlineColor);
