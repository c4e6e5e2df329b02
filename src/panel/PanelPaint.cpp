// The panel's painting: the frames' replacement on a size change and the composition of a frame.

#include "PanelPaint.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <exception>

#include "Application.h"
#include "Clock.h"
#include "DisplayScale.h"
#include "FrameExchange.h"
#include "PanoThread.h"
#include "PanoramaRender.h"
#include "TPanoPanel.h"
#include "TitleFit.h"
#include "ViewerControls.h"
#include "timage.h"

namespace {
constexpr COLORREF BLACK = 0;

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

// The gaps around the texts and their outline's width, which grow with the display's scale as the
// title font does: 4 and 1 pixels at scale 1.
struct Spacing {
    int margin, outline;
};

Spacing spacing()
{
    const double scale = app().displayScale();
    return {scaledLength(4, scale), wholeScale(scale)};
}

// Text with its cell's top-left corner at (x, y) in textColor, with an outline of the spacing's
// width in outlineColor, which keeps it readable over any picture.
void drawOutlined(Surface& target, int x, int y, std::string_view text, const Font& font,
                  COLORREF textColor, COLORREF outlineColor)
{
    static constexpr struct { int x, y; } directions[] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    for (int width = 1, widest = spacing().outline; width <= widest; ++width)
        for (const auto& at : directions)
            target.textOut(x + width * at.x, y + width * at.y, text, font, outlineColor);
    target.textOut(x, y, text, font, textColor);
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

// The list of the controls in two columns, centred.
void drawControls(Surface& target, const Font& font, COLORREF textColor, COLORREF outlineColor)
{
    const int margin = spacing().margin, gap = 4 * margin;
    int inputWidth = 0, actionWidth = 0;
    for (const ViewerControl& control : VIEWER_CONTROLS) {
        inputWidth = std::max(inputWidth, font.textWidth(control.input));
        actionWidth = std::max(actionWidth, font.textWidth(control.action));
    }
    const int lineHeight = font.cellHeight() + margin / 2;
    const int left = std::max(margin, (target.width() - inputWidth - gap - actionWidth) / 2);
    int y = std::max(margin, (target.height() - lineHeight * int(std::size(VIEWER_CONTROLS))) / 2);
    for (const ViewerControl& control : VIEWER_CONTROLS) {
        drawOutlined(target, left, y, control.input, font, textColor, outlineColor);
        drawOutlined(target, left + inputWidth + gap, y, control.action, font, textColor,
                     outlineColor);
        y += lineHeight;
    }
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

// Parks the render thread (when one runs) for the guard's life: the thread finishes its pass and
// waits, so that the images it renders into may be replaced. The thread goes on when the guard
// ends, however it ends.
class RenderPause {
public:
    explicit RenderPause(TPanoThread* thread) : thread(thread)
    {
        if (thread)
            thread->pause();
    }
    ~RenderPause()
    {
        if (thread)
            thread->resume();
    }
    RenderPause(const RenderPause&) = delete;
    RenderPause& operator=(const RenderPause&) = delete;

private:
    TPanoThread* const thread;
};
}  // namespace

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

bool TPanoPanel::fitFrames()
{
    int32_t width = ClientWidth(), height = ClientHeight(), left = 0, top = 0;
    getDestSize(width, height, left, top, displayMode());
    const bool kept =
        frameImages && frameImages->width() == width && frameImages->height() == height;
    if (!kept) {
        // The old frames and their place stay when the new ones cannot be had.
        const RenderPause pause(thread.get());
        auto replacement = std::make_unique<FrameExchange>(width, height);
        if (panoramaRender)
            panoramaRender->attachView(replacement->back());
        frameImages = std::move(replacement);
        inputExchange.update([](ViewInput& input) { input.renderRequested = true; });
    }
    fittedWidth = ClientWidth();
    fittedHeight = ClientHeight();
    destLeft = left;
    destTop = top;
    return kept;  // kept frames fit the client already, as after init
}

void TPanoPanel::Paint()
{
    if (const std::exception_ptr failure = thread ? thread->takeFailure() : nullptr) {
        closeMainWindow();  // hidden first, so that the message box is not behind a topmost form
        std::rethrow_exception(failure);
    }
    const bool resized = ClientWidth() != fittedWidth || ClientHeight() != fittedHeight;
    if (resized && !fitFrames() && panoramaRender && (designMode || rendering()))
        return;  // the thread's next render brings the picture
    WindowDC screen(*this);
    if (!screen.surface())
        return;
    // Without a renderer the frames are never rendered: the panel shows black.
    Surface& surface = *screen.surface();
    composePanel(surface, panoramaRender ? frameImages->front() : nullptr, destLeft, destTop,
                 titleText, *titleFont, titleColor, titleOutline);
    if (controlsShown)
        drawControls(surface, *titleFont, titleColor, titleOutline);
    if (int32_t(noticeEnd - nowMs()) > 0) {
        const int margin = spacing().margin;
        drawOutlined(surface, margin, surface.height() - margin - titleFont->cellHeight(),
                     noticeText, *titleFont, titleColor, titleOutline);
    }
}
