// xclose WINDOW: asks a window to close as a window manager's close box does, by sending it the
// WM_DELETE_WINDOW message of WM_PROTOCOLS. Fails (exit 1) when the window does not take part
// in that protocol, since then a close box could only destroy it. WINDOW is a decimal or
// 0x-hexadecimal id.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>

namespace {

bool xErrorSeen = false;
int noteXError(Display*, XErrorEvent*)
{
    xErrorSeen = true;
    return 0;
}

bool offersDelete(Display* display, Window window, Atom deleteWindow)
{
    Atom* protocols = nullptr;
    int count = 0;
    if (!XGetWMProtocols(display, window, &protocols, &count))
        return false;
    bool found = false;
    for (int i = 0; i < count; ++i)
        found = found || protocols[i] == deleteWindow;
    XFree(protocols);
    return found;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: xclose WINDOW\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "xclose: cannot open the display\n");
        return 1;
    }
    XSetErrorHandler(noteXError);
    const Window window = Window(std::strtoul(argv[1], nullptr, 0));
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    if (!offersDelete(display, window, deleteWindow) || xErrorSeen) {
        std::fprintf(stderr, "xclose: window %s does not take WM_DELETE_WINDOW\n", argv[1]);
        return 1;
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(deleteWindow);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    const bool sent = !xErrorSeen;
    XCloseDisplay(display);
    if (!sent)
        std::fprintf(stderr, "xclose: cannot send to window %s\n", argv[1]);
    return sent ? 0 : 1;
}
