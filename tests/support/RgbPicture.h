#pragma once
// A PNG file read as 8-bit RGB rows, for the tools that compare screenshots.

#include <png.h>

#include <cstdint>
#include <vector>

struct RgbPicture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // three bytes a pixel, rows top first
};

inline bool readPng(const char* path, RgbPicture& picture)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path))
        return false;
    png.format = PNG_FORMAT_RGB;
    picture.width = int(png.width);
    picture.height = int(png.height);
    picture.rgb.resize(PNG_IMAGE_SIZE(png));
    return png_image_finish_read(&png, nullptr, picture.rgb.data(), 0, nullptr) != 0;
}
