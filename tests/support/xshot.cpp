// xshot WINDOW OUT.png: a PNG of what the screen shows of one window's contents (the client
// area: the X window itself, not the frame a window manager puts around it), or of the whole
// screen when WINDOW is "root". WINDOW is a decimal or 0x-hexadecimal id, as xdotool and
// xwininfo print them. The part of the window off the screen is left out.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

int fail(const std::string& message)
{
    std::fprintf(stderr, "xshot: %s\n", message.c_str());
    return 1;
}

bool xErrorSeen = false;
int noteXError(Display*, XErrorEvent*)
{
    xErrorSeen = true;
    return 0;
}

// The 8-bit value of one channel of a pixel under its mask.
uint8_t channel(unsigned long pixel, unsigned long mask)
{
    if (!mask)
        return 0;
    int shift = 0;
    while (!((mask >> shift) & 1))
        ++shift;
    const unsigned long max = mask >> shift;
    return uint8_t(((pixel & mask) >> shift) * 255 / max);
}

bool writePng(const char* path, int width, int height, const std::vector<uint8_t>& rgb)
{
    FILE* file = std::fopen(path, "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    if (info && !setjmp(png_jmpbuf(png))) {
        png_init_io(png, file);
        png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < height; ++y)
            png_write_row(png, rgb.data() + size_t(y) * size_t(width) * 3);
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return fail("usage: xshot WINDOW|root OUT.png");
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return fail("cannot open the display");
    XSetErrorHandler(noteXError);
    const Window root = DefaultRootWindow(display);
    const std::string which = argv[1];
    const Window window = which == "root" ? root : Window(std::strtoul(argv[1], nullptr, 0));

    XWindowAttributes window_attributes, root_attributes;
    if (!XGetWindowAttributes(display, window, &window_attributes) || xErrorSeen ||
        !XGetWindowAttributes(display, root, &root_attributes))
        return fail("no window " + which);
    if (window_attributes.map_state != IsViewable)
        return fail("window " + which + " is not on the screen");
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child);
    // What the screen shows of the window.
    const int left = std::max(x, 0), top = std::max(y, 0);
    const int right = std::min(x + window_attributes.width, root_attributes.width);
    const int bottom = std::min(y + window_attributes.height, root_attributes.height);
    if (right <= left || bottom <= top)
        return fail("window " + which + " is off the screen");
    const int width = right - left, height = bottom - top;
    XImage* image =
        XGetImage(display, root, left, top, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    if (!image || xErrorSeen)
        return fail("cannot read the screen");
    std::vector<uint8_t> rgb(size_t(width) * size_t(height) * 3);
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col) {
            const unsigned long pixel = XGetPixel(image, col, row);
            uint8_t* out = rgb.data() + (size_t(row) * size_t(width) + size_t(col)) * 3;
            out[0] = channel(pixel, image->red_mask);
            out[1] = channel(pixel, image->green_mask);
            out[2] = channel(pixel, image->blue_mask);
        }
    XDestroyImage(image);
    XCloseDisplay(display);
    if (!writePng(argv[2], width, height, rgb))
        return fail(std::string("cannot write ") + argv[2]);
    return 0;
}
