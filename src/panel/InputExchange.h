#pragma once
// The hand-over between the panel's input handlers (main thread) and its render thread: what the
// user did, taken by the render thread whole at the start of each pass, and the view that thread
// set last, which the handlers step from. One mutex guards both; nobody holds it for more than a
// copy, so neither thread waits on the other's work.

#include <cstdint>
#include <mutex>

#include "PanoramaRender.h"

// What the input handlers record. Every change is a whole new value, so a pass never sees half
// of one (a target's pan with the tilt of the one before).
struct ViewInput {
    static constexpr uint32_t NEVER = 0xFFFFFFFFu;

    // The drag: the press point and the pointer's latest position, in client pixels.
    bool dragging = false;
    int32_t pressX = -1, pressY = -1;
    int32_t pointerX = -1, pointerY = -1;
    // Counts the presses: a new one stops a coasting view, whenever the pass sees it.
    uint32_t presses = 0;
    // nowMs of the last input that holds the automatic rotation.
    uint32_t lastInputTime = NEVER;

    // A key or wheel target, approached smoothly when it glides. Every raise and lowering is a
    // new posting, so the render thread lowers only the posting it saw (lowerTarget).
    bool targetActive = false;
    uint32_t targetPosting = 0;
    PanoramaRender::View target;
    bool targetGlides = false;

    // The automatic rotation; the render thread starts it only if the posting is still the one
    // it saw (startRotation), so that a toggle or a stop is never lost.
    bool playing = false;
    uint32_t playingPosting = 0;

    // The renderer's sampling mode, which the main thread cycles.
    int32_t interpolationMode = 0;
    // Render although the view did not move: the render thread takes it.
    bool renderRequested = false;
    // When a repaint is due though nothing moves (a notice ends); NEVER: none.
    uint32_t repaintAt = NEVER;

    // The changes of the postings, each a new posting.
    void setTarget(const PanoramaRender::View& view, bool glides)
    {
        target = view;
        targetGlides = glides;
        targetActive = true;
        ++targetPosting;
    }
    void dropTarget()
    {
        targetActive = false;
        ++targetPosting;
    }
    void setPlaying(bool on)
    {
        playing = on;
        ++playingPosting;
    }
};

class InputExchange {
public:
    // Main thread: changes the input under the lock (change is called with the ViewInput).
    template <class Change>
    void update(Change&& change)
    {
        const std::lock_guard lock(mutex);
        change(input);
    }
    // Any thread: a copy of the input as it is now.
    ViewInput current() const
    {
        const std::lock_guard lock(mutex);
        return input;
    }

    // Render thread: the input as it is now, taking the render request and, when due at now
    // (nowMs), the repaint (the copy holds both as they were).
    ViewInput take(uint32_t now);
    // Render thread: lowers the target if it still holds posting.
    void lowerTarget(uint32_t posting);
    // Render thread: starts the automatic rotation if nothing changed it since posting.
    void startRotation(uint32_t posting);

    // Render thread: the view that the renderer holds now.
    void publishView(const PanoramaRender::View& view);
    // Any thread: the view published last.
    PanoramaRender::View view() const;

private:
    mutable std::mutex mutex;
    ViewInput input;  // guarded by mutex
    PanoramaRender::View shown;  // guarded by mutex
};
