#pragma once
// The viewer's mouse and key controls and a screen saver's switches, as the help of the viewer
// and of orbiview-pack lists them (the key map itself: src/panel/PanelInput.cpp).

inline constexpr const char* VIEWER_CONTROLS_HELP =
    "In the viewer:\n"
    "  drag with the left mouse button    turn the view; it follows smoothly and coasts after the\n"
    "                                     release\n"
    "  mouse wheel                        zoom; towards you widens the view\n"
    "  keypad + or Shift                  zoom in\n"
    "  keypad - or Ctrl                   zoom out\n"
    "  arrows, keypad 4 6 8 2, W A S D    turn the view left, right, up, down\n"
    "  Space or Enter                     start or stop the automatic rotation\n"
    "  I                                  next sampling mode (the --interpolation modes in turn)\n"
    "  T                                  show the view again\n"
    "  Escape or Backspace                close\n"
    "A player file made with --screen-saver follows the screen-saver switches: /s shows it full\n"
    "screen (a key or a click ends it), /c or no switch shows the information dialog, /p ID shows\n"
    "a preview in the window ID. On Linux, -root draws into the window that XSCREENSAVER_WINDOW\n"
    "names (else the root window) and -window-id ID into the window ID; SIGTERM ends it.\n";
