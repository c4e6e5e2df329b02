// The panel's painting: the buffer replacement on a size change and the composition of a frame.

#include "PanelPaint.h"

#include "PanoThread.h"
#include "PanoramaRender.h"
#include "TPanoPanel.h"
#include "timage.h"
#include "timage2DC.h"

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

void drawTitle(Surface& target, std::string_view title, const Font& font, COLORREF textColor,
               COLORREF outlineColor)
{
    if (title.empty())
        return;
    static constexpr struct { int x, y; } outline[] = {{4, 3}, {4, 5}, {3, 4}, {5, 4}};
    for (const auto& at : outline)
        target.textOut(at.x, at.y, title, font, outlineColor);
    target.textOut(4, 4, title, font, textColor);
}
}  // namespace

void composePanel(Surface& target, const timage* frame, int destLeft, int destTop,
                  timage2DC& tile, std::string_view title, const Font& font, COLORREF textColor,
                  COLORREF outlineColor)
{
    const int frameWidth = frame ? frame->getWidth() : 0;
    const int frameHeight = frame ? frame->getHeight() : 0;
    if (frameWidth > 0 && frameHeight > 0) {
        tile.drawImage(frame->getRow(0), 0.0, 0.0, frameWidth, frameHeight, 1.0,
                       {destLeft, destTop, destLeft + frameWidth, destTop + frameHeight}, target);
        fillBands(target, destLeft, destTop, frameWidth, frameHeight);
    } else {
        target.fillRect({0, 0, target.width(), target.height()}, BLACK);
    }
    drawTitle(target, title, font, textColor, outlineColor);
}

bool TPanoPanel::replaceBuffers()
{
    int32_t width = ClientWidth(), height = ClientHeight();
    getDestSize(width, height, destLeft, destTop, displayMode());
    createBuffer(ClientWidth(), ClientHeight());  // the thread never touches the back buffer
    if (outputImage && outputImage->getWidth() == width && outputImage->getHeight() == height)
        return true;  // the frame fits the client already, as after init: it stays

    // The thread finishes its pass and parks; only then may the image it renders into go.
    pauseRequest.store(true, std::memory_order_release);
    if (renderThread)
        renderThread->waitUntilParked();
    auto replacement = std::make_unique<timage>(width, height, 4);
    if (renderer)
        renderer->attachView(replacement.get());
    outputImage = std::move(replacement);

    pauseRequest.store(false, std::memory_order_release);
    renderRequest.store(true, std::memory_order_relaxed);
    presentRequest.store(false, std::memory_order_relaxed);
    return false;
}

void TPanoPanel::Paint()
{
    const bool resized =
        ClientWidth() != bufferWidth || ClientHeight() != bufferHeight || !backBuffer;
    if (resized && !replaceBuffers())
        return;  // the thread's next render brings the picture
    WindowDC screen(*this);
    if (!screen.surface())
        return;
    // Without a renderer the output image is never rendered: the panel shows black.
    composePanel(*backBuffer, renderer ? outputImage.get() : nullptr, destLeft, destTop,
                 *tileImage, title, *titleFont, textColor, outlineColor);
    screen.surface()->copyFrom(*backBuffer, 0, 0, bufferWidth, bufferHeight, 0, 0);
}
