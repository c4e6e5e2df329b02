#pragma once
// Whether an id names a window on the X display. Kept apart from our headers: Xlib's names
// (Font, Window, None, ...) clash with ours.

#include <cstdint>

bool isX11Window(uint64_t id);
