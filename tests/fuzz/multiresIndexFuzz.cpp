// Fuzz target: the input is a multires index record's payload behind a little-endian uint64, the
// length of the tiles record it points into. parseIndex either refuses it (Exception) or gives an
// index whose every tile lies inside the tiles record, no two overlapping, and whose bytes are
// the input's; anything else is a finding.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "Exception.h"
#include "MultiresIndex.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 8) return 0;
    uint64_t tilesLength = 0;
    for (int i = 0; i < 8; ++i) tilesLength |= uint64_t(data[i]) << (8 * i);
    const std::span<const uint8_t> payload(data + 8, size - 8);
    MultiresIndex index;
    try {
        index = parseIndex(payload, tilesLength);
    } catch (const Exception&) {
        return 0;
    }
    const std::vector<uint8_t> bytes = serializeIndex(index);
    if (!std::equal(bytes.begin(), bytes.end(), payload.begin(), payload.end())) std::abort();
    std::vector<TileExtent> tiles;
    for (int level = 0; level < index.tiledLevels(); ++level) {
        for (int32_t row = 0; row < index.rows(level); ++row) {
            for (int32_t column = 0; column < index.columns(level); ++column) {
                const TileExtent& tile = index.tile(level, column, row);
                if (tile.length == 0 || tile.offset + tile.length > tilesLength) std::abort();
                tiles.push_back(tile);
            }
        }
    }
    std::sort(tiles.begin(), tiles.end(), [](const TileExtent& a, const TileExtent& b) { return a.offset < b.offset; });
    for (size_t i = 1; i < tiles.size(); ++i)
        if (tiles[i - 1].offset + tiles[i - 1].length > tiles[i].offset) std::abort();
    return 0;
}
