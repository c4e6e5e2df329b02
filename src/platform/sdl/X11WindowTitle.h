#pragma once
// A window's caption on X11, set beside SDL: SDL converts the title through the C library's
// locale and, in a locale that cannot hold a character of it (the "C" locale of a program that
// never sets one), leaves the caption as it was. Kept apart from our headers: Xlib's names
// (Font, Window, None, ...) clash with ours.

#include <SDL.h>

#include <string>

// On X11 (else nothing), sets the caption of SDL's window: _NET_WM_NAME and _NET_WM_ICON_NAME as
// UTF-8, WM_NAME and WM_ICON_NAME as Latin-1 (a character outside it as '?'). utf8 is the caption
// in UTF-8.
void setX11Caption(SDL_Window* window, const std::string& utf8);
