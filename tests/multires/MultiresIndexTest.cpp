// The multires index: the level sizes, the round trip through its bytes and the damage refused.

#include "MultiresIndex.h"

#include <gtest/gtest.h>

#include <string>

#include "Exception.h"

namespace {

TEST(LevelSizesTest, HalveDownToTheWholePanorama)
{
    struct Case {
        int32_t width, height, wholeMaxWidth;
        std::vector<LevelSize> expected;
    };
    const Case cases[] = {
        {65500, 32750, 8192, {{65500, 32750}, {32750, 16375}, {16375, 8188}, {8188, 4094}}},
        // Odd sides round up, so that every level covers the whole picture.
        {30001, 15001, 8192, {{30001, 15001}, {15001, 7501}, {7501, 3751}}},
        // A picture narrower than the whole panorama's bound is still halved once.
        {64, 32, 8192, {{64, 32}, {32, 16}}},
        {1, 5, 8192, {{1, 5}, {1, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        EXPECT_EQ(levelSizes(c.width, c.height, c.wholeMaxWidth), c.expected);
    }
}

// A 40 x 20 picture in tiles of 16: level 0 3 x 2 tiles, level 1 (20 x 10) 2 x 1, whole 10 x 5.
MultiresIndex smallIndex()
{
    MultiresIndex index;
    index.tileSize = 16;
    index.levels = levelSizes(40, 20, 10);
    for (uint32_t t = 0; t < 8; ++t) index.tiles.push_back({100 * uint64_t(t), 60 + t});
    return index;
}

TEST(MultiresIndexTest, RoundTripsThroughItsBytes)
{
    const MultiresIndex index = smallIndex();
    ASSERT_EQ(index.tileCount(), 8u);
    const std::vector<uint8_t> bytes = serializeIndex(index);
    EXPECT_EQ(bytes.size(), 12 + 3 * 8 + 8 * 12u);
    const MultiresIndex read = parseIndex(bytes, 800);
    EXPECT_EQ(read, index);
    EXPECT_EQ(read.tile(1, 1, 0), (TileExtent{700, 67}));
    // Offsets beyond 4 GiB keep their 64 bits.
    MultiresIndex far = index;
    far.tiles.back().offset = uint64_t(5) << 32;
    EXPECT_EQ(parseIndex(serializeIndex(far), (uint64_t(5) << 32) + 67).tiles.back().offset, uint64_t(5) << 32);
}

TEST(MultiresIndexTest, RefusesDamage)
{
    const std::vector<uint8_t> good = serializeIndex(smallIndex());
    auto patched = [&](size_t at, uint32_t value) {
        std::vector<uint8_t> bytes = good;
        for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
        return bytes;
    };
    constexpr size_t TILE_SIZE = 4, LEVELS = 8, LEVEL_1 = 20, FIRST_TILE = 36;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        uint64_t tilesLength;
        const char* message;
    };
    const Case cases[] = {
        {"cut short", {good.begin(), good.end() - 1}, 800, "it ends early"},
        {"longer than its tiles", [&] { auto b = good; b.push_back(0); return b; }(), 800, "longer than its tiles"},
        {"unknown version", patched(0, 2), 800, "version 2"},
        {"tile size not whole blocks", patched(TILE_SIZE, 12), 800, "tile size of 12"},
        {"no tiled level", patched(LEVELS, 0), 800, "0 tiled levels"},
        {"level not halved", patched(LEVEL_1, 21), 800, "level 1 is not half"},
        {"level of no pixels", patched(LEVEL_1 - 8, 0), 800, "a level of 0 x 20"},
        // A column of one pixel halves into itself: a level more than the whole panorama asks for.
        {"levels past the whole panorama", [&] {
             MultiresIndex index{16, {{1, 5}, {1, 3}, {1, 2}}, {{0, 10}, {10, 10}}};
             return serializeIndex(index);
         }(), 20, "do not end at the whole-panorama picture"},
        {"tile outside the file", good, 766, "outside the file"},
        {"offset far outside", patched(FIRST_TILE + 4, 1), 800, "outside the file"},
        {"empty tile", patched(FIRST_TILE + 8, 0), 800, "an empty tile"},
        {"overlapping tiles", patched(FIRST_TILE + 12, 50), 800, "two tiles overlap"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            parseIndex(c.bytes, c.tilesLength);
            ADD_FAILURE() << "accepted";
        } catch (const Exception& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
            EXPECT_EQ(std::string(error.what()).rfind("The multires index is damaged: ", 0), 0u);
        }
    }
}

} // namespace
