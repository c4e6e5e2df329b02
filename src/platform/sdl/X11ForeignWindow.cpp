#include "X11ForeignWindow.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <atomic>
#include <map>
#include <mutex>

namespace {

// The followed windows: X id -> SDL window id (0 once the window is gone; the id stays for the
// error filter). Xlib calls its error handler on whichever thread reads the error, and SDL sends
// its wake-ups from other threads, hence the lock.
std::mutex followedLock;
std::map<unsigned long, uint32_t> followed;
std::atomic<XErrorHandler> previousHandler{nullptr};

// Requests for a window that has just gone (a paint, SDL's wake-up message) fail with one of
// these; the window's destruction is handled as an event, so the error itself means nothing.
int ignoreErrorsOfGoneWindows(Display* display, XErrorEvent* error)
{
    if (error->error_code == BadWindow || error->error_code == BadDrawable) {
        const std::lock_guard<std::mutex> guard(followedLock);
        if (followed.count(error->resourceid))
            return 0;
    }
    const XErrorHandler previous = previousHandler.load();
    return previous ? previous(display, error) : 0;
}

}  // namespace

bool followForeignWindow(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    {
        const std::lock_guard<std::mutex> guard(followedLock);
        followed[info.info.x11.window] = SDL_GetWindowID(window);
    }
    // SDL replaces the handler when it starts and when it ends: install ours again unless it is
    // still in place.
    const XErrorHandler current = XSetErrorHandler(ignoreErrorsOfGoneWindows);
    if (current != ignoreErrorsOfGoneWindows)
        previousHandler.store(current);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    // Structure events only: buttons and keys may be taken by the window's owner (one client
    // at a time may ask for button presses).
    XSelectInput(info.info.x11.display, info.info.x11.window, StructureNotifyMask | ExposureMask);
    XFlush(info.info.x11.display);
    return true;
}

uint32_t destroyedForeignWindow(const SDL_Event& event)
{
    if (event.type != SDL_SYSWMEVENT || !event.syswm.msg ||
        event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return 0;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    if (x.type != DestroyNotify)
        return 0;
    const std::lock_guard<std::mutex> guard(followedLock);
    const auto it = followed.find(x.xdestroywindow.window);
    if (it == followed.end())
        return 0;
    const uint32_t id = it->second;
    it->second = 0;
    return id;
}

uint64_t x11RootWindow()
{
    // A connection of our own: SDL does not share its own before it has a window.
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 0;
    const uint64_t root = DefaultRootWindow(display);
    XCloseDisplay(display);
    return root;
}
