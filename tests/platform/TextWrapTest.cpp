// Text broken into lines, measured here one pixel per character.

#include "TextWrap.h"

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

// Blanks at a break or at either end vanish, while a newline always breaks and may leave an empty
// line. A word wider than the line is cut: "/very/long/path" in 6 gives "/very/", "long/p", "ath".
// Even width 0 takes one character per line.
TEST(TextWrap, LinesBreakBeforeTheWordThatWouldNotFit)
{
    const struct {
        const char* text;
        int width;
        Lines lines;
    } cases[] = {
        {"fits on one", 11, {"fits on one"}},
        {"the file is cut short", 10, {"the file", "is cut", "short"}},
        {"spaces   at the break", 8, {"spaces", "at the", "break"}},
        {"  lead and trail  ", 20, {"lead and trail"}},
        {"a /very/long/path here", 6, {"a", "/very/", "long/p", "ath", "here"}},
        {"one\ntwo three", 20, {"one", "two three"}},
        {"above\n\nbelow", 20, {"above", "", "below"}},
        {"", 10, {""}},
        {"wide", 0, {"w", "i", "d", "e"}},
    };
    // A line may fill its width exactly: "fits on one" has 11 characters.
    const auto width = [](std::string_view text) { return int(text.size()); };
    for (const auto& c : cases)
        EXPECT_EQ(wrapText(c.text, c.width, width), c.lines) << '"' << c.text << "\" in " << c.width;
}

}  // namespace
