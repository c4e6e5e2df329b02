/*
 * Converts 32-bit pixels to packed RGB one row at a time and hands the rows to libpng, which
 * writes them to a file. writePng owns the file, the libpng structs and the row buffer, and
 * writeImage only borrows them. A libpng error travels through onError into a PngError and ends as
 * the returned message.
 */
#include "PngWriter.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "BinaryFile.h"
#include "Utf8Path.h"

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

// libpng reports errors by longjmp, so the calls that may fail sit in this one function, which
// holds nothing that needs destroying. False on an error.
bool writeImage(png_structp png, png_infop info, FILE* file, const uint32_t* first, int32_t width,
                int32_t height, size_t stride, uint8_t* rowBuffer)
{
    // Gives 0 on the direct call and 1 when onError jumps back here, whichever libpng call below
    // failed.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int32_t y = 0; y < height; ++y) {
        const uint32_t* row = first + size_t(y) * stride;
        for (int32_t x = 0; x < width; ++x) {
            // The pixel 0x00123456 becomes the bytes 12, 34, 56; the top byte is dropped.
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
    BinaryFile file(path, "wb");
    if (!file.isOpen())
        return "cannot create " + path + ": " + std::strerror(errno);

    PngError error;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<uint8_t> rowBuffer(size_t(width) * 3);
    bool written =
        info && writeImage(png, info, file.get(), first, width, height, stride, rowBuffer.data());
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    // Closing can still fail after libpng has finished, so its result counts too. An earlier
    // libpng error keeps its own text, as written is already false then.
    if (!file.close() && written) {
        written = false;
        std::snprintf(error.text, sizeof error.text, "%s", std::strerror(errno));
    }
    if (!written) {
        std::error_code ignored;
        std::filesystem::remove(pathFromUtf8(path), ignored);
        return "cannot write " + path + ": " + (*error.text ? error.text : "out of memory");
    }
    return std::nullopt;
}
