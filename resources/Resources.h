#pragma once
// Our own pictures, embedded at build time: the nine cursors of the cursor table and the
// application icon. Any thread.

#include <cstdint>
#include <string_view>

#include "Application.h"

// The cursor of the cursor table at index 5 (CRLEFT) to 13 (NAVISIZE); 32 x 32 with its hot
// spot. Throws std::out_of_range for any other index.
const Picture& cursorPicture(int16_t index);
// The application icon, 48 x 48.
const Picture& applicationIcon();

// Reads a picture in text art:
//   # comment lines
//   hotspot X Y                 (optional)
//   colour C AARRGGBB           (one per character used)
//   pixels
//   one line per row, one character per pixel, all rows as wide as the first
// Throws std::runtime_error naming the fault.
Picture pictureFromTextArt(std::string_view text);
