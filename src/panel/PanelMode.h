#pragma once
// How the panel treats input and the pointer, decided by the start-up when it makes the panel.

// Viewer: dragging, keys and the wheel move the view. ScreenSaver: a running screen saver, which
// hides the pointer and ends on any key, press or real mouse move.
enum class PanelMode { Viewer, ScreenSaver };
