// The kernel's frames against the exact per-pixel projection: the error of the grid
// interpolation at ordinary views, the 360-degree seam, views over the poles and the rows above
// and below a partial panorama.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "KernelTestSupport.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kDegree = kPi / 180;

// How far the source pixels a kernel frame shows (nearest, coded source) are from the ones the
// exact projection picks.
struct Deviation {
    int64_t maxColumn = 0;  // source pixels, around the panorama
    int64_t maxRow = 0;
    double differingShare = 0;  // of all destination pixels
    // Where one of the two shows the outside colour and the other not: the exact position's
    // distance from the row where the outside begins.
    double outsideMismatchDistance = 0;
};

Deviation compareWithExact(const KernelFrame& frame)
{
    const _renderImageParams& p = frame.params;
    Deviation d;
    int64_t differing = 0;
    for (int32_t y = 0; y < p.destHeight; ++y)
        for (int32_t x = 0; x < p.destWidth; ++x) {
            const uint32_t got = frame.pixel(x, y);
            const uint32_t want = exact::sample(p, exact::project(p, x, y));
            if (got == want) continue;
            ++differing;
            if (got == OUTSIDE_COLOUR || want == OUTSIDE_COLOUR) {
                d.outsideMismatchDistance = std::max(
                    d.outsideMismatchDistance, rowsFromOutsideBoundary(p, exact::project(p, x, y)));
                continue;
            }
            const int64_t columns = std::llabs(int64_t(got % p.srcWidth) - want % p.srcWidth);
            d.maxColumn =
                std::max<int64_t>(d.maxColumn, std::min<int64_t>(columns, p.srcWidth - columns));
            d.maxRow = std::max<int64_t>(d.maxRow,
                                         std::llabs(int64_t(got / p.srcWidth) - want / p.srcWidth));
        }
    d.differingShare = double(differing) / (double(p.destWidth) * p.destHeight);
    return d;
}

// The panoramas the views look at, 2048 pixels across 360 degrees: a full equirectangular
// sphere, a cylinder over -60 .. 60 degrees and an equirectangular strip over -11.25 .. 90
// degrees, whose rows are not square (101.25 degrees in 512 rows, not 90).
enum class Scene { sphere, cylinder, strip };

int32_t sourceHeight(Scene scene)
{
    return scene == Scene::sphere ? 1024 : scene == Scene::cylinder ? 700 : 512;
}

PanoramaShape shapeOf(Scene scene)
{
    if (scene == Scene::cylinder) return {0, 360, -60, 60, false};
    if (scene == Scene::strip) return {0, 360, -11.25, 90, true};
    return {};
}

struct ViewCase {
    const char* name;
    Scene scene;
    double pan, tilt, fov;  // degrees
};

// Ordinary views, some across the seam at column 0, one magnified some 15 times.
const ViewCase kOrdinaryViews[] = {
    {"sphere_level", Scene::sphere, 90, 0, 90},
    {"sphere_wide_down", Scene::sphere, 200, 30, 100},
    {"sphere_narrow_up", Scene::sphere, 300, -20, 40},
    {"sphere_across_seam", Scene::sphere, 0, 10, 100},
    {"sphere_seam_left", Scene::sphere, 355, -35, 80},
    {"cylinder_level", Scene::cylinder, 45, 0, 90},
    {"cylinder_wide", Scene::cylinder, 120, 10, 100},
    {"cylinder_across_seam", Scene::cylinder, 2, -5, 70},
    {"sphere_magnified", Scene::sphere, 30, 5, 5},
    {"strip_level", Scene::strip, 60, 20, 90},
    {"strip_down", Scene::strip, 250, 30, 100},
};

class OrdinaryView : public testing::TestWithParam<ViewCase> {};

// The grid interpolation moves a sampled position by less than one source pixel: at most the
// neighbour of the exact pixel is shown, for about 1 to 3 in a hundred destination pixels.
TEST_P(OrdinaryView, StaysWithinOnePixelOfTheExactProjection)
{
    const ViewCase& view = GetParam();
    const SourcePicture source = codedSource(2048, sourceHeight(view.scene));
    const PanoramaShape shape = shapeOf(view.scene);
    KernelFrame frame(source, shape, 640, 480);
    frame.setView(view.pan * kDegree, view.tilt * kDegree, view.fov * kDegree, false);
    renderFrame(frame);

    const Deviation d = compareWithExact(frame);
    std::printf("%s: max column %lld, max row %lld, differing %.2f%%, outside mismatch %.3f\n",
                view.name, (long long)d.maxColumn, (long long)d.maxRow, 100 * d.differingShare,
                d.outsideMismatchDistance);
    EXPECT_LE(d.maxColumn, 1);
    EXPECT_LE(d.maxRow, 1);
    EXPECT_LT(d.differingShare, 0.04);
    EXPECT_LT(d.outsideMismatchDistance, 0.25);
}

// Bilinear sampling keeps the fractions of its blends and rounds once: against the exact
// projection's bilinear picture the kernel's is off by less than a tenth of a level on average
// in each channel, in either implementation.
TEST_P(OrdinaryView, BilinearIsUnbiased)
{
    const ViewCase& view = GetParam();
    const SourcePicture source =
        colourSource(2048, sourceHeight(view.scene));
    const PanoramaShape shape = shapeOf(view.scene);
    for (const kernel::Implementation& implementation : kImplementations) {
        SCOPED_TRACE(testing::Message() << "vector " << implementation.vectorFill);
        KernelFrame frame(source, shape, 640, 480);
        frame.setView(view.pan * kDegree, view.tilt * kDegree, view.fov * kDegree, true);
        renderFrameWith(frame, implementation);
        const _renderImageParams& p = frame.params;

        double bias[3] = {0, 0, 0};
        int64_t inside = 0;
        for (int32_t y = 0; y < p.destHeight; ++y)
            for (int32_t x = 0; x < p.destWidth; ++x) {
                const uint32_t got = frame.pixel(x, y);
                const uint32_t want = exact::sample(p, exact::project(p, x, y));
                if (got == OUTSIDE_COLOUR || want == OUTSIDE_COLOUR) continue;
                ++inside;
                for (int c = 0; c < 3; ++c)
                    bias[c] += int32_t(got >> 8 * c & 255) - int32_t(want >> 8 * c & 255);
            }
        ASSERT_GT(inside, 0);
        std::printf("%s: mean bias %.3f %.3f %.3f levels\n", view.name, bias[0] / inside,
                    bias[1] / inside, bias[2] / inside);
        for (const double sum : bias) EXPECT_LT(std::fabs(sum / inside), 0.1);
    }
}

INSTANTIATE_TEST_SUITE_P(Views, OrdinaryView, testing::ValuesIn(kOrdinaryViews),
                         [](const auto& info) { return std::string(info.param.name); });

// The coordinate table of a grid row, exact at the grid columns and interpolated between them,
// against the exact positions of that row: the error of the column interpolation, in pixels.
TEST_P(OrdinaryView, TableEntriesStayWithinAFractionOfAPixel)
{
    const ViewCase& view = GetParam();
    const SourcePicture source = codedSource(2048, sourceHeight(view.scene));
    const PanoramaShape shape = shapeOf(view.scene);
    KernelFrame frame(source, shape, 640, 480);
    frame.setView(view.pan * kDegree, view.tilt * kDegree, view.fov * kDegree, true);
    const _renderImageParams& p = frame.params;

    double maxColumn = 0, maxRow = 0;
    for (int32_t gridRow = 0; gridRow <= p.destHeight; gridRow += 40) {
        int32_t status = 0;
        renderImage(8, 0, gridRow, &status, &p);  // the last grid row processed is gridRow
        const coordEntry* table = (gridRow & 8) ? p.coordTable0 : p.coordTable1;
        for (int32_t x = 0; x < p.destWidth; ++x) {
            const exact::SourcePoint want = exact::project(p, x, gridRow);
            double columns = std::fmod(std::fabs(table[x].sx / 256.0 - want.column), p.srcWidth);
            maxColumn = std::max(maxColumn, std::min(columns, p.srcWidth - columns));
            maxRow = std::max(maxRow, std::fabs(table[x].sy / 256.0 - want.row));
        }
    }
    std::printf("%s: table entries off by at most %.3f columns, %.3f rows\n", view.name, maxColumn,
                maxRow);
    EXPECT_LT(maxColumn, 0.25);
    EXPECT_LT(maxRow, 0.25);
}

struct SeamCase {
    const char* name;
    PanoramaShape shape;
    double pan, tilt, fov;  // degrees
};

// Views with the last source column in the middle: of a full sphere and a 360-degree cylinder
// (which close), wide and narrow, and of a half turn (which does not) at its right edge.
const SeamCase kSeamViews[] = {
    {"sphere_fov80", {}, 0, 10, 80},
    {"sphere_fov10", {}, 0, -5, 10},
    {"cylinder_fov80", {0, 360, -60, 60, false}, 0, 5, 80},
    {"cylinder_fov10", {0, 360, -60, 60, false}, 0, 0, 10},
    {"half_turn_edge_fov10", {0, 180, -90, 90, true}, 180, 0, 10},
};

class SeamView : public testing::TestWithParam<SeamCase> {};

// Bilinear sampling between the last column and the next one: column 0 where the panorama
// closes, the last column again where it does not. Against the exact projection, the pixels
// whose source lies between the centres of those two columns are off by a few levels at most
// (the source jumps by up to 255 levels there), in either implementation.
TEST_P(SeamView, BlendsTheLastColumnWithItsRightNeighbour)
{
    const SeamCase& view = GetParam();
    const SourcePicture source = colourSource(2048, 1024);
    for (const kernel::Implementation& implementation : kImplementations) {
        SCOPED_TRACE(testing::Message() << "vector " << implementation.vectorFill);
        KernelFrame frame(source, view.shape, 640, 480);
        frame.setView(view.pan * kDegree, view.tilt * kDegree, view.fov * kDegree, true);
        renderFrameWith(frame, implementation);
        const _renderImageParams& p = frame.params;

        int64_t strip = 0, far = 0;
        int32_t worst = 0;
        for (int32_t y = 0; y < p.destHeight; ++y)
            for (int32_t x = 0; x < p.destWidth; ++x) {
                const exact::SourcePoint point = exact::project(p, x, y);
                if (point.column < p.srcWidth - 1) continue;
                const int32_t off =
                    channelDifference(frame.pixel(x, y), exact::sample(p, point));
                ++strip;
                far += off > 8;
                worst = std::max(worst, off);
            }
        std::printf("%s: %lld pixels between the last column and the next, %.2f%% more than 8 "
                    "levels off, worst %d\n",
                    view.name, (long long)strip, 100.0 * far / strip, worst);
        EXPECT_GE(strip, p.destHeight);
        EXPECT_LE(far, strip / 100);
    }
}

INSTANTIATE_TEST_SUITE_P(Views, SeamView, testing::ValuesIn(kSeamViews),
                         [](const auto& info) { return std::string(info.param.name); });

// The source pixel a nearest-sampled destination pixel shows, as a direction on the sphere.
struct Direction {
    double x, y, z;
};

Direction directionOf(const _renderImageParams& p, uint32_t pixel)
{
    const double azimuth = (pixel % p.srcWidth + 0.5) / p.pixelsPerRadian;
    const double elevation = (pixel / p.srcWidth + 0.5 - p.horizonRow) / p.pixelsPerRadian;
    return {std::cos(elevation) * std::cos(azimuth), std::cos(elevation) * std::sin(azimuth),
            std::sin(elevation)};
}

double angleBetween(const Direction& a, const Direction& b)
{
    const double cross =
        std::hypot(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
    return std::atan2(cross, a.x * b.x + a.y * b.y + a.z * b.z);
}

struct PoleCase {
    const char* name;
    double pan, tilt, fov;  // degrees
};

const PoleCase kPoleViews[] = {
    {"up_past_zenith", 40, -70, 100}, {"straight_up", 200, -90, 120},
    {"down_past_nadir", 300, 75, 110}, {"down_to_nadir", 10, 90, 90},
    {"nadir_low_in_view", 1, 60, 100}, {"past_zenith_fov80", 100, -80, 80},
};

class PoleView : public testing::TestWithParam<PoleCase> {};

// The destination row through which the view sees the zenith or the nadir (at the centre
// column): where the ray's forward part vanishes.
double poleRow(const _renderImageParams& p)
{
    return p.destHeight * 0.5 + p.pixelsPerRadian / (p.planeScale * std::tan(p.tilt));
}

// Rows past the pole show the far side of the panorama in correct perspective and the band of
// the switch is rendered again, each row from its own coordinates: every pixel is written, none
// is further from the exact direction than two destination pixels, and the rows within 4 of the
// pole's show the exact pixels but for a few that lie on a rounding edge. The sphere shows its
// picture everywhere, at the poles too.
TEST_P(PoleView, ShowsTheFarSideWithoutAStreak)
{
    const PoleCase& view = GetParam();
    const SourcePicture source = codedSource(2048, 1024);
    KernelFrame frame(source, PanoramaShape{}, 640, 480);
    frame.setView(view.pan * kDegree, view.tilt * kDegree, view.fov * kDegree, false);
    std::fill(frame.destination.begin(), frame.destination.end(), kUnwritten);
    renderFrame(frame);
    const _renderImageParams& p = frame.params;
    ASSERT_EQ(countUnwritten(frame), 0);
    EXPECT_EQ(std::count(frame.destination.begin(), frame.destination.end(), OUTSIDE_COLOUR), 0);

    const double pole = poleRow(p);
    double worst = 0, worstOutsideMismatch = 0;
    int64_t rowsAroundPole = 0, differingAroundPole = 0;
    for (int32_t y = 0; y < p.destHeight; ++y)
        for (int32_t x = 0; x < p.destWidth; ++x) {
            const exact::SourcePoint point = exact::project(p, x, y);
            const uint32_t got = frame.pixel(x, y), want = exact::sample(p, point);
            const bool aroundPole = std::fabs(y - pole) <= 4;
            rowsAroundPole += aroundPole;
            differingAroundPole += aroundPole && got != want;
            if (got == want) continue;
            // At the pole the source row is a cone over the view, not linear within a grid cell.
            if (got == OUTSIDE_COLOUR || want == OUTSIDE_COLOUR)
                worstOutsideMismatch =
                    std::max(worstOutsideMismatch, rowsFromOutsideBoundary(p, point));
            else
                worst = std::max(worst, angleBetween(directionOf(p, got), directionOf(p, want)));
        }
    const double pixelAngle = p.planeScale / p.pixelsPerRadian;
    std::printf("%s: worst direction error %.2f destination pixels\n", view.name,
                worst / pixelAngle);
    EXPECT_LT(worst, 2 * pixelAngle);
    EXPECT_LT(worstOutsideMismatch, 1.25);
    EXPECT_GT(rowsAroundPole, 7 * p.destWidth);
    EXPECT_LE(differingAroundPole, rowsAroundPole / 100);

    // The top (or bottom) middle pixel looks past the pole: it shows the far side.
    const int32_t edgeRow = view.tilt < 0 ? 0 : p.destHeight - 1;
    const double farSide = std::fmod(view.pan + 180, 360) * kDegree * p.pixelsPerRadian;
    EXPECT_NEAR(frame.pixel(p.centerColumn, edgeRow) % p.srcWidth, farSide, 2.0);
}

// Close to the pole the grid's straight lines stray from the projection's curves fastest.
// Bilinear, against the exact projection: of the pixels from 32 to 128 pixels from the pole, at
// most one in a thousand is more than 8 levels off in a channel, in either implementation.
TEST_P(PoleView, StaysCloseToTheExactPictureAroundThePole)
{
    const PoleCase& view = GetParam();
    const SourcePicture source = colourSource(2048, 1024);
    for (const kernel::Implementation& implementation : kImplementations) {
        SCOPED_TRACE(testing::Message() << "vector " << implementation.vectorFill);
        KernelFrame frame(source, PanoramaShape{}, 640, 480);
        frame.setView(view.pan * kDegree, view.tilt * kDegree, view.fov * kDegree, true);
        renderFrameWith(frame, implementation);
        const _renderImageParams& p = frame.params;
        const double pole = poleRow(p);

        int64_t near = 0, far = 0;
        for (int32_t y = 0; y < p.destHeight; ++y)
            for (int32_t x = 0; x < p.destWidth; ++x) {
                const double distance = std::hypot(x - p.centerColumn, y - pole);
                if (distance < 32 || distance > 128) continue;
                ++near;
                far += channelDifference(frame.pixel(x, y),
                                         exact::sample(p, exact::project(p, x, y))) > 8;
            }
        std::printf("%s: %.3f%% of the pixels 32 to 128 from the pole more than 8 levels off\n",
                    view.name, 100.0 * far / near);
        EXPECT_GT(near, 30000);
        EXPECT_LE(far, near / 1000);
    }
}

INSTANTIATE_TEST_SUITE_P(Views, PoleView, testing::ValuesIn(kPoleViews),
                         [](const auto& info) { return std::string(info.param.name); });

struct EdgeCase {
    const char* name;
    double tilt, fov;  // degrees
    bool interpolate;
};

// Views of a cylinder (its edges 30 degrees up and down) across its top and bottom edges, wide
// and narrow (where a source row spans some six destination rows), with either sampling.
const EdgeCase kEdgeViews[] = {
    {"top_wide_nearest", -32, 90, false},     {"top_wide_bilinear", -32, 90, true},
    {"bottom_wide_nearest", 32, 90, false},   {"bottom_wide_bilinear", 32, 90, true},
    {"top_narrow_nearest", -31, 10, false},   {"top_narrow_bilinear", -31, 10, true},
    {"bottom_narrow_nearest", 31, 10, false}, {"bottom_narrow_bilinear", 31, 10, true},
};

class EdgeView : public testing::TestWithParam<EdgeCase> {};

// Above the first and below the last row the view shows the outside colour, and inside them the
// picture, by one rule for both samplings: where the exact source position lies. The boundary
// is found row by row: the kernel and the exact projection disagree only at pixels within a
// quarter source row of it, and the boundary does not follow the grid rows. Either
// implementation.
TEST_P(EdgeView, ShowsThePictureExactlyWhereItsRowsAre)
{
    const EdgeCase& view = GetParam();
    const SourcePicture source = colourSource(2000, 500);
    for (const kernel::Implementation& implementation : kImplementations) {
        SCOPED_TRACE(testing::Message() << "vector " << implementation.vectorFill);
        KernelFrame frame(source, {0, 360, -30, 30, false}, 641, 479);
        frame.setView(1.0, view.tilt * kDegree, view.fov * kDegree, view.interpolate);
        renderFrameWith(frame, implementation);
        const _renderImageParams& p = frame.params;

        int64_t outside = 0, boundariesOffGrid = 0, mismatches = 0;
        double worstMismatch = 0;  // source rows from the boundary
        for (int32_t x = 0; x < p.destWidth; ++x)
            for (int32_t y = 0; y < p.destHeight; ++y) {
                const exact::SourcePoint point = exact::project(p, x, y);
                const bool got = frame.pixel(x, y) == OUTSIDE_COLOUR;
                outside += got;
                if (got != (point.row < 0 || point.row >= p.srcHeight)) {
                    ++mismatches;
                    worstMismatch = std::max(worstMismatch, rowsFromOutsideBoundary(p, point));
                }
                if (y > 0 && got != (frame.pixel(x, y - 1) == OUTSIDE_COLOUR) && y % 8 != 0)
                    ++boundariesOffGrid;
            }
        std::printf("%s: %lld pixels on the wrong side of the edge, up to %.3f rows from it\n",
                    view.name, (long long)mismatches, worstMismatch);
        EXPECT_GT(outside, 10 * p.destWidth);
        EXPECT_LT(worstMismatch, 0.25);
        EXPECT_GT(boundariesOffGrid, p.destWidth / 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Views, EdgeView, testing::ValuesIn(kEdgeViews),
                         [](const auto& info) { return std::string(info.param.name); });

// Sizes that are not multiples of the grid: every pixel is written, the last grid column and
// the clipped last band included, and the picture is the exact one within a pixel.
TEST(DestinationSize, EveryPixelIsWrittenForAnySize)
{
    const SourcePicture source = codedSource(1024, 512);
    const std::pair<int32_t, int32_t> sizes[] = {{2, 1},   {13, 9},    {100, 17}, {641, 481},
                                                 {17, 23}, {333, 100}, {64, 64}};
    for (const auto& [width, height] : sizes) {
        SCOPED_TRACE(testing::Message() << width << " x " << height);
        KernelFrame frame(source, PanoramaShape{}, width, height);
        // At most 70 degrees, and no more than two source pixels per destination pixel.
        const double fov = std::min(70 * kDegree, 2.0 * width / frame.params.pixelsPerRadian);
        frame.setView(2.0, 0.3, fov, false);
        std::fill(frame.destination.begin(), frame.destination.end(), kUnwritten);
        renderFrame(frame);
        EXPECT_EQ(countUnwritten(frame), 0);
        const Deviation d = compareWithExact(frame);
        EXPECT_LE(d.maxColumn, 1);
        EXPECT_LE(d.maxRow, 1);
    }
}

}  // namespace
