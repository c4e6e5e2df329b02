/*
 * Opens a font face with FreeType, sizes it from a LOGFONT and renders the characters of
 * Windows-1252 text. A Font takes the face found by findSystemFace or else the embedded one, and
 * setSize then fixes its metrics once. Glyphs are rendered on first use and kept, and textWidth
 * fills the same cache. sharedFont keeps one Font for each distinct description. Neither cache
 * takes a lock, so use by several threads must be serialised by the callers.
 */
#include "Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>

#include "Exception.h"
#include "Windows1252.h"

namespace {

std::string faceNameOf(const LOGFONT& description)
{
    // A name may fill the whole array without a terminating zero, so the search for its end is
    // bounded.
    const char* name = description.lfFaceName;
    return std::string(name, strnlen(name, sizeof description.lfFaceName));
}

FaceRequest requestOf(const LOGFONT& description)
{
    return {faceNameOf(description), description.lfHeight, description.lfWeight,
            description.lfItalic != 0};
}

}  // namespace

LOGFONT makeLogFont(std::string_view faceName, int32_t height, int32_t weight, bool underline)
{
    LOGFONT description;
    description.lfHeight = height;
    description.lfWeight = weight;
    description.lfUnderline = underline ? 1 : 0;
    // A longer name is cut so that copying leaves the last byte of lfFaceName alone.
    const size_t n = std::min(faceName.size(), sizeof description.lfFaceName - 1);
    std::memcpy(description.lfFaceName, faceName.data(), n);
    return description;
}

struct Font::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    FontFace source;  // keeps the bytes of a face in memory for as long as the face is open
    int ascent = 0, descent = 0;
    bool underline = false;
    int underlinePosition = 1, underlineThickness = 1;
    std::array<std::unique_ptr<Glyph>, 256> glyphs;

    ~Impl()
    {
        // The face goes before the library, which would otherwise free it first. The bytes in
        // source outlive both, since members are destroyed after this body.
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }

    bool open(FontFace candidate);
    std::string name() const;
    void setSize(const LOGFONT& description);
    Glyph render(char32_t code) const;
};

// Opens the candidate with FreeType; false, with nothing open, when it cannot be opened.
bool Font::Impl::open(FontFace candidate)
{
    // Stored before opening, because FreeType reads a memory face from these bytes and does not
    // copy them.
    source = std::move(candidate);
    const FT_Error error =
        source.file.empty()
            ? FT_New_Memory_Face(library, source.bytes.data(), FT_Long(source.bytes.size()),
                                 source.index, &face)
            : FT_New_Face(library, source.file.c_str(), source.index, &face);
    // Null keeps the destructor from closing a face that never opened, and lets open be called
    // again with another candidate.
    if (error)
        face = nullptr;
    return !error;
}

// The face's name in messages.
std::string Font::Impl::name() const
{
    return source.file.empty() ? "The font in memory" : "The font file " + source.file;
}

// Sizes the face as GDI does: the em for a negative height, the cell for a positive one, with
// the cell taken from the Windows metrics of the face where it has them.
void Font::Impl::setSize(const LOGFONT& description)
{
    if (!FT_IS_SCALABLE(face)) {
        // A bitmap face: the strike closest to the asked height.
        const int want = std::abs(description.lfHeight ? description.lfHeight : 12);
        int best = 0;
        // For height -13 and strikes of 10, 12 and 16 the differences are 3, 1 and 3, so 12 is
        // chosen. A tie keeps the earlier strike.
        for (int i = 1; i < face->num_fixed_sizes; ++i)
            if (std::abs(face->available_sizes[i].height - want) <
                std::abs(face->available_sizes[best].height - want))
                best = i;
        if (face->num_fixed_sizes == 0 || FT_Select_Size(face, best))
            throw Exception(name() + " has no usable size");
        // These metrics are in 64ths of a pixel and are rounded up: 641 becomes 704 >> 6 = 11.
        ascent = int((face->size->metrics.ascender + 63) >> 6);
        descent = int((-face->size->metrics.descender + 63) >> 6);
        // The underline keeps its initial position and thickness of 1.
        return;
    }
    // FreeType gives the descender as negative below the baseline; here both distances are
    // positive.
    double unitsAscent = face->ascender, unitsDescent = -face->descender;
    // FreeType marks a missing OS/2 table with version 0xFFFF. Without usable Windows metrics the
    // face's own ascender and descender stay in force.
    if (auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
        unitsAscent = os2->usWinAscent;
        unitsDescent = os2->usWinDescent;
    }
    const double unitsPerEm = face->units_per_EM;
    double em = 12;
    // Height -20 makes the em 20 pixels. Height 24, with 2048 units per em and 1900 + 500 units of
    // ascent and descent, gives 24 * 2048 / 2400 = 20.48, from which the ascent becomes 19 and the
    // descent 5, together 24 again. Height 0 keeps 12.
    if (description.lfHeight < 0)
        em = -double(description.lfHeight);
    else if (description.lfHeight > 0 && unitsAscent + unitsDescent > 0)
        em = description.lfHeight * unitsPerEm / (unitsAscent + unitsDescent);
    em = std::clamp(em, 1.0, 4096.0);
    // The size is passed in 64ths of a point, and at 72 dots per inch a point is one pixel.
    if (FT_Set_Char_Size(face, 0, FT_F26Dot6(std::lround(em * 64)), 72, 72))
        throw Exception(name() + " cannot be sized");
    const double scale = em / unitsPerEm;
    ascent = int(std::lround(unitsAscent * scale));
    descent = int(std::lround(unitsDescent * scale));
    underlineThickness = std::max(1, int(std::lround(face->underline_thickness * scale)));
    // FreeType's position is the middle of the line, negative below the baseline; this is the
    // distance down to its top edge. At scale 0.01, position -210 and thickness 100 give 2.1 -
    // 0.5, rounded to 2.
    underlinePosition =
        int(std::lround(-face->underline_position * scale - underlineThickness / 2.0));
    // Keeps the line below the baseline and, where the descent has room, inside the cell. The
    // inner max keeps the upper bound from falling under the lower one, which std::clamp requires.
    underlinePosition = std::clamp(underlinePosition, 1, std::max(1, descent - underlineThickness));
}

Glyph Font::Impl::render(char32_t code) const
{
    Glyph glyph;
    // A character the face lacks has index 0, which loads the face's missing-glyph picture.
    if (FT_Load_Glyph(face, FT_Get_Char_Index(face, code), FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL))
        return glyph;
    FT_GlyphSlot slot = face->glyph;
    // Has to come before the advance is read and the bitmap rendered, since emboldening changes
    // both.
    if (source.embolden)
        FT_GlyphSlot_Embolden(slot);
    // Set before rendering, so that a glyph without a usable bitmap still moves the text on.
    // Rounds to the nearest pixel: 608 (9.5 pixels) gives 640 >> 6 = 10.
    glyph.advance = int((slot->advance.x + 32) >> 6);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL))
        return glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.pixel_mode != FT_PIXEL_MODE_MONO)
        return glyph;
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.width = int(bitmap.width);
    glyph.height = int(bitmap.rows);
    glyph.coverage.resize(size_t(glyph.width) * size_t(glyph.height));
    // Rendered bitmaps flow downwards; the pitch may include padding.
    const int pitch = std::abs(bitmap.pitch);
    for (int y = 0; y < glyph.height; ++y) {
        const uint8_t* src = bitmap.buffer + size_t(y) * size_t(pitch);
        uint8_t* dst = glyph.coverage.data() + size_t(y) * size_t(glyph.width);
        // Monochrome bitmaps hold eight pixels per byte, the leftmost in the highest bit: x = 10
        // is bit 5 of byte 1. They become 0 or 255, to match the grey coverage.
        for (int x = 0; x < glyph.width; ++x)
            dst[x] = bitmap.pixel_mode == FT_PIXEL_MODE_MONO
                         ? ((src[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0)
                         : src[x];
    }
    return glyph;
}

Font::Font(const LOGFONT& description) : Font(description, findSystemFace(requestOf(description)))
{
}

Font::Font(const LOGFONT& description, std::optional<FontFace> face) : d(std::make_unique<Impl>())
{
    if (FT_Init_FreeType(&d->library))
        throw Exception("The font library could not be started");
    // The embedded face is tried both when no face was found and when the found one cannot be
    // opened. An exception from here on destroys d, which closes whatever is open.
    if (!(face && d->open(std::move(*face))) && !d->open(embeddedFace()))
        throw Exception("No font could be opened for \"" + faceNameOf(description) + "\"");
    d->underline = description.lfUnderline != 0;
    d->setSize(description);
}

Font::~Font() = default;

const FontFace& Font::face() const { return d->source; }
int Font::ascent() const { return d->ascent; }
int Font::cellHeight() const { return d->ascent + d->descent; }
bool Font::underlined() const { return d->underline; }
int Font::underlinePosition() const { return d->underlinePosition; }
int Font::underlineThickness() const { return d->underlineThickness; }

const Glyph& Font::glyph(unsigned char byte) const
{
    // Each glyph has its own allocation and is not replaced, so the returned reference holds as
    // long as the Font.
    auto& slot = d->glyphs[byte];
    if (!slot)
        slot = std::make_unique<Glyph>(d->render(unicodeFromWindows1252(byte)));
    return *slot;
}

int Font::textWidth(std::string_view text) const
{
    // The plain sum of the advances, without kerning; empty text gives 0.
    int width = 0;
    for (const char c : text)
        width += glyph(static_cast<unsigned char>(c)).advance;
    return width;
}

const Font& sharedFont(const LOGFONT& description)
{
    // The key is the description with the face name's unused bytes cleared.
    LOGFONT normalised = description;
    const std::string name = faceNameOf(description);
    std::memset(normalised.lfFaceName, 0, sizeof normalised.lfFaceName);
    std::memcpy(normalised.lfFaceName, name.data(), name.size());
    // The raw bytes are compared, so descriptions differing in any field get separate fonts.
    const std::string key(reinterpret_cast<const char*>(&normalised), sizeof normalised);

    static std::map<std::string, std::unique_ptr<Font>> fonts;
    auto& font = fonts[key];
    // If the constructor throws, the empty entry stays in the map and the next call tries again.
    if (!font)
        font = std::make_unique<Font>(normalised);
    return *font;
}
