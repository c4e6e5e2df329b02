#pragma once
// The panel's render thread. Each pass measures the frame time, turns the recorded drag into a
// smoothed velocity, applies a pending key or wheel target or the automatic rotation, lets the
// renderer choose its sampling, renders when anything changed, publishes the frame and asks for
// a repaint. While the view moves, passes start PASS_MS apart at most; a still view waits for
// input (wake), for the automatic rotation to resume, or STILL_WAIT_MS. Once a frame of the full
// picture is on screen, the picture's pyramid is built beside the loop, which renders once more
// when it arrives.
//
// The loop parks at the top of each pass while the panel's pauseRequest is set, signalling
// interruptEvent whenever it is woken there, so that the main thread can replace the frames. An
// error in a pass ends the loop; it is handed to the main thread (takeFailure), since this thread
// touches no window but to ask for a paint.

#include <array>
#include <atomic>
#include <cstdint>
#include <exception>
#include <future>
#include <memory>
#include <thread>

#include "AutoResetEvent.h"
#include "PostedFlag.h"
#include "Tunables.h"

class ImagePyramid;
class PanoramaRender;
class TPanoPanel;

class TPanoThread {
public:
    // Made suspended for the panel's current renderer (which may be null); start() runs it.
    explicit TPanoThread(TPanoPanel& panel);
    // Requests termination and waits until the loop and a pyramid's build have ended.
    ~TPanoThread();
    TPanoThread(const TPanoThread&) = delete;
    TPanoThread& operator=(const TPanoThread&) = delete;

    // Main thread: starts the loop (once).
    void start();
    // Any thread: the loop ends at its next check, at the latest before its next pass.
    void terminate();
    // Any thread: a loop that waits for input or parks runs on at once.
    void wake() { wakeEvent.set(); }
    // Whether the loop was started and has not ended (by termination or an error in a pass).
    bool running() const { return loopRunning.load(std::memory_order_acquire); }
    // Main thread: the error that ended the loop, once, after the loop has ended; null before,
    // after termination and once taken. The loop asks for a paint of the panel when it ends on
    // an error, and the panel's Paint shows it.
    std::exception_ptr takeFailure();
    // Main thread, after setting the panel's pauseRequest: returns once the loop has parked
    // (consuming its signal) or is not running. Wakes the loop until then.
    void waitUntilParked();

    // One pass with the given start time (nowMs): everything but the parking and the waits.
    // Returns how long after start the next pass is due at the latest: PASS_MS while the view
    // moves, else the time until the automatic rotation resumes, at most STILL_WAIT_MS. Runs on
    // the render thread, or in tests on a thread that stands in for it.
    uint32_t pass(uint32_t start);
    // Returns once the picture's pyramid, when its build has begun, is built (or has failed);
    // the next pass hands it to the renderer. Thread of pass; tests wait with it, so that the
    // pyramid arrives at a pass they know.
    void waitForPyramid();
    // The smoothed frame time of the last pass in ms (thread of pass).
    uint32_t frameTime() const { return frameTimeMs; }

    // Auto-reset, initially not signalled.
    AutoResetEvent interruptEvent{"InterruptEvent"};

private:
    AutoResetEvent wakeEvent;
    void Execute();
    // Waits while the panel's pauseRequest is set; false when termination was requested.
    bool parkWhilePaused();
    // Waits from start until the next pass is due (due: pass's result): paced while the view
    // moves, else until woken.
    void waitForNextPass(uint32_t start, uint32_t due);
    void measureFrameTime(uint32_t start);
    // The drag step (pointer pixels) of this pass from the recorded pointer and velocity.
    void dragStep(bool dragging, double& dx, double& dy);
    void autoRotationStep(double pan, double tilt, double fov);
    // Takes the pictures whose decodes have ended: renders from the panel's full picture once
    // its decode has ended (its error ends the loop), and stops looking at the source's rows once
    // they are all final. Ends the loop on an error when neither gives a whole picture. True
    // while a decode is awaited.
    bool awaitingPictures();
    // Whether the picture rendered from has the rows that the view reads: always, but while its
    // decode fills it in. When not, the loop is woken once they are there.
    bool viewRowsDecoded();
    // Builds the full picture's pyramid on a thread of its own (once a frame is on screen);
    // without a thread or the memory for it, the renderer samples without one.
    void startPyramid();
    // Hands the pyramid to the renderer once it is built, to render with it (the build wakes the
    // loop).
    void takePyramid();
    // One step of the view (pan, tilt, fov) toward the panel's target; lowers the target
    // (posting) once it is reached or the limits hold the view.
    void glideStep(double pan, double tilt, double fov, PostedFlag::Posting posting);
    void render();

    TPanoPanel& panel;
    PanoramaRender* const renderer;
    std::thread thread;
    std::atomic<bool> terminateRequested{false};
    // Cleared (release) after failure is stored, which is then the main thread's to take.
    std::atomic<bool> loopRunning{false};
    std::exception_ptr failure;

    // The picture's pyramid: its build (cancelled by pyramidCancel), which stores builtPyramid
    // (null when it failed), sets pyramidBuilt (release) and wakes the loop; the pass hands it
    // to the renderer.
    std::atomic<bool> pyramidCancel{false};
    std::atomic<bool> pyramidBuilt{false};
    bool pyramidStarted = false;
    std::future<void> pyramidBuild;
    std::unique_ptr<ImagePyramid> builtPyramid;

    // Loop state kept across passes (thread of pass only).
    bool firstPass = true;
    uint32_t previousStart = 0;
    std::array<uint32_t, 4> intervals{};
    size_t ringPosition = 0;
    uint32_t frameTimeMs = DEFAULT_FRAME_MS;
};
