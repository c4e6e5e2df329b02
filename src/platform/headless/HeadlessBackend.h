#pragma once
// A backend without a display, for tests: a window is an in-memory Surface of its form's client
// size; invalidate and cursor requests (from any thread) are recorded and carried out on the
// thread that pumps them (pumpPaints, or run); message boxes, cursors and the icon are recorded
// instead of shown. Tests deliver input with Form::mouseInput / keyInput or Control::Dispatch.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Application.h"
#include "Backend.h"
#include "Control.h"

class HeadlessWindow;

class HeadlessBackend : public Backend {
public:
    HeadlessBackend();
    ~HeadlessBackend() override;

    std::unique_ptr<NativeWindow> createWindow(Form& form) override;
    // Carries out pending requests as they arrive until quit() or until no window is shown.
    void run(Application& app) override;
    void quit() override;
    // Records the box and returns true, as a native box that was dismissed at once.
    bool messageBox(const std::string& title, const std::string& text) override;
    void showCursor(int16_t index, const Picture* picture) override;
    void setIcon(const Picture& icon) override;
    double displayScale() const override { return scale; }

    // What the tests look at. Main thread (the thread that runs the forms).

    // Runs the pending Paint calls (one per invalidated window) and cursor refreshes; returns
    // how many windows were painted.
    int pumpPaints();
    // The size a maximized borderless window takes (the screen); 1280 x 800 unless set.
    void setScreenSize(int width, int height);
    // The display scale the backend reports; 1 unless set.
    void setDisplayScale(double factor) { scale = factor; }
    // A resize by the user: the window's new client size, reported to the form and invalidated.
    void resize(Form& form, int width, int height);

    // The pixels of the form's window (null while it has none).
    Surface* surface(const Form& form) const;
    // How often the window was invalidated, and presented to (ReleaseDC), so far.
    int invalidateCount(const Form& form) const;
    int presentCount(const Form& form) const;
    bool shown(const Form& form) const;
    bool captured(const Form& form) const;

    struct CursorShown {
        int16_t index = 0;
        bool hasPicture = false;  // a picture of the cursor table, not a system cursor
    };
    // The cursors shown so far, in order; the last one is on screen.
    const std::vector<CursorShown>& cursorsShown() const { return cursors; }
    int16_t lastCursor() const { return cursors.empty() ? crDefault : cursors.back().index; }

    struct MessageBoxShown {
        std::string title, text;
    };
    const std::vector<MessageBoxShown>& messageBoxes() const { return boxes; }
    const Picture* icon() const { return iconSet ? &appIcon : nullptr; }

private:
    friend class HeadlessWindow;
    HeadlessWindow* find(const Form& form) const;
    int shownCount() const;

    // Shared with the threads that invalidate.
    mutable std::mutex mutex;
    std::condition_variable wake;
    bool quitRequested = false;
    std::vector<HeadlessWindow*> windows;

    // Main thread.
    int screenWidth = 1280, screenHeight = 800;
    double scale = 1.0;
    std::vector<CursorShown> cursors;
    std::vector<MessageBoxShown> boxes;
    Picture appIcon;
    bool iconSet = false;
};

std::unique_ptr<HeadlessBackend> makeHeadlessBackend();
