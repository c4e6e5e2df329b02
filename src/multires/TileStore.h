#pragma once
// The tiles record as it is written: the tiles' JPEGs one after the other, in the order they are
// made, and the index's extents of each, in the index's order. Rows may come from several
// threads at once.

#include <cstdint>
#include <mutex>
#include <vector>

#include "MultiresIndex.h"

class TileStore {
public:
    explicit TileStore(MultiresIndex& index) : index(index)
    {
        index.tiles.assign(index.tileCount(), TileExtent{0, 0});
    }

    // A row of tiles of `level`, left to right.
    void addRow(int level, int32_t row, std::vector<std::vector<uint8_t>>&& tiles)
    {
        const std::lock_guard lock(adding);
        for (size_t column = 0; column < tiles.size(); ++column) {
            index.tiles[index.firstTile(level) + size_t(row) * size_t(index.columns(level)) + column] =
                {bytes.size(), uint32_t(tiles[column].size())};
            bytes.insert(bytes.end(), tiles[column].begin(), tiles[column].end());
            std::vector<uint8_t>().swap(tiles[column]);
        }
    }

    std::vector<uint8_t> bytes;  // read once every row was added

private:
    std::mutex adding;  // guards bytes and the index's tiles
    MultiresIndex& index;
};
