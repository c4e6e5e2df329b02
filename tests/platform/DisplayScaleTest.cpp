// The display scale from the desktop's settings, and the cursors' enlargement by it.

#include <gtest/gtest.h>

#include "DisplayScale.h"
#include "PictureScale.h"

namespace {

struct Settings {
    const char* xResources;
    const char* gdkScale;  // null: unset
    double displayDpi;
    double scale;
};

// Xft.dpi first, then GDK_SCALE, then the display's dots per inch; unreadable settings are
// passed over; factors below 1 count as 1, the rest go down to a quarter and stop at 4.
constexpr Settings CASES[] = {
    {"Xft.dpi:\t96\n", nullptr, 0, 1.0},
    {"Xft.dpi:\t144\n", nullptr, 0, 1.5},
    {"Xft.dpi:\t192\n", "3", 288, 2.0},
    {"Xft.dpi:\t250\n", nullptr, 0, 2.5},
    {"Xft.dpi:\t72\n", "2", 0, 1.0},
    {"Xft.dpi:\t1000\n", nullptr, 0, 4.0},
    {"Xft.antialias:\t1\nXft.dpi:\t192\nXft.hinting:\t1\n", nullptr, 0, 2.0},
    {"Xft.dpi:\tlarge\n", "2", 0, 2.0},
    {"Xft.dpi:\t192px\n", nullptr, 96, 1.0},
    {"Xft.dpi:\t-192\n", nullptr, 0, 1.0},
    {"Xft.dpis:\t192\n", nullptr, 0, 1.0},
    {"", "2", 0, 2.0},
    {"", "2.5", 192, 2.0},
    {"", "0", 0, 1.0},
    {"", nullptr, 110, 1.0},
    {"", nullptr, 192, 2.0},
    {"", nullptr, 0, 1.0},
};

TEST(desktopScale, SettingsInTurn)
{
    for (const Settings& settings : CASES) {
        SCOPED_TRACE(testing::Message() << "resources \"" << settings.xResources << "\", GDK_SCALE "
                                        << (settings.gdkScale ? settings.gdkScale : "unset")
                                        << ", " << settings.displayDpi << " dpi");
        EXPECT_EQ(desktopScale(settings.xResources, settings.gdkScale, settings.displayDpi),
                  settings.scale);
    }
}

TEST(wholeScale, NearestWholeFactor)
{
    EXPECT_EQ(wholeScale(1.0), 1);
    EXPECT_EQ(wholeScale(1.25), 1);
    EXPECT_EQ(wholeScale(1.5), 2);
    EXPECT_EQ(wholeScale(2.5), 3);
    EXPECT_EQ(wholeScale(0.5), 1);
    EXPECT_EQ(wholeScale(9.0), 4);
}

// Every pixel repeated factor times across and down; the hot spot keeps its place.
TEST(enlarged, PixelsRepeatedAndTheHotSpotMoved)
{
    Picture small;
    small.width = 2;
    small.height = 1;
    small.hotX = 1;
    small.hotY = 0;
    small.pixels = {0xFF0000FF, 0x80FFFFFF};
    const Picture large = enlarged(small, 2);
    EXPECT_EQ(large.width, 4);
    EXPECT_EQ(large.height, 2);
    EXPECT_EQ(large.hotX, 2);
    EXPECT_EQ(large.hotY, 0);
    const std::vector<uint32_t> expected = {0xFF0000FF, 0xFF0000FF, 0x80FFFFFF, 0x80FFFFFF,
                                            0xFF0000FF, 0xFF0000FF, 0x80FFFFFF, 0x80FFFFFF};
    EXPECT_EQ(large.pixels, expected);
    EXPECT_EQ(enlarged(small, 1), small);
}

}  // namespace
