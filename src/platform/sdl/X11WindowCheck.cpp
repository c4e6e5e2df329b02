#include "X11WindowCheck.h"

#include <X11/Xlib.h>

namespace {

int ignoreXError(Display*, XErrorEvent*)
{
    return 0;
}

}  // namespace

bool isX11Window(uint64_t id)
{
    if (id == 0 || id > 0x1FFFFFFF)  // X resource ids have 29 bits
        return false;
    // A connection of our own, its errors caught: an unknown id must not end the process.
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const auto previous = XSetErrorHandler(ignoreXError);
    XWindowAttributes attributes;
    const Status found = XGetWindowAttributes(display, Window(id), &attributes);
    XSync(display, False);
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    return found != 0;
}
