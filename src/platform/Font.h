#pragma once
// A font described in LOGFONT terms and realised with FreeType. The system picks the face
// (a face that is missing falls back to the nearest sans of the same weight); without one the
// embedded bold sans is used. A Font may be used from one thread at a time.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "FontFace.h"

struct LOGFONT {
    int32_t lfHeight = 0;     // negative: character height in pixels; positive: cell height
    int32_t lfWidth = 0;
    int32_t lfEscapement = 0;
    int32_t lfOrientation = 0;
    int32_t lfWeight = 0;     // 400 normal, 700 bold
    uint8_t lfItalic = 0;
    uint8_t lfUnderline = 0;
    uint8_t lfStrikeOut = 0;
    uint8_t lfCharSet = 0;
    uint8_t lfOutPrecision = 0;
    uint8_t lfClipPrecision = 0;
    uint8_t lfQuality = 0;
    uint8_t lfPitchAndFamily = 0;
    char lfFaceName[32] = {};
};

// A description with the fields that matter here; the face name is cut to 31 bytes.
LOGFONT makeLogFont(std::string_view faceName, int32_t height, int32_t weight = 400,
                    bool underline = false);

// One rendered glyph: 8-bit coverage (0 none, 255 full), rows top first, width bytes apart.
// The bitmap's top-left corner lies at (pen x + left, baseline - top).
struct Glyph {
    int left = 0, top = 0, width = 0, height = 0;
    int advance = 0;  // pixels to the next pen position
    std::vector<uint8_t> coverage;
};

class Font {
public:
    // CreateFontIndirect with the face the system picks for the description. The em is
    // |lfHeight| pixels for a negative height; a positive height is the cell (ascent +
    // descent); 0 means the 12-pixel em. Throws Exception when not even the embedded face opens.
    explicit Font(const LOGFONT& description);
    // The same with the given face; the embedded face when there is none or it does not open.
    Font(const LOGFONT& description, std::optional<FontFace> face);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // The face that was chosen (for diagnostics and tests).
    const FontFace& face() const;
    int ascent() const;      // pixels from the cell top to the baseline
    int cellHeight() const;  // ascent + descent
    bool underlined() const;
    // The underline's first row below the baseline and its thickness, in pixels.
    int underlinePosition() const;
    int underlineThickness() const;

    // The glyph of a Windows-1252 byte, rendered at its first use and kept.
    const Glyph& glyph(unsigned char byte) const;
    // The width of single-byte Windows-1252 text: the sum of its glyphs' advances.
    int textWidth(std::string_view text) const;

    struct Impl;
    Impl& impl() const { return *d; }

private:
    std::unique_ptr<Impl> d;
};

// Fonts shared by the controls: one realised Font per description, kept until the process
// ends. Main thread.
const Font& sharedFont(const LOGFONT& description);
