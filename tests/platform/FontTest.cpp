/*
 * These tests check which face a Font ends up with, how large and how heavy its glyphs come out,
 * and how Windows-1252 bytes map to Unicode. A Font is built from a LOGFONT, sometimes with a face
 * handed in, and its face() is then judged by the helpers: one compares bytes with the embedded
 * face, another opens the face with FreeType and reads its style flags. Tests that hand in no face
 * depend on the machine's installed fonts, so they check ranges and relations rather than exact
 * sizes.
 */
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>

#include "Font.h"
#include "FontFace.h"
#include "Windows1252.h"

namespace {

// A face opened with FreeType, to look at the face itself rather than through a Font.
class OpenedFace {
public:
    // The source must outlive this object when the face is held in memory, because FreeType does
    // not copy the bytes given to FT_New_Memory_Face.
    explicit OpenedFace(const FontFace& source)
    {
        // A nonzero result is an error; ftFace then stays null, which is how callers of get()
        // learn that nothing was opened.
        if (FT_Init_FreeType(&library))
            return;
        // An empty file name marks a face held in memory; otherwise the file is opened and the
        // bytes are ignored.
        const FT_Error error =
            source.file.empty()
                ? FT_New_Memory_Face(library, source.bytes.data(), FT_Long(source.bytes.size()),
                                     source.index, &ftFace)
                : FT_New_Face(library, source.file.c_str(), source.index, &ftFace);
        if (error)
            ftFace = nullptr;
    }
    ~OpenedFace()
    {
        // The face goes before the library, since FT_Done_FreeType also destroys the faces that
        // belong to the library and a later FT_Done_Face would free this one twice.
        if (ftFace)
            FT_Done_Face(ftFace);
        if (library)
            FT_Done_FreeType(library);
    }
    // A copy would release the same two FreeType handles a second time.
    OpenedFace(const OpenedFace&) = delete;
    OpenedFace& operator=(const OpenedFace&) = delete;

    FT_Face get() const { return ftFace; }

private:
    FT_Library library = nullptr;
    FT_Face ftFace = nullptr;
};

// Whether the face is a bold face (not one that is merely emboldened when drawn).
bool isBold(const FontFace& face)
{
    // A face that FreeType cannot open counts as not bold.
    const OpenedFace opened(face);
    return opened.get() && (opened.get()->style_flags & FT_STYLE_FLAG_BOLD) != 0;
}

// Compares content, so a copy of the embedded face still counts, while a face that names a file
// does not.
bool isEmbedded(const FontFace& face)
{
    return face.file.empty() && face.bytes == embeddedFace().bytes;
}

// Adds up the coverage values, so 255 and 128 give 383. Both thicker strokes and a larger size
// raise the sum, so weights are comparable only at equal size.
int inkOf(const Glyph& g)
{
    int sum = 0;
    for (const uint8_t c : g.coverage)
        sum += c;
    return sum;
}

}  // namespace

TEST(FontFallback, AMissingFaceFallsBackToAnInstalledSansOfTheSameWeight)
{
    const Font bold(makeLogFont("Tahoma", -12, 700));
    EXPECT_FALSE(isEmbedded(bold.face())) << "the system has fonts";
    EXPECT_TRUE(isBold(bold.face())) << bold.face().file;

    const Font regular(makeLogFont("MS Sans Serif", -11, 400));
    EXPECT_FALSE(isEmbedded(regular.face()));
    EXPECT_FALSE(isBold(regular.face())) << regular.face().file;

    // Bold is heavier than regular at the same size.
    const Font regular12(makeLogFont("Tahoma", -12, 400));
    // Bold must have over a tenth more ink: a regular sum of 1000 needs more than 1100. The
    // multiplication comes first because 11 / 10 alone is 1 in integers.
    EXPECT_GT(inkOf(bold.glyph('H')), inkOf(regular12.glyph('H')) * 11 / 10);
}

TEST(FontFallback, AnUnnamedFaceStillFindsOne)
{
    // All fields are zero: no name, no height and no weight, yet a usable face and cell must
    // result.
    const Font font(LOGFONT{});
    EXPECT_FALSE(isEmbedded(font.face()));
    EXPECT_GT(font.cellHeight(), 0);
}

TEST(FontFallback, TheEmbeddedFaceStandsInForAFaceThatIsMissingOrDoesNotOpen)
{
    // Three ways to have no usable face: none given, a file that does not exist, and bytes that
    // are no font. The last leaves the file name empty, so its bytes are what counts.
    FontFace missingFile;
    missingFile.file = "no/such/font.ttf";
    FontFace notAFont;
    notAFont.bytes = {'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'};
    const std::optional<FontFace> cases[] = {std::nullopt, missingFile, notAFont};
    for (const auto& face : cases) {
        // The loop variable is a reference into the array, so the pointer difference is the index
        // of the case.
        SCOPED_TRACE(&face - cases);
        const Font font(makeLogFont("Tahoma", -12, 700), face);
        EXPECT_TRUE(isEmbedded(font.face()));
        EXPECT_GT(inkOf(font.glyph('H')), 0);
    }
}

#ifndef _WIN32
// A machine without fonts: fontconfig, started afresh in a child process with a configuration
// folder that holds no configuration, finds no font file.
TEST(FontFallbackDeathTest, WithoutInstalledFontsTheEmbeddedFaceIsUsed)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // the child starts afresh
    // The block runs in the child, so the changed environment and the exit do not touch this
    // process. The exit code carries the answer back, 0 meaning embedded. The folder is removed
    // before std::exit.
    EXPECT_EXIT(
        {
            namespace fs = std::filesystem;
            const fs::path folder = fs::temp_directory_path() /
                                    ("orbiview-no-fonts-" + std::to_string(std::random_device{}()));
            fs::create_directory(folder);
            setenv("FONTCONFIG_FILE", folder.c_str(), 1);
            const bool embedded = isEmbedded(Font(makeLogFont("Tahoma", -12, 700)).face());
            fs::remove(folder);
            std::exit(embedded ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
#endif

TEST(FontEmbedded, HasAGlyphForEveryCharacterOfWindows1252)
{
    // Kept in a variable declared before the OpenedFace, so the bytes are destroyed after the
    // FreeType face that reads them.
    const FontFace embedded = embeddedFace();
    const OpenedFace face(embedded);
    ASSERT_TRUE(face.get());
    // The counter is wider than a byte, so it can reach 0x100 and end the loop; an unsigned char
    // would wrap to 0.
    for (char32_t byte = 0x20; byte <= 0xFF; ++byte) {
        const char32_t code = unicodeFromWindows1252(static_cast<unsigned char>(byte));
        // DEL and the five bytes the code page leaves undefined (mapped to themselves).
        const bool undefined = byte == 0x7F || (byte >= 0x80 && byte < 0xA0 && code == byte);
        if (!undefined) {
            // FreeType returns index 0 for a character that the face has no glyph for.
            EXPECT_NE(FT_Get_Char_Index(face.get(), code), 0u) << std::hex << uint32_t(byte);
        }
    }
}

TEST(FontEmbedded, DrawsWindows1252TextInABoldFace)
{
    // Handing in the embedded face keeps the measurements below independent of the installed
    // fonts.
    const Font font(makeLogFont("Tahoma", -12, 700), embeddedFace());
    ASSERT_TRUE(isEmbedded(font.face()));
    EXPECT_TRUE(isBold(font.face()));
    EXPECT_FALSE(font.face().embolden);

    // A 12-pixel em: a cell a little larger, capitals about three quarters of it.
    EXPECT_GE(font.cellHeight(), 13);
    EXPECT_LE(font.cellHeight(), 16);
    EXPECT_GT(font.ascent(), font.cellHeight() / 2);
    EXPECT_LT(font.ascent(), font.cellHeight());
    EXPECT_GE(font.glyph('H').height, 8);
    EXPECT_LE(font.glyph('H').height, 10);

    // The escape ends at the r, which is no hexadecimal digit, so the text is six bytes long.
    const std::string_view text = "Z\xFCrich";
    int width = 0;
    for (const char c : text) {
        // Where char is signed, 0xFC would be -4 without the cast and would not select glyph 252.
        const Glyph& g = font.glyph(static_cast<unsigned char>(c));
        SCOPED_TRACE(c);
        EXPECT_GT(inkOf(g), 0);
        EXPECT_GE(g.advance, 4);
        EXPECT_LE(g.advance, 12);
        width += g.advance;
    }
    EXPECT_EQ(font.textWidth(text), width);
    // The u with a diaeresis: as wide as the u, its dots above it.
    const Glyph& u = font.glyph('u');
    const Glyph& uDiaeresis = font.glyph(0xFC);
    EXPECT_EQ(uDiaeresis.advance, u.advance);
    EXPECT_GT(uDiaeresis.top, u.top);
    EXPECT_GT(inkOf(uDiaeresis), inkOf(u));
}

TEST(FontSize, ANegativeHeightIsTheEmAPositiveOneTheCell)
{
    const Font em12(makeLogFont("Tahoma", -12, 700));
    // A capital's height is about three quarters of the em.
    const Glyph& h = em12.glyph('H');
    EXPECT_GE(h.height, 8);
    EXPECT_LE(h.height, 10);
    EXPECT_GE(em12.cellHeight(), 13);  // the cell is larger than the em
    EXPECT_LE(em12.cellHeight(), 16);
    EXPECT_LT(em12.ascent(), em12.cellHeight());

    for (const int cell : {10, 13, 20}) {
        const Font f(makeLogFont("Tahoma", cell));
        EXPECT_NEAR(f.cellHeight(), cell, 1) << cell;
    }
}

TEST(FontSize, TextWidthIsTheSumOfTheAdvances)
{
    const Font font(makeLogFont("MS Sans Serif", -11));
    EXPECT_EQ(font.textWidth(""), 0);
    EXPECT_EQ(font.textWidth("OK"), font.glyph('O').advance + font.glyph('K').advance);
    EXPECT_GT(font.textWidth("OK"), 0);
    EXPECT_EQ(font.glyph(' ').coverage.size(), 0u) << "a space has no ink, only an advance";
    EXPECT_GT(font.glyph(' ').advance, 0);
}

TEST(FontShared, OneFontPerDescription)
{
    const LOGFONT a = makeLogFont("MS Sans Serif", -11);
    LOGFONT b = a;
    // The name has 13 letters and its terminator is at index 13, so index 20 lies beyond it.
    b.lfFaceName[20] = 'x';  // after the name's end: the same description
    EXPECT_EQ(&sharedFont(a), &sharedFont(b));
    EXPECT_NE(&sharedFont(a), &sharedFont(makeLogFont("MS Sans Serif", -11, 400, true)));
}

TEST(Windows1252, MapsTheCodePageToUnicode)
{
    const std::pair<unsigned char, char32_t> cases[] = {
        {'A', U'A'},      {0x00, 0},        {0x7F, 0x7F},     {0x80, 0x20AC}, {0x81, 0x81},
        {0x8A, 0x0160},   {0x92, 0x2019},   {0x9F, 0x0178},   {0xA0, 0xA0},   {0xE9, 0xE9},
        {0xFF, 0xFF},
    };
    for (const auto& [byte, code] : cases)
        EXPECT_EQ(unicodeFromWindows1252(byte), code) << int(byte);
    // One byte may become two or three: 0xE9 gives C3 A9, and 0x80, first mapped to U+20AC, gives
    // E2 82 AC.
    EXPECT_EQ(utf8FromWindows1252("Caf\xE9 \x80"), "Caf\xC3\xA9 \xE2\x82\xAC");
    EXPECT_EQ(utf8FromWindows1252(""), "");
}
