#pragma once
// A foreign X11 window (the host of a screen-saver preview, or the root window) followed through
// SDL's own connection. SDL asks for no events of a window it did not make, so without this it
// would not see the host resize, need repainting or go away. Kept apart from our headers: Xlib's
// names (Font, Window, None, ...) clash with ours.

#include <SDL.h>

#include <cstdint>

// Main thread, once SDL has wrapped the window. Asks for its size changes and exposures (they
// reach SDL as its window events) and for its destruction (an SDL_SYSWMEVENT, enabled here, that
// destroyedForeignWindow recognises). From then on the X errors about that window which
// requests racing its destruction cause are ignored, instead of ending the process through
// Xlib's default handler. False when SDL's window is not an X11 one.
bool followForeignWindow(SDL_Window* window);

// Main thread: the SDL window id of a followed window whose destruction this event reports, or
// 0 for any other event.
uint32_t destroyedForeignWindow(const SDL_Event& event);

// The root window of the display's default screen (where a screen saver may draw), 0 when the
// display cannot be opened.
uint64_t x11RootWindow();
