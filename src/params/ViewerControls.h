#pragma once
// The viewer's mouse and key controls as its help lists them: the overlay of F1, the viewer's
// --help and orbiview-pack's --help (the key map itself: src/panel/PanelInput.cpp).

struct ViewerControl {
    const char* input;
    const char* action;
};

inline constexpr ViewerControl VIEWER_CONTROLS[] = {
    {"drag with the left mouse button", "turn the view; it follows smoothly and coasts"},
    {"mouse wheel", "zoom; towards you widens the view"},
    {"+ or Shift, - or Ctrl", "zoom in, zoom out (main row or keypad)"},
    {"arrows, keypad 4 6 8 2, W A S D", "turn the view left, right, up, down"},
    {"Home", "return to the start view"},
    {"Space or Enter", "start or stop the automatic rotation"},
    {"I", "next sampling mode (the --interpolation modes in turn)"},
    {"T", "show the view again"},
    {"F11 or Alt+Enter", "full screen on or off"},
    {"F1 or ?", "show or hide this list"},
    {"Escape", "leave full screen, else close"},
    {"Backspace", "close"},
};
