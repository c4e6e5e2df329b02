#pragma once
// A native window of the SDL backend: the appearance of its form, its presentable pixels (SDL's
// window surface), and the requests other threads make of it.

#include <SDL.h>

#include <atomic>
#include <memory>

#include "Backend.h"
#include "SdlState.h"

class SdlWindow : public NativeWindow {
public:
    // Takes over window (destroys it with this object; a foreign one stays its owner's).
    SdlWindow(SdlState& state, Form& form, SDL_Window* window, bool foreign);
    ~SdlWindow() override;

    void show() override;
    void hide() override;
    void setCaption(const std::string& caption) override;
    int clientWidth() const override;
    int clientHeight() const override;
    std::unique_ptr<Surface> lockSurface(const Rect& r) override;
    void present(const Rect& r) override;
    void captureMouse(bool capture) override;
    void setFocus(Control* control) override { focused = control; }
    Control* focus() const override { return focused; }
    void invalidate() override;
    void cursorChanged() override;

    // Main thread: the requests arrive.
    void paintRequested();
    void cursorRequested();
    void applyIcon(const Picture& icon);

    Form& form;
    bool visible = false;

private:
    void push(SdlState::Request request, std::atomic<bool>& pending);
    // caption: Windows-1252.
    void applyCaption(const std::string& caption);
    // Places a window of client size width x height with the given frame as its form says.
    void place(int width, int height, int top, int left, int bottom, int right);
    void flush(const Rect& r);

    SdlState& state;
    SDL_Window* window;
    uint32_t id;
    bool foreign;
    Control* focused = nullptr;
    // Any thread: at most one pending request of each kind.
    std::atomic<bool> paintPending{false}, cursorPending{false};
    // A paint presents once, when it is done: the union of what it presented.
    bool painting = false;
    Rect dirty;
    // Our pixels when the window surface is not XRGB8888; converted when presented.
    std::unique_ptr<Surface> staging;
};
