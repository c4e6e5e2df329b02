#pragma once
// The panel's render thread. A pass takes the input, decides the motion, renders and publishes,
// and schedules the next pass, in that order (see pass). While the view moves, passes start
// PASS_MS apart at most; a still view waits for input (wake), for the automatic rotation to
// resume, or STILL_WAIT_MS. Once a frame of the full picture is on screen, the picture's pyramid
// is built beside the loop, which renders once more when it arrives.
//
// The main thread may park the loop at the top of a pass (pause, resume), to replace the frames.
// An error in a pass ends the loop; it is handed to the main thread (takeFailure), since this
// thread touches no window but to ask for a paint.

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

#include "InputExchange.h"
#include "TPanoPanel.h"
#include "Tunables.h"

class ImagePyramid;
class PanoramaRender;

class TPanoThread {
public:
    // Made suspended for the panel's current renderer (which may be null), with a copy of its
    // settings; start() runs it.
    explicit TPanoThread(TPanoPanel& panel);
    // Requests termination and waits until the loop and a pyramid's build have ended.
    ~TPanoThread();
    TPanoThread(const TPanoThread&) = delete;
    TPanoThread& operator=(const TPanoThread&) = delete;

    // Main thread: starts the loop (once). Throws std::system_error when no thread can be had;
    // the loop then counts as ended, without a failure.
    void start();
    // Any thread: the loop ends at its next check, at the latest before its next pass.
    void terminate();
    // Any thread: a loop that waits for input runs its next pass at once.
    void wake();
    // Any thread: whether the loop was started and has not ended (by termination or an error).
    bool running() const;
    // Main thread: the error that ended the loop, once, after the loop has ended; null before,
    // after termination and once taken. The loop asks for a paint of the panel when it ends on
    // an error, and the panel's Paint shows it.
    std::exception_ptr takeFailure();
    // Main thread: returns once the loop is parked at the top of a pass, or not running; it
    // stays parked until resume.
    void pause();
    void resume();

    // One pass with the given start time (nowMs): everything but the parking and the waits.
    // Returns how long after start the next pass is due at the latest: PASS_MS while the view
    // moves, else the time until the automatic rotation resumes, at most STILL_WAIT_MS. Runs on
    // the render thread, or in tests on a thread that stands in for it.
    uint32_t pass(uint32_t start);
    // Returns once the picture's pyramid, when its build has begun, is built (or has failed);
    // the next pass hands it to the renderer. Thread of pass; tests wait with it, so that the
    // pyramid arrives at a pass they know.
    void waitForPyramid();
    // Thread of pass: the smoothed frame time of the last pass in ms, and the drag velocity
    // (pointer pixels) that the view coasts with.
    uint32_t frameTime() const { return frameTimeMs; }
    struct Velocity {
        double x = 0.0, y = 0.0;
    };
    Velocity velocity() const { return dragVelocity; }
    // Thread of pass: a velocity to coast with from the next pass on (tests).
    void setVelocity(Velocity velocity) { dragVelocity = velocity; }
    // Thread of pass: nowMs of the last pass that coasted, which holds the rotation as input does.
    uint32_t lastCoast() const { return lastCoastTime; }
    // Thread of pass: the automatic rotation's speeds, whose signs bounce at the limits.
    const TPanoPanel::Settings& rotation() const { return settings; }

private:
    // What a pass does with the view, decided from the input.
    enum class Motion { none, drag, target, rotation };
    // What one pass knows: a copy of the panel's input, and what follows from it.
    struct Pass {
        ViewInput input;
        bool awaiting = false;        // a picture's decode is awaited
        bool target = false;          // a target is applied
        double dx = 0, dy = 0;        // the drag step
        uint32_t idleFor = 0;         // ms since the last input that holds the rotation
        bool idleLongEnough = false;  // for the automatic rotation to resume
        bool autoRun = false;         // the automatic rotation runs
        bool samplingChanged = false;  // the renderer chose another sampling
        bool moving() const { return dx != 0 || dy != 0; }
    };

    void Execute();
    // Waits while a pause is requested; false when termination was requested.
    bool parkWhilePaused();
    // Waits from start until the next pass is due (due: pass's result): paced while the view
    // moves, else until woken.
    void waitForNextPass(uint32_t start, uint32_t due);
    // Ends the loop, with the error that ended it (or null).
    void endLoop(std::exception_ptr error);

    // The steps of a pass, in this order.
    // 1. The input: the pictures and the pyramid that arrived, the frame time, the panel's input,
    //    the drag step.
    Pass takeInput(uint32_t start);
    // 2. The motion: which of the drag, a target or the automatic rotation moves the view.
    Motion decideMotion(Pass& pass);
    // 3. The view moved by it, a frame of it rendered when anything changed, and published.
    void renderAndPublish(Motion motion, const Pass& pass);
    // 4. When the next pass is due.
    uint32_t schedule(uint32_t start, Motion motion, const Pass& pass);

    void measureFrameTime(uint32_t start);
    // The drag step (pointer pixels) of this pass from the input and the velocity.
    void dragStep(const ViewInput& input, double& dx, double& dy);
    void autoRotationStep(double pan, double tilt, double fov);
    // Takes the pictures whose decodes have ended: renders from the panel's full picture once
    // its decode has ended (its error ends the loop), and stops looking at the source's rows once
    // they are all final. Ends the loop on an error when neither gives a whole picture. True
    // while a decode is awaited.
    bool awaitingPictures();
    // Whether the picture rendered from has the rows that the view reads: always, but while its
    // decode fills it in. When not, the loop is woken once they are there.
    bool viewRowsDecoded();
    // Stops looking at the source's rows.
    void dropSourceRows();
    // Builds the full picture's pyramid on a thread of its own (once a frame is on screen);
    // without a thread or the memory for it, the renderer samples without one.
    void startPyramid();
    // Hands the pyramid to the renderer once it is built, to render with it (the build wakes the
    // loop).
    void takePyramid();
    // One step of the view (pan, tilt, fov) toward the input's target; lowers the target once it
    // is reached or the limits hold the view.
    void glideStep(double pan, double tilt, double fov, const ViewInput& input);
    // Renders the view into the back frame and publishes it, or waits for the rows it reads.
    void render();

    TPanoPanel& panel;
    PanoramaRender* const renderer;

    // --- Shared with the main thread: guarded by mutex, every change signalled by changed ---
    mutable std::mutex mutex;
    std::condition_variable changed;
    bool wakeRequested = false;
    bool terminateRequested = false;
    bool pauseRequested = false;
    bool parked = false;
    bool loopRunning = false;
    std::exception_ptr failure;  // the main thread's to take once loopRunning is false
    std::thread thread;  // main thread

    // --- The pyramid's build: it stores builtPyramid (null when it failed), sets pyramidBuilt
    // (release) and wakes the loop; cancelled by pyramidCancel ---
    std::atomic<bool> pyramidCancel{false};
    std::atomic<bool> pyramidBuilt{false};
    std::unique_ptr<ImagePyramid> builtPyramid;
    std::future<void> pyramidBuild;  // thread of pass; the destructor waits for it

    // --- Thread of pass only ---
    TPanoPanel::Settings settings;  // the panel's, the rotation's speeds bounced at the limits
    Velocity dragVelocity;
    uint32_t pressesSeen = 0;
    uint32_t lastCoastTime = ViewInput::NEVER;  // nowMs of the last coasting pass
    bool renderAgain = true;  // render although the view did not move (the first pass renders)
    bool pyramidStarted = false;
    bool firstPass = true;
    uint32_t previousStart = 0;
    std::array<uint32_t, 4> intervals{};
    size_t ringPosition = 0;
    uint32_t frameTimeMs = DEFAULT_FRAME_MS;
};
