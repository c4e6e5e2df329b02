// The kernel's call contract: the table entries it leaves, the rounding of nearest sampling,
// the rows a call covers, a frame rendered in parts, the status word, records it refuses, and views whose coordinates lie
// far outside the source (run under the asan preset: the sources are allocated exactly to size).

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "Implementation.h"
#include "KernelTestSupport.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kDegree = kPi / 180;

// At tilt 0 the centre column of the centre grid row looks at pan on the horizon: its entry is
// {trunc(256 pan ppr), trunc(256 horizonRow)}, each plus 128 for nearest sampling.
TEST(CoordinateTable, CentreEntryAtTiltZeroIsPanOnTheHorizon)
{
    const SourcePicture source = codedSource(6000, 3000);
    for (const bool spherical : {true, false})
        for (const bool interpolate : {true, false}) {
            SCOPED_TRACE(testing::Message()
                         << "spherical " << spherical << " interpolate " << interpolate);
            PanoramaShape shape;
            if (!spherical) shape = {0, 360, -50, 50, false};
            KernelFrame frame(source, shape, 640, 480);
            frame.setView(1.0, 0, 80 * kDegree, interpolate);
            const _renderImageParams& p = frame.params;
            int32_t status = 0;
            renderImage(8, 0, 240, &status, &p);          // grid row 240 is the last one processed
            const coordEntry entry = p.coordTable1[320];  // 240 & 8 == 0
            const int32_t rounding = interpolate ? 0 : 128;
            EXPECT_EQ(entry.sx, int32_t(256 * (1.0 * p.pixelsPerRadian)) + rounding);
            EXPECT_EQ(entry.sy, int32_t(256 * p.horizonRow) + rounding);
        }
}

// Nearest sampling rounds to the closer pixel: a projected column of 10.6 shows column 11, 10.4
// column 10 and -0.3 column 0 (not the last one); rows alike, but for positions above the first
// row or below the last, which are outside (wantRow -1), and those in the lower half of the last
// row, which show it.
TEST(NearestSampling, RoundsToTheCloserPixel)
{
    SourcePicture source{16, 8, std::vector<uint32_t>(16 * 8)};
    for (int32_t i = 0; i < 16 * 8; ++i) source.pixels[i] = 1000 + i;
    struct Case {
        double column, row;
        int32_t wantColumn, wantRow;
    };
    const Case cases[] = {{10.6, 4.0, 11, 4}, {10.4, 4.0, 10, 4}, {-0.3, 4.0, 0, 4},
                          {3.0, 4.6, 3, 5},   {3.0, 4.4, 3, 4},   {15.6, 0.3, 0, 0},
                          {3.0, -0.3, 3, -1}, {3.0, 7.7, 3, 7},   {3.0, 8.1, 3, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "column " << c.column << " row " << c.row);
        KernelFrame frame(source, PanoramaShape{}, 16, 16);
        // Destination pixel (8, 8) is a grid point on the optical axis.
        frame.setView(c.column / frame.params.pixelsPerRadian, 0, 5 * kDegree, false);
        frame.params.horizonRow = c.row;
        renderFrame(frame);
        EXPECT_EQ(frame.pixel(8, 8),
                  c.wantRow < 0 ? OUTSIDE_COLOUR : source.pixels[c.wantRow * 16 + c.wantColumn]);
    }
}

// A call covers the rows above each of its grid rows y = firstRow, firstRow + step, ... up to
// endRow - 1; a call whose first grid row is not below endRow + step writes no pixel. The status
// word reads -1 and the result is 0 either way.
TEST(CallRange, WritesTheRowsAboveItsGridRowsUpToEndRow)
{
    const SourcePicture source = colourSource(512, 256);
    KernelFrame frame(source, PanoramaShape{}, 64, 48);
    frame.setView(1.0, 0.2, 60 * kDegree, true);
    struct Case {
        int32_t step, firstRow, endRow;
        int32_t firstWritten, endWritten;  // rows [firstWritten, endWritten) are written
    };
    const Case cases[] = {
        {1, 21, 20, 0, 0}, {1, 30, 20, 0, 0}, {1, 20, 20, 19, 20}, {1, 10, 20, 9, 20},
        {1, 0, 5, 0, 5},   {8, 0, -8, 0, 0},  {8, 0, 20, 0, 24},   {8, 0, 48, 0, 48},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "step " << c.step << " rows " << c.firstRow << " .. " << c.endRow);
        std::fill(frame.destination.begin(), frame.destination.end(), kUnwritten);
        int32_t status = 99;
        EXPECT_EQ(renderImage(c.step, c.firstRow, c.endRow, &status, &frame.params), 0);
        EXPECT_EQ(status, -1);
        for (int32_t y = 0; y < frame.params.destHeight; ++y) {
            const bool written = y >= c.firstWritten && y < c.endWritten;
            EXPECT_EQ(frame.pixel(0, y) != kUnwritten, written) << "row " << y;
            EXPECT_EQ(frame.pixel(63, y) != kUnwritten, written) << "row " << y;
        }
    }
}

// The switch over the pole in the last, clipped band: the band is rendered again down to the
// destination's last row.
TEST(CallRange, RedoOfTheLastBandReachesTheLastRow)
{
    const SourcePicture source = codedSource(1024, 512);
    for (const int32_t height : {480, 477}) {
        SCOPED_TRACE(testing::Message() << "height " << height);
        KernelFrame frame(source, PanoramaShape{}, 640, height);
        const double fov = 90 * kDegree;
        frame.setView(1.0, 0, fov, false);
        // Tilt so that the rows from about height - 4 down look past the nadir.
        const double bottomAngle = std::atan((height - 4 - height * 0.5) * frame.params.planeScale /
                                             frame.params.pixelsPerRadian);
        frame.setView(1.0, kPi / 2 - bottomAngle, fov, false);
        std::fill(frame.destination.begin(), frame.destination.end(), kUnwritten);
        renderFrame(frame);
        EXPECT_EQ(countUnwritten(frame), 0);
    }
}

// Records and calls the caller must never make are refused: nothing is written, the status
// word reads -1 and the result is 0.
TEST(Refusal, RecordsOutsideTheContractWriteNothing)
{
    const SourcePicture source = colourSource(256, 128);
    struct Case {
        const char* name;
        void (*spoil)(_renderImageParams&, int32_t& step, int32_t& firstRow, int32_t& endRow);
    };
    const Case cases[] = {
        {"step 0", [](auto&, int32_t& step, int32_t&, int32_t&) { step = 0; }},
        {"step 16", [](auto&, int32_t& step, int32_t&, int32_t&) { step = 16; }},
        {"step 8 from row 4", [](auto&, int32_t&, int32_t& first, int32_t&) { first = 4; }},
        {"negative first row",
         [](auto&, int32_t& step, int32_t& first, int32_t&) {
             step = 1;
             first = -3;
         }},
        {"end row below the image",
         [](auto& p, int32_t&, int32_t&, int32_t& end) { end = p.destHeight + 1; }},
        {"no columns", [](auto& p, int32_t&, int32_t&, int32_t&) { p.destWidth = 0; }},
        {"no rows",
         [](auto& p, int32_t&, int32_t&, int32_t& end) {
             p.destHeight = 0;
             end = 0;
         }},
        {"seam check 0", [](auto& p, int32_t&, int32_t&, int32_t&) { p.seamCheckWidth = 0; }},
        {"seam check too wide",
         [](auto& p, int32_t&, int32_t&, int32_t&) { p.seamCheckWidth = p.destWidth + 1; }},
        {"empty source",
         [](auto& p, int32_t&, int32_t&, int32_t&) {
             p.srcWidth = 0;
             p.srcWidthFixed = 0;
         }},
        {"width fixed too big",
         [](auto& p, int32_t&, int32_t&, int32_t&) { p.srcWidthFixed += 256; }},
        {"height fixed too big",
         [](auto& p, int32_t&, int32_t&, int32_t&) { p.srcHeightFixed += 1; }},
        {"source too wide for 24.8",
         [](auto& p, int32_t&, int32_t&, int32_t&) {
             p.srcWidth = (1 << 22) + 1;
             p.srcWidthFixed = p.srcWidth * 256;
         }},
        {"no table", [](auto& p, int32_t&, int32_t&, int32_t&) { p.coordTable1 = nullptr; }},
        {"no exact-row table", [](auto& p, int32_t&, int32_t&, int32_t&) { p.coordTable3 = nullptr; }},
        {"no source", [](auto& p, int32_t&, int32_t&, int32_t&) { p.srcPixels = nullptr; }},
        {"vertical scale 0", [](auto& p, int32_t&, int32_t&, int32_t&) { p.verticalScale = 0; }},
        {"vertical scale negative",
         [](auto& p, int32_t&, int32_t&, int32_t&) { p.verticalScale = -1; }},
        {"vertical scale not a number",
         [](auto& p, int32_t&, int32_t&, int32_t&) {
             p.verticalScale = std::numeric_limits<double>::quiet_NaN();
         }},
        {"pan not a number",
         [](auto& p, int32_t&, int32_t&, int32_t&) {
             p.pan = std::numeric_limits<double>::quiet_NaN();
         }},
        {"pan infinite",
         [](auto& p, int32_t&, int32_t&, int32_t&) {
             p.pan = -std::numeric_limits<double>::infinity();
         }},
        {"tilt not a number",
         [](auto& p, int32_t&, int32_t&, int32_t&) {
             p.tilt = std::numeric_limits<double>::quiet_NaN();
         }},
        {"tilt past the zenith", [](auto& p, int32_t&, int32_t&, int32_t&) { p.tilt = -1.6; }},
        {"tilt past the nadir", [](auto& p, int32_t&, int32_t&, int32_t&) { p.tilt = 1.6; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KernelFrame frame(source, PanoramaShape{}, 40, 30);
        frame.setView(1.0, 0, 60 * kDegree, true);
        std::fill(frame.destination.begin(), frame.destination.end(), kUnwritten);
        int32_t step = 8, firstRow = 0, endRow = frame.params.destHeight, status = 5;
        c.spoil(frame.params, step, firstRow, endRow);
        EXPECT_EQ(renderImage(step, firstRow, endRow, &status, &frame.params), 0);
        EXPECT_EQ(status, -1);
        EXPECT_EQ(countUnwritten(frame), int64_t(frame.destination.size()));
    }
    int32_t status = 5;
    EXPECT_EQ(renderImage(8, 0, 10, &status, nullptr), 0);
    EXPECT_EQ(status, -1);
}

// Views whose horizontal coordinates lie several source widths out are brought into the source
// by a true modulo and show what the same view one turn over shows.
TEST(Hardening, CoordinatesSeveralWidthsOutWrapAroundThePanorama)
{
    const SourcePicture source = codedSource(1024, 512);
    for (const bool interpolate : {false, true}) {
        KernelFrame reference(source, PanoramaShape{}, 320, 240);
        reference.setView(1.0, 0.3, 100 * kDegree, interpolate);
        renderFrame(reference);
        for (const double turns : {-7.0, -2.0, 3.0, 40.0}) {
            SCOPED_TRACE(testing::Message() << "turns " << turns << " interpolate " << interpolate);
            KernelFrame frame(source, PanoramaShape{}, 320, 240);
            frame.setView(1.0 + turns * 2 * kPi, 0.3, 100 * kDegree, interpolate);
            renderFrame(frame);
            int64_t far = 0;
            for (size_t i = 0; i < frame.destination.size(); ++i) {
                if (interpolate) continue;  // bilinear values are not indices; reading is the test
                const int64_t columns = std::llabs(int64_t(frame.destination[i] % 1024) -
                                                   reference.destination[i] % 1024);
                far += std::min<int64_t>(columns, 1024 - columns) > 1 ||
                       frame.destination[i] / 1024 != reference.destination[i] / 1024;
            }
            EXPECT_EQ(far, 0);
        }
    }
}

// Whatever the angles and scales, nothing outside the source is read and every pixel is a
// source pixel or the outside colour, in either implementation, in a frame and in step-1 calls
// (as the kernel's redo makes).
TEST(Hardening, WildRecordsReadOnlyTheSource)
{
    const SourcePicture source = codedSource(97, 31);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double pan, tilt, planeScale, pixelsPerRadian, horizonRow;
        int32_t centerColumn = 18;
        double verticalScale = 1;
    };
    const Case cases[] = {
        {nan, 0, 1, 15, 15},
        {0, nan, 1, 15, 15},
        {0, 0, nan, 15, 15},
        {0, 0, 1, nan, 15},
        {0, 0, 1, 15, nan},
        {inf, 0, 1, 15, 15},
        {0, -inf, 1, 15, 15},
        {0, 0, inf, 15, 15},
        {0, 0, 1, 0, 15},
        {0, 0, 1, -15, 15},
        {1e300, 2, 1, 15, 15},
        {0, 0, 1e12, 15, -1e12},
        {-1e9, 1.0, 3, 1e7, 0},
        {3, 1.5707963267948966, 0.001, 15, 15.5},
        {3, -1.5707963267948966, 50, 15, 0},
        {0, 3.5, 0.5, 15, 15},
        {0, 0, -2, 15, 15},
        {1, 0.2, 1, 15, 15, -2000000000},
        {1, 0.2, 1, 15, 15, 2000000000},
        // The nadir in view, its column far outside.
        {1, 1.4, 1, 15, 15, -2000000000},
        {1, 1.4, 1, 15, 15, 2147483647},
        // Neighbouring columns beyond opposite coordinate limits, whose difference exceeds int32.
        {0.5, 0, 1e8, 1e8, 15},
        {0.5, -1.5, 1e8, 1e8, 15},
        // Rows of extreme vertical scales.
        {1, 1.2, 1, 15, 15, 18, 1e300},
        {1, -0.3, 1, 15, 15, 18, 1e-300},
    };
    for (const kernel::Implementation& implementation : kImplementations)
        for (const int32_t step : {8, 1})
            for (const bool interpolate : {false, true})
                for (const Case& c : cases) {
                    SCOPED_TRACE(testing::Message()
                                 << c.pan << " " << c.tilt << " " << c.planeScale << " "
                                 << c.pixelsPerRadian << " " << c.horizonRow << " vector "
                                 << implementation.vectorFill << " step " << step);
                    KernelFrame frame(source, PanoramaShape{}, 37, 29);
                    frame.params.pan = c.pan;
                    frame.params.tilt = c.tilt;
                    frame.params.planeScale = c.planeScale;
                    frame.params.pixelsPerRadian = c.pixelsPerRadian;
                    frame.params.horizonRow = c.horizonRow;
                    frame.params.interpolate = interpolate;
                    frame.params.centerColumn = c.centerColumn;
                    frame.params.verticalScale = c.verticalScale;
                    int32_t status = 0;
                    EXPECT_EQ(kernel::renderImageWith(implementation, step, 0,
                                                      frame.params.destHeight, &status,
                                                      &frame.params),
                              0);
                    EXPECT_EQ(status, -1);
                    if (interpolate) continue;
                    for (const uint32_t pixel : frame.destination)
                        EXPECT_TRUE(pixel < 97u * 31u || pixel == OUTSIDE_COLOUR) << pixel;
                }
}

// Rendered in parts, each call with tables of its own as calls on several threads have, a frame
// has the bits of one call over it: views through the poles (where rows are rendered exactly
// around the switch), over the seam and outside a cylinder, parts as small as one grid cell and
// ending at rows that are no multiple of 8.
TEST(Parts, AFrameRenderedInPartsHasTheBitsOfOneCall)
{
    const SourcePicture sphere = colourSource(900, 450);
    const SourcePicture cylinder = colourSource(701, 203);
    std::mt19937 random(11);
    std::uniform_real_distribution<double> unit(0, 1);
    for (const kernel::Implementation& implementation : kImplementations)
        for (int view = 0; view < 48; ++view) {
            const bool spherical = view % 3 != 0;
            PanoramaShape shape;
            if (!spherical) shape = {0, 360, -35, 35, false};
            const SourcePicture& source = spherical ? sphere : cylinder;
            const int32_t width = 97 + view * 5, height = 61 + view * 3;
            // Every fourth view looks straight at a pole or just past it.
            const double tilt = view % 4 == 0 ? (view % 8 == 0 ? 1 : -1) * (kPi / 2 - 0.02 * unit(random))
                                              : (unit(random) - 0.5) * kPi;
            const double fov = (10 + 150 * unit(random)) * kDegree;
            const double pan = 2 * kPi * unit(random);
            const bool interpolate = view % 2 == 0;
            SCOPED_TRACE(testing::Message() << "view " << view << ": pan " << pan << " tilt " << tilt
                                            << " fov " << fov << " vector " << implementation.vectorFill);

            KernelFrame whole(source, shape, width, height);
            whole.setView(pan, tilt, fov, interpolate);
            int32_t status = 0;
            kernel::renderImageWith(implementation, 8, 0, height, &status, &whole.params);

            const int32_t partRows = 8 * (1 + view % 5);
            KernelFrame parts(source, shape, width, height);
            parts.setView(pan, tilt, fov, interpolate);
            for (int32_t first = 0; first < height; first += partRows) {
                KernelFrame own(source, shape, width, height);  // tables of its own
                _renderImageParams part = parts.params;
                part.coordTable0 = own.params.coordTable0;
                part.coordTable1 = own.params.coordTable1;
                part.coordTable2 = own.params.coordTable2;
                part.coordTable3 = own.params.coordTable3;
                kernel::renderImageWith(implementation, 8, first, std::min(first + partRows, height),
                                        &status, &part);
            }
            ASSERT_EQ(parts.destination, whole.destination);
        }
}

}  // namespace
