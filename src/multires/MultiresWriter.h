#pragma once
// Makes the pictures of a multires player file from a JPEG of any size: the full resolution and
// its halvings as tiles, and the whole-panorama picture of the tag-0 record. Full-resolution
// tiles are cut losslessly where the source's coefficients fit in MAX_LOSSLESS_CUT_BYTES and its
// sampling units divide the tile size; otherwise the source is decoded row by row and its tiles
// re-encoded no coarser than the source (its quantisation tables tell how fine it is). The lower
// levels are always re-encoded, from a decode at half scale when level 0 was cut. Memory: the
// source, the tiles made, and the coefficients (lossless) or a few bands of rows (re-encoding).

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "MultiresIndex.h"
#include "Tunables.h"

struct MultiresOptions {
    int32_t tileSize = MULTIRES_TILE_SIZE;
    int32_t wholeMaxWidth = MULTIRES_WHOLE_MAX_WIDTH;
    int64_t losslessCutBytes = MAX_LOSSLESS_CUT_BYTES;
    // Damage in the source stops the work unless this is set.
    bool allowDamaged = false;
    // Called as the work goes on with how far it is (0 to 1), from one thread at a time.
    std::function<void(double fraction)> progress = [](double) {};
};

struct MultiresPictures {
    std::vector<uint8_t> wholeJpeg;  // the tag-0 picture
    MultiresIndex index;
    std::vector<uint8_t> tiles;      // the tiles record's payload
    bool lossless = false;           // level 0 cut from the source's coefficients
    int quality = 0;                 // the quality of what was re-encoded
    std::string damage;              // libjpeg's words for damage let through, else empty
};

// Throws Exception with a sentence when the source cannot be read, DamagedPicture when its data is
// damaged (unless allowed), Exception when it has four colour components, or
// needs more decoder memory than MAX_DECODER_BYTES (a progressive picture not cut losslessly).
MultiresPictures makeMultiresPictures(std::span<const uint8_t> jpeg, const MultiresOptions& options);

// The records that follow the tag-0 record in a multires player file: the index (header and
// payload) and the header of the tiles record, whose payload is `pictures.tiles`. Throws
// std::length_error when a record is too long for the container.
struct MultiresRecords {
    std::vector<uint8_t> index;
    std::vector<uint8_t> tilesHeader;
};
MultiresRecords multiresRecords(const MultiresPictures& pictures);
