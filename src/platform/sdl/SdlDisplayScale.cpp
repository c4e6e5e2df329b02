#include "SdlDisplayScale.h"

#include <SDL.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "DisplayScale.h"

namespace {

// The X resource manager's text of the default screen (what xrdb loaded), empty without one.
std::string x11Resources()
{
    // A connection of our own: SDL does not share its own before it has a window.
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return {};
    const char* text = XResourceManagerString(display);
    std::string resources = text ? text : "";
    XCloseDisplay(display);
    return resources;
}

}  // namespace

double sdlDisplayScale()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool x11 = driver && std::strcmp(driver, "x11") == 0;
    float dpi = 0;
    if (SDL_GetDisplayDPI(0, nullptr, &dpi, nullptr) != 0)
        dpi = 0;
    return desktopScale(x11 ? x11Resources() : std::string(), std::getenv("GDK_SCALE"), dpi);
}
