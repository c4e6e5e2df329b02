#pragma once
// Decoding of the panorama JPEG through libjpeg straight into the rows of a timage: in full with
// libjpeg's default decompression settings, or at a reduced scale for a first picture of a large
// panorama while the full decode runs. All functions may be called from any thread, also at the
// same time; they keep no state. Each decode has two helper threads of its own while it runs (one
// faults the pixel pages in ahead of the decoder, one finishes the rows behind it); both have
// ended when it returns.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "RowProgress.h"
#include "Tunables.h"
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
// so a product that overflows 32 bits is refused too): the bound of a picture kept at its full
// resolution.
void checkPanoramaSize(int64_t width, int64_t height);

// The denominator (1, 2, 4 or 8) of libjpeg's scale 1 / denominator at which decodeJpeg decodes a
// width x height picture: the largest scale whose picture (libjpeg rounds the sides up) stays
// below timage::MAX_BLOCK_BYTES, on a 32-bit system below MAX_PICTURE_BYTES_32BIT. Every JPEG fits
// at 1/8. The coefficient store of a picture of several scans does not shrink with the scale
// (libjpeg keeps it at full resolution), so checkDecoderMemory takes no part in the choice.
int fullScaleDenominator(int32_t width, int32_t height);

// The size of the picture that libjpeg decodes from one of `size` at 1 / denominator.
JpegSize scaledJpegSize(JpegSize size, int denominator);

// For a picture that decodeJpeg decodes at a reduced scale: the sentence that says so, naming the
// file as `name`, and the way to see it at full resolution. None for one decoded in full.
std::optional<std::string> reducedScaleNotice(const std::string& name, JpegSize size);

// Throws Exception "The panorama is too large to decode: its scans need N MiB of coefficient
// memory, ..." when libjpeg would need MAX_DECODER_BYTES or more for the JPEG in `jpeg`: a picture
// of several scans (a progressive one) is held as a store of 128 bytes for every 8 x 8 block of
// every component until its last scan. Throws like readJpegSize when the header cannot be read.
void checkDecoderMemory(std::span<const uint8_t> jpeg);

// Decodes the JPEG into a new timage of its size at the scale 1 / fullScaleDenominator: pixels
// 0x00RRGGBB with byte 3 zero, row 0 the top row. Greyscale pictures give equal channels;
// four-component (CMYK, YCCK) pictures are converted to RGB, taken as inverted CMYK when they
// carry the Adobe marker. Throws Exception when the header cannot be read and when its scans are
// too large (checkDecoderMemory), both before any pixel memory is taken. Returns null when
// the picture data cannot be decoded, has more than MAX_JPEG_SCANS scans (as every decode here
// stops such a picture), or the pixel memory cannot be had. libjpeg's warnings are
// not fatal. When `damage` is given, it receives libjpeg's words for what was wrong with the
// picture data: the error that stopped the decoding, else its first warning (data cut short or
// corrupt, which libjpeg fills in); it is left empty when the data was complete and clean, or
// when the pixel memory cannot be had.
std::unique_ptr<timage> decodeJpeg(std::span<const uint8_t> jpeg, std::string* damage = nullptr);

// The denominator (2, 4 or 8) of libjpeg's scale 1 / denominator at which decodeJpegReduced
// decodes a width x height picture: the largest scale at which neither side exceeds
// MAX_REDUCED_SIDE (libjpeg rounds the sides up), else 1/8, whose picture is a 64th of the full
// one. Column x of the reduced picture shows columns denominator x .. denominator (x + 1) - 1 of
// the full one, and rows alike.
int reducedScaleDenominator(int32_t width, int32_t height);

// The size of the reduced picture of the JPEG: at the scale 1 / reducedScaleDenominator. None for
// a picture that gets no early version: narrower than MIN_WIDTH_FOR_REDUCED, decoded in full at
// that scale or a smaller one already (fullScaleDenominator), or of several scans (progressive:
// libjpeg would keep a full-resolution coefficient store for it); none as well when the header
// cannot be read. Never throws: the full decode reports what is wrong.
std::optional<JpegSize> reducedJpegSize(std::span<const uint8_t> jpeg);

// Decodes the JPEG into `picture`, of its reducedJpegSize, pixels as decodeJpeg gives them, with
// libjpeg's cheaper steps (fast integer transform, plain upsampling, no block smoothing). Tells
// `rows` of the rows as they are finished, from the top, so that they may be shown meanwhile.
// Returns whether every row was decoded: false when the picture data cannot be decoded (the rows
// told of are final) or when the JPEG has no reduced picture of the picture's size. Never
// throws. Damage that libjpeg works around gives a picture, as in decodeJpeg.
bool decodeJpegReduced(std::span<const uint8_t> jpeg, timage& picture, RowProgress& rows);
