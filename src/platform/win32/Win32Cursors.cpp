// The pointer's picture and the icon from our pictures: a 32-bit colour bitmap with its alpha,
// and a mask from the alpha for the systems that draw without it. The system's arrow and hand
// stand in for indices without a picture.

#include <algorithm>
#include <vector>

#include "Control.h"
#include "Win32State.h"

namespace {

// The AND mask of a picture: a set bit keeps the screen (an alpha below one half). Rows are
// padded to 16 bits, as CreateBitmap takes them.
std::vector<uint8_t> maskBits(const Picture& picture)
{
    const size_t rowBytes = size_t(picture.width + 15) / 16 * 2;
    std::vector<uint8_t> bits(rowBytes * size_t(picture.height), 0);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if ((picture.pixels[size_t(y) * size_t(picture.width) + size_t(x)] >> 24) < 0x80)
                bits[size_t(y) * rowBytes + size_t(x) / 8] |= uint8_t(0x80u >> (x % 8));
    return bits;
}

// A top-down 32-bit DIB section holding the picture's pixels (0xAARRGGBB words are the
// system's blue, green, red, alpha bytes).
HBITMAP colourBitmap(const Picture& picture)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = picture.width;
    info.bmiHeader.biHeight = -picture.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap)
        std::copy(picture.pixels.begin(), picture.pixels.end(), static_cast<uint32_t*>(bits));
    return bitmap;
}

// An icon (isIcon) or a cursor with the picture's hot spot; null for a picture without pixels
// or when the system refuses.
HICON fromPicture(const Picture& picture, bool isIcon)
{
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() != size_t(picture.width) * size_t(picture.height))
        return nullptr;
    const std::vector<uint8_t> mask = maskBits(picture);
    ICONINFO info{};
    info.fIcon = isIcon ? TRUE : FALSE;
    info.xHotspot = DWORD(picture.hotX);
    info.yHotspot = DWORD(picture.hotY);
    info.hbmMask = CreateBitmap(picture.width, picture.height, 1, 1, mask.data());
    info.hbmColor = colourBitmap(picture);
    HICON made = info.hbmMask && info.hbmColor ? CreateIconIndirect(&info) : nullptr;
    if (info.hbmMask)
        DeleteObject(info.hbmMask);
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    return made;
}

HCURSOR cursorFromPicture(Win32State& state, int16_t index, const Picture& picture)
{
    Win32State::MadeCursor& made = state.cursors[index];
    if (made.picture == picture && !made.picture.pixels.empty())
        return made.cursor;  // made before, or refused before
    if (made.cursor)
        DestroyCursor(made.cursor);
    made.picture = picture;
    made.cursor = fromPicture(picture, false);
    return made.cursor;
}

}  // namespace

HCURSOR cursorFor(Win32State& state, int16_t index, const Picture* picture)
{
    if (index == crNone)
        return nullptr;
    if (picture)
        if (HCURSOR made = cursorFromPicture(state, index, *picture))
            return made;
    return LoadCursorW(nullptr, index == crHandPoint ? IDC_HAND : IDC_ARROW);
}

void freeCursors(Win32State& state)
{
    for (auto& [index, made] : state.cursors)
        if (made.cursor)
            DestroyCursor(made.cursor);
    state.cursors.clear();
    state.cursor = nullptr;
}

HICON iconFromPicture(const Picture& picture)
{
    return fromPicture(picture, true);
}
