// The panel's painting: the frames' replacement on a size change, the panel picture and what only
// the panel shows over it (the list of the controls, a notice).

#include <algorithm>
#include <iterator>
#include <exception>

#include "Application.h"
#include "Clock.h"
#include "FrameExchange.h"
#include "PanelPicture.h"
#include "PanoThread.h"
#include "PanoramaRender.h"
#include "TPanoPanel.h"
#include "ViewerControls.h"
#include "timage.h"

namespace {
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
