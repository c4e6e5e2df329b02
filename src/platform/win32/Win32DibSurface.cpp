/*
 * Keeps a top-down 32-bit bitmap selected into a memory device context: lock hands out a Surface
 * that writes straight into its pixels, and copyTo blits them to another context. Both clip the
 * rectangle to the bitmap. A Surface points into the bitmap, so it must not outlive the next
 * change of size or release.
 */
#include "Win32DibSurface.h"

#include <algorithm>

Win32DibSurface::~Win32DibSurface()
{
    release();
}

void Win32DibSurface::release()
{
    if (memoryDc) {
        // A bitmap still selected into a context cannot be deleted, so the earlier one goes back
        // first.
        SelectObject(memoryDc, previous);
        DeleteDC(memoryDc);
    }
    if (bitmap)
        DeleteObject(bitmap);
    memoryDc = nullptr;
    bitmap = nullptr;
    previous = nullptr;
    bits = nullptr;
    w = h = 0;
}

bool Win32DibSurface::resize(int width, int height)
{
    // The same size keeps the pixels; any other size drops them with the old bitmap.
    if (bitmap && width == w && height == h)
        return true;
    release();
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down: row 0 first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    memoryDc = bitmap ? CreateCompatibleDC(nullptr) : nullptr;
    if (!memoryDc) {
        release();
        return false;
    }
    previous = SelectObject(memoryDc, bitmap);
    bits = static_cast<uint32_t*>(pixels);
    w = width;
    h = height;
    return true;
}

Rect Win32DibSurface::clipped(const Rect& r) const
{
    return {std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, w), std::min(r.bottom, h)};
}

std::unique_ptr<Surface> Win32DibSurface::lock(const Rect& r, int width, int height)
{
    if (width <= 0 || height <= 0 || !resize(width, height))
        return nullptr;
    const Rect c = clipped(r);
    if (c.empty())
        return nullptr;
    // A copy GDI has queued may still read the pixels that are about to be written.
    GdiFlush();
    // With w = 100, a clip at left 10, top 2 starts at pixel 210, and the row step stays 400 bytes
    // however narrow the clip is.
    return std::make_unique<Surface>(bits + intptr_t(c.top) * w + c.left, c.width(), c.height(),
                                     w * 4);
}

void Win32DibSurface::copyTo(HDC dc, const Rect& r) const
{
    const Rect c = clipped(r);
    if (memoryDc && !c.empty())
        BitBlt(dc, c.left, c.top, c.width(), c.height(), memoryDc, c.left, c.top, SRCCOPY);
}
