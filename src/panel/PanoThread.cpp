#include "PanoThread.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <utility>

#include "Angles.h"
#include "Clock.h"
#include "Exception.h"
#include "FrameExchange.h"
#include "ImagePyramid.h"
#include "PanoramaRender.h"
#include "RowProgress.h"
#include "Truncation.h"
#include "timage.h"

namespace {
// Milliseconds from since to now on the wrapping clock. A since later than now (an input or a
// coasting pass stored it after this pass began) counts as no time at all; NEVER is long ago.
uint32_t elapsedMs(uint32_t now, uint32_t since)
{
    if (since == ViewInput::NEVER)
        return UINT32_MAX;
    const uint32_t difference = now - since;
    return difference > uint32_t(INT32_MAX) ? 0 : difference;
}

bool oppositeSigns(double a, double b)
{
    return (a < 0 && b > 0) || (a > 0 && b < 0);
}

// One step of the velocity toward target with time constant inertia / 2 seconds over t ms. The
// step reaches the target at most: a longer explicit step (frame times above 500 x inertia ms,
// as after a stall) would overshoot, and repeated overshoots would swing ever wider.
double approach(double velocity, double target, double inertia, double t)
{
    const double change = (target - velocity) / (inertia * 0.5) * t * 0.001;
    return std::abs(change) > std::abs(target - velocity) ? target : velocity + change;
}

template <class Future>
bool ended(const Future& decode)
{
    return decode.valid() && decode.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}
}  // namespace

TPanoThread::TPanoThread(TPanoPanel& panel)
    : panel(panel), renderer(panel.renderer()), settings(panel.settings)
{
    if (settings.autoZoomFactor == 0)
        settings.autoZoomFactor = 1.0;
}

TPanoThread::~TPanoThread()
{
    terminate();
    if (thread.joinable())
        thread.join();
    pyramidCancel.store(true, std::memory_order_relaxed);
    waitForPyramid();
    if (panel.awaited.sourceRows)
        panel.awaited.sourceRows->stopWaking();  // its decode outlives the loop
}

void TPanoThread::start()
{
    if (thread.joinable())
        return;
    {
        const std::lock_guard lock(mutex);
        loopRunning = true;
    }
    try {
        thread = std::thread([this] { Execute(); });
    } catch (...) {
        const std::lock_guard lock(mutex);
        loopRunning = false;
        throw;
    }
}

void TPanoThread::terminate()
{
    const std::lock_guard lock(mutex);
    terminateRequested = true;
    changed.notify_all();
}

void TPanoThread::wake()
{
    const std::lock_guard lock(mutex);
    wakeRequested = true;
    changed.notify_all();
}

bool TPanoThread::running() const
{
    const std::lock_guard lock(mutex);
    return loopRunning;
}

std::exception_ptr TPanoThread::takeFailure()
{
    const std::lock_guard lock(mutex);
    if (loopRunning)
        return nullptr;
    return std::exchange(failure, nullptr);
}

void TPanoThread::pause()
{
    std::unique_lock lock(mutex);
    pauseRequested = true;
    changed.notify_all();
    changed.wait(lock, [this] { return parked || !loopRunning; });
}

void TPanoThread::resume()
{
    const std::lock_guard lock(mutex);
    pauseRequested = false;
    changed.notify_all();
}

bool TPanoThread::parkWhilePaused()
{
    std::unique_lock lock(mutex);
    while (pauseRequested && !terminateRequested) {
        parked = true;
        changed.notify_all();
        changed.wait(lock);
    }
    parked = false;
    // The pass about to run sees every input given so far.
    wakeRequested = false;
    return !terminateRequested;
}

void TPanoThread::waitForNextPass(uint32_t start, uint32_t due)
{
    const uint32_t elapsed = nowMs() - start;
    std::unique_lock lock(mutex);
    const auto interrupted = [this] { return terminateRequested || pauseRequested; };
    if (due <= PASS_MS) {
        // Paced: input does not hurry the next pass, whose drag step reads the newest pointer.
        if (elapsed < PASS_MS)
            changed.wait_for(lock, std::chrono::milliseconds(PASS_MS - elapsed), interrupted);
        return;
    }
    if (elapsed < due)
        changed.wait_for(lock, std::chrono::milliseconds(due - elapsed),
                         [&] { return wakeRequested || interrupted(); });
    // The time waited is no frame interval: the next pass starts the measurement afresh.
    firstPass = true;
}

void TPanoThread::Execute()
{
    std::exception_ptr error;
    try {
        while (parkWhilePaused()) {
            const uint32_t start = nowMs();
            waitForNextPass(start, pass(start));
        }
    } catch (const std::exception&) {
        error = std::current_exception();
    } catch (...) {
        error = std::make_exception_ptr(Exception("The picture could not be rendered."));
    }
    endLoop(error);
}

void TPanoThread::endLoop(std::exception_ptr error)
{
    {
        const std::lock_guard lock(mutex);
        failure = error;
        loopRunning = false;
        changed.notify_all();
    }
    if (error) {
        try {
            panel.Invalidate();  // the main thread's next paint shows the error
        } catch (...) {
            // The error waits for the next paint, whatever brings it.
        }
    }
}

uint32_t TPanoThread::pass(uint32_t start)
{
    // The order is load-bearing: the motion is decided from this pass's input and pictures, the
    // view moves and renders once, and only then is the next pass scheduled from what moved.
    if (!renderer)
        return schedule(start, Motion::none, Pass{panel.inputExchange.take(start)});
    Pass current = takeInput(start);
    const Motion motion = decideMotion(current);
    renderAndPublish(motion, current);
    return schedule(start, motion, current);
}

TPanoThread::Pass TPanoThread::takeInput(uint32_t start)
{
    Pass current;
    current.awaiting = awaitingPictures();
    takePyramid();
    measureFrameTime(start);
    current.input = panel.inputExchange.take(start);
    const ViewInput& input = current.input;
    if (input.renderRequested)
        renderAgain = true;
    if (input.interpolationMode != renderer->interpolationMode()) {
        renderer->setInterpolationMode(input.interpolationMode);
        renderAgain = true;
    }

    // A drag drops a pending target; without key or wheel input it expires. A target posted
    // meanwhile stays.
    const uint32_t sinceInput =
        std::min(elapsedMs(start, input.lastInputTime), elapsedMs(start, lastCoastTime));
    current.target = input.targetActive;
    const bool expired = !input.targetGlides && sinceInput >= TARGET_LIFETIME_MS;
    if (current.target && (input.dragging || expired)) {
        panel.inputExchange.lowerTarget(input.targetPosting);
        current.target = false;
    }

    dragStep(input, current.dx, current.dy);
    // Coasting holds the automatic rotation as input does.
    current.idleFor =
        std::min(elapsedMs(start, input.lastInputTime), elapsedMs(start, lastCoastTime));
    current.idleLongEnough = current.idleFor >= settings.idleDelay;
    return current;
}

TPanoThread::Motion TPanoThread::decideMotion(Pass& current)
{
    const ViewInput& input = current.input;
    const bool idle = !input.dragging && !current.moving() && !current.target;
    current.autoRun = (idle && settings.autoRotate && current.idleLongEnough) ||
                      (input.playing && !input.dragging);
    // Unless the main thread toggled or stopped it since.
    if (current.autoRun && !input.playing)
        panel.inputExchange.startRotation(input.playingPosting);

    const bool interacting = (input.dragging && current.moving()) || current.target;
    current.samplingChanged = renderer->updateInterpolation(
        int32_t(std::min<uint32_t>(frameTimeMs, INT32_MAX)), interacting, current.autoRun);

    if (input.dragging || (current.moving() && !current.target && !current.autoRun))
        return Motion::drag;
    if (current.target)
        return Motion::target;
    if (current.autoRun)
        return Motion::rotation;
    return Motion::none;
}

void TPanoThread::renderAndPublish(Motion motion, const Pass& current)
{
    const double pan = renderer->pan(), tilt = renderer->tilt(), fov = renderer->fov();
    switch (motion) {
    case Motion::drag: {
        // Half the view's width of drag step turns the view by one field of view a second.
        const double half = std::max(renderer->viewWidth() / 2, 1);
        renderer->setView(pan + current.dx / half * fov * frameTimeMs * 0.001,
                          tilt + current.dy / half * fov * frameTimeMs * 0.001, fov);
        render();
        break;
    }
    case Motion::target: {
        const ViewInput& input = current.input;
        if (input.targetGlides)
            glideStep(pan, tilt, fov, input);
        else
            renderer->setView(input.target.pan, input.target.tilt, input.target.fov);
        render();
        panel.setPanoCursor(0, 0, false);
        break;
    }
    case Motion::rotation: autoRotationStep(pan, tilt, fov); break;
    case Motion::none:
        if (renderAgain || current.samplingChanged)
            render();
        break;
    }
    panel.inputExchange.publishView(renderer->currentView());
}

uint32_t TPanoThread::schedule(uint32_t start, Motion motion, const Pass& current)
{
    uint32_t due = STILL_WAIT_MS;
    if (renderer) {
        // A still view looks again soon while a picture is on its way (rows the view waits for
        // wake it as they come); the pyramid's build wakes it once it is there.
        if (current.awaiting)
            due = PICTURE_CHECK_MS;
        // The pyramid of the full picture is built once a frame is on screen.
        if (!current.awaiting && !pyramidStarted && renderer->renderCount() != 0)
            startPyramid();
        if (motion != Motion::none || current.moving())
            due = PASS_MS;
        else if (settings.autoRotate && !current.idleLongEnough)
            due = std::min(due, uint32_t(std::clamp(std::ceil(settings.idleDelay - current.idleFor),
                                                    double(PASS_MS), double(STILL_WAIT_MS))));
    }
    // A repaint asked for a time (a notice ends then).
    const uint32_t repaint = current.input.repaintAt;
    if (repaint != ViewInput::NEVER) {
        const int32_t left = int32_t(repaint - start);
        if (left > 0)
            due = std::min(due, std::max(uint32_t(left), PASS_MS));
        else
            panel.Invalidate();
    }
    return due;
}

void TPanoThread::measureFrameTime(uint32_t start)
{
    uint32_t interval = 0;  // the first pass has no previous one
    if (!firstPass) {
        interval = start - previousStart;
        if (interval == 0)
            interval = DEFAULT_FRAME_MS;
    }
    firstPass = false;
    previousStart = start;
    intervals[ringPosition] = interval;
    ringPosition = (ringPosition + 1) % intervals.size();

    uint64_t sum = 0;
    uint32_t count = 0;
    for (const uint32_t entry : intervals)
        if (entry != 0) {
            sum += entry;
            ++count;
        }
    frameTimeMs = count != 0 ? uint32_t(sum / count) : 0;
    if (frameTimeMs == 0)
        frameTimeMs = DEFAULT_FRAME_MS;
}

void TPanoThread::dragStep(const ViewInput& input, double& dx, double& dy)
{
    // A press since the last pass stops the view, even one already released.
    if (input.presses != pressesSeen) {
        pressesSeen = input.presses;
        dragVelocity = {};
    }
    const double oldX = dragVelocity.x, oldY = dragVelocity.y;
    if (!input.dragging && oldX == 0 && oldY == 0)
        return;
    if (input.dragging) {
        dx = double(input.pointerX) - input.pressX;
        dy = double(input.pointerY) - input.pressY;
    } else {
        lastCoastTime = nowMs();
    }
    const double half = renderer->viewWidth() / 2;
    dx = std::clamp(dx, -half, half) * settings.dragSpeed;
    dy = std::clamp(dy, -half, half) * settings.dragSpeed;
    if (std::abs(dx) <= DEAD_ZONE)
        dx = 0;
    if (std::abs(dy) <= DEAD_ZONE)
        dy = 0;
    panel.setPanoCursor(truncToInt32(dx), truncToInt32(dy), input.dragging);

    const double inertia = settings.dragInertia;
    if (inertia > 0) {
        // Without an offset the velocity brakes toward its own opposite: twice the rate.
        const bool braking = dx == 0 && dy == 0;
        if (braking) {
            dx = -oldX;
            dy = -oldY;
        }
        const double t = std::min(frameTimeMs, MAX_INERTIA_STEP_MS);
        dx = approach(oldX, dx, inertia, t);
        dy = approach(oldY, dy, inertia, t);
        if (braking) {  // stop instead of reversing
            if (oppositeSigns(dx, oldX))
                dx = 0;
            if (oppositeSigns(dy, oldY))
                dy = 0;
        }
    }
    if (std::abs(dx) < REST_SPEED && std::abs(dy) < REST_SPEED)
        dx = dy = 0;
    if (input.dragging || oldX != 0)
        dragVelocity.x = !input.dragging && oppositeSigns(dx, oldX) ? 0.0 : dx;
    if (input.dragging || oldY != 0)
        dragVelocity.y = !input.dragging && oppositeSigns(dy, oldY) ? 0.0 : dy;
}

void TPanoThread::render()
{
    FrameExchange& frames = *panel.frameImages;
    renderer->attachView(frames.back());
    if (!viewRowsDecoded()) {
        renderAgain = true;  // once they are
        return;
    }
    renderer->renderPass();
    frames.publish();
    renderAgain = false;
    panel.Invalidate();
}

void TPanoThread::autoRotationStep(double pan, double tilt, double fov)
{
    const double s = frameTimeMs * 0.001;
    const double panSpeed = settings.autoPanSpeed, tiltSpeed = settings.autoTiltSpeed;
    const double zoom = settings.autoZoomFactor;
    pan += s * panSpeed;
    tilt += s * tiltSpeed;
    fov = ((zoom - 1) * s + 1) * fov;
    if (pan < 0)
        pan += TWO_PI;
    else if (pan >= TWO_PI)
        pan -= TWO_PI;
    renderer->setView(pan, tilt, fov);

    // Bounce where the limits held the view back.
    if ((panSpeed < 0 && pan < renderer->pan()) || (panSpeed > 0 && pan > renderer->pan()))
        settings.autoPanSpeed = -panSpeed;
    if ((tiltSpeed < 0 && tilt < renderer->tilt()) || (tiltSpeed > 0 && tilt > renderer->tilt()))
        settings.autoTiltSpeed = -tiltSpeed;
    if ((zoom < 1 && fov < renderer->fov()) || (zoom > 1 && fov > renderer->fov()))
        settings.autoZoomFactor = 1.0 / zoom;

    render();
    panel.setPanoCursor(0, 0, false);
}

bool TPanoThread::viewRowsDecoded()
{
    RowProgress* rows = panel.awaited.sourceRows.get();
    if (!rows)
        return true;
    const auto needed = uint32_t(renderer->pictureRowsRead());
    if (rows->rows() >= needed)
        return true;
    rows->wakeWhen(needed, [this] { wake(); });
    return false;
}

void TPanoThread::dropSourceRows()
{
    TPanoPanel::AwaitedPictures& awaited = panel.awaited;
    if (!awaited.sourceRows)
        return;  // the full picture replaced it already
    awaited.sourceRows->stopWaking();
    awaited.sourceRows.reset();
}

bool TPanoThread::awaitingPictures()
{
    TPanoPanel::AwaitedPictures& awaited = panel.awaited;
    if (ended(awaited.sourceDecode) && awaited.sourceDecode.get())
        dropSourceRows();
    if (ended(awaited.fullDecode)) {
        awaited.full = awaited.fullDecode.get();
        if (awaited.full) {
            renderer->replacePanorama(awaited.full.get());
            dropSourceRows();
            renderAgain = true;
        }
    }
    // The source's decode ended short of its last row, and no full picture replaces it.
    if (awaited.sourceRows && !awaited.sourceDecode.valid() && !awaited.fullDecode.valid())
        throw Exception("The panorama could not be decoded.");
    return awaited.fullDecode.valid() || awaited.sourceRows;
}

void TPanoThread::startPyramid()
{
    pyramidStarted = true;
    const timage* picture = renderer->panorama();
    const bool closes = renderer->pictureCloses();
    try {
        pyramidBuild = std::async(std::launch::async, [this, picture, closes] {
            builtPyramid = ImagePyramid::build(picture->getRow(0), picture->getWidth(),
                                               picture->getHeight(), closes, pyramidCancel);
            pyramidBuilt.store(true, std::memory_order_release);
            wake();
        });
    } catch (const std::exception&) {
        // No thread or memory for it: the renderer samples without a pyramid.
    }
}

void TPanoThread::waitForPyramid()
{
    if (pyramidBuild.valid())
        pyramidBuild.wait();
}

void TPanoThread::takePyramid()
{
    if (!pyramidBuilt.exchange(false, std::memory_order_acquire))
        return;
    if (builtPyramid) {
        renderer->attachPyramid(std::move(builtPyramid));
        renderAgain = true;
    }
}

void TPanoThread::glideStep(double pan, double tilt, double fov, const ViewInput& input)
{
    double panDistance = input.target.pan - pan;
    if (renderer->wrapsPan())
        panDistance = std::remainder(panDistance, TWO_PI);  // the shorter way round
    const double tiltDistance = input.target.tilt - tilt;
    const double fovDistance = input.target.fov - fov;
    if (std::max({std::abs(panDistance), std::abs(tiltDistance), std::abs(fovDistance)}) <
        GLIDE_DONE) {
        renderer->setView(pan + panDistance, tilt + tiltDistance, fov + fovDistance);
        panel.inputExchange.lowerTarget(input.targetPosting);
        return;
    }
    const double share = 1 - std::exp(-double(frameTimeMs) / GLIDE_MS);
    renderer->setView(pan + share * panDistance, tilt + share * tiltDistance,
                      fov + share * fovDistance);
    // Held where the limits stop it: the glide ends there.
    if (renderer->pan() == pan && renderer->tilt() == tilt && renderer->fov() == fov)
        panel.inputExchange.lowerTarget(input.targetPosting);
}
