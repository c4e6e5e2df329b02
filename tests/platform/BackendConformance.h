#pragma once
// What every backend must do, tested once per backend (BackendConformanceTest.cpp): a driver per
// backend makes the backend and does or looks at, in the window system's own terms, what the
// tests ask for. A backend's own test file defines its driver, instantiates the suite with it and
// tests what only that backend does.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <ostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Application.h"
#include "Backend.h"
#include "Form.h"

// A backend's native window, as its driver names it (an SDL_Window*, an HWND).
using NativeHandle = uintptr_t;

struct Appearance {
    Rect outer, client;  // the frame's rectangle on the screen; the client's size
    Rect screen;         // the screen the window is on
    bool captioned, resizable, topmost, fullScreen;
};

class BackendDriver {
public:
    virtual ~BackendDriver() = default;

    // The backend's name, which the tests' names end in.
    virtual const char* name() const = 0;

    // Null when windows cannot be made here (the suite skips then).
    virtual std::unique_ptr<Backend> makeBackend() const = 0;
    // The shown or hidden window whose caption (Windows-1252) is that; 0 for none.
    virtual NativeHandle windowTitled(const std::string& caption) const = 0;
    virtual bool isShown(NativeHandle window) const = 0;
    virtual Appearance appearance(NativeHandle window) const = 0;
    // The colour (0x00BBGGRR) that the window shows at x, y of its client.
    virtual COLORREF pixelShown(NativeHandle window, int x, int y) const = 0;

    // Input as the window system delivers it, queued for the loop, to the window's focus.
    virtual void pushKey(NativeHandle window, int virtualKey, bool repeat) const = 0;
    virtual void pushLeftButton(NativeHandle window, bool down, int clicks, int x, int y) const = 0;
    // One notch of the wheel towards the user.
    virtual void pushWheelNotch(NativeHandle window) const = 0;
    // The close box of the window's frame, queued.
    virtual void pushClose(NativeHandle window) const = 0;

    // The ways the window system takes a drag from a window (the release never comes), by name.
    virtual std::vector<std::string> dragLosses() const = 0;
    // Takes the drag from the window that way, now or queued for the loop.
    virtual void loseDrag(NativeHandle window, size_t way) const = 0;

    // The cursor the window's client shows now, as the system asks for it; none where this
    // backend cannot tell (then the cursor is only shown, not looked at).
    virtual std::optional<uintptr_t> cursorShown(NativeHandle window) const = 0;
    // The system's own cursor for crDefault or crHandPoint.
    virtual uintptr_t systemCursor(int16_t index) const = 0;
    // Whether the window carries an icon of ours; none where this backend cannot tell.
    virtual std::optional<bool> showsIcon(NativeHandle window) const = 0;

    // Dismisses the error box that the application shows while the returned object lives;
    // the object tells whether one came (none where this backend shows no box here).
    class ErrorBoxes {
    public:
        virtual ~ErrorBoxes() = default;
        virtual std::optional<bool> seen() const = 0;
    };
    virtual std::unique_ptr<ErrorBoxes> dismissErrorBoxes() const = 0;

    // wrapForeignWindow of this backend, and an id that names no window of its window system.
    virtual std::unique_ptr<NativeWindow> wrapForeign(Form& form, uint64_t id) const = 0;
    virtual uint64_t noWindow() const = 0;
};

// A control that records the messages it gets (mouse moves aside: the system sends some of its
// own when windows map) and paints itself 0x00112233.
class Probe : public Control {
public:
    static constexpr COLORREF COLOR = 0x00112233;

    std::vector<Message> seen;
    int paints = 0;
    std::function<void(Probe&)> onPaint;
    std::function<void(const Message&)> onMessage;

    void Dispatch(Message& message) override;
    void Paint() override;
    std::vector<uint32_t> kinds() const;
};

// Each test with the driver's backend set, and the forms and the backend gone afterwards.
class BackendFixture : public testing::Test {
protected:
    explicit BackendFixture(const BackendDriver& driver) : driver(driver) {}
    void SetUp() override;
    void TearDown() override;

    // A form of 64 x 48 with a probe over its client; the first one made is the main form.
    Form* formWithProbe(Probe*& probe, const std::string& caption);
    // Runs the backend's loop until done() holds, looking every few milliseconds; false after
    // limit without.
    static bool runUntil(const std::function<bool()>& done,
                         std::chrono::milliseconds limit = std::chrono::seconds(5));
    // Runs the backend's loop for that long.
    static void runFor(std::chrono::milliseconds time);

    const BackendDriver& driver;
};

// A test's name ends in the backend's name, not in the driver's address.
inline void PrintTo(const BackendDriver* driver, std::ostream* out)
{
    *out << driver->name();
}

class BackendConformance : public BackendFixture,
                           public testing::WithParamInterface<const BackendDriver*> {
protected:
    BackendConformance() : BackendFixture(*GetParam()) {}
};
