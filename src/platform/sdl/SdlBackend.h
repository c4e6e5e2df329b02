#pragma once
// The SDL2 backend: windows, events, cursors and presenting through SDL's window
// surface (X11 and Wayland). One per process. Main thread.

#include <cstdint>
#include <memory>

#include "Backend.h"

class Form;

// Starts SDL's video. Throws Exception when there is no display to open, std::logic_error when
// an SDL backend exists already.
std::unique_ptr<Backend> makeSdlBackend();

// Wraps an existing X11 window (a screen-saver preview's host) as the native window of form, for
// Form::attachWindow. Null when there is no SDL backend, the video driver is not X11, or the id
// names no window.
std::unique_ptr<NativeWindow> wrapForeignWindow(Form& form, uint64_t x11WindowId);
