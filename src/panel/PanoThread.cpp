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
#include "TPanoPanel.h"
#include "Truncation.h"
#include "timage.h"

namespace {
constexpr auto relaxed = std::memory_order_relaxed;

// Milliseconds from since to now on the wrapping clock. A since later than now (an input or a
// coasting pass stored it after this pass began) counts as no time at all.
uint32_t elapsedMs(uint32_t now, uint32_t since)
{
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
}  // namespace

TPanoThread::TPanoThread(TPanoPanel& panel) : panel(panel), renderer(panel.renderer.get()) {}

TPanoThread::~TPanoThread()
{
    terminate();
    if (thread.joinable())
        thread.join();
    pyramidCancel.store(true, std::memory_order_relaxed);
    waitForPyramid();
    if (panel.sourceRows)
        panel.sourceRows->stopWaking();  // its decode outlives the loop
}

void TPanoThread::start()
{
    if (thread.joinable())
        return;
    loopRunning.store(true, std::memory_order_release);
    thread = std::thread([this] { Execute(); });
}

void TPanoThread::terminate()
{
    terminateRequested.store(true, std::memory_order_release);
    wake();
}

void TPanoThread::waitUntilParked()
{
    // A signal left over from an earlier pause may have been given before the loop last ran a
    // pass; only one given after the request proves that the loop has seen it. The loop signals
    // each time it is woken while parked, and checks the request again before it runs a pass.
    interruptEvent.reset();
    do {
        wake();
    } while (!interruptEvent.waitFor(PASS_MS) && running());
}

bool TPanoThread::parkWhilePaused()
{
    if (terminateRequested.load(std::memory_order_acquire))
        return false;
    while (panel.pauseRequest.load(std::memory_order_acquire)) {
        interruptEvent.set();
        wakeEvent.waitFor(STILL_WAIT_MS);
        if (terminateRequested.load(std::memory_order_acquire))
            return false;
    }
    interruptEvent.reset();
    return true;
}

void TPanoThread::waitForNextPass(uint32_t start, uint32_t due)
{
    const uint32_t elapsed = nowMs() - start;
    if (due <= PASS_MS) {
        if (elapsed < PASS_MS)
            std::this_thread::sleep_for(std::chrono::milliseconds(PASS_MS - elapsed));
        return;
    }
    if (elapsed < due)
        wakeEvent.waitFor(due - elapsed);
    // The time waited is no frame interval: the next pass starts the measurement afresh.
    firstPass = true;
}

std::exception_ptr TPanoThread::takeFailure()
{
    if (running())
        return nullptr;
    return std::exchange(failure, nullptr);
}

void TPanoThread::Execute()
{
    try {
        while (parkWhilePaused()) {
            const uint32_t start = nowMs();
            waitForNextPass(start, pass(start));
        }
    } catch (const std::exception&) {
        failure = std::current_exception();
    } catch (...) {
        failure = std::make_exception_ptr(Exception("The picture could not be rendered."));
    }
    loopRunning.store(false, std::memory_order_release);
    if (failure) {
        try {
            panel.Invalidate();  // the main thread's next paint shows the error
        } catch (...) {
            // The error waits for the next paint, whatever brings it.
        }
    }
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

void TPanoThread::dragStep(bool dragging, double& dx, double& dy)
{
    TPanoPanel& p = panel;
    const double oldX = p.velocityX.load(relaxed), oldY = p.velocityY.load(relaxed);
    if (!dragging && oldX == 0 && oldY == 0)
        return;
    if (dragging) {
        dx = double(p.pointerX.load(relaxed)) - p.pressX.load(relaxed);
        dy = double(p.pointerY.load(relaxed)) - p.pressY.load(relaxed);
    } else {
        p.lastInputTime.store(nowMs(), relaxed);  // coasting holds the automatic rotation
    }
    const double half = renderer->viewWidth() / 2;
    const double speed = p.dragSpeed.load(relaxed);
    dx = std::clamp(dx, -half, half) * speed;
    dy = std::clamp(dy, -half, half) * speed;
    if (std::abs(dx) <= DEAD_ZONE)
        dx = 0;
    if (std::abs(dy) <= DEAD_ZONE)
        dy = 0;
    p.setPanoCursor(truncToInt32(dx), truncToInt32(dy), dragging);

    const double inertia = p.dragInertia.load(relaxed);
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
    if (dragging || oldX != 0)
        p.velocityX.store(!dragging && oppositeSigns(dx, oldX) ? 0.0 : dx, relaxed);
    if (dragging || oldY != 0)
        p.velocityY.store(!dragging && oppositeSigns(dy, oldY) ? 0.0 : dy, relaxed);
}

void TPanoThread::render()
{
    FrameExchange& frames = *panel.frames;
    renderer->attachView(frames.back());
    if (!viewRowsDecoded()) {
        panel.renderRequest.store(true, relaxed);  // rendered once they are
        return;
    }
    renderer->renderPass();
    frames.publish();
    panel.presentRequest.store(true, relaxed);
}

void TPanoThread::autoRotationStep(double pan, double tilt, double fov)
{
    TPanoPanel& p = panel;
    const double s = frameTimeMs * 0.001;
    const double panSpeed = p.autoPanSpeed.load(relaxed);
    const double tiltSpeed = p.autoTiltSpeed.load(relaxed);
    double zoom = p.autoZoomFactor.load(relaxed);
    if (zoom == 0) {
        zoom = 1.0;
        p.autoZoomFactor.store(zoom, relaxed);
    }
    pan += s * panSpeed;
    tilt += s * tiltSpeed;
    fov = ((zoom - 1) * s + 1) * fov;
    if (pan < 0)
        pan += TWO_PI;
    else if (pan >= TWO_PI)
        pan -= TWO_PI;
    renderer->setView(pan, tilt, fov);

    // Bounce where the limits held the view back.
    const double heldPan = renderer->pan();
    const double heldTilt = renderer->tilt();
    const double heldFov = renderer->fov();
    if ((panSpeed < 0 && pan < heldPan) || (panSpeed > 0 && pan > heldPan))
        p.autoPanSpeed.store(-panSpeed, relaxed);
    if ((tiltSpeed < 0 && tilt < heldTilt) || (tiltSpeed > 0 && tilt > heldTilt))
        p.autoTiltSpeed.store(-tiltSpeed, relaxed);
    if ((zoom < 1 && fov < heldFov) || (zoom > 1 && fov > heldFov))
        p.autoZoomFactor.store(1.0 / zoom, relaxed);

    render();
    p.setPanoCursor(0, 0, false);
}

bool TPanoThread::viewRowsDecoded()
{
    RowProgress* rows = panel.sourceRows.get();
    if (!rows)
        return true;
    const auto needed = uint32_t(renderer->pictureRowsRead());
    if (rows->rows() >= needed)
        return true;
    rows->wakeWhen(needed, [this] { wake(); });
    return false;
}

bool TPanoThread::awaitingPictures()
{
    TPanoPanel& p = panel;
    const auto ended = [](const auto& decode) {
        return decode.valid() && decode.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    };
    const auto dropSourceRows = [&] {
        p.sourceRows->stopWaking();
        p.sourceRows.reset();
    };
    if (ended(p.sourceDecode) && p.sourceDecode.get())
        dropSourceRows();
    if (ended(p.fullPictureDecode)) {
        p.fullPicture = p.fullPictureDecode.get();
        if (p.fullPicture) {
            renderer->replacePanorama(p.fullPicture.get());
            if (p.sourceRows)
                dropSourceRows();
            p.renderRequest.store(true, relaxed);
        }
    }
    // The source's decode ended short of its last row, and no full picture replaces it.
    if (p.sourceRows && !p.sourceDecode.valid() && !p.fullPictureDecode.valid())
        throw Exception("The panorama could not be decoded.");
    return p.fullPictureDecode.valid() || p.sourceRows;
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
        panel.renderRequest.store(true, relaxed);
    }
}

uint32_t TPanoThread::pass(uint32_t start)
{
    TPanoPanel& p = panel;
    uint32_t due = STILL_WAIT_MS;
    if (renderer) {
        // A still view looks again soon while a picture is on its way (rows the view waits for
        // wake it as they come); the pyramid's build wakes it once it is there.
        const bool awaiting = awaitingPictures();
        if (awaiting)
            due = PICTURE_CHECK_MS;
        takePyramid();
        measureFrameTime(start);
        const bool dragging = p.dragging.load(std::memory_order_acquire);

        // A drag drops a pending target; without key or wheel input it expires. A target posted
        // meanwhile stays.
        const PostedFlag::Posting posting = p.targetActive.look();
        bool target = PostedFlag::raised(posting);
        const bool glides = p.targetGlides.load(relaxed);
        const bool expired =
            !glides && elapsedMs(start, p.lastInputTime.load(relaxed)) >= TARGET_LIFETIME_MS;
        if (target && (dragging || expired)) {
            p.targetActive.lowerIf(posting);
            target = false;
        }

        const double pan = renderer->pan();
        const double tilt = renderer->tilt();
        const double fov = renderer->fov();
        double dx = 0, dy = 0;
        dragStep(dragging, dx, dy);

        const bool moving = dx != 0 || dy != 0;
        const bool idle = !dragging && !moving && !target;
        const uint32_t lastInput = p.lastInputTime.load(relaxed);
        const double idleDelay = p.idleDelay.load(relaxed);
        const uint32_t idleFor = lastInput == TPanoPanel::NEVER ? UINT32_MAX : elapsedMs(start, lastInput);
        const bool idleLongEnough = idleFor >= idleDelay;
        bool playing = p.playing.load(relaxed);
        const bool autoRun = (idle && p.autoRotate.load(relaxed) && idleLongEnough) ||
                             (playing && !dragging);
        // Unless the main thread toggled or stopped it since.
        if (autoRun && !playing)
            p.playing.compare_exchange_strong(playing, true, relaxed);

        const bool interacting = (dragging && moving) || target;
        const bool changed =
            renderer->updateInterpolation(int32_t(std::min<uint32_t>(frameTimeMs, INT32_MAX)),
                                          interacting, autoRun);

        if (dragging || (moving && !target && !p.playing.load(relaxed))) {
            // Half the view's width of drag step turns the view by one field of view a second.
            const double half = std::max(renderer->viewWidth() / 2, 1);
            renderer->setView(pan + dx / half * fov * frameTimeMs * 0.001,
                              tilt + dy / half * fov * frameTimeMs * 0.001, fov);
            render();
        } else if (target) {
            if (glides)
                glideStep(pan, tilt, fov, posting);
            else
                renderer->setView(p.targetPan.load(relaxed), p.targetTilt.load(relaxed),
                                  p.targetFov.load(relaxed));
            render();
            p.setPanoCursor(0, 0, false);
        } else if (autoRun) {
            autoRotationStep(pan, tilt, fov);
        } else if (p.renderRequest.exchange(false, relaxed) || changed) {
            render();
        }

        // The pyramid of the full picture is built once a frame is on screen.
        if (!awaiting && !pyramidStarted && renderer->renderCount() != 0)
            startPyramid();
        if (dragging || moving || target || autoRun)
            due = PASS_MS;
        else if (p.autoRotate.load(relaxed) && !idleLongEnough)
            due = std::min(due, uint32_t(std::clamp(std::ceil(idleDelay - idleFor),
                                                    double(PASS_MS), double(STILL_WAIT_MS))));
    }
    // A repaint asked for a time (a notice ends then).
    uint32_t repaint = p.repaintAt.load(relaxed);
    if (repaint != TPanoPanel::NEVER) {
        const int32_t left = int32_t(repaint - start);
        if (left > 0)
            due = std::min(due, std::max(uint32_t(left), PASS_MS));
        else if (p.repaintAt.compare_exchange_strong(repaint, TPanoPanel::NEVER, relaxed))
            p.presentRequest.store(true, relaxed);
    }
    if (p.presentRequest.exchange(false, relaxed))
        p.Invalidate();
    return due;
}

void TPanoThread::glideStep(double pan, double tilt, double fov, PostedFlag::Posting posting)
{
    TPanoPanel& p = panel;
    double panDistance = p.targetPan.load(relaxed) - pan;
    if (renderer->wrapsPan())
        panDistance = std::remainder(panDistance, TWO_PI);  // the shorter way round
    const double tiltDistance = p.targetTilt.load(relaxed) - tilt;
    const double fovDistance = p.targetFov.load(relaxed) - fov;
    if (std::max({std::abs(panDistance), std::abs(tiltDistance), std::abs(fovDistance)}) <
        GLIDE_DONE) {
        renderer->setView(pan + panDistance, tilt + tiltDistance, fov + fovDistance);
        p.targetActive.lowerIf(posting);
        return;
    }
    const double share = 1 - std::exp(-double(frameTimeMs) / GLIDE_MS);
    renderer->setView(pan + share * panDistance, tilt + share * tiltDistance,
                      fov + share * fovDistance);
    // Held where the limits stop it: the glide ends there.
    if (renderer->pan() == pan && renderer->tilt() == tilt && renderer->fov() == fov)
        p.targetActive.lowerIf(posting);
}
