#pragma once
// Full-resolution tiles cut from a JPEG without decoding it: its blocks of coefficients are
// copied tile by tile into JPEGs of their own, so every tile holds exactly the source's pixels.
// A tile's corner must lie on a boundary of the source's sampling units (iMCUs), which a tile
// size that is a multiple of the unit gives.

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "JpegSession.h"
#include "TileStore.h"

// The memory that libjpeg takes for the coefficients of the picture whose header `source` holds:
// a block of 64 16-bit coefficients for every block of every component, rounded up to whole
// sampling units.
int64_t coefficientBytes(const jpeg_decompress_struct& source);

// Whether tiles of `tileSize` begin at sampling-unit boundaries of the source.
bool tilesAlignWithBlocks(const jpeg_decompress_struct& source, int32_t tileSize);

// Cuts level 0 of `store`'s index from `jpeg` (whose tiles align). Damage in the source stops the
// cut unless `allowDamaged`; `damage` gets libjpeg's words for it. progress(fraction) follows the
// cut. Throws Exception with libjpeg's message when the header cannot be read, DamagedPicture when
// the picture data cannot.
void cutLosslessTiles(std::span<const uint8_t> jpeg, TileStore& store, const MultiresIndex& index,
                      bool allowDamaged, std::string& damage,
                      const std::function<void(double)>& progress);
