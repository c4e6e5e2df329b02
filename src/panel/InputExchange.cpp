/*
 * Hands input to the render thread and the view back as copies under one mutex; a stale posting
 * number makes a late change do nothing.
 */
#include "InputExchange.h"

ViewInput InputExchange::take(uint32_t now)
{
    const std::lock_guard lock(mutex);
    const ViewInput taken = input;
    input.renderRequested = false;
    // The signed difference survives the clock's wrap: repaintAt 0xFFFFFFF0 with now 0x10 gives
    // -32, so it is due.
    if (input.repaintAt != ViewInput::NEVER && int32_t(input.repaintAt - now) <= 0)
        input.repaintAt = ViewInput::NEVER;
    return taken;
}

void InputExchange::lowerTarget(uint32_t posting)
{
    const std::lock_guard lock(mutex);
    if (input.targetActive && input.targetPosting == posting)
        input.dropTarget();
}

void InputExchange::startRotation(uint32_t posting)
{
    const std::lock_guard lock(mutex);
    if (!input.playing && input.playingPosting == posting)
        input.setPlaying(true);
}

void InputExchange::publishView(const PanoramaRender::View& view)
{
    const std::lock_guard lock(mutex);
    shown = view;
}

PanoramaRender::View InputExchange::view() const
{
    const std::lock_guard lock(mutex);
    return shown;
}
