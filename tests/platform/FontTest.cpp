#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <filesystem>

#include "Font.h"
#include "Windows1252.h"

namespace {

// Whether the face file is a bold face (or one fontconfig asked us to embolden: then the
// rendered stems are wider than the regular face's, checked separately).
bool faceIsBold(const std::string& file)
{
    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library))
        return false;
    bool bold = false;
    if (FT_New_Face(library, file.c_str(), 0, &face) == 0) {
        bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return bold;
}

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
    ASSERT_TRUE(std::filesystem::exists(bold.faceFile())) << bold.faceFile();
    EXPECT_TRUE(faceIsBold(bold.faceFile())) << bold.faceFile();

    const Font regular(makeLogFont("MS Sans Serif", -11, 400));
    ASSERT_TRUE(std::filesystem::exists(regular.faceFile()));
    EXPECT_FALSE(faceIsBold(regular.faceFile())) << regular.faceFile();

    // Bold is heavier than regular at the same size.
    const Font regular12(makeLogFont("Tahoma", -12, 400));
    EXPECT_GT(inkOf(bold.glyph('H')), inkOf(regular12.glyph('H')) * 11 / 10);
}

TEST(FontFallback, AnUnnamedFaceStillFindsOne)
{
    const Font font(LOGFONT{});
    EXPECT_TRUE(std::filesystem::exists(font.faceFile()));
    EXPECT_GT(font.cellHeight(), 0);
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
    EXPECT_EQ(utf8FromWindows1252("Caf\xE9 \x80"), "Caf\xC3\xA9 \xE2\x82\xAC");
    EXPECT_EQ(utf8FromWindows1252(""), "");
}
