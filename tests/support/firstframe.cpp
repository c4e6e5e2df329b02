// firstframe: times a viewer from its start to its first frame on the screen, and measures it
// while it runs. A measuring tool, not a test: it judges nothing.
//
//   Xvfb :7 -screen 0 1920x1200x24 -nolisten tcp &     (no window manager needed)
//   export DISPLAY=:7 SDL_VIDEODRIVER=x11
//   firstframe --runs 15 -- ./player                  first-frame times and their median
//   firstframe --measure 5 -- ./player                then 5 s of frames and CPU use
//   firstframe --measure 20 --settle 2 -- ./player    a still view: 2 s to settle, 20 s measured
//
// Each run starts the player with fork and exec and takes its window: the first top-level window
// mapped whose name contains --name (default "Panorama"). From then on four rows of the window
// (at 1/8, 3/8, 5/8 and 7/8 of its height) are read about every millisecond until each of them
// has a pixel that is not black; the time from the fork to that read is the first-frame time
// (the screen is painted black before each run, so that no earlier picture counts). With
// --measure, after --settle seconds (default 1) the middle row is read for the given seconds and
// every change of it counts as one frame shown, while the player's user and system time over the
// interval (from /proc) gives its CPU use. Last, the player's peak resident memory (VmHWM) is read
// and the player is ended with SIGTERM (the viewer closes as on a close request).

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto POLL_PAUSE = std::chrono::microseconds(500);
constexpr auto WINDOW_TIMEOUT = std::chrono::seconds(60);

struct Options {
    std::string name = "Panorama";
    int runs = 1;
    double settleSeconds = 1.0;
    double measureSeconds = 0.0;
    std::vector<char*> command;  // the player and its arguments, null-terminated
};

struct RunResult {
    double firstFrameMs = 0;
    long peakKb = 0;
    int framesChanged = 0;
    double cpuPercent = 0;
};

[[noreturn]] void usage()
{
    std::fputs("usage: firstframe [--name TEXT] [--runs N] [--measure SECONDS] [--settle SECONDS]"
               " -- PLAYER [ARGS...]\n",
               stderr);
    std::exit(2);
}

Options parseOptions(int argc, char** argv)
{
    Options options;
    int i = 1;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc)
            usage();
        const char* value = argv[++i];
        if (option == "--name")
            options.name = value;
        else if (option == "--runs")
            options.runs = std::max(1, std::atoi(value));
        else if (option == "--measure")
            options.measureSeconds = std::atof(value);
        else if (option == "--settle")
            options.settleSeconds = std::atof(value);
        else
            usage();
    }
    if (i + 1 >= argc)
        usage();
    options.command.assign(argv + i + 1, argv + argc);
    options.command.push_back(nullptr);
    return options;
}

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

bool xErrorSeen = false;
int noteXError(Display*, XErrorEvent*)
{
    xErrorSeen = true;
    return 0;
}

bool nameMatches(Display* display, Window window, const std::string& wanted)
{
    char* name = nullptr;
    if (!XFetchName(display, window, &name) || !name)
        return false;
    const bool matches = std::strstr(name, wanted.c_str()) != nullptr;
    XFree(name);
    return matches;
}

bool playerEnded(pid_t pid)
{
    int status;
    return waitpid(pid, &status, WNOHANG) == pid;
}

// Waits for the player's window to be mapped (or to get its name once mapped). Needs root's
// SubstructureNotifyMask selected before the player was started.
std::optional<Window> waitForWindow(Display* display, pid_t pid, const std::string& name)
{
    const Atom netWmName = XInternAtom(display, "_NET_WM_NAME", False);
    std::set<Window> mapped;
    const auto deadline = Clock::now() + WINDOW_TIMEOUT;
    while (Clock::now() < deadline) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            Window candidate = 0;
            if (event.type == CreateNotify) {
                XSelectInput(display, event.xcreatewindow.window, PropertyChangeMask);
            } else if (event.type == MapNotify) {
                mapped.insert(event.xmap.window);
                candidate = event.xmap.window;
            } else if (event.type == PropertyNotify && mapped.count(event.xproperty.window) &&
                       (event.xproperty.atom == XA_WM_NAME || event.xproperty.atom == netWmName)) {
                candidate = event.xproperty.window;
            }
            if (candidate && nameMatches(display, candidate, name))
                return candidate;
        }
        if (playerEnded(pid))
            return std::nullopt;
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        poll(&connection, 1, 10);
    }
    return std::nullopt;
}

// One row of the window as pixel values; empty when it cannot be read.
std::vector<unsigned long> readRow(Display* display, Window window, int width, int y)
{
    std::vector<unsigned long> row;
    xErrorSeen = false;
    XImage* image = XGetImage(display, window, 0, y, unsigned(width), 1, AllPlanes, ZPixmap);
    if (!image || xErrorSeen) {
        if (image)
            XDestroyImage(image);
        return row;
    }
    row.resize(size_t(width));
    for (int x = 0; x < width; ++x)
        row[size_t(x)] = XGetPixel(image, x, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return row;
}

bool windowSize(Display* display, Window window, int& width, int& height)
{
    XWindowAttributes attributes;
    xErrorSeen = false;
    if (!XGetWindowAttributes(display, window, &attributes) || xErrorSeen)
        return false;
    width = attributes.width;
    height = attributes.height;
    return width > 0 && height > 0;
}

// Reads four rows, spread over the height, until each shows a pixel that is not black: the
// whole frame is there, not only its first bands.
bool waitForPicture(Display* display, Window window, pid_t pid)
{
    const auto deadline = Clock::now() + WINDOW_TIMEOUT;
    while (Clock::now() < deadline && !playerEnded(pid)) {
        int width = 0, height = 0;
        if (windowSize(display, window, width, height)) {
            bool shown = true;
            for (const int eighths : {1, 3, 5, 7}) {
                const std::vector<unsigned long> row = readRow(display, window, width, height * eighths / 8);
                shown = shown && std::any_of(row.begin(), row.end(), [](unsigned long p) { return p != 0; });
            }
            if (shown)
                return true;
        }
        std::this_thread::sleep_for(POLL_PAUSE);
    }
    return false;
}

// Counts the changes of the window's middle row over the given time.
int countFrames(Display* display, Window window, double seconds)
{
    int width = 0, height = 0;
    if (!windowSize(display, window, width, height))
        return 0;
    std::vector<unsigned long> last = readRow(display, window, width, height / 2);
    int changes = 0;
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        std::this_thread::sleep_for(POLL_PAUSE);
        std::vector<unsigned long> row = readRow(display, window, width, height / 2);
        if (!row.empty() && row != last) {
            ++changes;
            last = std::move(row);
        }
    }
    return changes;
}

// User plus system time of the whole process so far, in seconds.
double cpuSeconds(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(file)), {});
    const size_t afterName = text.rfind(')');
    if (afterName == std::string::npos)
        return 0;
    std::istringstream fields(text.substr(afterName + 2));
    std::string field;
    long long utime = 0, stime = 0;
    for (int i = 3; fields >> field && i <= 15; ++i) {  // fields counted from 1, the state is 3
        if (i == 14)
            utime = std::atoll(field.c_str());
        if (i == 15)
            stime = std::atoll(field.c_str());
    }
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

long statusKb(pid_t pid, const std::string& key)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(file, line);)
        if (line.rfind(key + ":", 0) == 0)
            return std::atol(line.c_str() + key.size() + 1);
    return 0;
}

void endPlayer(pid_t pid)
{
    kill(pid, SIGTERM);
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) != pid) {
        if (Clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            std::fputs("firstframe: the player did not end on SIGTERM\n", stderr);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::fprintf(stderr, "firstframe: the player ended with status 0x%x\n", unsigned(status));
}

// Paints the whole screen black: a window whose background is none shows what the screen held
// where it opens, such as the frame of the previous run, until it is first painted.
void blackenScreen(Display* display)
{
    const int screen = DefaultScreen(display);
    const GC gc = DefaultGC(display, screen);
    XSetForeground(display, gc, BlackPixel(display, screen));
    XSetSubwindowMode(display, gc, IncludeInferiors);
    XFillRectangle(display, DefaultRootWindow(display), gc, 0, 0, unsigned(DisplayWidth(display, screen)),
                   unsigned(DisplayHeight(display, screen)));
    XSync(display, False);
}

std::optional<RunResult> runOnce(Display* display, const Options& options)
{
    const Window root = DefaultRootWindow(display);
    blackenScreen(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, True);  // drop what earlier runs left

    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid < 0)
        return std::nullopt;
    if (pid == 0) {
        execvp(options.command[0], options.command.data());
        _exit(127);
    }

    std::optional<RunResult> result;
    const std::optional<Window> window = waitForWindow(display, pid, options.name);
    if (!window) {
        std::fputs("firstframe: no window of that name appeared\n", stderr);
    } else if (!waitForPicture(display, *window, pid)) {
        std::fputs("firstframe: the window stayed black\n", stderr);
    } else {
        RunResult r;
        r.firstFrameMs = msSince(start);
        if (options.measureSeconds > 0) {
            std::this_thread::sleep_for(std::chrono::duration<double>(options.settleSeconds));
            const double cpuBefore = cpuSeconds(pid);
            const Clock::time_point from = Clock::now();
            r.framesChanged = countFrames(display, *window, options.measureSeconds);
            const double wall = msSince(from) / 1000.0;
            r.cpuPercent = (cpuSeconds(pid) - cpuBefore) / wall * 100.0;
        }
        r.peakKb = statusKb(pid, "VmHWM");
        result = r;
    }
    XSelectInput(display, root, NoEventMask);
    endPlayer(pid);
    return result;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv)
{
    const Options options = parseOptions(argc, argv);
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fputs("firstframe: cannot open the display\n", stderr);
        return 1;
    }
    XSetErrorHandler(noteXError);

    std::vector<double> firstFrames, peaks, rates, cpus;
    for (int run = 1; run <= options.runs; ++run) {
        const std::optional<RunResult> r = runOnce(display, options);
        if (!r)
            return 1;
        std::printf("run %d: first frame %.1f ms, peak memory %ld kB", run, r->firstFrameMs, r->peakKb);
        if (options.measureSeconds > 0) {
            const double rate = r->framesChanged / options.measureSeconds;
            std::printf(", %d frames in %.1f s (%.1f/s), CPU %.2f %% of a core", r->framesChanged,
                        options.measureSeconds, rate, r->cpuPercent);
            rates.push_back(rate);
            cpus.push_back(r->cpuPercent);
        }
        std::printf("\n");
        std::fflush(stdout);
        firstFrames.push_back(r->firstFrameMs);
        peaks.push_back(double(r->peakKb));
    }
    std::printf("median of %d: first frame %.1f ms, peak memory %.0f kB", options.runs,
                median(firstFrames), median(peaks));
    if (options.measureSeconds > 0)
        std::printf(", %.1f frames/s, CPU %.2f %% of a core", median(rates), median(cpus));
    std::printf("\n");
    XCloseDisplay(display);
    return 0;
}
