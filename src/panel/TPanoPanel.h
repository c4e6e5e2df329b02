#pragma once
// The viewer panel: the control that shows the panorama. It owns the renderer, the frames the
// renderer draws into and the painting copies to the window, the title font, and the render
// thread. Input handlers (main thread) only record what the user did and wake the render thread,
// which turns that into motion and frames.
//
// Threads: everything runs on the main thread but the render thread's passes (TPanoThread). The
// two share exactly this: the input and the view it was stepped from (InputExchange, under its
// mutex), the frames (FrameExchange: the thread renders into the back image, painting takes the
// front), the cursor the pointer shows (one atomic), and what the render thread borrows while it
// runs: the renderer, the settings and the awaited pictures, which the main thread touches only
// while no thread runs or while it is parked (TPanoThread::pause).

#include <atomic>
#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Control.h"
#include "Font.h"
#include "InputExchange.h"
#include "PanelMode.h"
#include "PanoramaRender.h"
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

    // The record's motion settings, from init; the render thread copies them when it is made.
    struct Settings {
        double dragInertia = 0.0;  // seconds; 0 or less: no smoothing, no coasting
        double dragSpeed = 0.0;
        bool autoRotate = false;
        double autoPanSpeed = 0.0;  // radians per second
        double autoTiltSpeed = 0.0;
        double autoZoomFactor = 0.0;  // field-of-view factor per second; 0 counts as 1
        double idleDelay = 0.0;       // ms
    };

    // The decodes of the picture shown, while they run: the full picture (its size, which the
    // view is measured in from the first frame on, and its decode, which gives it or null), and
    // the rows of a picture still being decoded (which of them are final, and whether its decode
    // finished them all). The render thread's while it runs.
    struct AwaitedPictures {
        std::optional<PixelSize> fullSize;
        std::future<std::unique_ptr<timage>> fullDecode;
        std::unique_ptr<timage> full;  // once taken from its decode
        std::shared_ptr<RowProgress> sourceRows;
        std::future<bool> sourceDecode;
    };

    // Borrows the panorama and the record; either may be null, and both must outlive the panel.
    // Makes the title font. Throws Exception when no font face can be found.
    TPanoPanel(const timage* sourceImage, const _orbiviewParams* params,
               PanelMode mode = PanelMode::Viewer);
    // Stops and joins the render thread, then frees what the panel owns; waits for the decodes
    // of pictures shown before, which nothing reads any more.
    ~TPanoPanel() override;

    // Takes colours, title and settings from the record (DEFAULT_RECORD when there is none; a
    // record must be usable, see damagedField), makes the frames (first call only), a new
    // renderer for the panorama and, unless designMode, a new running render thread. A second
    // call replaces the thread and the renderer. Throws Exception with the renderer's
    // kernelFailure() when its kernel cannot be made ready (no renderer and no thread then), or
    // when the frames cannot be had, and std::system_error when no thread can be started (the
    // panel then shows its last frame and the title).
    void init();
    // Asks the render thread to end; does not wait. The last frame stays.
    void stop();
    // Shows another panorama (borrowed, as sourceImage; may be null) with the record as it is
    // now, and the decodes that complete it: ends the thread and the renderer, then init. The
    // decodes of the picture shown before run on to their end without anybody waiting for them;
    // nothing reads that picture any more.
    void showPicture(const timage* picture, AwaitedPictures awaited = {});
    // Chooses the direction cursor for the scaled drag offset (dx right, dy down). Any thread
    // (the render thread calls it).
    void setPanoCursor(int32_t dx, int32_t dy, bool dragging);

    // On a client-size change replaces the frames under the pause handshake and, while a render
    // thread (or in designMode the test) will render into them, draws nothing unless they fit
    // the new size already; otherwise, and then, composes the newest frame, the bands and the
    // title in the window's pixels and presents them: one copy of the frame.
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
    // Cycles the sampling mode 0 .. 4 that the render thread hands to the renderer, shows its
    // name, and asks for a render with it.
    void toggleInterpolation();
    // Lets a render thread that waits for input run its next pass at once.
    void wakeRenderThread();
    // Before init: the panorama to show (borrowed, as sourceImage) and the decodes that complete
    // it. The render thread renders from the full picture once its decode gives it (a null one
    // leaves the picture shown), and renders a view of a picture still being decoded once the
    // rows it reads are final. When neither gives a whole picture, the thread ends on an error.
    void setPicture(const timage* picture, AwaitedPictures awaited = {});
    // A target view for the render thread: taken at once, or with glide approached smoothly; a
    // key or wheel input. With stopRotation it also stops the automatic rotation, in the same
    // hand-over.
    void setTarget(const PanoramaRender::View& view, bool glide, bool stopRotation);
    // Shows text (Windows-1252) over the picture for NOTICE_MS.
    void showNotice(std::string text);

    // A panel without a render thread: init makes none (tests drive the passes themselves).
    bool designMode = false;
    // Fixed for the panel's life, so both threads read it freely.
    const PanelMode mode;
    bool isScreenSaver() const { return mode == PanelMode::ScreenSaver; }

    // Main thread: the record's settings as init took them; a test may change them before it
    // makes a render thread of its own.
    Settings settings;

    // What tests look at; main thread, or the thread of the passes while no render thread runs.
    PanoramaRender* renderer() const { return panoramaRender.get(); }
    FrameExchange* frames() const { return frameImages.get(); }
    TPanoThread* renderThread() const { return thread.get(); }
    // The hand-over with the render thread; tests give input through it as the handlers do.
    InputExchange& input() { return inputExchange; }
    const std::string& title() const { return titleText; }
    COLORREF textColor() const { return titleColor; }
    COLORREF outlineColor() const { return titleOutline; }
    bool helpShown() const { return controlsShown; }
    const std::string& notice() const { return noticeText; }
    uint32_t noticeUntil() const { return noticeEnd; }
    int16_t cursorIndex() const { return pointerCursor.load(std::memory_order_relaxed); }
    struct Placement {
        int32_t fittedWidth, fittedHeight;  // the client size that the frames were fitted to
        int32_t destLeft, destTop;          // the frames' place in the client
    };
    Placement placement() const { return {fittedWidth, fittedHeight, destLeft, destTop}; }
    const AwaitedPictures& awaitedPictures() const { return awaited; }

private:
    friend class TPanoThread;  // takes the input, renders, publishes (see its header)

    int32_t displayMode() const;
    void closeMainWindow();
    // On a change of the client size: unless the frames have the size needed already (as after
    // init), new frames under the pause handshake. Returns whether the frames were kept, so that
    // the newest may be painted at once.
    bool fitFrames();
    // Whether a render thread runs that will render into the frames and ask for their paint.
    bool rendering() const;
    // Ends the render thread and the renderer (joined): the pictures awaited are the main
    // thread's again.
    void endRendering();

    // --- Shared with the render thread (see the header's comment) ---
    InputExchange inputExchange;
    // The cursor that the pointer shows in the panel: the render thread's drag direction or the
    // main thread's resting one, whichever was set last.
    std::atomic<int16_t> pointerCursor{crNone};

    // --- Main thread; borrowed by the render thread while it runs ---
    const timage* sourceImage;
    const _orbiviewParams* params;
    // Made and deleted only while no render thread runs; driven by the render thread.
    std::unique_ptr<PanoramaRender> panoramaRender;
    // Replaced only while the render thread is parked; the thread renders into their back image.
    std::unique_ptr<FrameExchange> frameImages;
    AwaitedPictures awaited;

    // --- Main thread only ---
    std::unique_ptr<TPanoThread> thread;
    // The decodes of pictures shown before, until they end.
    std::vector<AwaitedPictures> retired;
    // The client size that the frames were last fitted to (0 x 0: not yet), and their place.
    int32_t fittedWidth = 0, fittedHeight = 0;
    int32_t destLeft = 0, destTop = 0;
    std::string titleText;
    COLORREF titleColor = 0, titleOutline = 0;
    std::unique_ptr<Font> titleFont;
    bool controlsShown = false;  // the list of the controls over the picture
    std::string noticeText;      // shown until noticeEnd (nowMs)
    uint32_t noticeEnd = 0;
};
