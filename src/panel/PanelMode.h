#pragma once
// How the panel treats input and the pointer, decided by the start-up when it makes the panel.

// Viewer: dragging, keys and the wheel move the view. ScreenSaver: a running screen saver, which
// hides the pointer and ends on a key or a mouse press; moving the mouse does not end it.
enum class PanelMode { Viewer, ScreenSaver };
