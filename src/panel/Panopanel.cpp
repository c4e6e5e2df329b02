// The viewer panel's state: construction, init, stop, destruction and the direction cursor.

#include <chrono>
#include <cstdlib>
#include <string>

#include "Angles.h"
#include "Application.h"
#include "Clock.h"
#include "Exception.h"
#include "FrameExchange.h"
#include "PanelPicture.h"
#include "PanoThread.h"
#include "PanoramaRender.h"
#include "RecordDefaults.h"
#include "RendererSetup.h"
#include "TPanoPanel.h"
#include "Tunables.h"
#include "orbiviewParams.h"
#include "timage.h"

TPanoPanel::TPanoPanel(const timage* sourceImage, const _orbiviewParams* params, PanelMode mode)
    : mode(mode),
      sourceImage(sourceImage),
      params(params),
      titleFont(std::make_unique<Font>(titleFontDescription()))
{
    SetBounds(Left, Top, 256, 256);
    SetCursor(NAVISIZE);
    // The resting cursor from the start, so that the pointer is not hidden until the first drag;
    // a screen saver hides it.
    pointerCursor = isScreenSaver() ? crNone : NAVISIZE;
}

TPanoPanel::~TPanoPanel()
{
    endRendering();
    frameImages.reset();
    titleFont.reset();
    // The decodes still running (awaited, retired) are waited for as their futures go.
}

int32_t TPanoPanel::displayMode() const
{
    if (panoramaRender)
        return panoramaRender->displayMode();
    return params ? params->displayMode : 0;
}

bool TPanoPanel::rendering() const
{
    return thread && thread->running();
}

void TPanoPanel::endRendering()
{
    // Only one renderer may exist at a time, and the thread drives it.
    thread.reset();  // joined
    panoramaRender.reset();
}

void TPanoPanel::init()
{
    const _orbiviewParams& record = params ? *params : DEFAULT_RECORD;
    titleColor = swapRedBlue(uint32_t(record.textColor));
    titleOutline = swapRedBlue(uint32_t(record.outlineColor));
    titleText = std::string(::titleText(record));
    settings = {record.dragInertia,
                record.dragSpeed,
                record.autoRotate != 0,
                degreesToRadians(record.autoPanSpeed),
                degreesToRadians(record.autoTiltSpeed),
                record.autoZoomFactor,
                record.idleDelay * 1000.0};
    if (!frameImages) {
        int32_t width = ClientWidth(), height = ClientHeight();
        getDestSize(width, height, destLeft, destTop, record.displayMode);
        frameImages = std::make_unique<FrameExchange>(width, height);
    }
    endRendering();

    if (sourceImage && sourceImage->getWidth() > 0 && sourceImage->getHeight() > 0) {
        std::unique_ptr<PanoramaRender> made = makeRenderer(sourceImage, record, awaited.fullSize);
        if (!made->kernelReady())
            throw Exception(made->kernelFailure());
        made->attachView(frameImages->back());
        inputExchange.publishView(made->currentView());
        panoramaRender = std::move(made);
    }
    inputExchange.update([&](ViewInput& input) {
        input.interpolationMode = record.interpolationMode;
        input.renderRequested = true;
    });
    if (!designMode) {
        thread = std::make_unique<TPanoThread>(*this);
        thread->start();
    }
}

void TPanoPanel::setPicture(const timage* picture, AwaitedPictures next)
{
    sourceImage = picture;
    awaited = std::move(next);
}

void TPanoPanel::showNotice(std::string text)
{
    noticeText = std::move(text);
    noticeEnd = nowMs() + NOTICE_MS;
    inputExchange.update([&](ViewInput& input) { input.repaintAt = noticeEnd; });
    Invalidate();
    wakeRenderThread();
}

void TPanoPanel::showPicture(const timage* picture, AwaitedPictures next)
{
    endRendering();
    // The decodes of the picture before end on their own; those that have ended are let go.
    std::erase_if(retired, [](const AwaitedPictures& old) {
        const auto running = [](const auto& decode) {
            return decode.valid() &&
                   decode.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
        };
        return !running(old.fullDecode) && !running(old.sourceDecode);
    });
    retired.push_back(std::move(awaited));
    setPicture(picture, std::move(next));
    init();
}

void TPanoPanel::stop()
{
    if (thread)
        thread->terminate();
}

void TPanoPanel::setPanoCursor(int32_t dx, int32_t dy, bool dragging)
{
    if (isScreenSaver()) {
        pointerCursor = crNone;
        return;
    }
    int16_t index = NAVISIZE;
    if (dragging && (dx != 0 || dy != 0)) {
        // Straight cursors within atan(1/4) of an axis, diagonal ones between. 64 bits, so that
        // four times an offset cannot overflow.
        const int64_t x = dx, y = dy, a = std::abs(y);
        if (x > 4 * a)
            index = CRRIGHT;
        else if (-x > 4 * a)
            index = CRLEFT;
        else if (y >= 0)
            index = 4 * x > y ? CRRIGHTDOWN : -4 * x > y ? CRLEFTDOWN : CRDOWN;
        else
            index = 4 * x > a ? CRRIGHTUP : -4 * x > a ? CRLEFTUP : CRUP;
    }
    pointerCursor = index;
    SetCursor(index);
}
