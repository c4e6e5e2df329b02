// Files that libjpeg refused, told by what they are.

#include "FileKind.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace {

using namespace std::string_view_literals;

// The length comes from the view, so zero bytes inside a signature are copied too.
std::vector<uint8_t> bytesOf(std::string_view text)
{
    return {text.begin(), text.end()};
}

TEST(FileKindTest, KnownSignaturesAreNamed)
{
    struct Case {
        // The sv literals carry their length: "GIF89a\x10\0"sv has 8 bytes, while a plain C string
        // would end before its zero.
        std::string_view start;
        std::optional<std::string> kind;
    };
    const Case cases[] = {
        {""sv, "empty"},
        {"\x89PNG\r\n\x1a\n\0\0\0\rIHDR"sv, "a PNG picture"},
        {"GIF89a\x10\0"sv, "a GIF picture"},
        {"GIF87a\x10\0"sv, "a GIF picture"},
        {"BM\x36\0\x0c\0\0\0"sv, "a BMP picture"},
        {"II*\0\x08\0\0\0"sv, "a TIFF picture"},
        {"MM\0*\0\0\0\x08"sv, "a TIFF picture"},
        {"RIFF\x24\0\0\0WEBPVP8 "sv, "a WebP picture"},
        {"%PDF-1.7\n%\xe2\xe3\xcf\xd3\n"sv, "a PDF document"},
        {"Harbour at dawn\r\n\tsecond line\n"sv, "a text file"},
        {"Caf\xc3\xa9 \xe6\xb8\xaf"sv, "a text file"},  // UTF-8
        // Not recognised: libjpeg's words are kept.
        {"RIFF\x24\0\0\0WAVEfmt "sv, std::nullopt},  // a RIFF file that is no WebP
        {"\x89PNG\r\n\x1a"sv, std::nullopt},         // a signature cut short
        {"\xff\xd8\xff\xe0\0\x10JFIF"sv, std::nullopt},
        {"X\xd8\xff\xe0\0\x10JFIF"sv, std::nullopt},  // a JPEG whose first byte is damaged
        {"text, then\x01 a control byte"sv, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start));
        EXPECT_EQ(fileKind(bytesOf(c.start)), c.kind);
    }
}

// The zero byte at index 512 lies just behind the examined part, so the file still counts as text.
// Moved to index 511, the last of the first 512 bytes, it is seen and the kind is no longer known.
TEST(FileKindTest, TextIsJudgedByItsFirstBytesOnly)
{
    std::vector<uint8_t> text(512, 'a');
    text.push_back(0);
    EXPECT_EQ(fileKind(text), "a text file");
    text[511] = 0;
    EXPECT_EQ(fileKind(text), std::nullopt);
}

// A recognised kind replaces the decoder's message, which then does not appear in the sentence;
// with an unknown kind the message is put at the end.
TEST(FileKindTest, SentenceNamesTheFileAndKeepsLibjpegsWordsForTheRest)
{
    EXPECT_EQ(unreadablePicture("harbour.png", bytesOf("\x89PNG\r\n\x1a\n"sv), "Not a JPEG file"),
              "harbour.png is a PNG picture; Orbiview shows JPEG pictures.");
    // No bytes at all count as the kind "empty", which fits the same sentence. The first argument
    // is used word for word, so it may be a phrase as well as a file name.
    EXPECT_EQ(unreadablePicture("The panorama in harbour.exe", {}, "Empty input file"),
              "The panorama in harbour.exe is empty; Orbiview shows JPEG pictures.");
    // These bytes begin as a JPEG should, which fileKind does not name, so the sentence falls back
    // to the message passed in.
    const std::vector<uint8_t> jpeg = bytesOf("\xff\xd8\xff\xdb"sv);
    EXPECT_EQ(unreadablePicture("harbour.jpg", jpeg, "Bogus marker length"),
              "harbour.jpg cannot be read as a JPEG picture: Bogus marker length");
}

} // namespace
