// The view geometry: scale factors, normalisation and clamps, screenToPano and the limits that
// keep the view on the panorama. The kernel is not needed, so the renderers get no module.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <random>

#include "Angles.h"
#include "PanoMathModule.h"
#include "PanoramaRender.h"
#include "RecordDefaults.h"
#include "timage.h"

namespace {

constexpr double FOV_80 = 1.3962634015954636;

// A panorama (its pixels are never read here), a renderer for it and an 800 x 600 view.
struct Scene {
    timage panorama;
    timage view;
    PanoramaRender renderer;

    Scene(int32_t width, int32_t height, double panMin, double panMax, double tiltMin,
          double tiltMax, bool spherical, bool wrapPan, int32_t viewWidth = 800,
          int32_t viewHeight = 600)
        : panorama(width, height, 4), view(viewWidth, viewHeight, 4),
          renderer(&panorama, panMin, panMax, tiltMin, tiltMax, spherical, wrapPan, {}, 1)
    {
        renderer.attachView(&view);
    }

    double pan() const { return renderer.pan(); }
    double tilt() const { return renderer.tilt(); }
    double fov() const { return renderer.fov(); }

    int32_t column(int32_t x, int32_t y) const
    {
        int32_t c = 0, r = 0;
        renderer.screenToPano(x, y, pan(), tilt(), fov(), c, r);
        return c;
    }
    int32_t row(int32_t x, int32_t y) const
    {
        int32_t c = 0, r = 0;
        renderer.screenToPano(x, y, pan(), tilt(), fov(), c, r);
        return r;
    }
};

std::unique_ptr<Scene> sphere6000()
{
    return std::make_unique<Scene>(6000, 3000, 0, 360, -90, 90, true, true);
}

}  // namespace

TEST(ViewGeometry, ScalesOfTheFullSphere)
{
    auto scene = sphere6000();
    EXPECT_EQ(scene->renderer.scales().pixelsPerRadian, 954.9296585513721);
    EXPECT_EQ(scene->renderer.scales().horizonRow, 1500);
    scene->renderer.setView(0, 0, FOV_80);
    EXPECT_EQ(scene->renderer.planeScale(), 2.0032028107267554);
}

TEST(ViewGeometry, HorizonRowOfPartialPanoramas)
{
    // -30 to 90 degrees: the horizon a quarter of the way down.
    Scene lowerEdge(6000, 2000, 0, 360, -30, 90, true, true);
    EXPECT_EQ(lowerEdge.renderer.scales().horizonRow, 500);
    // A cylinder from -50 to 50 degrees: the horizon in the middle.
    Scene cylinder(4000, 1000, 0, 360, -50, 50, false, true);
    EXPECT_EQ(cylinder.renderer.scales().horizonRow, 500);
    // Square pixels keep one scale; the cylinder's 1000 rows span its 100 degrees.
    EXPECT_EQ(lowerEdge.renderer.scales().verticalScale, 1.0);
    EXPECT_NEAR(cylinder.renderer.scales().verticalScale,
                1000 / (2 * cylinder.renderer.scales().pixelsPerRadian * std::tan(degreesToRadians(50))),
                1e-12);
}

TEST(ViewGeometry, ScreenToPanoOnTheFullSphere)
{
    struct Case {
        int32_t x, y;
        double tilt;
        int32_t column, row;
    };
    const Case cases[] = {
        {400, 300, 0.3, 954, 1786},
        {400, 0, 0.3, 954, 1250},
        {0, 0, 0.3, 349, 1297},
        {799, 599, 0.3, 1744, 2136},
        {400, 0, -1.2, 3954, 180},  // past the zenith: the far side of the sphere
        {400, 300, 0.0, 954, 1500},  // the centre at tilt 0: pan x P and the horizon
    };
    auto scene = sphere6000();
    for (const Case& c : cases) {
        int32_t column = 0, row = 0;
        scene->renderer.screenToPano(c.x, c.y, 1.0, c.tilt, FOV_80, column, row);
        EXPECT_EQ(column, c.column) << c.x << "," << c.y << " tilt " << c.tilt;
        EXPECT_EQ(row, c.row) << c.x << "," << c.y << " tilt " << c.tilt;
    }
}

TEST(ViewGeometry, SetViewNormalisesAndClamps)
{
    struct Case {
        double pan, tilt, fov;
        double wantPan, wantTilt, wantFov;
    };
    // Without a record the field of view keeps to the default record's limits.
    const double fovMin = degreesToRadians(DEFAULT_RECORD.fovMin), fovMax = degreesToRadians(DEFAULT_RECORD.fovMax);
    const Case cases[] = {
        {-0.1, 0, FOV_80, TWO_PI - 0.1, 0, FOV_80},
        {7.0, 0, FOV_80, 7.0 - TWO_PI, 0, FOV_80},
        {TWO_PI, 0, FOV_80, 0, 0, FOV_80},
        {-3 * TWO_PI - 0.5, 0, FOV_80, TWO_PI - 0.5, 0, FOV_80},
        {1, 2.0, FOV_80, 1, HALF_PI, FOV_80},
        {1, -2.0, FOV_80, 1, -HALF_PI, FOV_80},
        {1, 0, degreesToRadians(1), 1, 0, fovMin},
        {1, 0, degreesToRadians(170), 1, 0, fovMax},
    };
    Scene scene(4096, 2048, 0, 360, -90, 90, true, true);
    for (const Case& c : cases) {
        scene.renderer.setView(c.pan, c.tilt, c.fov);
        EXPECT_NEAR(scene.pan(), c.wantPan, 1e-12) << c.pan;
        EXPECT_EQ(scene.tilt(), c.wantTilt) << c.tilt;
        EXPECT_EQ(scene.fov(), c.wantFov) << c.fov;
    }
}

TEST(ViewGeometry, HugePanEndsInOneTurn)
{
    Scene scene(4096, 2048, 0, 360, -90, 90, true, true);
    for (const double pan : {1e300, -1e300, 1e17, -123456789.0}) {
        scene.renderer.setView(pan, 0, FOV_80);
        EXPECT_GE(scene.pan(), 0) << pan;
        EXPECT_LT(scene.pan(), TWO_PI) << pan;
    }
}

TEST(ViewGeometry, NonFiniteViewIsRefused)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    Scene scene(4096, 2048, 0, 360, -90, 90, true, true);
    scene.renderer.setView(1.0, 0.2, 1.0);
    const double planeScale = scene.renderer.planeScale();
    const double requests[][3] = {{nan, 0, 1}, {0, nan, 1}, {0, 0, nan},
                                  {inf, 0, 1}, {0, -inf, 1}, {0, 0, inf}};
    for (const auto& r : requests) {
        scene.renderer.setView(r[0], r[1], r[2]);
        EXPECT_EQ(scene.pan(), 1.0);
        EXPECT_EQ(scene.tilt(), 0.2);
        EXPECT_EQ(scene.fov(), 1.0);
        EXPECT_EQ(scene.renderer.planeScale(), planeScale);
    }
}

// A full sphere has no limits, whatever its picture's aspect (its rows span it from pole to
// pole): any clamped view stands as asked.
TEST(ViewGeometry, FullSphereHasNoLimits)
{
    for (const int32_t height : {2048, 2050, 2000}) {
        Scene scene(4096, height, 0, 360, -90, 90, true, true);
        // Room for the widest view below.
        scene.renderer.setFovLimits(scene.renderer.fovMin(), degreesToRadians(170));
        for (const double tilt : {-HALF_PI, -1.2, 0.0, 1.0, 1.5}) {
            for (const double fov : {0.1, FOV_80, 2.8}) {
                scene.renderer.setView(2.0, tilt, fov);
                EXPECT_EQ(scene.pan(), 2.0);
                EXPECT_EQ(scene.tilt(), tilt) << height;
                EXPECT_EQ(scene.fov(), fov) << height;
            }
        }
    }
}

// A 360-degree cylinder of 4000 x 1000 pixels from -50 to 50 degrees, in an 800 x 600 view at
// 90 degrees. Its rows reach 50 degrees up and down; the view's first row and the kernel's grid
// row just below its last lie atan(300 / 400) from its centre, so the tilt can move some 13
// degrees either way.
class CylinderLimits : public testing::Test {
protected:
    Scene scene{4000, 1000, 0, 360, -50, 50, false, true};
    const double fov90 = degreesToRadians(90);
    const double lowestTilt = degreesToRadians(50) - std::atan(300.0 / 400);
    const double highestTilt = std::atan(300.0 / 400) - degreesToRadians(50);
};

TEST_F(CylinderLimits, TiltStopsAtTheEdge)
{
    // Looking down past the bottom edge, by small steps or one large one: the bottom view row of
    // the middle column lands next to the last row.
    for (const double tilt : {0.3, 0.6, 1.2, HALF_PI}) {
        scene.renderer.setView(1.0, tilt, fov90);
        EXPECT_NEAR(scene.tilt(), lowestTilt, 1e-4) << tilt;
        EXPECT_NEAR(scene.row(400, 599), 998, 1) << tilt;
        EXPECT_EQ(scene.fov(), fov90);
    }
    scene.renderer.setView(1.0, 0.0, fov90);
    for (int i = 0; i < 30; ++i)
        scene.renderer.setView(1.0, scene.tilt() + 0.02, fov90);
    EXPECT_NEAR(scene.row(400, 599), 998, 1);
    // Looking up past the top edge: the top view row lands on the first row.
    scene.renderer.setView(1.0, -0.3, fov90);
    EXPECT_NEAR(scene.tilt(), highestTilt, 1e-4);
    EXPECT_NEAR(scene.row(400, 0), 0, 1);
    // A view inside is left alone.
    scene.renderer.setView(1.0, 0.2, fov90);
    EXPECT_EQ(scene.tilt(), 0.2);
}

TEST(ViewGeometry, TallViewIsCentredAndNarrowed)
{
    // A cylinder only 20 degrees high cannot show a 600-row view at 90 degrees.
    Scene scene(4000, 222, 0, 360, -10, 10, false, true);
    scene.renderer.setView(1.0, 0.05, degreesToRadians(90));
    EXPECT_NEAR(scene.tilt(), 0.0, 1e-12);
    EXPECT_LT(scene.fov(), degreesToRadians(90));
    EXPECT_GE(scene.row(400, 0), 0);
    EXPECT_LE(scene.row(400, 599), 221);
}

// Pictures 120 degrees wide that do not close, 60 and 180 degrees high: after a pass or two of
// the limits (as the frames re-apply them), the view is no wider than the picture and both side
// columns stay inside it on every view row that shows it.
TEST(ViewGeometry, PartialPanoramaKeepsItsSideEdgesInside)
{
    for (const auto& [height, tiltEdge] : {std::pair{1000, 30.0}, {3000, 90.0}}) {
        Scene scene(2000, height, 0, 120, -tiltEdge, tiltEdge, true, false);
        scene.renderer.setView(1.0, 0.0, degreesToRadians(150));
        EXPECT_LE(scene.fov(), degreesToRadians(120));

        for (const double pan : {0.0, 0.3, 1.0, 2.0, 3.0, 6.0}) {
            for (const double tilt : {-HALF_PI, -1.2, -0.4, 0.0, 0.3, 1.0, HALF_PI}) {
                for (const double fov : {0.3, FOV_80, 2.0, 2.8}) {
                    scene.renderer.setView(pan, tilt, fov);
                    for (int pass = 0; pass < 2; ++pass)
                        scene.renderer.setView(scene.pan(), scene.tilt(), scene.fov());
                    ASSERT_LE(scene.fov(), degreesToRadians(120));
                    for (int32_t y = 0; y < 600; y += 7) {
                        const int32_t row = scene.row(400, y);
                        if (row < 0 || row >= height)
                            continue;  // this view row shows nothing of the picture
                        EXPECT_GE(scene.column(0, y), 0)
                            << height << ": " << pan << " " << tilt << " " << fov << " row " << y;
                        EXPECT_LT(scene.column(799, y), 2000)
                            << height << ": " << pan << " " << tilt << " " << fov << " row " << y;
                    }
                }
            }
        }
    }
}

// At a pole every azimuth is in view, and beyond it lies what a picture that does not close
// lacks: the view stops short of the pole and narrows, but never below the lower limit.
TEST(ViewGeometry, PartialPanoramaStopsShortOfAPole)
{
    Scene scene(2000, 3000, 0, 120, -90, 90, true, false);
    for (const double tilt : {HALF_PI, -HALF_PI}) {
        scene.renderer.setView(1.0, tilt, degreesToRadians(100));
        for (int pass = 0; pass < 3; ++pass) {
            scene.renderer.setView(scene.pan(), scene.tilt(), scene.fov());
            EXPECT_LT(std::fabs(scene.tilt()), HALF_PI) << tilt;
            EXPECT_GE(scene.fov(), scene.renderer.fovMin()) << tilt;
            EXPECT_GT(scene.renderer.planeScale(), 0) << tilt;
        }
        EXPECT_GE(scene.row(400, 0), 0) << tilt;
        EXPECT_LT(scene.row(400, 599), 3000) << tilt;
    }
}

// Views of 0 or 1 columns (or no rows) cannot be measured: only the clamps apply, and no
// infinite scale is stored.
TEST(ViewGeometry, TooNarrowViewGetsClampsOnly)
{
    timage panorama(2000, 1000, 4);
    PanoramaRender renderer(&panorama, 0, 120, -30, 30, true, false, {}, 1);
    for (const auto& [width, height] : {std::pair{1, 600}, {0, 600}, {800, 0}}) {
        timage view(width, height, 4);
        renderer.attachView(&view);
        renderer.setView(7.0, 2.0, 1.0);
        EXPECT_EQ(renderer.pan(), 7.0 - TWO_PI);
        EXPECT_EQ(renderer.tilt(), HALF_PI);
        EXPECT_EQ(renderer.fov(), 1.0);
        EXPECT_TRUE(std::isfinite(renderer.planeScale()));
    }
    // A real view brings the limits back.
    timage view(800, 600, 4);
    renderer.attachView(&view);
    EXPECT_LT(renderer.tilt(), HALF_PI);
    EXPECT_GT(renderer.planeScale(), 0);
}

namespace {

// Pictures whose rows span a tilt range of their own (pixels not square): down to the nadir, up
// to the zenith, a band between, cylinders flattened and stretched, one that does not close and
// one whose top edge lies below the horizon.
struct Extent {
    const char* name;
    int32_t width, height;
    double panMax, tiltMin, tiltMax;
    bool spherical, wrapPan;
};
const Extent kExtents[] = {
    {"strip down to the nadir", 2048, 512, 360, -11.25, 90, true, true},
    {"dome up to the zenith", 2048, 512, 360, -90, 11.25, true, true},
    {"band", 2048, 512, 360, -50.625, 50.625, true, true},
    {"flat cylinder", 4000, 1000, 360, -50, 50, false, true},
    {"tall cylinder", 2000, 1500, 360, -30, 30, false, true},
    {"partial", 2000, 1000, 120, -40, 40, true, false},
    {"floor", 2048, 400, 360, 20, 90, true, true},
};

}  // namespace

TEST(VerticalExtent, RowsSpanTheTiltRange)
{
    for (const Extent& e : kExtents) {
        timage panorama(e.width, e.height, 4);
        const PanoramaRender renderer(&panorama, 0, e.panMax, e.tiltMin, e.tiltMax, e.spherical,
                                      e.wrapPan, {}, 1);
        EXPECT_NEAR(renderer.rowElevation(0), degreesToRadians(e.tiltMin), 1e-12) << e.name;
        EXPECT_NEAR(renderer.rowElevation(e.height), degreesToRadians(e.tiltMax), 1e-12) << e.name;
    }
}

// Whatever view is asked for, the view the limits make of it shows no pixel above the first or
// below the last row, at every zoom and also with a pole in view (after the passes that re-apply
// the limits, as frames do).
TEST(VerticalExtent, NoViewShowsBeyondTheEdges)
{
    for (const Extent& e : kExtents) {
        timage panorama(e.width, e.height, 4);
        PanoramaRender renderer(&panorama, 0, e.panMax, e.tiltMin, e.tiltMax, e.spherical,
                                e.wrapPan, panoMathModuleBytes(), 1);
        ASSERT_TRUE(renderer.kernelReady()) << renderer.kernelFailure();
        renderer.setFovLimits(renderer.fovMin(), degreesToRadians(165));
        renderer.setInterpolationMode(0);  // nearest: its rounding reaches furthest out
        renderer.updateInterpolation(16, false, false);
        timage view(320, 240, 4);
        renderer.attachView(&view);
        for (const double pan : {0.0, 1.0, 3.0})
            for (const double tilt : {-90, -60, -30, 0, 30, 60, 90})
                for (const double fov : {5, 40, 90, 165}) {
                    renderer.setView(pan, degreesToRadians(tilt), degreesToRadians(fov));
                    for (int pass = 0; pass < 2; ++pass)
                        renderer.setView(renderer.pan(), renderer.tilt(), renderer.fov());
                    renderer.renderPass();
                    const uint32_t* pixels = view.getRow(0);
                    const int64_t outside =
                        std::count(pixels, pixels + 320 * 240, OUTSIDE_COLOUR);
                    EXPECT_EQ(outside, 0) << e.name << ": asked " << pan << " " << tilt << " "
                                          << fov << ", shown " << renderer.tilt() << " "
                                          << radiansToDegrees(renderer.fov());
                }
    }
}

// The same over random pictures (either projection, closing or not, edges anywhere, a pole held
// or not), views of random size and random asked views, with either sampling.
TEST(VerticalExtent, NoRandomViewShowsBeyondTheEdges)
{
    std::mt19937 random(17);
    const auto uniform = [&](double from, double to) {
        return std::uniform_real_distribution<double>(from, to)(random);
    };
    for (int picture = 0; picture < 300; ++picture) {
        const bool spherical = uniform(0, 1) < 0.6, wrapPan = uniform(0, 1) < 0.8;
        const double reach = spherical ? 90 : 80;
        double tiltMin = uniform(-reach, reach - 5), tiltMax = uniform(tiltMin + 5, reach);
        if (spherical && uniform(0, 1) < 0.2) tiltMin = -90;
        if (spherical && uniform(0, 1) < 0.2) tiltMax = 90;
        const int32_t width = int32_t(uniform(500, 3500)), height = int32_t(uniform(100, 1600));
        timage panorama(width, height, 4);
        PanoramaRender renderer(&panorama, 0, wrapPan ? 360 : uniform(60, 310), tiltMin, tiltMax,
                                spherical, wrapPan, panoMathModuleBytes(), 1);
        renderer.setFovLimits(renderer.fovMin(), degreesToRadians(165));
        renderer.setInterpolationMode(uniform(0, 1) < 0.5 ? 0 : 3);
        renderer.updateInterpolation(16, false, false);
        timage view(int32_t(uniform(64, 560)), int32_t(uniform(32, 430)), 4);
        renderer.attachView(&view);
        for (int asked = 0; asked < 10; ++asked) {
            renderer.setView(uniform(0, 7), uniform(-1.6, 1.6), degreesToRadians(uniform(5, 165)));
            for (int pass = 0; pass < 2; ++pass)
                renderer.setView(renderer.pan(), renderer.tilt(), renderer.fov());
            renderer.renderPass();
            const uint32_t* pixels = view.getRow(0);
            const int64_t outside = std::count(
                pixels, pixels + int64_t(view.getWidth()) * view.getHeight(), OUTSIDE_COLOUR);
            EXPECT_EQ(outside, 0) << (spherical ? "sphere " : "cylinder ") << width << "x"
                                  << height << " over " << tiltMin << " .. " << tiltMax
                                  << (wrapPan ? ", closing" : "") << ", view "
                                  << view.getWidth() << "x" << view.getHeight() << " at tilt "
                                  << renderer.tilt() << " fov " << renderer.fov();
        }
    }
}
