#pragma once
// How much larger than at 96 dots per inch the user interface is drawn on the display: the title,
// the overlays, the cursors and the dialog follow the desktop's setting. Pure functions, so that
// each backend only gathers the settings.

#include <string_view>

// A factor as used: at least 1 (a small setting does not shrink the text), rounded down to a
// quarter, at most 4. Anything not a number gives 1.
double usableScale(double factor);

// The factor of a dots-per-inch setting (96 is 1).
double scaleOfDpi(double dpi);

// The factor of the desktop's settings, the first one that is set and readable: the Xft.dpi
// line of the X resources (the resource manager's text, empty when there is none), GDK_SCALE
// (a whole number; null when unset), the display's dots per inch (0 when unknown).
double desktopScale(std::string_view xResources, const char* gdkScale, double displayDpi);

// A factor as a whole multiple, for pictures that are enlarged pixel by pixel (the cursors).
int wholeScale(double factor);

// A length of 96 dots per inch (a margin, a font's height, a window's size) on the display: times
// the factor, to the nearest pixel.
int scaledLength(int length, double factor);
