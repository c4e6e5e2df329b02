#pragma once
// Our device context: a 32-bit top-down pixel buffer (0x00RRGGBB words) with the operations that
// painting needs. A Surface either owns its pixels or borrows them (a window's presentable
// buffer). Not thread-safe; each Surface is used by one thread at a time.

#include <cstdint>
#include <memory>
#include <string_view>

class Font;

// A colour in the Windows form 0x00BBGGRR (red in byte 0), as text and brushes take it.
using COLORREF = uint32_t;

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool empty() const { return right <= left || bottom <= top; }
};

class Surface {
public:
    // Owned pixels, undefined until written. Throws std::bad_alloc, or std::invalid_argument for
    // a negative size.
    Surface(int width, int height);
    // Borrowed pixels: strideBytes apart, at least width * 4.
    Surface(uint32_t* pixels, int width, int height, int strideBytes);
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    // Moving hands the pixels over; the source is left 0 x 0.
    Surface(Surface&& other) noexcept;
    Surface& operator=(Surface&& other) noexcept;

    int width() const { return w; }
    int height() const { return h; }
    int strideBytes() const { return stride; }
    uint32_t* row(int y) const { return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pixels) + intptr_t(y) * stride); }

    // BitBlt with SRCCOPY: the w x h block of src at (srcX, srcY) to (dstX, dstY), clipped to
    // both surfaces.
    void copyFrom(const Surface& src, int srcX, int srcY, int w, int h, int dstX, int dstY);
    // FillRect with a solid brush, clipped to the surface.
    void fillRect(const Rect& rect, COLORREF colour);
    // FrameRect: the one-pixel border just inside rect, clipped to the surface.
    void frameRect(const Rect& rect, COLORREF colour);
    // TextOut with a transparent background: the text's cell has its top-left corner at (x, y),
    // so the baseline lies at y + font.ascent(). text is single-byte text in the Windows-1252
    // code page. Each glyph's coverage blends the colour over the pixels; an underlined font
    // also draws its underline under the text. Clipped to the surface.
    void textOut(int x, int y, std::string_view text, const Font& font, COLORREF colour);

private:
    std::unique_ptr<uint32_t[]> owned;
    uint32_t* pixels;
    int w, h, stride;
};

// 0x00BBGGRR <-> 0x00RRGGBB; byte 3 is dropped.
inline constexpr uint32_t swapRedBlue(uint32_t c)
{
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
