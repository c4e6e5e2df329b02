// xdrop WINDOW FILE: drops FILE on a window as a file manager does, through the drag-and-drop
// protocol of X11 (XDND, version 5) with the file's address as text/uri-list. Fails (exit 1)
// when the window does not take the drop within 5 s. WINDOW is a decimal or 0x-hexadecimal id;
// FILE an absolute path.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// Plays the source side of one drag. After taking ownership of XdndSelection, main announces the
// drag with XdndEnter and XdndPosition, then answers the target's events: an accepting XdndStatus
// brings XdndDrop, a SelectionRequest brings the address built by uriOf, and XdndFinished ends the
// program with success. One deadline covers the whole exchange.
struct Atoms {
    Atom aware, enter, position, status, drop, finished, selection, uriList, actionCopy;
};

// The braces fill Atoms by position, so this list has to keep the order of the struct's members.
Atoms atomsOf(Display* display)
{
    const auto atom = [display](const char* name) { return XInternAtom(display, name, False); };
    return {atom("XdndAware"), atom("XdndEnter"), atom("XdndPosition"), atom("XdndStatus"),
            atom("XdndDrop"), atom("XdndFinished"), atom("XdndSelection"), atom("text/uri-list"),
            atom("XdndActionCopy")};
}

// With NoEventMask the server hands the event to the client that created target, whatever events
// that client has selected.
void sendMessage(Display* display, Window target, Atom type, long l0, long l1, long l2, long l3,
                 long l4)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = target;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    event.xclient.data.l[0] = l0;
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    XSendEvent(display, target, False, NoEventMask, &event);
    XFlush(display);
}

// The file's address: "file://" and the path with the bytes an address may not hold escaped.
std::string uriOf(const std::string& path)
{
    std::string uri = "file://";
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || std::string_view("/-._~").find(c) != std::string_view::npos) {
            uri += c;
        } else {
            // Room for the percent sign, two hexadecimal digits and the closing zero: a space (32)
            // becomes %20.
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
            uri += escaped;
        }
    }
    return uri + "\r\n";
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: xdrop WINDOW FILE\n");
        return 2;
    }
    const Window target = Window(std::strtoul(argv[1], nullptr, 0));
    const std::string uri = uriOf(argv[2]);
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "xdrop: no display\n");
        return 1;
    }
    const Atoms atoms = atomsOf(display);
    // Never mapped: it only owns the selection and gives the target an address for its replies.
    const Window source = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display, atoms.selection, source, CurrentTime);

    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(display, target, DefaultRootWindow(display), 10, 10, &x, &y, &child);
    // The top byte of the second long is the protocol version. Its lowest bit stays clear, which
    // says that the offered types fit in the three longs that follow.
    sendMessage(display, target, atoms.enter, long(source), 5L << 24, long(atoms.uriList), 0, 0);
    // Root coordinates, x above the lower 16 bits and y in them: a window with its corner at 300,
    // 200 gives 310, 210, packed as 310 * 65536 + 210 = 20316370.
    sendMessage(display, target, atoms.position, long(source), 0, (long(x) << 16) | y, CurrentTime,
                long(atoms.actionCopy));

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        // Events already in Xlib's queue would not wake poll, so the queue is checked first. The
        // 50 ms limit brings a silent connection back to the deadline check.
        if (!XPending(display)) {
            pollfd connection{ConnectionNumber(display), POLLIN, 0};
            poll(&connection, 1, 50);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == ClientMessage && event.xclient.message_type == atoms.status) {
            if (!(event.xclient.data.l[1] & 1)) {
                std::fprintf(stderr, "xdrop: the window refuses the drop\n");
                return 1;
            }
            sendMessage(display, target, atoms.drop, long(source), 0, CurrentTime, 0, 0);
        } else if (event.type == SelectionRequest) {
            // The window asks for the dropped data.
            const XSelectionRequestEvent& request = event.xselectionrequest;
            XEvent reply{};
            reply.xselection.type = SelectionNotify;
            reply.xselection.requestor = request.requestor;
            reply.xselection.selection = request.selection;
            reply.xselection.target = request.target;
            reply.xselection.time = request.time;
            // None tells the requestor that the conversion failed. It is replaced only once the
            // data is in the property, which the requestor reads when this reply arrives.
            reply.xselection.property = None;
            if (request.target == atoms.uriList) {
                XChangeProperty(display, request.requestor, request.property, atoms.uriList, 8,
                                PropModeReplace,
                                reinterpret_cast<const unsigned char*>(uri.data()), int(uri.size()));
                reply.xselection.property = request.property;
            }
            XSendEvent(display, request.requestor, False, NoEventMask, &reply);
            XFlush(display);
        } else if (event.type == ClientMessage && event.xclient.message_type == atoms.finished) {
            XCloseDisplay(display);
            return 0;
        }
    }
    std::fprintf(stderr, "xdrop: the window did not take the drop\n");
    return 1;
}
