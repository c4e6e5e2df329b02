#pragma once
// Decoding of the panorama JPEG through libjpeg with its default decompression settings, straight
// into the rows of a timage. All functions may be called from any thread; they keep no state.
// decodeJpeg has two helper threads of its own while it runs (one faults the pixel pages in ahead
// of the decoder, one finishes the rows behind it); both have ended when it returns.

#include <cstdint>
#include <memory>
#include <span>

#include "timage.h"

struct JpegSize {
    int32_t width;
    int32_t height;
};

// Reads the header of the JPEG file held in `jpeg`. Throws Exception with libjpeg's message when
// it cannot be read (empty, not a JPEG file, damaged header).
JpegSize readJpegSize(std::span<const uint8_t> jpeg);

// Throws Exception "The panorama is too large: W x H pixels" when the pixel store of a W x H
// picture would reach timage::MAX_BLOCK_BYTES (the product width x height x 4 is taken in 64 bits,
// so a product that overflows 32 bits is refused too).
void checkPanoramaSize(int64_t width, int64_t height);

// Decodes the JPEG into a new timage of its size: pixels 0x00RRGGBB with byte 3 zero, row 0 the
// top row. Greyscale pictures give equal channels; four-component (CMYK, YCCK) pictures are
// converted to RGB, taken as inverted CMYK when they carry the Adobe marker.
// Throws Exception when the header cannot be read and when the picture is too large
// (checkPanoramaSize), both before any pixel memory is taken. Returns null when the picture data
// cannot be decoded or the pixel memory cannot be had. libjpeg's warnings are ignored.
std::unique_ptr<timage> decodeJpeg(std::span<const uint8_t> jpeg);
