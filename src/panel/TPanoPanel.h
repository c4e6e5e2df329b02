#pragma once
// The viewer panel: the control that shows the panorama. It owns the renderer, the frames the
// renderer draws into and the painting copies to the window, the title font, and the render
// thread. Input handlers (main thread) only record what the user did and wake the render thread,
// which turns that into motion and frames.
//
// Threads: everything runs on the main thread except the render thread's passes, which read and
// write the block "Shared with the render thread" below, call setPanoCursor and render into the
// frames' back image. Those members are atomics; the main thread replaces the frames only while
// the thread is parked (pauseRequest and the thread's "InterruptEvent").

#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "Control.h"
#include "Font.h"
#include "PanelMode.h"
#include "PanoramaRender.h"
#include "PostedFlag.h"
#include "Surface.h"

class FrameExchange;
class RowProgress;
class TPanoThread;
class timage;
struct _orbiviewParams;

class TPanoPanel : public Control {
public:
    // Indices of the application's cursor table that the panel shows.
    static constexpr int16_t CRLEFT = 5, CRRIGHT = 6, CRUP = 7, CRDOWN = 8, CRLEFTUP = 9,
                             CRRIGHTUP = 10, CRLEFTDOWN = 11, CRRIGHTDOWN = 12, NAVISIZE = 13;

    // Borrows the panorama and the record; either may be null, and both must outlive the panel.
    // Makes the title font. Throws Exception when no font face can be found.
    TPanoPanel(const timage* sourceImage, const _orbiviewParams* params,
               PanelMode mode = PanelMode::Viewer);
    // Stops and joins the render thread, then frees what the panel owns.
    ~TPanoPanel() override;

    // Takes colours, title and settings from the record (DEFAULT_RECORD when there is none; a
    // record must be usable, see damagedField), makes the frames (first call
    // only), a new renderer for the panorama and, unless designMode, a new running render thread.
    // A second call replaces the thread and the renderer. Throws Exception with the renderer's
    // kernelFailure() when its kernel cannot be made ready (no renderer and no thread then), or
    // when the frames cannot be had.
    void init();
    // Asks the render thread to end (parking it first); does not wait. The last frame stays.
    void stop();
    // Shows another panorama (borrowed, as sourceImage; may be null) with the record as it is
    // now: ends the thread and the renderer, forgets the pictures still awaited (waiting for
    // their decodes), then init. Afterwards nothing reads the pictures shown before.
    void showPicture(const timage* picture);
    // The sizing rule: the client size width x height becomes the output size, left and top its
    // place in the client, by display mode (1 centred three quarters, 2 a 16:9 band, else all).
    // A size that one block of pixels cannot hold (timage::fitsOneBlock) is shrunk to the
    // largest of the same aspect and centred, so that a huge window still shows the picture.
    static void getDestSize(int32_t& width, int32_t& height, int32_t& left, int32_t& top,
                            int32_t mode);
    // Chooses the direction cursor for the scaled drag offset (dx right, dy down). Any thread
    // (the render thread calls it).
    void setPanoCursor(int32_t dx, int32_t dy, bool dragging);
    // The description of the title font (bold "Tahoma", 12 pixels times the display's scale).
    static LOGFONT titleFontDescription();

    // On a client-size change replaces the frames under the pause handshake and draws nothing,
    // unless they fit the new size already; otherwise, and then, composes the newest frame, the
    // bands and the title in the window's pixels and presents them: one copy of the frame.
    // When the render thread ended on an error: closes the main form and throws that error, so
    // that the message loop shows it (the program then ends). Throws Exception when the new
    // frames cannot be had; the thread runs on with the old ones.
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
    // Lets a render thread that waits for input run its next pass at once.
    void wakeRenderThread();
    // Before init: sourceImage is a reduced picture of the panorama, whose full picture (of
    // size, which the view is measured in from the first frame on) picture's decode gives; the
    // render thread renders from that once it is there (a null one leaves the reduced picture).
    void awaitFullPicture(PixelSize size, std::future<std::unique_ptr<timage>> picture);
    // Before init: sourceImage is still being decoded; rows tells which of its rows are final,
    // decode whether all of them will be. The render thread renders a view once the rows it
    // reads are final. When neither this decode nor the full picture's gives a whole picture,
    // the thread ends on an error.
    void awaitSourceRows(std::shared_ptr<RowProgress> rows, std::future<bool> decode);
    // A target view for the render thread (radians): taken at once, or with glide approached
    // smoothly; a key or wheel input.
    void setTarget(double pan, double tilt, double fov, bool glide);
    // Shows text (Windows-1252) over the picture for NOTICE_MS.
    void showNotice(std::string text);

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
    // The client size that the frames were last fitted to (0 x 0: not yet).
    int32_t fittedWidth = 0, fittedHeight = 0;
    int32_t destLeft = 0, destTop = 0;
    std::string title;
    bool helpShown = false;  // the list of the controls over the picture
    std::string notice;      // shown until noticeUntil (nowMs)
    uint32_t noticeUntil = 0;
    std::unique_ptr<Font> titleFont;
    COLORREF textColor = 0, outlineColor = 0;
    const timage* sourceImage;
    // Replaced only while the render thread is parked; the thread renders into their back image.
    std::unique_ptr<FrameExchange> frames;
    const _orbiviewParams* params;
    // Made and deleted only while no render thread runs; driven by the render thread.
    std::unique_ptr<PanoramaRender> renderer;
    // The full picture: its size from awaitFullPicture; its decode and, once taken, the picture
    // are the render thread's while it runs.
    std::optional<PixelSize> fullPictureSize;
    std::future<std::unique_ptr<timage>> fullPictureDecode;
    std::unique_ptr<timage> fullPicture;
    // While sourceImage is being decoded (awaitSourceRows): its rows and its decode, the render
    // thread's while it runs. The rows are dropped once all are final or the full picture is
    // rendered from instead.
    std::shared_ptr<RowProgress> sourceRows;
    std::future<bool> sourceDecode;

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
    // The render thread sets it only if it has not changed since the thread read it, so that a
    // toggle or a stop of the main thread is never lost.
    std::atomic<bool> playing{false};
    // Raised with release after the target view, so that the thread sees the view with the flag.
    PostedFlag targetActive;
    std::atomic<double> targetPan{0.0}, targetTilt{0.0}, targetFov{0.0};
    std::atomic<bool> targetGlides{false};  // approached smoothly, and without a lifetime
    // When the thread is to ask for a repaint though nothing moves (a notice ends); NEVER: not.
    std::atomic<uint32_t> repaintAt{NEVER};
    // Stored with release after the press point, so that the thread sees the point with the flag.
    std::atomic<bool> dragging{false};
    std::atomic<int16_t> cursorIndex{crNone};
    // Set by the main thread (release) before it waits for the thread to park; cleared (release)
    // once the buffers are replaced or their replacement failed.
    std::atomic<bool> pauseRequest{false};

private:
    int32_t displayMode() const;
    void closeMainWindow();
    // On a change of the client size: unless the frames have the size needed already (as after
    // init), new frames under the pause handshake. Returns whether the frames were kept, so that
    // the newest may be painted at once.
    bool fitFrames();
};
