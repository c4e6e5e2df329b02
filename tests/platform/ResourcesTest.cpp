/*
 * Checks the cursor and icon pictures and the parser that turns text art into a picture. The
 * cursor test reads pixels through one bounds-checked helper and takes the centre of gravity of
 * the black ink, relative to the hot spot, as the direction an arrow points in. The parser tests
 * feed it short literal texts: one well-formed, and a table of malformed ones that have to throw.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "Resources.h"

namespace {

constexpr uint32_t transparent = 0x00000000, black = 0xFF000000, white = 0xFFFFFFFF;

// Outside the picture everything reads as transparent, so callers may probe the neighbours of an
// edge pixel.
uint32_t at(const Picture& p, int x, int y)
{
    if (x < 0 || y < 0 || x >= p.width || y >= p.height)
        return transparent;
    return p.pixels[size_t(y) * size_t(p.width) + size_t(x)];
}

}  // namespace

TEST(Cursors, NineBlackArrowsWithAWhiteOutlinePointingAwayFromTheHotSpot)
{
    struct Case {
        int16_t index;
        double dx, dy;  // where the arrow points (0, 0: all four ways)
        int hot;
    };
    const Case cases[] = {
        {5, -1, 0, 16}, {6, 1, 0, 16},  {7, 0, -1, 16}, {8, 0, 1, 16},   {9, -1, -1, 16},
        {10, 1, -1, 16}, {11, -1, 1, 16}, {12, 1, 1, 16}, {13, 0, 0, 15},
    };
    for (const Case& c : cases) {
        const Picture& p = cursorPicture(c.index);
        SCOPED_TRACE(c.index);
        ASSERT_EQ(p.width, 32);
        ASSERT_EQ(p.height, 32);
        EXPECT_EQ(p.hotX, c.hot);
        EXPECT_EQ(p.hotY, c.hot);
        EXPECT_EQ(at(p, p.hotX, p.hotY), black) << "the tail (or the centre) is on the hot spot";
        double sumX = 0, sumY = 0;
        int count = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const uint32_t v = at(p, x, y);
                ASSERT_TRUE(v == transparent || v == black || v == white);
                if (v != black)
                    continue;
                sumX += x - p.hotX;
                sumY += y - p.hotY;
                ++count;
                // Ink on the picture's border fails here too, as at() gives transparent for the
                // row or column beyond it.
                for (int ny = y - 1; ny <= y + 1; ++ny)
                    for (int nx = x - 1; nx <= x + 1; ++nx)
                        EXPECT_NE(at(p, nx, ny), transparent) << "outline at " << nx << "," << ny;
            }
        // The ink lies where the arrow points.
        const double cx = sumX / count, cy = sumY / count;
        if (c.dx == 0 && c.dy == 0) {
            EXPECT_NEAR(cx, 0, 0.5);
            EXPECT_NEAR(cy, 0, 0.5);
        } else {
            // The dot product gives the distance along the arrow, the cross product the drift to
            // its side. For (1, -1) and a centre of (6, -6), along is 12 / 1.414 = 8.5 and across
            // is 0.
            const double along = (cx * c.dx + cy * c.dy) / std::hypot(c.dx, c.dy);
            const double across = (cx * c.dy - cy * c.dx) / std::hypot(c.dx, c.dy);
            EXPECT_GT(along, 4);
            EXPECT_NEAR(across, 0, 0.5);
        }
    }
    // Valid indices run from 5 to 13; these are the nearest on either side.
    EXPECT_THROW(cursorPicture(4), std::out_of_range);
    EXPECT_THROW(cursorPicture(14), std::out_of_range);
}

TEST(Cursors, TheIconIsA48PixelPicture)
{
    const Picture& icon = applicationIcon();
    EXPECT_EQ(icon.width, 48);
    EXPECT_EQ(icon.height, 48);
    EXPECT_EQ(at(icon, 0, 0), transparent);
    EXPECT_EQ(at(icon, 24, 24) >> 24, 0xFFu);
}

TEST(TextArt, ReadsPaletteHotSpotAndRows)
{
    // The same # opens a comment line, names a colour and stands for a pixel, so its meaning
    // depends on its place. The empty line at the end adds no row: the height stays 2.
    const Picture p = pictureFromTextArt(
        "# a comment\n"
        "hotspot 1 0\n"
        "colour . 00000000\n"
        "colour # ff102030\n"
        "pixels\n"
        ".#\n"
        "#.\n"
        "\n");
    EXPECT_EQ(p.width, 2);
    EXPECT_EQ(p.height, 2);
    EXPECT_EQ(p.hotX, 1);
    EXPECT_EQ(p.pixels, (std::vector<uint32_t>{0, 0xff102030, 0xff102030, 0}));
}

TEST(TextArt, RefusesMalformedArt)
{
    // A hot spot must be a pixel of the art: with rows two wide, x may be 0 or 1, and 2 is already
    // outside.
    const char* cases[] = {
        "colour . 00000000\n.\n",                           // no pixels line
        "colour . 00000000\npixels\n",                      // no rows
        "colour . 00000000\npixels\n..\n.\n",               // ragged rows
        "colour . 00000000\npixels\n.x\n",                  // a character without a colour
        "hotspot 2 0\ncolour . 00000000\npixels\n..\n",     // hot spot outside
        "hotspot a 0\ncolour . 00000000\npixels\n..\n",     // not a number
        "colour . 0000000g\npixels\n.\n",                   // not hexadecimal
        "size 2 2\npixels\n",                               // unknown line
    };
    for (const char* text : cases)
        EXPECT_THROW(pictureFromTextArt(text), std::runtime_error) << text;
}
