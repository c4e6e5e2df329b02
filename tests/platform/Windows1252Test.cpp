// UTF-8 into Windows-1252; the other way is tested with the fonts (FontTest).

#include "Windows1252.h"

#include <gtest/gtest.h>

namespace {

TEST(Windows1252, EveryByteComesBackFromItsCodePoint)
{
    for (unsigned byte = 0; byte < 256; ++byte) {
        const std::string single(1, char(byte));
        std::string back;
        ASSERT_EQ(windows1252FromUtf8(utf8FromWindows1252(single), back), std::nullopt) << byte;
        EXPECT_EQ(back, single) << byte;
    }
}

TEST(Windows1252, CharactersOutsideTheCodePageHaveNoByte)
{
    for (const char32_t c : {0x80u, 0x9Fu, 0x100u, 0x4E2Du, 0xFFFDu, 0x1F30Au})
        EXPECT_EQ(windows1252FromUnicode(c), std::nullopt) << unsigned(c);
}

// Text to show keeps what the code page has and marks the rest, one '?' for each character or
// stray byte.
TEST(Windows1252, ShownTextMarksWhatTheCodePageLacks)
{
    const struct {
        std::string utf8, shown;
    } cases[] = {
        {"plain", "plain"},
        {"caf\xC3\xA9 \xE2\x82\xAC", "caf\xE9 \x80"},
        {"\xE4\xB8\xAD.jpg", "?.jpg"},
        {"\xF0\x9F\x8C\x8A", "?"},
        {"a\xFF" "b\xC3", "a?b?"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(windows1252Shown(c.utf8), c.shown) << c.utf8;
}

} // namespace
