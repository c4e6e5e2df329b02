#include "LevelCascade.h"

#include <algorithm>

#include "Exception.h"
#include "ParallelTiles.h"

struct LevelCascade::Level {
    LevelSize size;
    size_t stride;               // bytes of a row
    std::vector<uint8_t> band;   // up to a tile's rows
    int32_t rowsInBand = 0;
    int32_t rowsSeen = 0;
    int32_t bandRow = 0;         // the tile row the band holds
    std::vector<uint8_t> halved; // the row handed to the next level
};

namespace {

// A row of the next level from two rows of this one: each pixel the mean of a 2 x 2 square, the
// last column (and at an odd height the last row) repeated where the square would leave the level.
void halveRows(const uint8_t* top, const uint8_t* bottom, int32_t width, int channels, uint8_t* out)
{
    const int32_t halfWidth = (width + 1) / 2;
    for (int32_t x = 0; x < halfWidth; ++x) {
        const int32_t left = 2 * x, right = std::min(2 * x + 1, width - 1);
        for (int c = 0; c < channels; ++c) {
            const int sum = top[left * channels + c] + top[right * channels + c] +
                            bottom[left * channels + c] + bottom[right * channels + c];
            out[x * channels + c] = uint8_t((sum + 2) / 4);
        }
    }
}

} // namespace

LevelCascade::LevelCascade(const MultiresIndex& index, int firstLevel, const EncodeSettings& settings,
                           TileStore& store)
    : index(index), settings(settings), store(store), firstLevel(firstLevel), encoders(size_t(encodingWorkers()))
{
    for (int l = firstLevel; l < index.tiledLevels(); ++l) {
        auto level = std::make_unique<Level>();
        level->size = index.levels[size_t(l)];
        level->stride = size_t(level->size.width) * size_t(settings.channels);
        level->band.resize(level->stride * size_t(index.tileSize));
        level->halved.resize(level->stride);
        levels.push_back(std::move(level));
    }
    const LevelSize last = index.levels.back();
    if (!whole.begin(settings, last.width, last.height)) throw Exception(whole.errors.message);
}

LevelCascade::~LevelCascade() = default;

void LevelCascade::addRow(const uint8_t* samples) { addRow(firstLevel, samples); }

void LevelCascade::addRow(int levelNumber, const uint8_t* samples)
{
    if (levelNumber == index.tiledLevels()) {
        if (!whole.writeRow(samples)) throw Exception(whole.errors.message);
        return;
    }
    Level& level = *levels[size_t(levelNumber - firstLevel)];
    uint8_t* row = level.band.data() + size_t(level.rowsInBand) * level.stride;
    std::copy(samples, samples + level.stride, row);
    ++level.rowsInBand;
    ++level.rowsSeen;
    const bool lastRow = level.rowsSeen == level.size.height;
    // Rows pair up within a band, as a tile's side is even.
    if (level.rowsSeen % 2 == 0 || lastRow) {
        const uint8_t* top = level.rowsSeen % 2 == 0 ? row - level.stride : row;
        halveRows(top, row, level.size.width, settings.channels, level.halved.data());
        addRow(levelNumber + 1, level.halved.data());
    }
    if (level.rowsInBand == index.tileSize || lastRow) encodeBand(level, levelNumber);
}

void LevelCascade::encodeBand(Level& level, int levelNumber)
{
    const int32_t tileSize = index.tileSize;
    const size_t columns = size_t(index.columns(levelNumber));
    std::vector<std::vector<uint8_t>> tiles =
        encodeTiles(columns, int(encoders.size()), [&](size_t column, int worker) {
            const int32_t left = int32_t(column) * tileSize;
            return encoders[size_t(worker)].encode(
                settings, level.band.data() + size_t(left) * size_t(settings.channels), level.stride,
                std::min(tileSize, level.size.width - left), level.rowsInBand);
        });
    for (const std::vector<uint8_t>& tile : tiles)
        if (tile.empty()) throw Exception("A tile could not be encoded.");
    store.addRow(levelNumber, level.bandRow, std::move(tiles));
    ++level.bandRow;
    level.rowsInBand = 0;
}

std::vector<uint8_t> LevelCascade::finish()
{
    std::vector<uint8_t> picture = whole.finish();
    if (picture.empty()) throw Exception(whole.errors.message);
    return picture;
}
