#pragma once
// A viewer panel for tests: a small generated panorama, a record like a typical player file's,
// a clock the test sets, and a render thread whose passes the test runs itself.

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>

#include "Clock.h"
#include "PanoThread.h"
#include "PanoramaRender.h"
#include "PanelMode.h"
#include "RecordDefaults.h"
#include "TPanoPanel.h"
#include "orbiviewParams.h"
#include "timage.h"

// The default record (a full equirectangular sphere, automatic rotation) in an 800 x 600
// window, with a title and room for wide views.
inline _orbiviewParams sphereRecord()
{
    _orbiviewParams r = DEFAULT_RECORD;
    r.windowWidth = 800;
    r.windowHeight = 600;
    r.fovMax = 165;
    std::strcpy(r.title, "Harbour");
    return r;
}

// A picture with some structure, so that frames are not uniform.
inline std::unique_ptr<timage> patternImage(int width, int height)
{
    auto image = std::make_unique<timage>(width, height, 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image->getRow(y)[x] = uint32_t((x * 7) & 0xFF) << 16 | uint32_t((y * 5) & 0xFF) << 8 |
                                  uint32_t((x ^ y) & 0xFF);
    return image;
}

// The viewer's clock, set by the test; the real clock comes back at the end.
class FakeClock {
public:
    explicit FakeClock(uint32_t start) : now(start)
    {
        setClockForTesting([this] { return now.load(); });
    }
    ~FakeClock() { setClockForTesting({}); }
    std::atomic<uint32_t> now;
};

// A panel of the given client size over a panorama, initialised without a running render
// thread; pass() runs one pass of a thread made for it at a time the test chooses.
struct PanelHarness {
    explicit PanelHarness(const _orbiviewParams& settings = sphereRecord(), int panoramaWidth = 360,
                          int panoramaHeight = 180, int clientWidth = 200, int clientHeight = 100,
                          PanelMode mode = PanelMode::Viewer)
        : clock(1000), record(settings), panorama(patternImage(panoramaWidth, panoramaHeight)),
          panel(std::make_unique<TPanoPanel>(panorama.get(), &record, mode))
    {
        panel->SetBounds(0, 0, clientWidth, clientHeight);
        panel->designMode = true;
        panel->init();
        thread = std::make_unique<TPanoThread>(*panel);
    }

    PanoramaRender& renderer() const { return *panel->renderer(); }
    // The panel's input as the next pass takes it, and a change of it as a handler makes one.
    ViewInput input() const { return panel->input().current(); }
    template <class Change>
    void changeInput(Change&& change)
    {
        panel->input().update(change);
    }
    // One pass at the time at (the clock reads at meanwhile); returns when the next is due. A
    // pyramid whose build the pass began is built before it returns: the next pass takes it.
    uint32_t pass(uint32_t at)
    {
        clock.now = at;
        const uint32_t due = thread->pass(at);
        thread->waitForPyramid();
        return due;
    }
    // count passes every interval ms from the clock's time on; returns the last time.
    uint32_t passes(int count, uint32_t interval)
    {
        for (int i = 0; i < count; ++i)
            pass(clock.now + interval);
        return clock.now;
    }
    void send(Message message) { panel->Dispatch(message); }

    FakeClock clock;
    _orbiviewParams record;
    std::unique_ptr<timage> panorama;
    std::unique_ptr<TPanoPanel> panel;
    std::unique_ptr<TPanoThread> thread;
};
