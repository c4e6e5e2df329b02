#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Surface.h"
#include "timage2DC.h"

namespace {
constexpr uint32_t BACKGROUND = 0x00777777;

// A source whose pixels tell their position, with byte 3 set so that clearing it shows.
std::vector<uint32_t> positionSource(int width, int height)
{
    std::vector<uint32_t> pixels(size_t(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[size_t(y) * width + x] = 0xAB000000u | uint32_t(y) << 12 | uint32_t(x);
    return pixels;
}

uint32_t expected(int x, int y)
{
    return uint32_t(y) << 12 | uint32_t(x);
}

void fill(Surface& surface, uint32_t colour)
{
    for (int y = 0; y < surface.height(); ++y)
        for (int x = 0; x < surface.width(); ++x)
            surface.row(y)[x] = colour;
}
}  // namespace

TEST(timage2DC, CopiesOneToOneWithByte3Cleared)
{
    const auto source = positionSource(300, 130);
    Surface target(310, 140);
    fill(target, BACKGROUND);
    timage2DC tile;
    tile.drawImage(source.data(), 0.0, 0.0, 300, 130, 1.0, {5, 7, 305, 137}, target);
    for (int y = 0; y < target.height(); ++y)
        for (int x = 0; x < target.width(); ++x) {
            const bool inside = x >= 5 && x < 305 && y >= 7 && y < 137;
            ASSERT_EQ(target.row(y)[x], inside ? expected(x - 5, y - 7) : BACKGROUND)
                << "at " << x << ", " << y;
        }
}

// 300 x 130 is cut into blocks of widths 128, 128, 44 and heights 128, 2. The tile keeps what
// the blocks left in it, since pixels beyond a block's size are not touched: the last block
// (44 x 2 at source (256, 128)) over the one before it (128 x 2 at (128, 128)), over the last
// block of the first row (44 x 128 at (256, 0)) and the one before that (128 x 128 at (128, 0)).
TEST(timage2DC, CutsTheRectangleIntoTileBlocks)
{
    const auto source = positionSource(300, 130);
    Surface target(300, 130);
    timage2DC tile;
    tile.drawImage(source.data(), 0.0, 0.0, 300, 130, 1.0, {0, 0, 300, 130}, target);
    const Surface& t = tile.tile();
    EXPECT_EQ(t.row(0)[0], expected(256, 128));
    EXPECT_EQ(t.row(1)[43], expected(299, 129));
    EXPECT_EQ(t.row(1)[44], expected(172, 129));
    EXPECT_EQ(t.row(1)[127], expected(255, 129));
    EXPECT_EQ(t.row(2)[43], expected(299, 2));
    EXPECT_EQ(t.row(127)[44], expected(172, 127));
    EXPECT_EQ(t.row(127)[127], expected(255, 127));
}

TEST(timage2DC, FillsBlackWhereNoSourcePixelLies)
{
    const auto source = positionSource(100, 50);
    Surface target(300, 130);
    fill(target, BACKGROUND);
    timage2DC tile;
    tile.drawImage(source.data(), 0.0, 0.0, 100, 50, 1.0, {0, 0, 300, 130}, target);
    EXPECT_EQ(target.row(49)[99], expected(99, 49));
    EXPECT_EQ(target.row(0)[100], 0u);
    EXPECT_EQ(target.row(50)[0], 0u);
    EXPECT_EQ(target.row(129)[299], 0u);
}

// Each destination pixel samples the source pixel nearest to its centre, in 12-bit fixed point,
// along both axes alike.
TEST(timage2DC, SamplesTheNearestSourcePixel)
{
    struct Case {
        double origin, zoom;
        std::vector<int> positions;  // source column (and row) of destination column (row) 0, 1, ...
    };
    const Case cases[] = {
        {0.0, 2.0, {0, 0, 1, 1, 2, 2}},
        {1.0, 2.0, {1, 1, 2, 2, 3, 3}},
        {0.0, 0.5, {1, 3, 5}},
        {-1.0, 1.0, {-1, 0, 1}},  // -1: outside, black
        {0.5, 1.0, {1, 2, 3}},
    };
    const auto source = positionSource(8, 8);
    for (const Case& c : cases) {
        const int size = int(c.positions.size());
        Surface target(size, size);
        timage2DC tile;
        tile.drawImage(source.data(), c.origin, c.origin, 8, 8, c.zoom, {0, 0, size, size}, target);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const int column = c.positions[x], row = c.positions[y];
                EXPECT_EQ(target.row(y)[x], column < 0 || row < 0 ? 0u : expected(column, row))
                    << "origin " << c.origin << " zoom " << c.zoom << " at " << x << ", " << y;
            }
    }
}

TEST(timage2DC, DrawsNothingForEmptyRectanglesOrUnusableArguments)
{
    const auto source = positionSource(4, 4);
    Surface target(8, 8);
    fill(target, BACKGROUND);
    timage2DC tile;
    tile.drawImage(source.data(), 0.0, 0.0, 4, 4, 1.0, {4, 0, 4, 8}, target);
    tile.drawImage(source.data(), 0.0, 0.0, 4, 4, 1.0, {0, 5, 8, 2}, target);
    tile.drawImage(source.data(), 0.0, 0.0, 4, 4, 0.0, {0, 0, 8, 8}, target);
    tile.drawImage(source.data(), 0.0, 0.0, 4, 4, -1.0, {0, 0, 8, 8}, target);
    tile.drawImage(source.data(), std::nan(""), 0.0, 4, 4, 1.0, {0, 0, 8, 8}, target);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(target.row(y)[x], BACKGROUND);
}

TEST(timage2DC, ClipsToTheTarget)
{
    const auto source = positionSource(200, 200);
    Surface target(50, 40);
    timage2DC tile;
    tile.drawImage(source.data(), 0.0, 0.0, 200, 200, 1.0, {-30, -20, 170, 180}, target);
    EXPECT_EQ(target.row(0)[0], expected(30, 20));
    EXPECT_EQ(target.row(39)[49], expected(79, 59));
}
