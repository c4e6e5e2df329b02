// The region source on a small multires file in tiles of 8: a frame rendered from the region of
// tiles under the view equals the frame rendered from the full-resolution picture as one
// panorama, across the seam and at the poles too; a damaged tile shows the coarser picture and
// is named once.

#include "RegionSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>

#include "ImagePyramid.h"
#include "JpegDecoder.h"
#include "MultiresFile.h"
#include "MultiresWriter.h"
#include "PlayerFile.h"
#include "RecordDefaults.h"
#include "TestSupport.h"

namespace {

constexpr int32_t SOURCE_WIDTH = 512, SOURCE_HEIGHT = 256;

// Grey detail in every pixel, so that a frame from a coarser level differs from one at full
// resolution; grey, so that every tile decodes to the source's own pixels (a tile's colour
// would be upsampled from its own samples alone at its edges).
std::vector<uint8_t> detailedJpeg()
{
    JpegPicture picture{SOURCE_WIDTH, SOURCE_HEIGHT, JCS_GRAYSCALE, JCS_UNKNOWN, true, {}};
    for (int y = 0; y < SOURCE_HEIGHT; ++y)
        for (int x = 0; x < SOURCE_WIDTH; ++x) picture.samples.push_back(uint8_t((x * 37 + y * 11 + x * y) & 255));
    return encodeJpeg(picture, 95);
}

// A container holding the default record, the whole-panorama picture and the multires records,
// at offset 0 of its file.
PlayerFileLocation writeMultiresFile(const std::string& path, const MultiresPictures& pictures)
{
    const MultiresRecords records = multiresRecords(pictures);
    const std::vector<uint8_t> head = containerHead(
        DEFAULT_RECORD, pictures.wholeJpeg.size(), records.index.size() + records.tilesHeader.size() + pictures.tiles.size());
    std::ofstream out(path, std::ios::binary);
    for (const std::vector<uint8_t>* part : std::initializer_list<const std::vector<uint8_t>*>{&head, &pictures.wholeJpeg, &records.index, &records.tilesHeader, &pictures.tiles})
        out.write(reinterpret_cast<const char*>(part->data()), std::streamsize(part->size()));
    return {path, 0};
}

// Levels of 512 x 256 and 256 x 128 in tiles of 8, the whole picture 128 x 64.
MultiresPictures smallTiledPictures(const std::vector<uint8_t>& jpeg)
{
    MultiresOptions options;
    options.tileSize = 8;
    options.wholeMaxWidth = 128;
    return makeMultiresPictures(jpeg, options);
}

// How wide a region of tiles the view reads: about its own width, the level's whole width, or
// not checked (near a pole, where a row spans many pans).
enum class RegionWidth { NARROW, WHOLE, ANY };

struct View {
    const char* name;
    double pan, tilt, fov;  // degrees
    RegionWidth width;
};

// The largest difference of a channel between two frames.
int largestDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    int largest = 0;
    for (size_t i = 0; i < a.size(); ++i)
        for (const int shift : {0, 8, 16})
            largest = std::max(largest, std::abs(int((a[i] >> shift) & 0xFF) - int((b[i] >> shift) & 0xFF)));
    return largest;
}

std::unique_ptr<PanoramaRender> sphereRenderer(const timage& picture, std::optional<PixelSize> fullSize = std::nullopt)
{
    auto renderer = std::make_unique<PanoramaRender>(&picture, 0.0, 360.0, -90.0, 90.0, true, true, fullSize);
    renderer->setFovLimits(degreesToRadians(1.0), degreesToRadians(150.0));
    renderer->setInterpolationMode(3);
    return renderer;
}

// The frame of the view, its pyramid built from the picture rendered from, as orbiview-render
// renders it; `prepare` runs between the view and the pyramid.
std::vector<uint32_t> frameOf(PanoramaRender& renderer, const View& view, const std::function<void()>& prepare = [] {})
{
    timage frame(160, 120, 4);
    renderer.attachView(&frame);
    renderer.setView(degreesToRadians(view.pan), degreesToRadians(view.tilt), degreesToRadians(view.fov));
    prepare();
    const timage& picture = *renderer.panorama();
    const std::atomic<bool> notCancelled{false};
    renderer.attachPyramid(ImagePyramid::build(picture.getRow(0), picture.getWidth(), picture.getHeight(),
                                               renderer.pictureCloses(), notCancelled));
    renderer.updateInterpolation(0, false, false);
    renderer.renderPass();
    return {frame.getRow(0), frame.getRow(0) + 160 * 120};
}

class RegionSourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pictures.lossless);
        ASSERT_EQ(pictures.index.tiledLevels(), 2);
        ASSERT_TRUE(full && whole);
    }

    // The frame of the view from the tiles of the file at `path`; the region rendered from and
    // the damage reported on the way.
    std::vector<uint32_t> tiledFrame(const std::string& path, const View& view, std::vector<std::string>& damage,
                                     int32_t* regionWidth = nullptr)
    {
        const std::unique_ptr<MultiresFile> file = MultiresFile::open(writeMultiresFile(folder.path(path), pictures));
        const auto renderer = sphereRenderer(*whole, PixelSize{SOURCE_WIDTH, SOURCE_HEIGHT});
        std::optional<RegionPicture> region;
        const std::vector<uint32_t> frame = frameOf(*renderer, view, [&] { region = renderFromRegion(*renderer, *file, *whole); });
        if (region) damage = region->damage;
        if (region && regionWidth) *regionWidth = region->picture->getWidth();
        return frame;
    }

    TempDir folder;
    const std::vector<uint8_t> source = detailedJpeg();
    MultiresPictures pictures = smallTiledPictures(source);
    const std::unique_ptr<timage> full = decodeJpeg(source);
    const std::unique_ptr<timage> whole = decodeJpeg(pictures.wholeJpeg);
};

}  // namespace

// A level holds the detail a view needs while a view pixel at the centre covers at least one of
// its pixels: level 1 (half the full width) from two full-resolution pixels a view pixel on,
// and the whole-panorama picture (level 2) needs no tiles.
TEST(RegionLevelTest, TheLevelIsTheCoarsestThatAViewPixelStillCovers)
{
    const MultiresIndex index{8, {{512, 256}, {256, 128}, {128, 64}}, {}};
    const struct {
        double footprint;
        int level;
    } cases[] = {{0.25, 0}, {1.0, 0}, {1.99, 0}, {2.0, 1}, {3.99, 1}, {4.0, 2}, {100.0, 2}};
    for (const auto& c : cases) EXPECT_EQ(levelForFootprint(index, c.footprint), c.level) << c.footprint;
}

TEST_F(RegionSourceTest, FramesFromTilesEqualTheFullPicturesFrames)
{
    // 160 view pixels over 20 degrees at 512 pixels a turn: 0.18 picture pixels each, level 0.
    // The tiles read span about the view, round the seam too; a view that sees a pole reads the
    // whole width. The frames agree to the bit where the region starts at the level's first
    // column; elsewhere the kernel's coordinates, taken from the pan turned by the region's left
    // edge, may round to another 256th of a pixel, which moves a bilinear value by one. (Left of
    // the seam the whole picture's own coordinates are negative and round the other way, by up to
    // the grid's 7/256 of a pixel; the views here stay clear of that.)
    const View views[] = {
        {"zoomed in at the horizon", 100, 10, 20, RegionWidth::NARROW},
        {"across the seam", 359, 0, 20, RegionWidth::NARROW},
        {"near the zenith", 180, -80, 20, RegionWidth::ANY},
        {"at the zenith", 30, -88, 30, RegionWidth::WHOLE},
        {"at the nadir", 200, 90, 30, RegionWidth::WHOLE},
    };
    for (const View& view : views) {
        SCOPED_TRACE(view.name);
        std::vector<std::string> damage;
        int32_t regionWidth = 0;
        const std::vector<uint32_t> tiled = tiledFrame("player", view, damage, &regionWidth);
        const std::vector<uint32_t> expected = frameOf(*sphereRenderer(*full), view);
        if (view.width == RegionWidth::WHOLE) {
            EXPECT_EQ(regionWidth, SOURCE_WIDTH);
            EXPECT_EQ(tiled, expected);
        } else {
            if (view.width == RegionWidth::NARROW) {
                EXPECT_LT(regionWidth, SOURCE_WIDTH / 4);
            }
            EXPECT_LE(largestDifference(tiled, expected), 1);
        }
        EXPECT_TRUE(damage.empty());
    }
    // A wide view (some 4 full-resolution pixels a view pixel) is rendered from level 1, as from that
    // level's picture whole.
    const View wide{"wide", 50, 20, 150, RegionWidth::ANY};
    const std::unique_ptr<MultiresFile> file = MultiresFile::open(writeMultiresFile(folder.path("player"), pictures));
    const RegionPicture level1 = assembleRegion(*file, {1, 0, 0, 256, 128}, *whole);
    std::vector<std::string> damage;
    EXPECT_LE(largestDifference(tiledFrame("player", wide, damage),
                                frameOf(*sphereRenderer(*level1.picture, PixelSize{SOURCE_WIDTH, SOURCE_HEIGHT}), wide)),
              1);
    // The detail comes from the tiles: the whole-panorama picture alone shows less.
    const View zoomed = views[0];
    EXPECT_GT(largestDifference(tiledFrame("player", zoomed, damage),
                                frameOf(*sphereRenderer(*whole, PixelSize{SOURCE_WIDTH, SOURCE_HEIGHT}), zoomed)),
              32);
}

TEST_F(RegionSourceTest, ADamagedTileShowsTheWholePictureInItsPlaceAndIsNamedOnce)
{
    // The view's centre tile at level 0 (column 100 degrees, row 10 degrees below the horizon,
    // in tiles of 8) loses the second half of its bytes.
    const View view{"zoomed in", 100, 10, 20, RegionWidth::NARROW};
    const int32_t column = int32_t(100.0 / 360 * SOURCE_WIDTH) / 8, row = int32_t(100.0 / 180 * SOURCE_HEIGHT) / 8;
    const TileExtent tile = pictures.index.tile(0, column, row);
    std::fill_n(pictures.tiles.begin() + ptrdiff_t(tile.offset + tile.length / 2), tile.length / 2, 0);
    std::vector<std::string> damage;
    const std::vector<uint32_t> tiled = tiledFrame("damaged", view, damage);
    ASSERT_EQ(damage.size(), 1u);
    EXPECT_NE(damage[0].find("column " + std::to_string(column) + ", row " + std::to_string(row) + " of level 0"),
              std::string::npos) << damage[0];
    // Where the frame differs from the full picture's, it shows the coarser picture: on the
    // whole nearer the frame from the whole-panorama picture alone than the detail (some 11
    // levels against 29 in this picture).
    const std::vector<uint32_t> detailed = frameOf(*sphereRenderer(*full), view);
    const std::vector<uint32_t> coarse = frameOf(*sphereRenderer(*whole, PixelSize{SOURCE_WIDTH, SOURCE_HEIGHT}), view);
    int64_t fromCoarse = 0, fromDetail = 0, replaced = 0;
    for (size_t i = 0; i < tiled.size(); ++i) {
        const int detail = largestDifference({tiled[i]}, {detailed[i]});
        if (detail <= 1) continue;
        ++replaced;
        fromDetail += detail;
        fromCoarse += largestDifference({tiled[i]}, {coarse[i]});
    }
    EXPECT_GT(replaced, 0);
    EXPECT_LT(fromCoarse * 2, fromDetail);
}
