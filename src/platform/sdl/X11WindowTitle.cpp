/*
 * Writes a window's caption straight into its X11 properties, over the connection SDL uses for
 * that window, as UTF-8 and again as Latin-1 for older readers.
 */
#include "X11WindowTitle.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// Latin-1 for the window managers that read only WM_NAME; UTF-8 sequences of other characters
// become '?'.
std::string latin1FromUtf8(const std::string& utf8)
{
    std::string latin1;
    for (size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        // A sequence cut off at the end of the text is shortened, so that no byte past it is read.
        if (length > utf8.size() - i)
            length = utf8.size() - i;
        // Leads up to 0xC3 reach U+00FF: C3 A9 gives 0xC0 | 0x29 = 0xE9. A three-byte character
        // becomes a single '?'.
        if (lead < 0x80)
            latin1 += char(lead);
        else if (length == 2 && lead <= 0xC3)
            latin1 += char(((lead & 0x1F) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F));
        else
            latin1 += '?';
        i += length;
    }
    return latin1;
}

void setText(Display* display, Window window, Atom property, Atom type, const std::string& text)
{
    XChangeProperty(display, window, property, type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
}

}  // namespace

void setX11Caption(SDL_Window* sdlWindow, const std::string& utf8)
{
    SDL_SysWMinfo info;
    // SDL fills in the info only for a version the caller has set.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(sdlWindow, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    Display* display = info.info.x11.display;
    const Window window = info.info.x11.window;
    const Atom utf8String = XInternAtom(display, "UTF8_STRING", False);
    setText(display, window, XInternAtom(display, "_NET_WM_NAME", False), utf8String, utf8);
    setText(display, window, XInternAtom(display, "_NET_WM_ICON_NAME", False), utf8String, utf8);
    const std::string latin1 = latin1FromUtf8(utf8);
    setText(display, window, XA_WM_NAME, XA_STRING, latin1);
    setText(display, window, XA_WM_ICON_NAME, XA_STRING, latin1);
    // Xlib buffers requests; without the flush the caption could wait for later traffic.
    XFlush(display);
}
