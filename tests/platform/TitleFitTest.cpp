/*
 * Runs fitTitle over a table of titles and pixel widths, with a made-up width function in place of
 * a font so that each expected cut can be worked out by hand.
 */
#include "TitleFit.h"

#include <gtest/gtest.h>

namespace {

// One pixel a byte, but five for 'W' and three for the ellipsis.
int fakeWidth(std::string_view text)
{
    // "Har" and the ellipsis take 3 + 3 = 6; "WW" and the ellipsis would take 13.
    int width = 0;
    for (const char c : text)
        width += c == 'W' ? 5 : c == TITLE_ELLIPSIS ? 3 : 1;
    return width;
}

TEST(TitleFit, KeepsTheLongestBeginningThatFitsWithTheEllipsis)
{
    struct Case {
        const char* title;
        int maxWidth;
        const char* expected;
    };
    const Case cases[] = {
        {"Harbour", 7, "Harbour"},
        {"", 0, ""},
        {"Harbour", 6, "Har\x85"},
        {"Big harbour", 7, "Big\x85"},  // the space before the cut goes
        {"Harbour", 3, "\x85"},
        {"Harbour", 2, ""},
        {"Harbour", -1, ""},
        {"WWW abc", 12, "W\x85"},
        {"Z\xFCrich \x97 360\xB0", 9, "Z\xFCrich\x85"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.title) + " in " + std::to_string(c.maxWidth));
        const std::string fitted = fitTitle(c.title, c.maxWidth, fakeWidth);
        EXPECT_EQ(fitted, c.expected);
        // A negative limit counts as 0, the width of the empty result.
        EXPECT_LE(fakeWidth(fitted), std::max(c.maxWidth, 0));
    }
}

} // namespace
