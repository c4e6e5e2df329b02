// xlatency WINDOW [SAMPLES] [STEP]: a measuring tool (not a test). The time from a pointer move
// of a drag to the first frame on the screen that shows it, for a viewer window on an X display
// (made with XTest, seen with XGetImage of a strip of the window).
//
// Each sample presses the left button at the window's centre (longer after the previous press
// than the double-click time), waits until the strip has been still for a while, moves the
// pointer STEP pixels (default 60) sideways, alternately right and left, and polls the strip
// until it changes; then it releases the button and waits for the view to come to rest. Prints
// each latency and then the median, the 10th and 90th percentiles, the least and the greatest,
// in ms. A player made with --drag-inertia 0 shows the first step of motion at once; with
// inertia the first frames move by less than a pixel and the figure includes the ramp.
//
//   orbiview-pack --no-auto-rotate --drag-inertia 0 PANO.jpg -o player && ./player &
//   xlatency $(xdotool search --sync --onlyvisible --name '^Panorama') 50

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A strip of the window below its centre, where a landscape has texture, in root coordinates.
struct Strip {
    int x = 0, y = 0;
    unsigned width = 0, height = 0;
};

class StripWatch {
public:
    StripWatch(Display* display, const Strip& strip) : display(display), strip(strip) {}

    // The strip's pixels now.
    std::vector<char> read() const
    {
        XImage* image = XGetImage(display, DefaultRootWindow(display), strip.x, strip.y,
                                  strip.width, strip.height, AllPlanes, ZPixmap);
        std::vector<char> pixels;
        if (image) {
            pixels.assign(image->data, image->data + size_t(image->bytes_per_line) * image->height);
            XDestroyImage(image);
        }
        return pixels;
    }

    // Waits until the strip has not changed for quietMs; false after limitMs.
    bool waitStill(double quietMs, double limitMs) const
    {
        const Clock::time_point start = Clock::now();
        std::vector<char> last = read();
        Clock::time_point since = Clock::now();
        while (msSince(start) < limitMs) {
            pause();
            std::vector<char> now = read();
            if (now != last) {
                last.swap(now);
                since = Clock::now();
            } else if (msSince(since) >= quietMs) {
                return true;
            }
        }
        return false;
    }

    // Milliseconds from start until the strip differs from before; negative after limitMs.
    double waitChange(const std::vector<char>& before, Clock::time_point start,
                      double limitMs) const
    {
        while (msSince(start) < limitMs) {
            if (read() != before)
                return msSince(start);
            pause();
        }
        return -1;
    }

private:
    // Between polls: often enough for a fine figure, seldom enough not to crowd the server.
    static void pause() { std::this_thread::sleep_for(std::chrono::microseconds(500)); }

    Display* display;
    Strip strip;
};

double percentile(const std::vector<double>& sorted, double p)
{
    const size_t i = size_t(p * double(sorted.size() - 1) + 0.5);
    return sorted[std::min(i, sorted.size() - 1)];
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: xlatency WINDOW [SAMPLES] [STEP]\n");
        return 2;
    }
    const Window window = Window(std::strtoul(argv[1], nullptr, 0));
    const int samples = argc > 2 ? std::atoi(argv[2]) : 30;
    const int step = argc > 3 ? std::atoi(argv[3]) : 60;
    Display* display = XOpenDisplay(nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    if (!display || !XTestQueryExtension(display, &event, &error, &major, &minor)) {
        std::fprintf(stderr, "xlatency: no display with the XTest extension\n");
        return 1;
    }
    XWindowAttributes attributes;
    int left = 0, top = 0;
    Window child;
    if (samples < 1 || !XGetWindowAttributes(display, window, &attributes) ||
        !XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &left, &top,
                               &child)) {
        std::fprintf(stderr, "xlatency: no window %s (or no samples)\n", argv[1]);
        return 1;
    }
    const int centreX = left + attributes.width / 2, centreY = top + attributes.height / 2;
    const Strip strip{left + attributes.width / 4, top + attributes.height * 3 / 4,
                      unsigned(attributes.width / 2), 16};
    const StripWatch screen(display, strip);

    std::vector<double> latencies;
    for (int i = 0; i < samples; ++i) {
        // Presses closer together than the double-click time would make a double click, which
        // starts no drag.
        if (i > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(600));
        XTestFakeMotionEvent(display, -1, centreX, centreY, CurrentTime);
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XSync(display, False);
        // A held button with the pointer at the press point does not move the view.
        if (!screen.waitStill(150, 3000)) {
            std::fprintf(stderr, "xlatency: the view does not come to rest\n");
            return 1;
        }
        const std::vector<char> before = screen.read();
        const int direction = i % 2 ? -1 : 1;
        XTestFakeMotionEvent(display, -1, centreX + direction * step, centreY, CurrentTime);
        XSync(display, False);
        const double latency = screen.waitChange(before, Clock::now(), 2000);
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        XSync(display, False);
        if (latency < 0) {
            std::fprintf(stderr, "xlatency: sample %d: no change within 2 s\n", i + 1);
        } else {
            latencies.push_back(latency);
            std::printf("%.2f\n", latency);
        }
        screen.waitStill(150, 5000);  // coasting ends
    }
    XCloseDisplay(display);
    if (latencies.empty())
        return 1;
    std::sort(latencies.begin(), latencies.end());
    std::printf("%zu samples: median %.1f ms, 10%% %.1f, 90%% %.1f, least %.1f, greatest %.1f\n",
                latencies.size(), percentile(latencies, 0.5), percentile(latencies, 0.1),
                percentile(latencies, 0.9), latencies.front(), latencies.back());
    return 0;
}
