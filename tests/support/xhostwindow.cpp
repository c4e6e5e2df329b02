// xhostwindow WxH [X Y]: a plain top-level window of another program, as the host of a
// screen-saver preview. Makes a W x H window at X, Y (default 0, 0), maps it, prints its decimal
// id once it is on the screen, and keeps it until this process is killed (the X server then
// destroys the window). It selects no button or key input, so the program drawn into it can
// take those.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    unsigned width = 0, height = 0;
    if ((argc != 2 && argc != 4) || std::sscanf(argv[1], "%ux%u", &width, &height) != 2 ||
        width == 0 || height == 0) {
        std::fprintf(stderr, "usage: xhostwindow WxH [X Y]\n");
        return 2;
    }
    const int x = argc == 4 ? std::atoi(argv[2]) : 0, y = argc == 4 ? std::atoi(argv[3]) : 0;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "xhostwindow: cannot open the display\n");
        return 1;
    }
    const int screen = DefaultScreen(display);
    // Dark grey, so that a preview that draws nothing is seen as such.
    const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), x, y, width,
                                              height, 0, 0, 0x303030);
    XStoreName(display, window, "Preview host");
    // Placed where asked, also under a window manager.
    XSizeHints hints{};
    hints.flags = USPosition | USSize;
    hints.x = x;
    hints.y = y;
    hints.width = int(width);
    hints.height = int(height);
    XSetWMNormalHints(display, window, &hints);
    XSelectInput(display, window, StructureNotifyMask);
    XMapWindow(display, window);
    for (XEvent event;;) {
        XNextEvent(display, &event);
        if (event.type == MapNotify)
            break;
    }
    std::printf("%lu\n", window);
    std::fflush(stdout);

    for (XEvent event;;)
        XNextEvent(display, &event);  // only drained
}
