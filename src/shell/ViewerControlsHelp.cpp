/*
 * Builds the help text from the VIEWER_CONTROLS table, one line per entry, followed by fixed text
 * on the screen-saver switches.
 */
#include "ViewerControlsHelp.h"

#include <algorithm>

#include "ViewerControls.h"

std::string viewerControlsHelp()
{
    std::string help = "In the viewer:\n";
    for (const ViewerControl& control : VIEWER_CONTROLS) {
        std::string line = "  " + std::string(control.input);
        // Actions start at column 37, or one space after a longer input: 20 characters grow to 37,
        // 40 to 41.
        line.resize(std::max<size_t>(line.size() + 1, 37), ' ');
        help += line + control.action + "\n";
    }
    return help +
           "A player file made with --screen-saver follows the screen-saver switches: /s shows it full\n"
           "screen (a key or a click ends it), /c or no switch shows the information dialog, /p ID shows\n"
           "a preview in the window ID. On Linux, -root draws into the window that XSCREENSAVER_WINDOW\n"
           "names (else the root window) and -window-id ID into the window ID; SIGTERM ends it.\n";
}
