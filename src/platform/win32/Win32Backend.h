#pragma once
// The Win32 backend: windows, the message loop, cursors, the icon, message boxes and presenting
// through GDI (a DIB section per window). One per process. Main thread.

#include <cstdint>
#include <memory>

#include "Backend.h"

class Form;

// Registers the window class and asks for a 1 ms timer resolution (the render thread paces
// its passes at 10 ms) until the backend goes. Throws Exception when the system refuses the
// class, std::logic_error when a Win32 backend exists already.
std::unique_ptr<Backend> makeWin32Backend();

// The native window of form inside the window hwnd of another program (a screen-saver
// preview's host), for Form::attachWindow: a child window of ours that follows the host's client
// size; the form is closed when the host goes. Null when there is no Win32 backend or hwnd
// names no window.
std::unique_ptr<NativeWindow> wrapForeignWindow(Form& form, uint64_t hwnd);
