#pragma once
// What a backend provides to the platform layer: native windows, the event loop that turns native
// events into Messages for controls, cursors, the icon and, where the window system has them,
// its own message boxes. One backend per process, chosen by the shell (sdl/, win32/) or by tests
// (headless/).

#include <cstdint>
#include <memory>
#include <string>

#include "Surface.h"

class Application;
class Control;
class Form;
struct Picture;

class NativeWindow {
public:
    virtual ~NativeWindow() = default;

    // Main thread. Maps the window as its form's properties say (size, border, position, caption,
    // topmost, full screen for a maximized borderless form); a foreign window is left as it is.
    virtual void show() = 0;
    virtual void hide() = 0;
    // caption: Windows-1252 text.
    virtual void setCaption(const std::string& caption) = 0;
    virtual int clientWidth() const = 0;
    virtual int clientHeight() const = 0;
    // The presentable pixels of the client rectangle r (GetDC), or null; present shows the
    // pixels of r written since (ReleaseDC).
    virtual std::unique_ptr<Surface> lockSurface(const Rect& r) = 0;
    virtual void present(const Rect& r) = 0;
    // Mouse moves outside the window keep arriving while captured (Form::mouseInput routes them).
    virtual void captureMouse(bool capture) = 0;
    // The control that receives the window's keys (null: the form).
    virtual void setFocus(Control* control) = 0;
    virtual Control* focus() const = 0;

    // Any thread: ask for a paint of the whole client (no erase), and for the pointer to be
    // shown again after a control's Cursor changed. Both are carried to the main thread.
    virtual void invalidate() = 0;
    virtual void cursorChanged() = 0;
};

class Backend {
public:
    virtual ~Backend() = default;

    // Main thread. A hidden window for the form (its properties as they are now); throws
    // Exception when the window system refuses.
    virtual std::unique_ptr<NativeWindow> createWindow(Form& form) = 0;
    // Main thread. The message loop: turns native events into Form input, paints invalidated
    // windows (Form::Paint) and catches the errors of handlers (Application::HandleException);
    // returns after quit() or when no window is shown. A handler may run it again (a modal form,
    // Form::ShowModal): quit() then ends the innermost run.
    virtual void run(Application& app) = 0;
    // Any thread. Ends run().
    virtual void quit() = 0;
    // Main thread. The window system's own modal message box with an error icon: shows it and
    // returns true once it is dismissed. title and text are UTF-8. False at once where the
    // backend has none: the application then shows its own (MessageDialog.h).
    virtual bool messageBox(const std::string& /*title*/, const std::string& /*text*/)
    {
        return false;
    }
    // Main thread. SetCursor: the picture of the cursor table at index, or, without a picture,
    // the system's cursor for that index (crDefault: the arrow, crHandPoint: the hand, -1: the
    // pointer hidden, anything else: the arrow).
    virtual void showCursor(int16_t index, const Picture* picture) = 0;
    // Main thread. The icon of every window, those made later included.
    virtual void setIcon(const Picture& icon) = 0;
    // Main thread. The id of the window that is the whole screen (X11's root window), as a
    // foreign window's id; 0 where the window system has none.
    virtual uint64_t rootWindow() const { return 0; }
    // Main thread. Whether a shown window reaches someone who can answer it: false without a
    // display (SDL's dummy driver), where no message box is shown, since none would be dismissed.
    virtual bool hasDisplay() const { return true; }
    // How much larger than at 96 dots per inch the display wants text and pictures drawn
    // (DisplayScale.h), as found when the backend was made.
    virtual double displayScale() const { return 1.0; }
};
