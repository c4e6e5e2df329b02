#pragma once
// The composition of one panel picture, shared by the panel's painting and by the tools that
// produce the same picture without a window.

#include <string_view>

#include "Surface.h"

class Font;
class timage;

// Composes a panel picture in target (the client area, target's size): the frame pixel for
// pixel at (destLeft, destTop) with byte 3 cleared, black bands around it where the frame does
// not cover the client, and the title at the top-left corner in textColor with a one-pixel
// outline in outlineColor (nothing for an empty title). Without a frame (no panorama) the whole
// client is black. Thread: the caller's; nobody may write the frame meanwhile.
void composePanel(Surface& target, const timage* frame, int destLeft, int destTop,
                  std::string_view title, const Font& font, COLORREF textColor,
                  COLORREF outlineColor);
