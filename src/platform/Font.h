#pragma once
// A font described in LOGFONT terms and realised with FreeType; the face is found with
// fontconfig, and a face that is missing falls back to the nearest sans of the same weight.
// A Font may be used from one thread at a time.

#include <cstdint>
#include <memory>
#include <string>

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

class Font {
public:
    // CreateFontIndirect. Throws Exception when no face at all can be found.
    explicit Font(const LOGFONT& description);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // The file of the face that was chosen (for diagnostics and tests).
    const std::string& faceFile() const;
    int ascent() const;      // pixels from the cell top to the baseline
    int cellHeight() const;  // ascent + descent

    struct Impl;
    Impl& impl() const { return *d; }

private:
    std::unique_ptr<Impl> d;
};
