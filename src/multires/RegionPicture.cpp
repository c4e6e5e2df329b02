/*
 * Splits a region into rectangles of one tile each and fills them on several threads in one shared
 * picture. The rectangles do not overlap there, so pixels are written without a lock and just the
 * damage list is guarded. A part is copied from its decoded tile or, when decodeTile gives none,
 * sampled from the whole picture, so a bad tile costs detail and not the region. Columns wrap
 * round the seam but rows do not, so a region must lie within the level's rows.
 */
#include "RegionPicture.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <new>

#include "Exception.h"
#include "JpegDecoder.h"
#include "MultiresFile.h"
#include "ParallelTiles.h"

namespace {

// A part of one tile that the region shows: the tile, the block of it, and where that block
// goes in the region's picture.
struct TilePart {
    int32_t column, row;          // the tile
    int32_t tileX, tileY;         // the block's first pixel in the tile
    int32_t regionX, regionY;     // and in the region's picture
    int32_t width, height;
};

std::vector<TilePart> tileParts(const MultiresIndex& index, const LevelRegion& region)
{
    const int32_t T = index.tileSize, levelWidth = index.levels[size_t(region.level)].width;
    std::vector<TilePart> parts;
    for (int32_t y = 0; y < region.height;) {
        const int32_t levelY = region.top + y;
        const int32_t height = std::min(T - levelY % T, region.height - y);
        for (int32_t x = 0; x < region.width;) {
            // The second remainder brings negative columns into range: column -100 of a level 1000
            // wide becomes 900.
            const int32_t levelX = ((region.left + x) % levelWidth + levelWidth) % levelWidth;
            // The last tile column ends with the level. With T = 512, a region from -100 and 300
            // wide in a level 1000 wide gives 100 pixels of tile 1 from its column 388, then 200
            // of tile 0. Without the limit the first part would run to 1024, past the tile's
            // pixels.
            const int32_t tileEnd = std::min((levelX / T + 1) * T, levelWidth);
            const int32_t width = std::min(tileEnd - levelX, region.width - x);
            parts.push_back({levelX / T, levelY / T, levelX % T, levelY % T, x, y, width, height});
            x += width;
        }
        y += height;
    }
    return parts;
}

// The tile's picture; none, with the damage in words, when its bytes cannot be read or decoded
// whole or it has another size than the index gives it.
std::unique_ptr<timage> decodeTile(MultiresFile& file, int level, const TilePart& part, std::string& damage)
{
    const MultiresIndex& index = file.index();
    const LevelSize size = index.levels[size_t(level)];
    // The last column and row hold what is left of the level: at 1000 pixels and tiles of 512,
    // column 1 is 488 wide.
    const int32_t width = std::min(index.tileSize, size.width - part.column * index.tileSize);
    const int32_t height = std::min(index.tileSize, size.height - part.row * index.tileSize);
    const std::optional<std::vector<uint8_t>> bytes = file.readTile(level, part.column, part.row);
    if (!bytes) {
        damage = "its bytes could not be read";
        return nullptr;
    }
    std::unique_ptr<timage> tile;
    try {
        tile = decodeJpeg(*bytes, &damage);
    } catch (const Exception& error) {
        damage = error.what();
        return nullptr;
    }
    // Damage words drop the tile even if a picture came with them, so the coarser picture shows
    // instead of a partly decoded one.
    if (!damage.empty()) return nullptr;
    if (!tile) {
        damage = "it cannot be decoded";
        return nullptr;
    }
    // The parts were measured from the index, so copying from a smaller tile would read past its
    // rows.
    if (tile->getWidth() != width || tile->getHeight() != height) {
        damage = "it is " + std::to_string(tile->getWidth()) + " x " + std::to_string(tile->getHeight()) +
                 " pixels, not " + std::to_string(width) + " x " + std::to_string(height);
        return nullptr;
    }
    return tile;
}

// One channel (at `shift`) of the whole picture sampled bilinearly at (x, y), its columns round
// the seam and its rows clamped.
uint32_t channelAt(const timage& whole, double x, double y, int shift)
{
    const int32_t W = whole.getWidth(), H = whole.getHeight();
    // floor, not truncation, keeps the weights right left of column 0: x = -0.5 gives column -1
    // and weight 0.5, the mean of the last and first columns.
    const double fx = std::floor(x), fy = std::floor(y);
    const double ax = x - fx, ay = y - fy;
    const auto at = [&](int64_t column, int64_t row) {
        const int32_t c = int32_t((column % W + W) % W), r = int32_t(std::clamp<int64_t>(row, 0, H - 1));
        return double((whole.getRow(r)[c] >> shift) & 0xFF);
    };
    const int64_t cx = int64_t(fx), cy = int64_t(fy);
    const double top = at(cx, cy) * (1 - ax) + at(cx + 1, cy) * ax;
    const double bottom = at(cx, cy + 1) * (1 - ax) + at(cx + 1, cy + 1) * ax;
    // The weights sum to 1, so the rounded value stays within 0 to 255 and does not spill into the
    // next channel.
    return uint32_t(std::lround(top * (1 - ay) + bottom * ay)) << shift;
}

// The part filled from the whole picture, scaled up to the level's pixels.
void fillFromWhole(timage& picture, const TilePart& part, const LevelRegion& region,
                   const MultiresIndex& index, const timage& whole)
{
    const LevelSize size = index.levels[size_t(region.level)];
    const double across = double(whole.getWidth()) / size.width, down = double(whole.getHeight()) / size.height;
    for (int32_t y = 0; y < part.height; ++y) {
        const int32_t levelY = part.row * index.tileSize + part.tileY + y;
        uint32_t* out = picture.getRow(part.regionY + y) + part.regionX;
        for (int32_t x = 0; x < part.width; ++x) {
            const int32_t levelX = part.column * index.tileSize + part.tileX + x;
            // Maps pixel centre to pixel centre. With a whole picture half the level's width,
            // level columns 0 and 1 fall at -0.25 and 0.25, evenly about the centre of whole
            // column 0.
            const double wx = (levelX + 0.5) * across - 0.5, wy = (levelY + 0.5) * down - 0.5;
            out[x] = channelAt(whole, wx, wy, 16) | channelAt(whole, wx, wy, 8) | channelAt(whole, wx, wy, 0);
        }
    }
}

}  // namespace

RegionPicture assembleRegion(MultiresFile& file, const LevelRegion& region, const timage& whole)
{
    const MultiresIndex& index = file.index();
    // Allocated before any thread starts, so a std::bad_alloc from it goes straight to the caller.
    RegionPicture result{std::make_unique<timage>(region.width, region.height, 4),
                         {{index.levels[size_t(region.level)].width, index.levels[size_t(region.level)].height},
                          region.left, region.top},
                         {}};
    const std::vector<TilePart> parts = tileParts(index, region);
    std::mutex reporting;  // guards result.damage
    forEachTile(parts.size(), encodingWorkers(), [&](size_t i, int) {
        const TilePart& part = parts[i];
        std::string damage;
        std::unique_ptr<timage> tile;
        // Caught inside the work because an exception leaving a helper thread would end the
        // program. A tile without memory is then filled like a damaged one.
        try {
            tile = decodeTile(file, region.level, part, damage);
        } catch (const std::bad_alloc&) {
            damage = "the memory for it cannot be had";
        }
        if (!tile) {
            fillFromWhole(*result.picture, part, region, index, whole);
            // Taken after the fill, so the slow sampling does not hold up other workers.
            const std::lock_guard lock(reporting);
            result.damage.push_back("The tile at column " + std::to_string(part.column) + ", row " +
                                    std::to_string(part.row) + " of level " + std::to_string(region.level) +
                                    " is damaged (" + damage + "); the whole-panorama picture shows in its place.");
            return;
        }
        for (int32_t y = 0; y < part.height; ++y)
            std::copy_n(tile->getRow(part.tileY + y) + part.tileX, part.width,
                        result.picture->getRow(part.regionY + y) + part.regionX);
    });
    std::sort(result.damage.begin(), result.damage.end());  // in the same order on every run
    return result;
}
