#pragma once
// How a player file runs, chosen from its record and its command line. A screen saver follows
// the Windows screen-saver command line ("/s" full screen, "/c" or nothing the information
// dialog, "/p ID" drawn into the window with that id) and that of the Linux screen-saver
// frameworks ("-root" drawn into the window that XSCREENSAVER_WINDOW names, else into the root
// window; "-window-id ID" into that window). Anything else runs nothing. Window ids are decimal,
// or hex behind "0x".

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class RunMode {
    Viewer,        // the viewer's window, or a screen saver's full screen
    Dialog,        // the screen saver's information dialog
    InWindow,      // the screen saver drawn into a window of another program
    InRootWindow,  // the same, into the root window
    Nothing,
};

struct RunChoice {
    RunMode mode = RunMode::Nothing;
    uint64_t window = 0;  // InWindow: the window's id, never 0
    bool operator==(const RunChoice&) const = default;
};

// A window's id: decimal digits, or hex digits behind "0x"; 0 for anything else (a sign, a space,
// nothing, more than 64 bits).
uint64_t windowIdOf(std::string_view text);

// argumentText: the command line behind the program's name; arguments: the same, split.
// hostWindow: the value of XSCREENSAVER_WINDOW, or null when it is not set.
RunChoice chooseRun(const std::string& argumentText, const std::vector<std::string>& arguments,
                    bool screenSaver, const char* hostWindow);
