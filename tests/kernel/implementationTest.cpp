// The vector implementations (AVX2, FMA) against the plain ones: the same bits for every pixel
// and table entry, over a spread of views, both kinds of source and both samplings.

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "ApproximateAtan.h"
#include "Implementation.h"
#include "KernelTestSupport.h"

namespace {

constexpr double kPi = 3.141592653589793;

bool processorHasVectorPaths()
{
    const kernel::Implementation available = kernel::processorImplementation();
    return available.vectorProjection && available.vectorFill;
}

// Renders the frame's view with an implementation into its destination; returns it with the
// two tables appended.
std::vector<uint32_t> renderWith(KernelFrame& frame, const kernel::Implementation& implementation)
{
    std::fill(frame.destination.begin(), frame.destination.end(), kUnwritten);
    int32_t status = 0;
    EXPECT_EQ(kernel::renderImageWith(implementation, 8, 0, frame.params.destHeight, &status,
                                      &frame.params),
              0);
    EXPECT_EQ(status, -1);
    std::vector<uint32_t> result = frame.destination;
    for (const auto* table : {frame.params.coordTable0, frame.params.coordTable1})
        for (int32_t x = 0; x < frame.params.destWidth + 7; ++x) {
            result.push_back(uint32_t(table[x].sx));
            result.push_back(uint32_t(table[x].sy));
        }
    return result;
}

TEST(Implementation, VectorPathsGiveThePlainResult)
{
    if (!processorHasVectorPaths()) GTEST_SKIP() << "no AVX2 and FMA here";
    const SourcePicture sphere = colourSource(1000, 500);
    const SourcePicture cylinder = colourSource(997, 301);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int view = 0; view < 60; ++view) {
        const bool spherical = view % 2 == 0;
        const SourcePicture& source = spherical ? sphere : cylinder;
        PanoramaShape shape;
        if (!spherical) shape = {0, 360, -40, 40, false};
        // Sizes not multiples of 8, views across the seam, past the poles, outside a cylinder,
        // and a few pans far outside [0, 2 pi).
        KernelFrame frame(source, shape, 61 + view * 7, 37 + view * 5);
        const double pan = view % 10 == 9 ? 40 * unit(random) - 20 : 2 * kPi * unit(random);
        frame.setView(pan, (unit(random) - 0.5) * kPi, (10 + 150 * unit(random)) * kPi / 180,
                      view % 4 < 2);
        SCOPED_TRACE(testing::Message()
                     << "view " << view << " pan " << frame.params.pan << " tilt "
                     << frame.params.tilt << " interpolate " << int(frame.params.interpolate));
        const auto plain = renderWith(frame, {false, false});
        EXPECT_EQ(renderWith(frame, {true, false}), plain);
        EXPECT_EQ(renderWith(frame, {false, true}), plain);
        EXPECT_EQ(renderWith(frame, {true, true}), plain);
    }
}

// Fills the stack below the caller with a pattern that is no valid bool, so that a flag the fill
// reads without having written it is caught (by the undefined-behaviour sanitizer) rather than
// reading a harmless leftover.
[[gnu::noinline]] void soilStack()
{
    volatile unsigned char area[256 * 1024];
    for (size_t i = 0; i < sizeof area; ++i) area[i] = 0x5A;
}

// Views of a panorama eight times too narrow for their scale: the outer columns of a row lie
// more than a source width outside, those around the centre inside, so that a block of the
// vector fill has groups of every kind. The vector fill gives the plain result.
TEST(Implementation, VectorFillOfColumnsFarOutsideGivesThePlainResult)
{
    if (!processorHasVectorPaths()) GTEST_SKIP() << "no AVX2 and FMA here";
    const SourcePicture source = codedSource(256, 256);
    struct Case {
        double pan;
        bool interpolate;
    };
    const Case cases[] = {{0.4, false}, {0.4, true}, {0.1, false}, {0.7, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pan " << c.pan << " interpolate " << c.interpolate);
        KernelFrame frame(source, PanoramaShape{}, 256, 16);
        frame.params.pan = c.pan;
        frame.params.tilt = 0;
        frame.params.pixelsPerRadian = 326;
        frame.params.planeScale = 8.15;
        frame.params.horizonRow = 128;
        frame.params.interpolate = c.interpolate;
        const auto plain = renderWith(frame, {false, false});
        soilStack();
        EXPECT_EQ(renderWith(frame, {false, true}), plain);
    }
}

// The projection's shortcut relies on this bound (it keeps a margin of 2^-36).
KERNEL_AVX2_FMA double approximateAtanError(double x)
{
    alignas(32) double result[4];
    _mm256_store_pd(result, kernel::approximateAtan(_mm256_set1_pd(x)));
    const double want = std::atan(x);
    return want == 0 ? std::fabs(result[0]) : std::fabs(result[0] - want) / std::fabs(want);
}

TEST(Implementation, ApproximateArctangentStaysWithinItsBound)
{
    if (!processorHasVectorPaths()) GTEST_SKIP() << "no AVX2 and FMA here";
    double worst = 0;
    std::mt19937_64 random(3);
    for (int i = 0; i < 2000000; ++i) {
        const double x = std::ldexp(std::uniform_real_distribution<double>(-1, 1)(random),
                                    std::uniform_int_distribution<int>(-40, 40)(random));
        worst = std::max(worst, approximateAtanError(x));
    }
    for (const double x :
         {0.0, -0.0, 0.2679491924311227, 0.26794919243112275, 1.0, 1.0000000000000002,
          3.7320508075688772, 3.732050807568878, 1e300, 1e-300, 5e-324, 1e308})
        worst = std::max(worst, approximateAtanError(x));
    EXPECT_EQ(approximateAtanError(std::numeric_limits<double>::infinity()), 0);
    EXPECT_LT(worst, 1e-12);
}

}  // namespace
