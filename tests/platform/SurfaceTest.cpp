/*
 * Checks copying, filling and text drawing on a surface of 32-bit pixels. The copy and fill tests
 * start from surfaces with known contents and compare every pixel afterwards, so a stray write
 * shows as well as a missing one. The text tests draw white on a fixed background and judge by
 * which pixels changed and where, without relying on exact glyph shapes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Font.h"
#include "Surface.h"

namespace {

constexpr uint32_t U = 0xEEEEEE;  // an untouched pixel of a destination

// A w x h surface whose pixel at (x, y) is 0xA0yyxx: every pixel tells where it came from.
Surface numbered(int w, int h)
{
    // Sides may be at most 256: x has only the low eight bits, and a larger one would run into
    // those of y.
    Surface s(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            s.row(y)[x] = 0xA00000 + uint32_t(y << 8 | x);
    return s;
}

Surface filled(int w, int h, uint32_t pixel = U)
{
    Surface s(w, h);
    for (int y = 0; y < h; ++y)
        std::fill(s.row(y), s.row(y) + w, pixel);
    return s;
}

// Reads each row through row() and takes only the visible width, so the result is packed whatever
// the stride.
std::vector<uint32_t> pixelsOf(const Surface& s)
{
    std::vector<uint32_t> out;
    for (int y = 0; y < s.height(); ++y)
        out.insert(out.end(), s.row(y), s.row(y) + s.width());
    return out;
}

}  // namespace

TEST(SurfaceCopy, ClipsAgainstBothSurfacesOnEverySide)
{
    // Source pixels of a 3 x 2 numbered surface.
    const uint32_t a = 0xA00000, b = 0xA00001, c = 0xA00002;
    const uint32_t d = 0xA00100, e = 0xA00101, f = 0xA00102;
    struct Case {
        const char* name;
        int srcX, srcY, w, h, dstX, dstY;
        std::vector<uint32_t> expected;  // the 3 x 2 destination afterwards
    };
    // Clipping one side must shift the other by the same amount. With the source at (-1, -1), the
    // block's first row and column have no source, so a and b land at (1, 1) and (2, 1). In the
    // extreme case the block ends at -2147483647 + 2147483647 = 0, just short of the first pixel.
    const Case cases[] = {
        {"whole", 0, 0, 3, 2, 0, 0, {a, b, c, d, e, f}},
        {"inner block", 1, 1, 2, 1, 0, 0, {e, f, U, U, U, U}},
        {"destination off the left", 0, 0, 3, 2, -1, 0, {b, c, U, e, f, U}},
        {"destination off the bottom right", 0, 0, 3, 2, 2, 1, {U, U, U, U, U, a}},
        {"source off the top left", -1, -1, 3, 2, 0, 0, {U, U, U, U, a, b}},
        {"block larger than both", -5, -5, 100000, 100000, -5, -5, {a, b, c, d, e, f}},
        {"far outside", 0, 0, 3, 2, 1 << 30, 0, {U, U, U, U, U, U}},
        {"extreme sizes and offsets", 0, 0, 2147483647, 2147483647, -2147483647, -2147483647,
         {U, U, U, U, U, U}},
        {"empty block", 0, 0, 0, 2, 0, 0, {U, U, U, U, U, U}},
        {"negative size", 0, 0, -3, 2, 0, 0, {U, U, U, U, U, U}},
    };
    const Surface src = numbered(3, 2);
    for (const Case& k : cases) {
        // A new destination each time, so that U marks what this copy left alone.
        Surface dst = filled(3, 2);
        dst.copyFrom(src, k.srcX, k.srcY, k.w, k.h, k.dstX, k.dstY);
        EXPECT_EQ(pixelsOf(dst), k.expected) << k.name;
    }
}

TEST(SurfaceCopy, MovesOverlappingBlocksWithinOneSurfaceLikeBitBlt)
{
    Surface s = numbered(3, 3);
    // Down and right: no row may be read after it has been written.
    s.copyFrom(s, 0, 0, 2, 2, 1, 1);
    // Pixel (2, 2) must get the old (1, 1), 0xA00101. Copying the top row first would have put
    // 0xA00000 there before it was read.
    EXPECT_EQ(pixelsOf(s), (std::vector<uint32_t>{
                               0xA00000, 0xA00001, 0xA00002,  //
                               0xA00100, 0xA00000, 0xA00001,  //
                               0xA00200, 0xA00100, 0xA00101,  //
                           }));
    Surface t = numbered(3, 3);
    // This direction needs the opposite order: row 1 has to reach row 0 before row 2 is written
    // over it.
    t.copyFrom(t, 1, 1, 2, 2, 0, 0);  // up and left
    EXPECT_EQ(pixelsOf(t), (std::vector<uint32_t>{
                               0xA00101, 0xA00102, 0xA00002,  //
                               0xA00201, 0xA00202, 0xA00102,  //
                               0xA00200, 0xA00201, 0xA00202,  //
                           }));
}

TEST(SurfaceBorrowed, WritesThroughItsStrideAndNoFurther)
{
    // A 2 x 2 view into a 4 x 4 buffer, starting at (1, 1).
    std::vector<uint32_t> buffer(4 * 4, U);
    // The last argument is the stride in bytes: 16 for four pixels of four bytes. The view starts
    // at element 5 of the buffer and writes straight into it.
    Surface view(buffer.data() + 4 + 1, 2, 2, 4 * 4);
    // The rectangle goes beyond the view on all sides, yet must be clipped to the view's 2 x 2 and
    // not to the buffer around it.
    view.fillRect({-10, -10, 10, 10}, 0x332211);
    EXPECT_EQ(buffer, (std::vector<uint32_t>{
                          U, U,        U,        U,  //
                          U, 0x112233, 0x112233, U,  //
                          U, 0x112233, 0x112233, U,  //
                          U, U,        U,        U,  //
                      }));
}

TEST(SurfaceFill, TakesTheWindowsColourFormAndClips)
{
    Surface s = filled(3, 2);
    // Right and bottom are exclusive: the rectangle clips to columns 1 and 2 of row 0.
    s.fillRect({1, -1, 5, 1}, 0x00332211);  // red 0x11, green 0x22, blue 0x33
    EXPECT_EQ(pixelsOf(s), (std::vector<uint32_t>{U, 0x112233, 0x112233, U, U, U}));

    Surface t = filled(2, 2);
    t.fillRect({1, 1, 1, 2}, 0);  // empty
    // Left and right are not swapped to make sense of it: nothing is drawn.
    t.fillRect({2, 0, 0, 2}, 0);  // inverted
    EXPECT_EQ(pixelsOf(t), (std::vector<uint32_t>{U, U, U, U}));
}

TEST(SurfaceFill, FrameRectDrawsTheBorderInside)
{
    Surface s = filled(4, 4);
    // The bottom edge is exclusive, so the lower border lies in row 2 and row 3 stays untouched.
    // The border is one pixel thick.
    s.frameRect({0, 0, 4, 3}, 0x000001);
    const uint32_t B = 0x010000;
    EXPECT_EQ(pixelsOf(s), (std::vector<uint32_t>{
                               B, B, B, B,  //
                               B, U, U, B,  //
                               B, B, B, B,  //
                               U, U, U, U,  //
                           }));
}

TEST(SurfaceFill, RefusesANegativeSize)
{
    // Zero is a valid size; only a negative one is refused.
    EXPECT_THROW(Surface(-1, 2), std::invalid_argument);
    EXPECT_NO_THROW(Surface(0, 0));
}

class SurfaceText : public ::testing::Test {
protected:
    // Every channel is darker than white, so blending can only raise it, and all three differ, so
    // swapped channels would show.
    static constexpr uint32_t background = 0x102030;
    static constexpr COLORREF white = 0xFFFFFF;

    // The cell of "H" drawn at (x, y) on a background surface.
    struct Drawn {
        Surface surface;
        Rect cell;
    };
    // (x, y) is the top left corner of the cell, not a point on the baseline. The cell comes from
    // the font's own measures, which lets the tests check drawing against them.
    Drawn draw(const Font& font, int x, int y, std::string_view text = "H", int w = 40, int h = 30)
    {
        Drawn out{filled(w, h, background), {}};
        out.surface.textOut(x, y, text, font, white);
        out.cell = {x, y, x + font.textWidth(text), y + font.cellHeight()};
        return out;
    }
};

TEST_F(SurfaceText, DrawsInsideItsCellOnly)
{
    // By the Windows convention a negative height asks for the size of the characters, not of the
    // whole cell.
    const Font font(makeLogFont("Tahoma", -12, 700));
    const auto [s, cell] = draw(font, 5, 4);
    int changed = 0, full = 0;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x) {
            const uint32_t p = s.row(y)[x];
            const bool inside =
                x >= cell.left && x < cell.right && y >= cell.top && y < cell.bottom;
            if (p != background) {
                ++changed;
                EXPECT_TRUE(inside) << "pixel " << x << "," << y << " outside the cell";
            }
            // Adds one for each pixel that is fully white.
            full += p == 0xFFFFFF;
        }
    EXPECT_GT(changed, 10);
    EXPECT_GT(full, 5) << "the colour is reached in the glyph's core";
    // Transparent background: the cell's corners keep the background.
    EXPECT_EQ(s.row(cell.top)[cell.left], background);
    // The H stands on the baseline: its stems reach the row above it, not the one below.
    const int baseline = cell.top + font.ascent();
    // ascent() counts the rows from the cell's top to the baseline, so the H's last row is
    // baseline - 1.
    int onLastRow = 0, belowBaseline = 0;
    for (int x = cell.left; x < cell.right; ++x) {
        onLastRow += s.row(baseline - 1)[x] != background;
        belowBaseline += s.row(baseline + 1)[x] != background;
    }
    EXPECT_GT(onLastRow, 0);
    EXPECT_EQ(belowBaseline, 0);
}

TEST_F(SurfaceText, BlendsPartialCoverageBetweenTheColours)
{
    // Larger than the bitmap strikes some faces carry for small sizes (Wine's Tahoma has them
    // up to 16 pixels), which have no partial coverage.
    const Font font(makeLogFont("Tahoma", -24, 700));
    const auto [s, cell] = draw(font, 5, 4, "O", 60, 50);
    bool partial = false;
    for (int y = cell.top; y < cell.bottom; ++y)
        for (int x = cell.left; x < cell.right; ++x) {
            const uint32_t p = s.row(y)[x];
            const uint32_t r = p >> 16, g = (p >> 8) & 0xFF, b = p & 0xFF;
            EXPECT_TRUE(r >= 0x10 && g >= 0x20 && b >= 0x30) << "between background and white";
            // A colour that is neither background nor white can only come from blending.
            partial = partial || (p != background && p != 0xFFFFFF);
        }
    EXPECT_TRUE(partial) << "anti-aliased edges";
}

TEST_F(SurfaceText, ClipsAtEverySide)
{
    const Font font(makeLogFont("Tahoma", -12, 700));
    struct Case {
        int x, y;
        bool visible;  // some of the text lands on the surface
    };
    // The surface is 34 x 26, so at (30, 22) only four columns and rows are left for the text. The
    // extreme positions lie within 650 of the limits of int, where careless sums of position and
    // size could overflow.
    const Case cases[] = {
        {-4, -5, true},   {30, 22, true},   {-1000, 5, false},
        {5, 1000, false}, {-2147483000, 0, false}, {2147483000, 0, false},
    };
    for (const Case& c : cases) {
        Surface s = filled(34, 26, background);
        s.textOut(c.x, c.y, "HWg", font, white);  // the sanitizers watch for writes outside
        int changed = 0;
        for (int y = 0; y < s.height(); ++y)
            for (int x = 0; x < s.width(); ++x)
                changed += s.row(y)[x] != background;
        EXPECT_EQ(changed > 0, c.visible) << c.x << "," << c.y;
    }
}

TEST_F(SurfaceText, UnderlinesAnUnderlinedFontAcrossTheText)
{
    const Font plain(makeLogFont("MS Sans Serif", -11));
    const Font underlined(makeLogFont("MS Sans Serif", -11, 400, true));
    const auto [s, cell] = draw(underlined, 2, 2, "ab");
    // The underline's position counts from the baseline, so the ascent is added to reach its row
    // from the cell's top.
    const int row = cell.top + underlined.ascent() + underlined.underlinePosition();
    for (int x = cell.left; x < cell.right; ++x)
        EXPECT_EQ(s.row(row)[x], 0xFFFFFF) << x;
    // The line ends with the text: the first column after the cell is untouched.
    EXPECT_EQ(s.row(row)[cell.right], background);
    const auto [t, plainCell] = draw(plain, 2, 2, "ab");
    // The same row in the plain font stays empty, so the line above came from the underline and
    // not from the letters.
    EXPECT_EQ(t.row(row)[plainCell.left + 1], background);
}

TEST_F(SurfaceText, MapsWindows1252BytesToTheirCharacters)
{
    const Font font(makeLogFont("Tahoma", -12));
    // 0x80 is the euro sign in the code page; it must not draw like U+0080 (nothing or a box).
    EXPECT_EQ(&font.glyph(0x80), &font.glyph(0x80)) << "kept after the first use";
    EXPECT_GT(font.glyph(0x80).advance, 0);
    // One byte of the code page, not UTF-8, in which 0x80 alone would be invalid.
    const auto [s, cell] = draw(font, 2, 2, "\x80");
    int changed = 0;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            changed += s.row(y)[x] != background;
    EXPECT_GT(changed, 5);
}
