#include "PngWriter.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <new>
#include <vector>

#include "AtomicFile.h"

namespace {

// libpng's last error text; filled by the error callback before it jumps back.
struct PngError {
    char text[256] = "";
};

// Must not return: libpng relies on its error handler leaving by a jump. The text is cut to 255
// characters.
void onError(png_structp png, png_const_charp message)
{
    auto* error = static_cast<PngError*>(png_get_error_ptr(png));
    std::snprintf(error->text, sizeof error->text, "%s", message);
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// Appends what libpng writes to the vector given as its io pointer.
void appendBytes(png_structp png, png_bytep data, size_t count)
{
    auto* bytes = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    try {
        bytes->insert(bytes->end(), data, data + count);
    } catch (const std::bad_alloc&) {
        png_error(png, "out of memory");
    }
}

void flushNothing(png_structp) {}

// libpng reports errors by longjmp, so the calls that may fail sit in this one function, which
// holds nothing that needs destroying. False on an error.
bool encodeImage(png_structp png, png_infop info, std::vector<uint8_t>& encoded,
                 const uint32_t* first, int32_t width, int32_t height, size_t stride,
                 uint8_t* rowBuffer)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, &encoded, appendBytes, flushNothing);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int32_t y = 0; y < height; ++y) {
        const uint32_t* row = first + size_t(y) * stride;
        for (int32_t x = 0; x < width; ++x) {
            rowBuffer[3 * x] = uint8_t(row[x] >> 16);
            rowBuffer[3 * x + 1] = uint8_t(row[x] >> 8);
            rowBuffer[3 * x + 2] = uint8_t(row[x]);
        }
        png_write_row(png, rowBuffer);
    }
    png_write_end(png, info);
    return true;
}

}  // namespace

std::optional<std::string> writePng(const std::string& path, const uint32_t* first, int32_t width,
                                    int32_t height, size_t stride)
{
    PngError error;
    std::vector<uint8_t> encoded;
    try {
        std::vector<uint8_t> rowBuffer(size_t(width) * 3);
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, onError, onWarning);
        png_infop info = png ? png_create_info_struct(png) : nullptr;
        const bool made = info && encodeImage(png, info, encoded, first, width, height, stride,
                                              rowBuffer.data());
        png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
        if (!made)
            return "cannot write " + path + ": " + (*error.text ? error.text : "out of memory");
    } catch (const std::bad_alloc&) {
        return "cannot write " + path + ": out of memory";
    }
    // As a whole or not at all: a failure or a signal leaves what was at the path before.
    return writeFileAtomically(path, {encoded}, false);
}
