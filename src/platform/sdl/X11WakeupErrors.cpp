/*
 * Puts an X error handler in front of the current one to swallow BadWindow errors of sent events.
 */
#include "X11WakeupErrors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <atomic>

namespace {

// Xlib calls its error handler on whichever thread reads the error.
std::atomic<XErrorHandler> previousHandler{nullptr};

int ignoreSendsToGoneWindows(Display* display, XErrorEvent* error)
{
    if (error->error_code == BadWindow && error->request_code == X_SendEvent)
        return 0;
    const XErrorHandler previous = previousHandler.load();
    return previous ? previous(display, error) : 0;
}

}  // namespace

void ignoreLateWakeupErrors()
{
    const XErrorHandler current = XSetErrorHandler(ignoreSendsToGoneWindows);
    // On a repeated call ours is already in place; storing it would make it call itself endlessly.
    if (current != ignoreSendsToGoneWindows)
        previousHandler.store(current);
}
