#pragma once
// The index of a multires player file: the picture's levels, each cut into square tiles, and
// where every tile's JPEG lies in the tiles record. Level 0 is the full resolution; each next one
// halves the one before (sides rounded up), down to the whole-panorama picture of the tag-0
// record, which is the level after the last tiled one and is not tiled itself.
//
// Serialised as the payload of the index record, all numbers little-endian:
//   uint32 version          INDEX_VERSION
//   uint32 tile size T      pixels, a multiple of 8
//   uint32 level count N    tiled levels, at least 1
//   N x (uint32 width, uint32 height)           level 0 first
//   uint32 width, uint32 height                 the whole-panorama picture (level N)
//   for each level, its tiles row by row, left to right:
//     uint64 offset         from the start of the tiles record's payload
//     uint32 length         bytes of the tile's JPEG
// A level of W x H pixels has ceil(W / T) x ceil(H / T) tiles; the right and bottom ones are
// narrower where the level ends.

#include <cstdint>
#include <span>
#include <vector>

inline constexpr uint32_t INDEX_VERSION = 1;

struct LevelSize {
    int32_t width;
    int32_t height;
    bool operator==(const LevelSize&) const = default;
};

struct TileExtent {
    uint64_t offset;  // in the tiles record's payload
    uint32_t length;
    bool operator==(const TileExtent&) const = default;
};

// The sizes of the levels of a width x height picture: level 0 the picture itself, each next one
// half the one before with its sides rounded up, the last one the first whose width is at most
// `wholeMaxWidth`, and at least one halving. Every level but the last is tiled.
std::vector<LevelSize> levelSizes(int32_t width, int32_t height, int32_t wholeMaxWidth);

struct MultiresIndex {
    int32_t tileSize = 0;
    std::vector<LevelSize> levels;    // the tiled levels, then the whole-panorama picture
    std::vector<TileExtent> tiles;    // level by level, row by row

    int tiledLevels() const { return int(levels.size()) - 1; }
    int32_t columns(int level) const { return (levels[size_t(level)].width + tileSize - 1) / tileSize; }
    int32_t rows(int level) const { return (levels[size_t(level)].height + tileSize - 1) / tileSize; }
    // The position of a level's first tile in `tiles`.
    size_t firstTile(int level) const;
    // The number of tiles of all tiled levels.
    size_t tileCount() const { return firstTile(tiledLevels()); }
    const TileExtent& tile(int level, int32_t column, int32_t row) const
    {
        return tiles[firstTile(level) + size_t(row) * size_t(columns(level)) + size_t(column)];
    }

    bool operator==(const MultiresIndex&) const = default;
};

std::vector<uint8_t> serializeIndex(const MultiresIndex& index);

// The index held in `payload`, checked against a tiles record of `tilesLength` bytes. Throws
// Exception with a sentence naming the damage when the payload is cut short or too long, its
// version is unknown, its tile size or level sizes are impossible (not a halving of the level
// before, or a level count that does not end at the whole-panorama picture), or a tile is empty,
// lies outside the tiles record or overlaps another.
MultiresIndex parseIndex(std::span<const uint8_t> payload, uint64_t tilesLength);
