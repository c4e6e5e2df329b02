#pragma once
// The entry point of the player: reads the record of the own file, chooses the run mode from the
// record and the command line, makes the window of that mode and runs the message loop.

#include <functional>
#include <memory>
#include <string>
#include <vector>

class Backend;
class Form;
class NativeWindow;

// The window system as the start-up needs it.
struct WindowSystem {
    // Opens it; called only when a window is to be made.
    std::function<std::unique_ptr<Backend>()> makeBackend;
    // A window of another program (a screen-saver preview's host) for a form; null when the id
    // names no window.
    std::function<std::unique_ptr<NativeWindow>(Form&, uint64_t)> wrapForeignWindow;
};

// argumentText: the command line without the program's name. arguments: the same, split (used
// only by the bare viewer, which takes a JPEG and record options). Returns the exit code.
int orbiviewMain(const std::string& argumentText, const std::vector<std::string>& arguments,
                 const WindowSystem& windowSystem);
