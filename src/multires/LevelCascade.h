#pragma once
// The coarser levels made from the rows of a finer one as they come, in a band of one tile row
// per level: each full band is encoded into its tiles, and every two of its rows are halved into
// a row of the next level, down to the whole-panorama picture, which is encoded row by row as one
// JPEG. Memory: about two bands of the widest level fed, whatever the picture's height.

#include <cstdint>
#include <memory>
#include <vector>

#include "JpegSession.h"
#include "TileStore.h"

class LevelCascade {
public:
    // Takes the rows of `index.levels[firstLevel]` (samples of settings.channels bytes), the
    // tiled levels from it on going to `store`. Throws Exception when the encoder cannot start.
    LevelCascade(const MultiresIndex& index, int firstLevel, const EncodeSettings& settings, TileStore& store);
    ~LevelCascade();

    // The next row of the first level, from the top.
    void addRow(const uint8_t* samples);

    // The whole-panorama JPEG, once every row of the first level was added. Throws Exception
    // when the encoder failed.
    std::vector<uint8_t> finish();

private:
    struct Level;
    void addRow(int level, const uint8_t* samples);
    void encodeBand(Level& level, int levelNumber);

    const MultiresIndex& index;
    const EncodeSettings settings;
    TileStore& store;
    std::vector<std::unique_ptr<Level>> levels;  // from the first level fed to the last tiled one
    int firstLevel;
    JpegWriter whole;
    std::vector<JpegWriter> encoders;  // one per worker
};
