// Smooth sampling on the source's pyramid against bilinear sampling and a supersampled truth:
// bit for bit bilinear where a pixel's footprint is at most a source pixel, close to the truth
// and as steady as it in a pan where the view is zoomed out, the seam of a closing panorama
// invisible at every level, the vector fill giving the plain one's bits, and records whose
// levels do not fit the source refused.

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "KernelTestSupport.h"
#include "PyramidLevels.h"
#include "SmoothFill.h"
#include "SupersampledTruth.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kDegree = kPi / 180;

// Fine detail everywhere: each pixel a pseudo-random colour, which bilinear sampling of a
// zoomed-out view turns into sparkle.
SourcePicture noiseSource(int32_t width, int32_t height)
{
    SourcePicture source{width, height, std::vector<uint32_t>(size_t(width) * height)};
    uint32_t state = 2024;
    for (uint32_t& pixel : source.pixels) {
        state = state * 1664525u + 1013904223u;
        pixel = state >> 8;
    }
    return source;
}

std::vector<uint32_t> renderSmoothly(KernelFrame& frame, const PyramidLevels& levels)
{
    levels.attach(frame.params);
    renderFrame(frame);
    PyramidLevels::detach(frame.params);
    return frame.destination;
}

std::vector<uint32_t> renderBilinearly(KernelFrame& frame)
{
    renderFrame(frame);
    return frame.destination;
}

// Where no destination pixel covers more than a source pixel, the levels change nothing: the
// frame is the bilinear one (which the accuracy tests hold to the exact projection), and nearest
// sampling ignores them.
TEST(SmoothSampling, IsBilinearWhereTheFootprintIsAtMostAPixel)
{
    const SourcePicture source = colourSource(2048, 1024);
    const PyramidLevels levels(source, true);
    const struct {
        const char* name;
        double pan, tilt, fov;  // degrees
        bool interpolate;
    } cases[] = {
        {"level", 90, 0, 40, true},      {"across the seam", 0, 10, 30, true},
        {"magnified", 30, 5, 5, true},   {"magnified near the pole", 200, 60, 5, true},
        {"nearest zoomed out", 90, 0, 150, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KernelFrame frame(source, PanoramaShape{}, 320, 200);
        frame.setView(c.pan * kDegree, c.tilt * kDegree, c.fov * kDegree, c.interpolate);
        EXPECT_EQ(renderSmoothly(frame, levels), renderBilinearly(frame));
    }
}

struct ZoomedOutCase {
    const char* name;
    double pan, tilt, fov;  // degrees
};

// Views whose pixels cover several source pixels, some of them stretched: wide views, one
// over the pole, one across the seam.
const ZoomedOutCase kZoomedOut[] = {
    {"fov_120", 100, 0, 120}, {"fov_170", 100, 0, 170},        {"down_at_the_pole", 40, 75, 120},
    {"seam", 0, -20, 150},    {"partly_stretched", 300, 35, 90},
};

class ZoomedOutView : public testing::TestWithParam<ZoomedOutCase> {};

// Against the truth, smooth sampling comes far closer than bilinear sampling, and a pan of a
// tenth of a degree changes the frame about as much as it changes the truth; bilinear sampling
// flickers well above that.
TEST_P(ZoomedOutView, IsCloseToTheTruthAndAsSteady)
{
    const ZoomedOutCase& c = GetParam();
    const SourcePicture source = noiseSource(2048, 1024);
    const PyramidLevels levels(source, true);
    KernelFrame frame(source, PanoramaShape{}, 200, 120);
    std::vector<uint32_t> smooth[2], bilinear[2], supersampled[2];
    for (int i = 0; i < 2; ++i) {
        frame.setView((c.pan + 0.1 * i) * kDegree, c.tilt * kDegree, c.fov * kDegree, true);
        smooth[i] = renderSmoothly(frame, levels);
        bilinear[i] = renderBilinearly(frame);
        supersampled[i] = truth::render(frame.params, 12);
    }
    EXPECT_GT(truth::psnr(smooth[0], supersampled[0]),
              truth::psnr(bilinear[0], supersampled[0]) + 8);
    const double truthFlicker = truth::meanDifference(supersampled[0], supersampled[1]);
    const double smoothFlicker = truth::meanDifference(smooth[0], smooth[1]) / truthFlicker;
    const double bilinearFlicker = truth::meanDifference(bilinear[0], bilinear[1]) / truthFlicker;
    EXPECT_LT(smoothFlicker, 1.2);
    EXPECT_GT(bilinearFlicker, 2 * smoothFlicker);
}

INSTANTIATE_TEST_SUITE_P(Views, ZoomedOutView, testing::ValuesIn(kZoomedOut),
                         [](const auto& info) { return std::string(info.param.name); });

// A closing panorama of an odd width, whose levels close by column wrap and span a full turn
// each: a view across the seam shows the same whether its coordinates lie a turn to the left or
// to the right (they differ by a source width, the fill brings them in by a level's width), to
// within the rounding of the coordinates, which moves a blend of noise by a level or two and may
// tip a cell onto the next level. Zoomed out far enough, the views reach the coarsest levels.
TEST(SmoothSampling, TheSeamOfAClosingPanoramaStaysInvisibleAtEveryLevel)
{
    const SourcePicture source = noiseSource(1001, 499);
    const PyramidLevels levels(source, true);
    for (const double fov : {100.0, 160.0, 175.0}) {
        KernelFrame frame(source, PanoramaShape{}, 160, 48);
        std::vector<uint32_t> views[3];
        for (int turns = -1; turns <= 1; ++turns) {
            frame.setView((turns * 360 + 10) * kDegree, 5 * kDegree, fov * kDegree, true);
            views[turns + 1] = renderSmoothly(frame, levels);
        }
        int32_t largest = 0;
        for (size_t i = 0; i < views[1].size(); ++i)
            for (const auto& other : {views[0], views[2]})
                largest = std::max(largest, channelDifference(views[1][i], other[i]));
        EXPECT_LE(largest, 8) << "fov " << fov;
    }
}

// The quick test of a band passes only cells that footprintFor takes as bilinear, and passes those
// clearly inside its bound: bands of one change per column and per row (in source pixels, in
// several directions, across the seam too), with lengths swept across the bound of 1.4 pixels.
TEST(SmoothSampling, QuickBandTestAgreesWithTheFootprint)
{
    constexpr int32_t widthFixed = 4096 * 256, columns = 24;
    for (const double angle : {0.0, 0.4, 1.3, 2.9})
        for (double length = 0.5; length < 2.0; length += 0.005)
            for (const bool alongColumns : {true, false}) {
                const double longer = 256 * length, shorter = 256 * 0.7;
                const double columnLength = alongColumns ? longer : shorter;
                const double rowLength = alongColumns ? shorter : longer;
                const int32_t cx = int32_t(columnLength * std::cos(angle));
                const int32_t cy = int32_t(columnLength * std::sin(angle));
                const int32_t rx = int32_t(-rowLength * std::sin(angle));
                const int32_t ry = int32_t(rowLength * std::cos(angle));
                coordEntry from[columns], to[columns];
                for (int32_t x = 0; x < columns; ++x) {
                    // From near the right edge, so that the points cross the seam.
                    from[x] = {(widthFixed - 4000 + x * cx) % widthFixed, 100000 + x * cy};
                    to[x] = {(from[x].sx + 8 * rx + widthFixed) % widthFixed, from[x].sy + 8 * ry};
                }
                const kernel::Band band{.from = from, .to = to, .shift = 3, .firstRow = 0,
                                        .rowCount = 8, .xBegin = 0, .xEnd = columns};
                const kernel::Jacobian jacobian{double(cx), double(cy), double(rx), double(ry)};
                const bool bilinear = kernel::footprintFor(jacobian, 5).isBilinear();
                const bool quick = kernel::bandIsSurelyBilinear(band, widthFixed);
                EXPECT_TRUE(!quick || bilinear) << "angle " << angle << ", length " << length;
                EXPECT_TRUE(quick || length >= 1.38) << "angle " << angle << ", length " << length;
            }
}

// Over views of every kind (poles, seams, partial panoramas, odd sizes) the vector fill gives
// the plain fill's bits with the levels attached.
TEST(SmoothSampling, VectorFillGivesThePlainBits)
{
    if (!kernel::processorImplementation().vectorFill) GTEST_SKIP() << "no AVX2 here";
    const SourcePicture sphere = noiseSource(1000, 500);
    const SourcePicture cylinder = noiseSource(997, 301);
    const PyramidLevels sphereLevels(sphere, true), cylinderLevels(cylinder, false);
    std::mt19937 random(11);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int view = 0; view < 40; ++view) {
        const bool spherical = view % 2 == 0;
        PanoramaShape shape;
        if (!spherical) shape = {0, 300, -40, 40, false};
        KernelFrame frame(spherical ? sphere : cylinder, shape, 61 + view * 7, 37 + view * 5);
        frame.setView(2 * kPi * unit(random), (unit(random) - 0.5) * kPi,
                      (20 + 155 * unit(random)) * kDegree, true);
        (spherical ? sphereLevels : cylinderLevels).attach(frame.params);
        SCOPED_TRACE(testing::Message() << "view " << view);
        std::vector<uint32_t> frames[2];
        for (int i = 0; i < 2; ++i) {
            std::fill(frame.destination.begin(), frame.destination.end(), kUnwritten);
            renderFrameWith(frame, kImplementations[i]);
            frames[i] = frame.destination;
        }
        EXPECT_EQ(countUnwritten(frame), 0);
        EXPECT_EQ(frames[0], frames[1]);
    }
}

// Levels that do not fit the source are refused like any record outside the contract: nothing
// is written.
TEST(SmoothSampling, LevelsThatDoNotFitTheSourceAreRefused)
{
    const SourcePicture source = colourSource(257, 128);
    const PyramidLevels levels(source, true);
    std::vector<pyramidLevel> spoilt;
    const struct {
        const char* name;
        void (*spoil)(std::vector<pyramidLevel>&, _renderImageParams&);
    } cases[] = {
        {"first level too wide", [](auto& l, auto&) { l[0].width = 130; }},
        {"a level too low", [](auto& l, auto&) { l[2].height -= 1; }},
        {"a level without pixels", [](auto& l, auto&) { l[4].pixels = nullptr; }},
        {"no level array", [](auto&, auto& p) { p.levels = nullptr; }},
        {"negative count", [](auto&, auto& p) { p.levelCount = -1; }},
        {"more levels than a source side halves into", [](auto&, auto& p) { p.levelCount = 23; }},
        {"levels of another source", [](auto&, auto& p) { p.srcWidth = p.srcHeight = 128;
                                                          p.srcWidthFixed = p.srcHeightFixed =
                                                              128 * 256; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KernelFrame frame(source, PanoramaShape{}, 64, 48);
        frame.setView(1.0, 0.2, 150 * kDegree, true);
        spoilt = levels.levels;
        frame.params.levelCount = int32_t(spoilt.size());
        frame.params.levels = spoilt.data();
        c.spoil(spoilt, frame.params);
        std::fill(frame.destination.begin(), frame.destination.end(), kUnwritten);
        renderFrame(frame);
        EXPECT_EQ(countUnwritten(frame), int64_t(frame.destination.size()));
    }
}

}  // namespace
