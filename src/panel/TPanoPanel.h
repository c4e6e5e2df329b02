#pragma once
// The viewer panel: the control that shows the panorama. It owns the renderer, the output image
// the renderer draws into, the tile and the back buffer through which frames reach the window,
// the title font, and the render thread. Input handlers (main thread) only record what the user
// did; the render thread turns that into motion and frames.
//
// Threads: everything runs on the main thread except the render thread's passes, which read and
// write the block "Shared with the render thread" below, call setPanoCursor and render into
// outputImage. Those members are atomics; the main thread replaces outputImage and the back
// buffer only while the thread is parked (pauseRequest and the thread's "InterruptEvent").

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Control.h"
#include "Font.h"
#include "PanelMode.h"
#include "Surface.h"

class PanoramaRender;
class TPanoThread;
class timage;
class timage2DC;
struct _orbiviewParams;

class TPanoPanel : public Control {
public:
    // Indices of the application's cursor table that the panel shows.
    static constexpr int16_t CRLEFT = 5, CRRIGHT = 6, CRUP = 7, CRDOWN = 8, CRLEFTUP = 9,
                             CRRIGHTUP = 10, CRLEFTDOWN = 11, CRRIGHTDOWN = 12, NAVISIZE = 13;

    // Borrows the panorama and the record; either may be null, and both must outlive the panel.
    // Makes the title font and the tile. Throws Exception when no font face can be found.
    TPanoPanel(const timage* sourceImage, const _orbiviewParams* params,
               PanelMode mode = PanelMode::Viewer);
    // Stops and joins the render thread, then frees what the panel owns.
    ~TPanoPanel() override;

    // Takes colours, title and settings from the record (DEFAULT_RECORD when there is none; a
    // record must be usable, see damagedField), makes the output image (first call
    // only), a new renderer for the panorama and, unless designMode, a new running render thread.
    // A second call replaces the thread and the renderer. Throws Exception with the renderer's
    // kernelFailure() when its kernel cannot be made ready (no renderer and no thread then), or
    // when the output image cannot be had.
    void init();
    // Asks the render thread to end (parking it first); does not wait. The last frame stays.
    void stop();
    // Replaces the back buffer by a black one of width x height.
    void createBuffer(int32_t width, int32_t height);
    // The sizing rule: the client size width x height becomes the output size, left and top its
    // place in the client, by display mode (1 centred three quarters, 2 a 16:9 band, else all).
    // A size that one block of pixels cannot hold (timage::fitsOneBlock) is shrunk to the
    // largest of the same aspect and centred, so that a huge window still shows the picture.
    static void getDestSize(int32_t& width, int32_t& height, int32_t& left, int32_t& top,
                            int32_t mode);
    // Chooses the direction cursor for the scaled drag offset (dx right, dy down). Any thread
    // (the render thread calls it).
    void setPanoCursor(int32_t dx, int32_t dy, bool dragging);
    // The description of the title font (bold 12-pixel "Tahoma").
    static LOGFONT titleFontDescription();

    // On a client-size change replaces the buffers (the output image under the pause handshake)
    // and draws nothing, unless the output image fits the new size already; otherwise, and then,
    // composes frame, bands and title in the back buffer and presents it in one block.
    // When the render thread ended on an error: closes the main form and throws that error, so
    // that the message loop shows it (the program then ends). Throws Exception when the new
    // output image cannot be had; the thread runs on with the old one.
    void Paint() override;

    // The message map: mouse, wheel and key notifications to the handlers below, everything else
    // to the inherited handling.
    void Dispatch(Message& message) override;
    void WMMouseDown(Message& message);
    void WMMouseMove(Message& message);
    void WMMouseUp(Message& message);
    void WMMouseWheel(Message& message);
    void WMKeyPress(Message& message);
    void WMKeyUp(Message& message);
    // Toggles the automatic rotation.
    void play_pause();
    // Cycles the renderer's interpolationMode 0 .. 4 and asks for a render with it.
    void toggleInterpolation();

    // Callbacks, fired only when set (main thread). button is a MouseButton, shift holds the
    // MK_ key flags of the message, as for the base's OnMouseUp.
    std::function<void(TPanoPanel& sender, uint32_t shift, int x, int y)> OnMouseMove;
    std::function<void(TPanoPanel& sender, int button, uint32_t shift, int x, int y)> OnMouseDown;
    std::function<void(TPanoPanel& sender)> OnChange;

    // A panel without a render thread: init makes none (tests drive the passes themselves).
    bool designMode = false;
    // Fixed for the panel's life, so both threads read it freely.
    const PanelMode mode;
    bool isScreenSaver() const { return mode == PanelMode::ScreenSaver; }

    // --- Main thread only ---
    std::unique_ptr<TPanoThread> renderThread;
    std::unique_ptr<Surface> backBuffer;
    int32_t bufferWidth = 0, bufferHeight = 0;
    int32_t destLeft = 0, destTop = 0;
    std::string title;
    std::unique_ptr<Font> titleFont;
    COLORREF textColor = 0, outlineColor = 0;
    const timage* sourceImage;
    // Replaced only while the render thread is parked; the thread renders into it.
    std::unique_ptr<timage> outputImage;
    const _orbiviewParams* params;
    std::unique_ptr<timage2DC> tileImage;
    // Made and deleted only while no render thread runs; driven by the render thread.
    std::unique_ptr<PanoramaRender> renderer;

    // --- Shared with the render thread (values relaxed; see the handshake and flags below) ---
    std::atomic<bool> presentRequest{false};  // a frame is to be shown
    std::atomic<bool> renderRequest{false};   // render although the view did not move
    std::atomic<int32_t> pointerX{-1}, pointerY{-1};
    std::atomic<int32_t> pressX{-1}, pressY{-1};
    // The record's settings, from init.
    std::atomic<double> dragInertia{0.0};  // seconds; 0 or less: no smoothing, no coasting
    std::atomic<double> dragSpeed{0.0};
    std::atomic<bool> autoRotate{false};
    std::atomic<double> autoPanSpeed{0.0};  // radians per second
    std::atomic<double> autoTiltSpeed{0.0};
    std::atomic<double> autoZoomFactor{0.0};  // field-of-view factor per second
    std::atomic<double> idleDelay{0.0};       // ms
    static constexpr uint32_t NEVER = 0xFFFFFFFFu;
    std::atomic<uint32_t> lastInputTime{NEVER};  // nowMs of the last input that holds rotation
    std::atomic<double> velocityX{0.0}, velocityY{0.0};  // pointer pixels
    std::atomic<bool> playing{false};
    // Stored with release after the target view, so that the thread sees the view with the flag.
    std::atomic<bool> targetActive{false};
    std::atomic<double> targetPan{0.0}, targetTilt{0.0}, targetFov{0.0};
    // Stored with release after the press point, so that the thread sees the point with the flag.
    std::atomic<bool> dragging{false};
    std::atomic<int16_t> cursorIndex{crNone};
    // Set by the main thread (release) before it waits for the thread to park; cleared (release)
    // once the buffers are replaced or their replacement failed.
    std::atomic<bool> pauseRequest{false};

private:
    // The renderer's destination of width x height; Exception when its memory cannot be had.
    static std::unique_ptr<timage> makeOutputImage(int32_t width, int32_t height);
    int32_t displayMode() const;
    void closeMainWindow();
    // On a change of the client size: a new back buffer and, unless the output image has the size
    // needed already (as after init), a new output image under the pause handshake. Returns
    // whether the output image was kept, so that its frame may be painted at once.
    bool replaceBuffers();
};
