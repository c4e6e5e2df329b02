/*
 * Copies the font built into the program into a FontFace, leaving the other fields at their
 * defaults.
 */
#include <span>

#include "FontFace.h"

// Generated at build time from resources/fonts/DejaVuSans-Bold-Windows1252.ttf.
std::span<const uint8_t> embeddedFontBytes();

FontFace embeddedFace()
{
    const std::span<const uint8_t> bytes = embeddedFontBytes();
    FontFace face;
    face.bytes.assign(bytes.begin(), bytes.end());
    return face;
}
