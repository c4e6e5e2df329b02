/*
 * Copies, fills and draws text on a 32-bit pixel buffer, clipping each operation before it touches
 * memory. Rows are reached through row(), because borrowed pixels may have a stride wider than the
 * visible width. Colours come in as COLORREF and are swapped once to the buffer's channel order
 * before any pixel is written. Borders and underlines are drawn through fillRect and so share its
 * clipping.
 */
#include "Surface.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <utility>

#include "Font.h"

namespace {

size_t pixelCount(int width, int height)
{
    if (width < 0 || height < 0)
        throw std::invalid_argument("negative surface size");
    // The stride, width * 4, is held in an int and must not overflow.
    if (width > std::numeric_limits<int>::max() / 4)
        throw std::bad_alloc();
    return size_t(width) * size_t(height);
}

// The part of [start, start + length) inside [0, limit), as a start and a length (0 if none).
// 64-bit so that large lengths and far offsets cannot overflow.
void clipSpan(int64_t& start, int64_t& length, int64_t limit)
{
    // With start -3, length 10 and limit 5, the length drops to 7, the start moves to 0, and the
    // limit then leaves 5. A start beyond the limit makes the length negative, which ends as 0.
    if (start < 0) {
        length += start;
        start = 0;
    }
    length = std::min(length, limit - start);
    if (length < 0)
        length = 0;
}

// A rectangle wholly outside comes back with its edges crossed, so callers must test empty()
// before using it.
Rect clipped(const Rect& rect, int width, int height)
{
    return {std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, width),
            std::min(rect.bottom, height)};
}

// One colour channel of colour blended over pixel with coverage (0..255).
uint32_t blendChannel(uint32_t pixel, uint32_t colour, uint32_t coverage, int shift)
{
    const uint32_t d = (pixel >> shift) & 0xFF, c = (colour >> shift) & 0xFF;
    // Adding 127 rounds to the nearest value: 10 blended towards 20 with coverage 200 is 4550 /
    // 255, about 17.8, and gives 18 instead of 17.
    return ((d * (255 - coverage) + c * coverage + 127) / 255) << shift;
}

uint32_t blend(uint32_t pixel, uint32_t colour, uint32_t coverage)
{
    if (coverage == 255)
        return colour;
    return blendChannel(pixel, colour, coverage, 16) | blendChannel(pixel, colour, coverage, 8) |
           blendChannel(pixel, colour, coverage, 0);
}

}  // namespace

// pixels is set from owned, which works because owned is declared first and so initialised first.
Surface::Surface(int width, int height)
    : owned(std::make_unique_for_overwrite<uint32_t[]>(pixelCount(width, height))),
      pixels(owned.get()), w(width), h(height), stride(width * 4)
{
}

// owned stays null, so the buffer is not freed here and must outlive the Surface.
Surface::Surface(uint32_t* pixels, int width, int height, int strideBytes)
    : pixels(pixels), w(width), h(height), stride(strideBytes)
{
}

Surface::Surface(Surface&& other) noexcept
    : owned(std::move(other.owned)), pixels(other.pixels), w(other.w), h(other.h),
      stride(other.stride)
{
    // Moving owned leaves this raw pointer behind, so it is cleared by hand along with the size.
    other.pixels = nullptr;
    other.w = other.h = other.stride = 0;
}

Surface& Surface::operator=(Surface&& other) noexcept
{
    if (this != &other) {
        owned = std::move(other.owned);
        pixels = std::exchange(other.pixels, nullptr);
        w = std::exchange(other.w, 0);
        h = std::exchange(other.h, 0);
        stride = std::exchange(other.stride, 0);
    }
    return *this;
}

void Surface::copyFrom(const Surface& src, int srcX, int srcY, int width, int height, int dstX,
                       int dstY)
{
    // Each clip can move one origin, and the other must follow by the same amount. Copying 10
    // columns from srcX -3 to dstX 0 becomes 7 columns from 0 to 3.
    int64_t sx = srcX, sy = srcY, dx = dstX, dy = dstY, cw = width, ch = height;
    // Clip against the source, then the destination, moving the other origin along.
    int64_t before = sx;
    clipSpan(sx, cw, src.w);
    dx += sx - before;
    before = dx;
    clipSpan(dx, cw, w);
    sx += dx - before;
    before = sy;
    clipSpan(sy, ch, src.h);
    dy += sy - before;
    before = dy;
    clipSpan(dy, ch, h);
    sy += dy - before;
    if (cw <= 0 || ch <= 0)
        return;
    // Within one surface a block moved down is copied bottom row first, as BitBlt does.
    const bool upwards = &src == this && dy > sy;
    for (int64_t i = 0; i < ch; ++i) {
        const int64_t row = upwards ? ch - 1 - i : i;
        // memmove also covers a sideways shift within one row, where source and destination
        // overlap.
        std::memmove(this->row(int(dy + row)) + dx, src.row(int(sy + row)) + sx,
                     size_t(cw) * sizeof(uint32_t));
    }
}

void Surface::fillRect(const Rect& rect, COLORREF colour)
{
    const Rect r = clipped(rect, w, h);
    if (r.empty())
        return;
    const uint32_t pixel = swapRedBlue(colour);
    for (int y = r.top; y < r.bottom; ++y)
        std::fill(row(y) + r.left, row(y) + r.right, pixel);
}

void Surface::frameRect(const Rect& rect, COLORREF colour)
{
    if (rect.empty())
        return;
    // The top and bottom rows include the corners and the sides leave them out. In a rectangle one
    // row high the sides come out empty.
    fillRect({rect.left, rect.top, rect.right, rect.top + 1}, colour);
    fillRect({rect.left, rect.bottom - 1, rect.right, rect.bottom}, colour);
    fillRect({rect.left, rect.top + 1, rect.left + 1, rect.bottom - 1}, colour);
    fillRect({rect.right - 1, rect.top + 1, rect.right, rect.bottom - 1}, colour);
}

void Surface::textOut(int x, int y, std::string_view text, const Font& font, COLORREF colour)
{
    const uint32_t pixel = swapRedBlue(colour);
    const int baseline = y + font.ascent();
    // 64-bit, so that long text cannot overflow the pen position.
    int64_t pen = x;
    for (const char c : text) {
        const Glyph& g = font.glyph(static_cast<unsigned char>(c));
        const int64_t left = pen + g.left, top = int64_t(baseline) - g.top;
        // Clipping the glyph box once up front spares the pixel loops a bounds test.
        const int64_t x0 = std::max<int64_t>(left, 0), x1 = std::min<int64_t>(left + g.width, w);
        const int64_t y0 = std::max<int64_t>(top, 0), y1 = std::min<int64_t>(top + g.height, h);
        for (int64_t py = y0; py < y1; ++py) {
            // Rows and columns cut off at the top or left are skipped in the coverage too, by
            // measuring from the unclipped glyph corner.
            const uint8_t* coverage = g.coverage.data() + (py - top) * g.width;
            uint32_t* dst = row(int(py));
            for (int64_t px = x0; px < x1; ++px)
                if (const uint8_t a = coverage[px - left])
                    dst[px] = blend(dst[px], pixel, a);
        }
        // Advances even for a glyph that was clipped away, since later ones may still be visible.
        pen += g.advance;
    }
    // Text that did not move the pen gets no underline.
    if (font.underlined() && pen > x) {
        const int top = baseline + font.underlinePosition();
        fillRect({x, top, int(std::min<int64_t>(pen, std::numeric_limits<int>::max())),
                  top + font.underlineThickness()},
                 colour);
    }
}
