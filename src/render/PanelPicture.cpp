#include "PanelPicture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "Application.h"
#include "DisplayScale.h"
#include "TitleFit.h"
#include "timage.h"

namespace {
constexpr COLORREF BLACK = 0;

// Shrinks an output image that one block of pixels cannot hold (the renderer and the tiled
// transfer address no other) to the largest one of the same aspect, centred in its place; the
// bands around it are painted black.
void fitOneBlock(int32_t& width, int32_t& height, int32_t& left, int32_t& top)
{
    if (timage::fitsOneBlock(width, height))
        return;
    // Truncation keeps the height inside; the width is capped exactly, as the doubles may round.
    const int64_t most = timage::MAX_BLOCK_PIXELS;
    const double scale = std::sqrt(double(most) / (double(width) * double(height)));
    const int32_t fitHeight = int32_t(std::clamp<int64_t>(int64_t(height * scale), 1, most));
    const int32_t fitWidth =
        int32_t(std::clamp<int64_t>(int64_t(width * scale), 1, most / fitHeight));
    left += (width - fitWidth) / 2;
    top += (height - fitHeight) / 2;
    width = fitWidth;
    height = fitHeight;
}

// Black wherever the frame does not cover the client: the top and bottom bands across the whole
// width, the side bands beside the frame's rows.
void fillBands(Surface& target, int destLeft, int destTop, int frameWidth, int frameHeight)
{
    const int width = target.width(), height = target.height();
    const int frameRight = destLeft + frameWidth, frameBottom = destTop + frameHeight;
    if (destTop > 0)
        target.fillRect({0, 0, width, destTop}, BLACK);
    if (frameBottom < height)
        target.fillRect({0, frameBottom, width, height}, BLACK);
    if (destLeft > 0)
        target.fillRect({0, destTop, destLeft, frameBottom}, BLACK);
    if (frameRight < width)
        target.fillRect({frameRight, destTop, width, frameBottom}, BLACK);
}

// At the top-left corner; a title wider than the client keeps as much as fits, then an
// ellipsis, with the same margin on the right.
void drawTitle(Surface& target, std::string_view title, const Font& font, COLORREF textColor,
               COLORREF outlineColor)
{
    const int margin = spacing().margin;
    const std::string shown = fitTitle(title, target.width() - 2 * margin,
                                       [&](std::string_view text) { return font.textWidth(text); });
    if (!shown.empty())
        drawOutlined(target, margin, margin, shown, font, textColor, outlineColor);
}

// The frame's pixels at (left, top) of target, clipped to it, byte 3 cleared; streamed, since the
// display reads the target next.
void copyFrame(Surface& target, const timage& frame, int left, int top)
{
    const int firstX = std::max(0, -left), endX = std::min(frame.getWidth(), target.width() - left);
    const int firstY = std::max(0, -top), endY = std::min(frame.getHeight(), target.height() - top);
    if (firstX >= endX)
        return;
    for (int y = firstY; y < endY; ++y)
        streamClearingByte3(frame.getRow(y) + firstX, target.row(top + y) + left + firstX,
                            size_t(endX - firstX));
    streamedCopiesDone();
}
}  // namespace

void getDestSize(int32_t& width, int32_t& height, int32_t& left, int32_t& top, int32_t mode)
{
    const int32_t clientWidth = width, clientHeight = height;
    left = top = 0;
    if (mode == 1) {
        width = int32_t(clientWidth * 0.75);
        height = int32_t(clientHeight * 0.75);
        left = (clientWidth - width) / 2;
        top = (clientHeight - height) / 2;
    } else if (mode == 2) {
        height = std::min(clientHeight, int32_t(clientWidth * 0.5625));
        top = (clientHeight - height) / 2;
    }
    fitOneBlock(width, height, left, top);
}

LOGFONT titleFontDescription()
{
    // 12 pixels at 96 dots per inch, as much larger as the display asks.
    LOGFONT font;
    font.lfHeight = -scaledLength(12, app().displayScale());
    font.lfWeight = 700;
    font.lfCharSet = 1;       // default character set
    font.lfOutPrecision = 5;  // device
    std::strcpy(font.lfFaceName, "Tahoma");
    return font;
}

Spacing spacing()
{
    const double scale = app().displayScale();
    return {scaledLength(4, scale), wholeScale(scale)};
}

void drawOutlined(Surface& target, int x, int y, std::string_view text, const Font& font,
                  COLORREF textColor, COLORREF outlineColor)
{
    static constexpr struct { int x, y; } directions[] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    for (int width = 1, widest = spacing().outline; width <= widest; ++width)
        for (const auto& at : directions)
            target.textOut(x + width * at.x, y + width * at.y, text, font, outlineColor);
    target.textOut(x, y, text, font, textColor);
}

void composePanel(Surface& target, const timage* frame, int destLeft, int destTop,
                  std::string_view title, const Font& font, COLORREF textColor,
                  COLORREF outlineColor)
{
    const int frameWidth = frame ? frame->getWidth() : 0;
    const int frameHeight = frame ? frame->getHeight() : 0;
    if (frameWidth > 0 && frameHeight > 0) {
        copyFrame(target, *frame, destLeft, destTop);
        fillBands(target, destLeft, destTop, frameWidth, frameHeight);
    } else {
        target.fillRect({0, 0, target.width(), target.height()}, BLACK);
    }
    drawTitle(target, title, font, textColor, outlineColor);
}
