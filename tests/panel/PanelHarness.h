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
#include "TPanoPanel.h"
#include "orbiviewParams.h"
#include "timage.h"

// A full equirectangular sphere, start view pan 0, tilt 0, fov 80; automatic rotation at
// 2 degrees per second after 5 s; drag inertia 0.5 s, speed 1.4.
inline _orbiviewParams sphereRecord()
{
    _orbiviewParams r;
    std::memset(&r, 0, sizeof r);
    r.windowWidth = 800;
    r.windowHeight = 600;
    r.panMin = 0;
    r.panMax = 360;
    r.tiltMin = -90;
    r.tiltMax = 90;
    r.fovMin = 5;
    r.fovMax = 165;
    r.startFov = 80;
    r.spherical = 1;
    r.dragInertia = 0.5;
    r.dragSpeed = 1.4;
    r.textColor = 0x00FFFFFF;
    r.outlineColor = 0x00000000;
    r.interpolationMode = 4;
    r.autoRotate = 1;
    r.autoPanSpeed = 2;
    r.autoZoomFactor = 1;
    r.idleDelay = 5;
    r.wrapPan = 1;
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

    PanoramaRender& renderer() const { return *panel->renderer; }
    // One pass at the time at (the clock reads at meanwhile).
    void pass(uint32_t at)
    {
        clock.now = at;
        thread->pass(at);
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
