// The multires writer on small pictures in tiles of 16: tiles cut losslessly hold the source's
// pixels, re-encoded ones keep its quality, the lower levels are plain halvings, damage stops it.

#include "MultiresWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "JpegSession.h"
#include "TestSupport.h"

namespace {

struct Pixels {
    int width = 0, height = 0, channels = 0;
    std::vector<uint8_t> samples;
    int at(int x, int y, int c) const { return samples[(size_t(y) * size_t(width) + size_t(x)) * size_t(channels) + size_t(c)]; }
};

// The JPEG decoded with plain upsampling, which takes every colour sample for its own pixels
// only, so that a tile and the whole picture decode alike at the tile's edges.
Pixels decodePlain(const std::vector<uint8_t>& jpeg)
{
    JpegReader reader;
    EXPECT_TRUE(reader.readHeader(jpeg)) << reader.errors.message;
    jpeg_decompress_struct& info = reader.info;
    info.do_fancy_upsampling = FALSE;
    Pixels pixels;
    EXPECT_TRUE(attempt(reader.errors, [&] {
        jpeg_start_decompress(&info);
        pixels = {int(info.output_width), int(info.output_height), info.output_components, {}};
        pixels.samples.resize(size_t(pixels.width) * size_t(pixels.height) * size_t(pixels.channels));
        while (info.output_scanline < info.output_height) {
            JSAMPROW row = pixels.samples.data() + size_t(info.output_scanline) * size_t(pixels.width) * size_t(pixels.channels);
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
    })) << reader.errors.message;
    return pixels;
}

std::vector<uint8_t> tileOf(const MultiresPictures& pictures, int level, int column, int row)
{
    const TileExtent& tile = pictures.index.tile(level, column, row);
    return {pictures.tiles.begin() + ptrdiff_t(tile.offset), pictures.tiles.begin() + ptrdiff_t(tile.offset + tile.length)};
}

// A picture with detail in every pixel, so that a tile cut one block off shows.
JpegPicture noisy(int width, int height, J_COLOR_SPACE input)
{
    JpegPicture picture = rgbPicture(width, height, [](int x, int y) {
        return uint32_t((x * 37 + y * 11) & 255) << 16 | uint32_t((x * y) & 255) << 8 | uint32_t(((x ^ y) * 5) & 255);
    });
    if (input == JCS_GRAYSCALE) {
        std::vector<uint8_t> grey;
        for (size_t i = 0; i < picture.samples.size(); i += 3) grey.push_back(picture.samples[i]);
        picture.samples = grey;
        picture.input = JCS_GRAYSCALE;
    }
    return picture;
}

MultiresOptions smallTiles(int32_t wholeMaxWidth = 8192)
{
    MultiresOptions options;
    options.tileSize = 16;
    options.wholeMaxWidth = wholeMaxWidth;
    return options;
}

TEST(MultiresWriterTest, LosslessTilesHoldTheSourcePixels)
{
    // 70 x 35: the right and bottom tiles end inside a sampling unit.
    for (const J_COLOR_SPACE input : {JCS_RGB, JCS_GRAYSCALE}) {
        SCOPED_TRACE(input == JCS_RGB ? "colour, halved colour resolution" : "grey");
        const std::vector<uint8_t> jpeg = encodeJpeg(noisy(70, 35, input), 90);
        const MultiresPictures pictures = makeMultiresPictures(jpeg, smallTiles());
        ASSERT_TRUE(pictures.lossless);
        const Pixels source = decodePlain(jpeg);
        ASSERT_EQ(pictures.index.columns(0), 5);
        ASSERT_EQ(pictures.index.rows(0), 3);
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 5; ++column) {
                SCOPED_TRACE(testing::Message() << "tile " << column << ", " << row);
                const Pixels tile = decodePlain(tileOf(pictures, 0, column, row));
                ASSERT_EQ(tile.width, std::min(16, 70 - 16 * column));
                ASSERT_EQ(tile.height, std::min(16, 35 - 16 * row));
                int differing = 0;
                for (int y = 0; y < tile.height; ++y)
                    for (int x = 0; x < tile.width; ++x)
                        for (int c = 0; c < tile.channels; ++c)
                            differing += tile.at(x, y, c) != source.at(16 * column + x, 16 * row + y, c);
                EXPECT_EQ(differing, 0);
            }
        }
    }
}

TEST(MultiresWriterTest, ReEncodedTilesKeepTheSourceQuality)
{
    for (const int quality : {50, 75, 90, 100}) {
        SCOPED_TRACE(quality);
        const std::vector<uint8_t> jpeg = encodeJpeg(noisy(64, 32, JCS_RGB), quality);
        MultiresOptions options = smallTiles();
        options.losslessCutBytes = 0;
        const MultiresPictures pictures = makeMultiresPictures(jpeg, options);
        EXPECT_FALSE(pictures.lossless);
        EXPECT_EQ(pictures.quality, quality);
        // The tiles' tables are the source's: re-encoding adds no loss of its own.
        JpegReader source, tile;
        const std::vector<uint8_t> firstTile = tileOf(pictures, 0, 0, 0);
        ASSERT_TRUE(source.readHeader(jpeg) && tile.readHeader(firstTile));
        for (int t = 0; t < 2; ++t)
            for (int i = 0; i < DCTSIZE2; ++i)
                ASSERT_EQ(tile.info.quant_tbl_ptrs[t]->quantval[i], source.info.quant_tbl_ptrs[t]->quantval[i]);
        EXPECT_EQ(tile.info.comp_info[0].h_samp_factor, source.info.comp_info[0].h_samp_factor);
    }
}

TEST(MultiresWriterTest, LowerLevelsArePlainHalvings)
{
    // A smooth grey picture, whose halvings JPEG keeps within a level or two; a pixel out of
    // place in a halving is off by 4 or more.
    JpegPicture ramp = noisy(64, 32, JCS_GRAYSCALE);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) ramp.samples[size_t(y * 64 + x)] = uint8_t(3 * x + 2 * y);
    const std::vector<uint8_t> jpeg = encodeJpeg(ramp, 95);
    const Pixels source = decodePlain(jpeg);
    for (const bool lossless : {true, false}) {
        SCOPED_TRACE(lossless ? "level 0 cut" : "level 0 re-encoded");
        MultiresOptions options = smallTiles(16);
        if (!lossless) options.losslessCutBytes = 0;
        const MultiresPictures pictures = makeMultiresPictures(jpeg, options);
        ASSERT_EQ(pictures.lossless, lossless);
        ASSERT_EQ(pictures.index.tiledLevels(), 2);
        // Level 1 (32 x 16) in its two tiles, and the whole panorama (16 x 8).
        const Pixels halves[] = {decodePlain(tileOf(pictures, 1, 0, 0)), decodePlain(tileOf(pictures, 1, 1, 0))};
        const Pixels whole = decodePlain(pictures.wholeJpeg);
        ASSERT_EQ(whole.width, 16);
        ASSERT_EQ(whole.height, 8);
        auto meanOfSource = [&](int x0, int y0, int side, int c) {
            int sum = 0;
            for (int y = y0; y < y0 + side; ++y)
                for (int x = x0; x < x0 + side; ++x) sum += source.at(x, y, c);
            return sum / (side * side);
        };
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 32; ++x)
                ASSERT_NEAR(halves[x / 16].at(x % 16, y, 0), meanOfSource(2 * x, 2 * y, 2, 0), 2) << x << ", " << y;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x)
                ASSERT_NEAR(whole.at(x, y, 0), meanOfSource(4 * x, 4 * y, 4, 0), 2) << x << ", " << y;
    }
}

TEST(MultiresWriterTest, DamageStopsItUnlessAllowed)
{
    std::vector<uint8_t> jpeg = encodeJpeg(noisy(64, 32, JCS_RGB), 90);
    jpeg.resize(jpeg.size() * 2 / 3);
    for (const bool lossless : {true, false}) {
        SCOPED_TRACE(lossless ? "cut" : "re-encoded");
        MultiresOptions options = smallTiles();
        if (!lossless) options.losslessCutBytes = 0;
        EXPECT_THROW(makeMultiresPictures(jpeg, options), DamagedPicture);
        options.allowDamaged = true;
        const MultiresPictures pictures = makeMultiresPictures(jpeg, options);
        EXPECT_EQ(pictures.lossless, lossless);
        EXPECT_NE(pictures.damage, "");
    }
}

} // namespace
