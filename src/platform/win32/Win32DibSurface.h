#pragma once
// A window's presentable pixels: a 32-bit top-down DIB section (the 0x00RRGGBB words of our
// Surfaces) selected into a memory DC, from which presenting copies blocks to the window.
// Main thread.

#include <memory>

#include "Win32Api.h"

class Win32DibSurface {
public:
    Win32DibSurface() = default;
    ~Win32DibSurface();
    Win32DibSurface(const Win32DibSurface&) = delete;
    Win32DibSurface& operator=(const Win32DibSurface&) = delete;

    // The pixels of r, borrowed, in a section of width x height (made anew when the size
    // changed); null when r lies outside it or the system refuses the section.
    std::unique_ptr<Surface> lock(const Rect& r, int width, int height);
    // BitBlt of r (clipped to the section) to dc.
    void copyTo(HDC dc, const Rect& r) const;

private:
    bool resize(int width, int height);
    void release();
    Rect clipped(const Rect& r) const;

    HDC memoryDc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;  // the memory DC's own bitmap, put back before it goes
    uint32_t* bits = nullptr;
    int w = 0, h = 0;
};
