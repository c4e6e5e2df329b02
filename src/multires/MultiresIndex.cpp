/*
 * Computes the chain of level sizes and turns an index into its payload and back. parseIndex takes
 * values through a bounds-checked Reader in the order serializeIndex appends them. Each value is
 * checked before others are derived from it: the tile size before it divides, the level sizes
 * before they give the tile count. A failed check leaves through damaged(), which throws, so a
 * returned index has passed them all.
 */
#include "MultiresIndex.h"

#include <algorithm>
#include <string>

#include "Exception.h"

namespace {

// JPEG's own bound on a side, which every level keeps to.
constexpr int32_t MAX_JPEG_SIDE = 65535;
// A tile is a whole number of 8 x 8 blocks, and never wider than a JPEG's side.
constexpr int32_t MAX_TILE_SIZE = 65528;
// Halving from JPEG's largest side to one pixel takes 16 steps.
constexpr uint32_t MAX_LEVELS = 17;

// Rounds up: 5 gives 3, and 1 stays 1, so a side never reaches zero.
int32_t halved(int32_t side) { return (side + 1) / 2; }

[[noreturn]] void damaged(const std::string& what)
{
    throw Exception("The multires index is damaged: " + what + ".");
}

class Reader {
public:
    explicit Reader(std::span<const uint8_t> bytes) : bytes(bytes) {}

    uint64_t number(int size)
    {
        // position never passes the end, so this subtraction cannot wrap.
        if (bytes.size() - position < size_t(size)) damaged("it ends early");
        uint64_t value = 0;
        // Byte i lands at bit 8 * i, so 01 02 00 00 reads as 513. The widening comes before the
        // shift, which reaches 56 bits for a u64.
        for (int i = 0; i < size; ++i) value |= uint64_t(bytes[position + size_t(i)]) << (8 * i);
        position += size_t(size);
        return value;
    }
    uint32_t u32() { return uint32_t(number(4)); }
    uint64_t u64() { return number(8); }
    bool atEnd() const { return position == bytes.size(); }

private:
    std::span<const uint8_t> bytes;
    size_t position = 0;
};

void append(std::vector<uint8_t>& bytes, uint64_t value, int size)
{
    for (int i = 0; i < size; ++i) bytes.push_back(uint8_t(value >> (8 * i)));
}

LevelSize readLevel(Reader& reader)
{
    const uint32_t width = reader.u32(), height = reader.u32();
    // Compared while unsigned, so a huge value cannot turn negative in the casts below and slip
    // under the limit.
    if (width < 1 || height < 1 || width > uint32_t(MAX_JPEG_SIDE) || height > uint32_t(MAX_JPEG_SIDE))
        damaged("a level of " + std::to_string(width) + " x " + std::to_string(height) + " pixels");
    return {int32_t(width), int32_t(height)};
}

// Tiles sorted by their offsets must each end before the next begins.
void checkNoOverlap(std::vector<TileExtent> tiles)
{
    // Sorts its own copy, since the index must keep its tiles in level and row order. Gaps between
    // tiles pass. The sum below cannot overflow because parseIndex has already placed each extent
    // inside the tiles record.
    std::sort(tiles.begin(), tiles.end(),
              [](const TileExtent& a, const TileExtent& b) { return a.offset < b.offset; });
    for (size_t i = 1; i < tiles.size(); ++i) {
        if (tiles[i - 1].offset + tiles[i - 1].length > tiles[i].offset) damaged("two tiles overlap");
    }
}

} // namespace

std::vector<LevelSize> levelSizes(int32_t width, int32_t height, int32_t wholeMaxWidth)
{
    std::vector<LevelSize> levels = {{width, height}};
    // The body runs before the test, which gives the one halving that is always made. A width of
    // 10000 with a limit of 4096 gives 10000, 5000, 2500. The test against 1 ends the loop for a
    // limit below 1, as 1 halves to itself.
    do {
        levels.push_back({halved(levels.back().width), halved(levels.back().height)});
    } while (levels.back().width > wholeMaxWidth && levels.back().width > 1);
    return levels;
}

size_t MultiresIndex::firstTile(int level) const
{
    size_t first = 0;
    // With tiles of 512, a level 0 of 1000 x 600 has 2 x 2 tiles, so level 1 starts at position 4.
    for (int l = 0; l < level; ++l) first += size_t(columns(l)) * size_t(rows(l));
    return first;
}

std::vector<uint8_t> serializeIndex(const MultiresIndex& index)
{
    std::vector<uint8_t> bytes;
    append(bytes, INDEX_VERSION, 4);
    append(bytes, uint32_t(index.tileSize), 4);
    append(bytes, uint32_t(index.tiledLevels()), 4);
    for (const LevelSize& level : index.levels) {
        append(bytes, uint32_t(level.width), 4);
        append(bytes, uint32_t(level.height), 4);
    }
    for (const TileExtent& tile : index.tiles) {
        append(bytes, tile.offset, 8);
        append(bytes, tile.length, 4);
    }
    return bytes;
}

MultiresIndex parseIndex(std::span<const uint8_t> payload, uint64_t tilesLength)
{
    Reader reader(payload);
    if (const uint32_t version = reader.u32(); version != INDEX_VERSION)
        damaged("its version " + std::to_string(version) + " is not one this program reads");
    MultiresIndex index;
    const uint32_t tileSize = reader.u32();
    if (tileSize < 8 || tileSize > uint32_t(MAX_TILE_SIZE) || tileSize % 8 != 0)
        damaged("a tile size of " + std::to_string(tileSize) + " pixels");
    index.tileSize = int32_t(tileSize);
    const uint32_t tiledLevels = reader.u32();
    if (tiledLevels < 1 || tiledLevels >= MAX_LEVELS)
        damaged(std::to_string(tiledLevels) + " tiled levels");
    for (uint32_t l = 0; l <= tiledLevels; ++l) {
        const LevelSize level = readLevel(reader);
        if (l > 0 && !(level == LevelSize{halved(index.levels.back().width), halved(index.levels.back().height)}))
            damaged("level " + std::to_string(l) + " is not half the level before");
        index.levels.push_back(level);
    }
    // The last tiled level is the only one whose half is small enough to be the whole picture.
    if (levelSizes(index.levels[0].width, index.levels[0].height, index.levels.back().width).size() !=
        index.levels.size())
        damaged("its levels do not end at the whole-panorama picture");

    const size_t count = index.tileCount();
    // The list grows as entries are read, with no allocation from the count up front, so a short
    // payload with large levels stops at the Reader.
    for (size_t i = 0; i < count; ++i) {
        // Braces evaluate left to right, which keeps the offset read before the length.
        const TileExtent tile = {reader.u64(), reader.u32()};
        if (tile.length == 0) damaged("an empty tile");
        // Written as a subtraction because offset + length could wrap; the first test keeps the
        // subtraction itself from wrapping.
        if (tile.offset > tilesLength || tile.length > tilesLength - tile.offset)
            damaged("a tile lies outside the file");
        index.tiles.push_back(tile);
    }
    if (!reader.atEnd()) damaged("it is longer than its tiles");
    checkNoOverlap(index.tiles);
    return index;
}
