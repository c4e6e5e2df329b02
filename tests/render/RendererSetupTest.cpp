// The renderer as the record sets it up: every setting it takes from the record, in radians
// where the record has degrees, and the panorama measured at the full size when one is given.

#include <gtest/gtest.h>

#include <optional>

#include "Angles.h"
#include "RecordDefaults.h"
#include "RendererSetup.h"
#include "timage.h"

TEST(RendererSetup, TakesTheRecordsSettings)
{
    struct Case {
        const char* name;
        double panMax, tiltMin, tiltMax;
        int32_t spherical, wrapPan;
        std::optional<PixelSize> fullSize;
        int32_t measuredWidth;  // the width the view is measured in
    };
    const Case cases[] = {
        {"partial cylinder", 120, -30, 40, 0, 0, std::nullopt, 400},
        {"sphere, any flag but 0 set", 360, -90, 90, 7, -1, std::nullopt, 400},
        {"sphere from a half picture", 360, -90, 90, 1, 1, PixelSize{800, 400}, 800},
    };
    timage picture(400, 200, 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _orbiviewParams record = DEFAULT_RECORD;
        record.panMin = 10;
        record.panMax = 10 + c.panMax;
        record.tiltMin = c.tiltMin;
        record.tiltMax = c.tiltMax;
        record.spherical = c.spherical;
        record.wrapPan = c.wrapPan;
        record.interpolationMode = 1;
        record.fovMin = 20;
        record.fovMax = 100;
        record.displayMode = 2;
        record.startPan = 30;
        record.startTilt = -5;
        record.startFov = 60;

        const std::unique_ptr<PanoramaRender> renderer = makeRenderer(&picture, record, c.fullSize);
        EXPECT_EQ(renderer->panorama(), &picture);
        EXPECT_DOUBLE_EQ(renderer->scales().pixelsPerRadian, c.measuredWidth / degreesToRadians(c.panMax));
        const int32_t measuredHeight = c.fullSize ? c.fullSize->height : 200;
        EXPECT_NEAR(renderer->rowElevation(0), degreesToRadians(c.tiltMin), 1e-12);
        EXPECT_NEAR(renderer->rowElevation(measuredHeight), degreesToRadians(c.tiltMax), 1e-12);
        EXPECT_EQ(renderer->wrapsPan(), c.wrapPan != 0);
        EXPECT_EQ(renderer->interpolationMode(), 1);
        EXPECT_EQ(renderer->fovMin(), degreesToRadians(20));
        EXPECT_EQ(renderer->fovMax(), degreesToRadians(100));
        EXPECT_EQ(renderer->displayMode(), 2);
        EXPECT_EQ(renderer->pan(), degreesToRadians(30));
        EXPECT_EQ(renderer->tilt(), degreesToRadians(-5));
        EXPECT_EQ(renderer->fov(), degreesToRadians(60));
    }
}

// The start view keeps to the record's field-of-view limits.
TEST(RendererSetup, StartViewKeepsToTheLimits)
{
    timage picture(400, 200, 4);
    _orbiviewParams record = DEFAULT_RECORD;
    record.fovMax = 70;
    record.startFov = 90;
    EXPECT_EQ(makeRenderer(&picture, record)->fov(), degreesToRadians(70));
}
